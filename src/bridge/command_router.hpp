#pragma once
// Every call from the page goes through here. A shell or plug-in command ("plugin:...") is
// checked against the access-control table and run by its handler; any other name goes to the
// invoke handler of the application's own commands. Each call is answered exactly once: by
// the command, or here with the refusal texts:
//   "Command <key> not allowed by ACL"               (a plug-in command the table refuses)
//   "Command <key> is not supported by this application"  (granted but not provided here)
//   "Command <name> not found"                       (no such application command)
#include "src/bridge/access_control.hpp"
#include "src/bridge/invoke_handler.hpp"
#include "src/bridge/plugin_registry.hpp"

namespace korvel::app {

class CommandRouter {
 public:
  CommandRouter(const AccessControl& access, const PluginRegistry& plugins, const InvokeHandler& invoke)
      : access_(access), plugins_(plugins), invoke_(invoke) {}

  void dispatch(CallRequest call, Reply reply) const;

 private:
  const AccessControl& access_;
  const PluginRegistry& plugins_;
  const InvokeHandler& invoke_;
};

}  // namespace korvel::app
