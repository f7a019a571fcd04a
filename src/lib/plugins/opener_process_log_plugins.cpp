// Showing a file in the file manager, ending the process, and the front end's log records.
#include <set>
#include <stdexcept>
#include <sys/stat.h>

#include <glib.h>

#include "lib/arguments.hpp"
#include "lib/log.hpp"
#include "lib/os_error.hpp"
#include "lib/plugins/plugins.hpp"

namespace korvel::app {
namespace {

// Converts an absolute local path to a file URI. GLib returns null if it cannot convert, and
// otherwise a buffer the caller owns, which is copied before g_free releases it.
std::string file_uri(const std::string& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (uri == nullptr) throw std::invalid_argument("not a local path: " + path);
  std::string out(uri);
  g_free(uri);
  return out;
}

// These numbers run opposite to log::Level: 1 is Trace here but Error there. A plain cast would
// therefore swap the severities, with only 3 (Info) coming out right.
std::optional<log::Level> front_end_level(std::int64_t number) {
  switch (number) {
    case 1: return log::Level::Trace;
    case 2: return log::Level::Debug;
    case 3: return log::Level::Info;
    case 4: return log::Level::Warn;
    case 5: return log::Level::Error;
    default: return std::nullopt;
  }
}

}  // namespace

// Arguments and permissions are checked in the handler itself, and the disk and file manager work
// is posted to the worker. The file manager and the executor are held by reference and must
// outlive the handler.
void add_opener_plugin(PluginRegistry& registry, FileManager& file_manager, Executor& worker) {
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
      // One forbidden path throws before the post below, so nothing is shown even if the other
      // paths are allowed.
      if (!call.permit.allows_path(path)) throw std::invalid_argument("forbidden path: " + path);
      items.push_back(file_uri(path));
      const std::string folder = std::filesystem::path(path).parent_path().string();
      // insert() reports whether the folder is new, so each folder is listed once, in order of
      // first appearance: /a/x, /a/y and /b/z give three items but the two folders /a and /b.
      if (seen.insert(folder).second) folders.push_back(file_uri(folder));
    }
    // The task outlives the handler's locals, so the lists and the reply are captured by value;
    // "paths = list" copies the JSON array rather than the reference.
    worker.post([&file_manager, items, folders, paths = list, reply] {
      for (const auto& value : paths) {
        struct stat st {};
        // All paths are tested before anything is shown, so a missing one rejects the whole
        // request without opening a window.
        if (::stat(value.get<std::string>().c_str(), &st) != 0) {
          reply.reject(Json(value.get<std::string>() + ": " + os_error_text(errno)));
          return;
        }
      }
      // A result that tests false means success, as with open_folder below, where the returned
      // error is what enters the branch.
      if (!file_manager.show_items(items)) {
        reply.resolve(Json(nullptr));
        return;
      }
      // No file manager answers on the session bus: open the folders instead.
      for (const auto& folder : folders) {
        // The first folder that fails ends the loop and rejects, though folders opened before it
        // stay open.
        if (auto error = file_manager.open_folder(folder)) {
          reply.reject(Json(error->to_string()));
          return;
        }
      }
      reply.resolve(Json(nullptr));
    });
  });
}

void add_process_plugin(PluginRegistry& registry, ProcessControl& process, Executor& worker) {
  registry.add("plugin:process|exit", [&process, &worker](PluginCall call, Reply reply) {
    // The bounds are those of a 32-bit int, so the cast before exit() keeps the value, negative
    // codes included.
    const auto code = read_integer(call.request.args, "code", "plugin:process|exit", INT32_MIN, INT32_MAX);
    worker.post([&process, code, reply] {
      process.exit(static_cast<int>(code));
      reply.resolve(Json(nullptr));  // reached only where exit returns (tests)
    });
  });
}

void add_log_plugin(PluginRegistry& registry) {
  registry.add("plugin:log|log", immediate([](const PluginCall& call) {
                 constexpr std::string_view command = "plugin:log|log";
                 const auto& args = call.request.args;
                 // The range 1 to 5 matches the cases of front_end_level, which is what makes the
                 // dereference of level below valid. Widening one needs the other widened too.
                 const auto level = front_end_level(read_integer(args, "level", command, 1, 5));
                 const std::string message = read_text(args, "message", command);
                 const auto location = read_optional_text(args, "location", command);
                 // The prefix marks records from the front end: location "main.js:10" gives the
                 // target "webview:main.js:10", and an absent or empty one gives plain "webview".
                 const std::string target = location && !location->empty() ? "webview:" + *location : "webview";
                 log::write(*level, target, message);
                 return Json(nullptr);
               }));
}

}  // namespace korvel::app
