// The application's identity as the front end asks for it.
#include "plugins/plugins.hpp"

namespace korvel::app {

void add_app_plugin(PluginRegistry& registry, const AppIdentity& identity) {
  const std::string version = identity.version;
  const std::string name = identity.name;
  const std::string identifier = identity.identifier;
  registry.add("plugin:app|version", immediate([version](const PluginCall&) { return Json(version); }));
  registry.add("plugin:app|name", immediate([name](const PluginCall&) { return Json(name); }));
  registry.add("plugin:app|identifier", immediate([identifier](const PluginCall&) { return Json(identifier); }));
}

}  // namespace korvel::app
