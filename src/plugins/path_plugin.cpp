// The desktop folder, the one base directory the front end resolves.
#include <stdexcept>

#include "src/bridge/arguments.hpp"
#include "src/plugins/plugins.hpp"

namespace korvel::app {

// The handler keeps a reference to the resolver, which must live as long as the handler can be
// called.
void add_path_plugin(PluginRegistry& registry, const PathResolver& paths) {
  registry.add("plugin:path|resolve_directory", immediate([&paths](const PluginCall& call) {
                 const auto& args = call.request.args;
                 // The range only bounds the number; the comparison below picks the folder, so 5
                 // is read and then refused with its own message.
                 const auto directory = read_integer(args, "directory", "plugin:path|resolve_directory", 0, 255);
                 if (directory != desktop_directory) {
                   throw std::invalid_argument("unsupported base directory " + std::to_string(directory));
                 }
                 auto desktop = paths.desktop_dir();
                 if (!desktop.ok()) throw std::runtime_error(desktop.error().to_string());
                 auto path = *desktop;
                 if (auto relative = read_optional_text(args, "path", "plugin:path|resolve_directory"); relative && !relative->empty()) {
                   path /= *relative;
                 }
                 // Normalised as text, without looking at the disk, so the result need not exist:
                 // "a/./b" ends as "a/b".
                 return Json(path.lexically_normal().string());
               }));
}

}  // namespace korvel::app
