#pragma once
// The folders the application uses, resolved as the desktop's conventions have them: the log
// directory "<identifier>/logs" in the XDG data folder ($XDG_DATA_HOME, by default
// ~/.local/share) and the user's desktop folder.
#include <filesystem>
#include <optional>
#include <string>

#include "crypto/support/result.hpp"

namespace korvel::app {

class PathResolver {
 public:
  // Reads XDG_DATA_HOME (only an absolute value counts), HOME and the XDG user directories.
  static PathResolver from_environment(std::string identifier);
  // Fixed folders, for tests and tools; a missing one is a path error when asked for.
  PathResolver(std::string identifier, std::optional<std::filesystem::path> data_home,
               std::optional<std::filesystem::path> desktop);

  Result<std::filesystem::path> app_log_dir() const;
  Result<std::filesystem::path> desktop_dir() const;
  const std::string& identifier() const { return identifier_; }

 private:
  std::string identifier_;
  std::optional<std::filesystem::path> data_home_;
  std::optional<std::filesystem::path> desktop_;
};

}  // namespace korvel::app
