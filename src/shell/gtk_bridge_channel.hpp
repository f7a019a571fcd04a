#pragma once
// The ordered channel to the page: messages posted from any thread queue up in order and are
// handed to the page on the main thread, in batches, by one script evaluation each.
#include <deque>
#include <mutex>

#include <webkit2/webkit2.h>

#include "src/bridge/bridge_channel.hpp"

namespace korvel::shell {

class GtkBridgeChannel final : public app::BridgeChannel {
 public:
  // Main thread, before the page can call.
  void attach(WebKitWebView* view) { view_ = view; }
  void post(app::Json message) override;

 private:
  static gboolean flush(gpointer self);

  WebKitWebView* view_ = nullptr;
  std::mutex mutex_;
  std::deque<app::Json> queue_;
  bool scheduled_ = false;
};

}  // namespace korvel::shell
