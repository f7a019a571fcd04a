/*
 * Keeps one handler per command key and adapts synchronous functions to the handler form that
 * answers through a Reply.
 */
#include "src/bridge/plugin_registry.hpp"

#include "crypto/support/error.hpp"

namespace korvel::app {

void PluginRegistry::add(std::string key, PluginHandler handler) {
  // Checked first, since emplace would silently keep the old handler and drop the new one.
  require(handlers_.find(key) == handlers_.end(), "a plug-in command of this key is already registered");
  handlers_.emplace(std::move(key), std::move(handler));
}

const PluginHandler* PluginRegistry::find(std::string_view key) const {
  auto it = handlers_.find(key);
  return it == handlers_.end() ? nullptr : &it->second;
}

PluginHandler immediate(std::function<Json(const PluginCall&)> body) {
  return [body = std::move(body)](PluginCall call, Reply reply) {
    try {
      reply.resolve(body(call));
    } catch (const std::exception& error) {
      reply.reject(Json(error.what()));
    }
  };
}

}  // namespace korvel::app
