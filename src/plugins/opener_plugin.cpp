// Showing a file in the file manager.
#include <set>
#include <stdexcept>
#include <sys/stat.h>

#include <glib.h>

#include "src/bridge/arguments.hpp"
#include "src/log/os_error.hpp"
#include "src/plugins/plugins.hpp"

namespace korvel::app {
namespace {

// Escapes what a URI cannot hold, so a space becomes %20. GLib's string is copied into out and
// then freed.
std::string file_uri(const std::string& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri == nullptr) throw std::invalid_argument("not a local path: " + path);
  std::string out(uri);
  g_free(uri);
  return out;
}

}  // namespace

void add_opener_plugin(PluginRegistry& registry, FileManager& file_manager, Executor& worker) {
  // Each path is checked before the job is posted, so one bad entry rejects the whole call and
  // nothing is shown.
  registry.add("plugin:opener|reveal_item_in_dir", [&file_manager, &worker](PluginCall call, Reply reply) {
    constexpr std::string_view command = "plugin:opener|reveal_item_in_dir";
    const Json& list = read_value(call.request.args, "paths", command);
    if (!list.is_array() || list.empty()) throw std::invalid_argument(std::string(command) + ": paths must be a list of paths");
    std::vector<std::string> items;
    std::vector<std::string> folders;
    std::set<std::string> seen;
    for (const auto& value : list) {
      if (!value.is_string()) throw std::invalid_argument(std::string(command) + ": paths must be a list of paths");
      const std::string path = value.get<std::string>();
      if (path.empty() || path[0] != '/') throw std::invalid_argument("path must be absolute: " + path);
      if (!call.permit.allows_path(path)) throw std::invalid_argument("forbidden path: " + path);
      items.push_back(file_uri(path));
      const std::string folder = std::filesystem::path(path).parent_path().string();
      // Folders are kept once, in order of first appearance: items "/a/x" and "/a/y" give the
      // single folder "/a".
      if (seen.insert(folder).second) folders.push_back(file_uri(folder));
    }
    // The job holds its own copies of the lists, since list refers into the call's arguments and
    // the job may run after this handler has returned. The file manager is held by reference and
    // must outlive the job.
    worker.post([&file_manager, items, folders, paths = list, reply] {
      for (const auto& value : paths) {
        struct stat st {};
        // The first item that cannot be examined rejects the call before the file manager is
        // asked.
        if (::stat(value.get<std::string>().c_str(), &st) != 0) {
          reply.reject(Json(value.get<std::string>() + ": " + os_error_text(errno)));
          return;
        }
      }
      // An empty result means success. An error's text is dropped here, because the folders are
      // tried next.
      if (!file_manager.show_items(items)) {
        reply.resolve(Json(nullptr));
        return;
      }
      // No file manager answers on the session bus: open the folders instead.
      for (const auto& folder : folders) {
        // The first folder that fails ends the loop; folders opened before it stay open.
        if (auto error = file_manager.open_folder(folder)) {
          reply.reject(Json(error->to_string()));
          return;
        }
      }
      reply.resolve(Json(nullptr));
    });
  });
}

}  // namespace korvel::app
