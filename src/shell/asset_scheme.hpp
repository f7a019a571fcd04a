#pragma once
// The korvel: scheme: serves the embedded front end at korvel://localhost/<path> and nothing
// else, never a local file. Each answer carries the content-security policy as a header; a
// path the table lacks is a 404.
#include <string>

#include <webkit2/webkit2.h>

#include "src/assets/asset_table.hpp"

namespace korvel::shell {

inline constexpr const char* scheme = "korvel";
inline constexpr const char* origin = "korvel://localhost";

struct AssetServer {
  const app::EmbeddedAssets* assets;
  std::string content_security_policy;
};

// Registers the scheme on the web context; the server must outlive the context.
void register_asset_scheme(WebKitWebContext* context, AssetServer& server);

// True for an address on the application's own origin.
bool is_application_uri(const char* uri);

}  // namespace korvel::shell
