// The shell's core modules that the front end uses: the application's identity, the event
// listeners and the desktop folder.
#include <stdexcept>

#include "lib/arguments.hpp"
#include "lib/plugins/plugins.hpp"

namespace korvel::app {

// The three strings are copied into their handlers, so the context need not outlive this call.
void add_app_plugin(PluginRegistry& registry, const AppContext& context) {
  const std::string version = context.package.version.text();
  const std::string name = context.package.name;
  const std::string identifier = context.identifier;
  registry.add("plugin:app|version", immediate([version](const PluginCall&) { return Json(version); }));
  registry.add("plugin:app|name", immediate([name](const PluginCall&) { return Json(name); }));
  registry.add("plugin:app|identifier", immediate([identifier](const PluginCall&) { return Json(identifier); }));
}

// Both handlers hold the hub by reference, so it must outlive the registry's use of them.
void add_event_plugin(PluginRegistry& registry, EventHub& events) {
  registry.add("plugin:event|listen", immediate([&events](const PluginCall& call) {
                 const std::string event = read_text(call.request.args, "event", "plugin:event|listen");
                 // The name is checked before the hub sees it, so a rejected name registers no
                 // listener. "file/open:done" uses permitted characters, while "file open" has a
                 // space.
                 if (!is_valid_event_name(event)) {
                   throw std::invalid_argument(
                       "invalid event name: only letters, digits, '-', '/', ':' and '_' are allowed");
                 }
                 // The value from listen() is the reply; unlisten expects such a number back as
                 // eventId, together with the event name.
                 return Json(events.listen(event));
               }));
  registry.add("plugin:event|unlisten", immediate([&events](const PluginCall& call) {
                 const auto& args = call.request.args;
                 const std::string event = read_text(args, "event", "plugin:event|unlisten");
                 // The bounds are those of uint32_t, which the narrowing cast below relies on.
                 const auto id = read_integer(args, "eventId", "plugin:event|unlisten", 0, UINT32_MAX);
                 events.unlisten(event, static_cast<std::uint32_t>(id));
                 return Json(nullptr);
               }));
}

// Resolves a path under the desktop folder, looked up anew on each call. The resolver is held by
// reference and must outlive the handler.
void add_path_plugin(PluginRegistry& registry, const PathResolver& paths) {
  registry.add("plugin:path|resolve_directory", immediate([&paths](const PluginCall& call) {
                 const auto& args = call.request.args;
                 const auto directory = read_integer(args, "directory", "plugin:path|resolve_directory", 0, 255);
                 // A number within 0 to 255 can still name a folder that is not offered here; only
                 // desktop_directory passes.
                 if (directory != desktop_directory) {
                   throw std::invalid_argument("unsupported base directory " + std::to_string(directory));
                 }
                 auto desktop = paths.desktop_dir();
                 if (!desktop.ok()) throw std::runtime_error(desktop.error().to_string());
                 auto path = *desktop;
                 // A missing path and an empty one both mean the desktop folder itself. Appending
                 // an empty path would add a trailing slash.
                 if (auto relative = read_optional_text(args, "path", "plugin:path|resolve_directory"); relative && !relative->empty()) {
                   path /= *relative;
                 }
                 // Normalising is purely textual: it neither reads the disk nor follows links.
                 // With the desktop at /home/u/Desktop, "a/../b.txt" gives /home/u/Desktop/b.txt
                 // even if "a" does not exist.
                 return Json(path.lexically_normal().string());
               }));
}

}  // namespace korvel::app
