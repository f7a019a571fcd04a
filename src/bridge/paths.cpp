/*
 * Looks up the user's data and desktop folders once, when a resolver is built from the
 * environment, and keeps each as an optional. A folder that was not found becomes an error only
 * when a path that needs it is asked for, so the other path still works.
 */
#include "src/bridge/paths.hpp"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include <glib.h>

namespace korvel::app {
namespace {

// HOME comes first, then the password database; an empty or relative value in either counts as
// absent.
std::optional<std::filesystem::path> home_directory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return std::filesystem::path(home);
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
    // The path copies pw_dir, whose storage a later getpwuid call may overwrite.
    return std::filesystem::path(entry->pw_dir);
  }
  return std::nullopt;
}

}  // namespace

PathResolver PathResolver::from_environment(std::string identifier) {
  std::optional<std::filesystem::path> data_home;
  // A relative value is passed over as if unset: with HOME=/home/u the result is then
  // /home/u/.local/share.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    data_home = std::filesystem::path(xdg);
  } else if (auto home = home_directory()) {
    data_home = *home / ".local" / "share";
  }
  std::optional<std::filesystem::path> desktop;
  if (const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP); dir != nullptr && dir[0] == '/') {
    desktop = std::filesystem::path(dir);
  } else if (auto home = home_directory()) {
    desktop = *home / "Desktop";
  }
  return PathResolver(std::move(identifier), std::move(data_home), std::move(desktop));
}

PathResolver::PathResolver(std::string identifier, std::optional<std::filesystem::path> data_home,
                           std::optional<std::filesystem::path> desktop)
    : identifier_(std::move(identifier)), data_home_(std::move(data_home)), desktop_(std::move(desktop)) {}

Result<std::filesystem::path> PathResolver::app_log_dir() const {
  if (!data_home_) return ChainedError("unknown path: the user's data folder cannot be determined");
  return *data_home_ / identifier_ / "logs";
}

Result<std::filesystem::path> PathResolver::desktop_dir() const {
  if (!desktop_) return ChainedError("unknown path: the user's desktop folder cannot be determined");
  return *desktop_;
}

}  // namespace korvel::app
