#pragma once
// The generated application context: every fixed setting the shell needs (identity, the one
// window, the content-security policy, package information, the default window icon, the
// access-control tables), fixed at build time from config/ and assembled by app_context
// together with the embedded front end.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/bridge/access_control.hpp"
#include "src/assets/asset_table.hpp"
#include "src/bridge/call.hpp"

namespace korvel::app {

struct WindowConfig {
  std::string label;
  std::string url;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool center = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool decorations = true;
  bool visible = true;
  bool focus = true;
};

struct SemanticVersion {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned patch = 0;
  std::string text() const;
};

// "4.0.0": three decimal numbers without leading zeros, nothing else (std::invalid_argument).
SemanticVersion parse_semantic_version(const std::string& text);

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string crate_name;
};

inline constexpr int window_icon_size = 32;
// 32 x 32 pixels, 8-bit red, green, blue and alpha, rows from the top.
using WindowIcon = std::array<std::uint8_t, window_icon_size * window_icon_size * 4>;
const WindowIcon& default_window_icon();

struct AppContext {
  std::string product_name;
  std::string main_binary_name;
  std::string version;
  std::string identifier;
  std::vector<WindowConfig> windows;
  std::map<std::string, std::string> csp;  // directive -> sources separated by blanks
  std::string dev_url;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
  PackageInfo package;
  const WindowIcon* window_icon = nullptr;
  Json permission_manifests;
  AccessControl access;
  std::shared_ptr<const EmbeddedAssets> assets;

  // The policy as one header value: "default-src 'self'; font-src ...".
  std::string content_security_policy() const;
  // The policy for the file served at the path: for one of the table's pages, the table's
  // global and page hashes join the policy's script-src and style-src by their kind.
  std::string content_security_policy(std::string_view served_path) const;
  const WindowConfig& main_window() const { return windows.at(0); }
};

// Builds the context from the configuration compiled into the program. Throws when a fixed
// value does not parse; start-up treats that as fatal.
AppContext app_context(std::shared_ptr<const EmbeddedAssets> assets);

// The configuration texts compiled in from config/.
std::string_view embedded_app_context_json();
std::string_view embedded_access_control_json();
std::string_view embedded_permission_manifests_json();

}  // namespace korvel::app
