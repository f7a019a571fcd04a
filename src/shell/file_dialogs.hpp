#pragma once
// The file dialogs of plugin:dialog|open and |save, as GTK file choosers over the window.
#include <gtk/gtk.h>

#include "src/plugins/services.hpp"

namespace korvel::shell {

class GtkFileDialogs final : public app::DialogService {
 public:
  void attach(GtkWindow* window) { window_ = window; }

  void open(app::DialogOptions options, std::function<void(std::optional<std::vector<std::string>>)> done) override;
  // Adds the first filter's extension when the chosen name lacks it, and asks before it
  // replaces an existing file under the name that is finally used.
  void save(app::DialogOptions options, std::function<void(std::optional<std::string>)> done) override;

 private:
  GtkWindow* window_ = nullptr;
};

}  // namespace korvel::shell
