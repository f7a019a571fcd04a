// The application's identity as the front end asks for it.
#include "src/plugins/plugins.hpp"

namespace korvel::app {

void add_app_plugin(PluginRegistry& registry, const AppIdentity& identity) {
  registry.add("plugin:app|version", immediate([text = identity.version](const PluginCall&) { return Json(text); }));
  registry.add("plugin:app|name", immediate([text = identity.name](const PluginCall&) { return Json(text); }));
  registry.add("plugin:app|identifier", immediate([text = identity.identifier](const PluginCall&) { return Json(text); }));
}

}  // namespace korvel::app
