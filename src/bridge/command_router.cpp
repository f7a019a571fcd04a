/*
 * Sorts calls by their prefix and, for plug-in commands, hands the permit from the access check to
 * the handler together with the call.
 */
#include "src/bridge/command_router.hpp"

#include "src/bridge/arguments.hpp"

namespace korvel::app {

void CommandRouter::dispatch(CallRequest call, Reply reply) const {
  if (call.command.rfind("plugin:", 0) == 0) {
    auto permit = access_.check(call.command, call.window_label);
    if (!permit) {
      reply.reject(Json(acl_refusal(call.command)));
      return;
    }
    // Looked up only once a permit is held, so a command without one gets the ACL text whether or
    // not a handler exists.
    const PluginHandler* handler = plugins_.find(call.command);
    if (handler == nullptr) {
      reply.reject(Json("Command " + call.command + " is not supported by this application"));
      return;
    }
    try {
      (*handler)(PluginCall{std::move(call), *permit}, reply);
    } catch (const std::exception& error) {
      reply.reject(Json(error.what()));
    }
    return;
  }
  // The call is moved into handle below, so the name is copied first for the refusal to quote.
  const std::string name = call.command;
  if (!invoke_.handle(std::move(call), reply)) reply.reject(Json("Command " + name + " not found"));
}

}  // namespace korvel::app
