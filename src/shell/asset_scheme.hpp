#pragma once
// The korvel: scheme: serves the embedded front end at korvel://localhost/<path> and nothing
// else, never a local file. Each answer carries the content-security policy as a header, a
// page's with the table's hashes for it; a path the table lacks is a 404.
#include <webkit2/webkit2.h>

#include "src/app/app_context.hpp"

namespace korvel::shell {

inline constexpr const char* scheme = "korvel";
inline constexpr const char* origin = "korvel://localhost";

struct AssetServer {
  const app::AppContext* context;  // its embedded files and its policy
};

// Registers the scheme on the web context; the server must outlive the context.
void register_asset_scheme(WebKitWebContext* context, AssetServer& server);

// True for an address on the application's own origin.
bool is_application_uri(const char* uri);

}  // namespace korvel::shell
