// The page's event listeners.
#include <stdexcept>

#include "src/bridge/arguments.hpp"
#include "src/plugins/plugins.hpp"

namespace korvel::app {

// The handlers keep a reference to the hub, so it must live as long as they can be called.
void add_event_plugin(PluginRegistry& registry, EventHub& events) {
  registry.add("plugin:event|listen", immediate([&events](const PluginCall& call) {
                 const std::string event = read_text(call.request.args, "event", "plugin:event|listen");
                 // Checked before the hub is asked, so a name such as "no spaces" rejects the call
                 // and adds no listener.
                 if (!is_valid_event_name(event)) {
                   throw std::invalid_argument(
                       "invalid event name: only letters, digits, '-', '/', ':' and '_' are allowed");
                 }
                 return Json(events.listen(event));
               }));
  registry.add("plugin:event|unlisten", immediate([&events](const PluginCall& call) {
                 const auto& args = call.request.args;
                 const std::string event = read_text(args, "event", "plugin:event|unlisten");
                 // The bounds are those of a 32-bit unsigned number, 0 to 4294967295, so the cast
                 // below loses nothing.
                 const auto id = read_integer(args, "eventId", "plugin:event|unlisten", 0, UINT32_MAX);
                 events.unlisten(event, static_cast<std::uint32_t>(id));
                 return Json(nullptr);
               }));
}

}  // namespace korvel::app
