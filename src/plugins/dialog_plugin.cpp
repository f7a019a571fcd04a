/*
 * Turns the page's dialog calls into requests to a DialogService and its answers back into JSON.
 * The options record is read and checked first, so a malformed one throws before a dialog is asked
 * for. The reply is sent from the service's callback, whenever that runs.
 */
#include <stdexcept>

#include "src/bridge/arguments.hpp"
#include "src/plugins/plugins.hpp"

namespace korvel::app {
namespace {

bool flag(const Json& options, const char* name) {
  auto it = options.find(name);
  if (it == options.end() || it->is_null()) return false;
  if (!it->is_boolean()) throw std::invalid_argument(std::string("dialog option ") + name + " must be a boolean");
  return it->get<bool>();
}

std::optional<std::string> text(const Json& options, const char* name) {
  auto it = options.find(name);
  if (it == options.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::invalid_argument(std::string("dialog option ") + name + " must be a string");
  return it->get<std::string>();
}

}  // namespace

// A missing or null record leaves the defaults of DialogOptions; a record of the wrong type
// throws.
DialogOptions read_dialog_options(const Json& args, std::string_view command) {
  DialogOptions options;
  if (!args.is_object() || !args.contains("options") || args["options"].is_null()) return options;
  const Json& record = read_value(args, "options", command);
  if (!record.is_object()) throw std::invalid_argument(std::string(command) + ": options must be an object");
  options.title = text(record, "title");
  options.default_path = text(record, "defaultPath");
  options.multiple = flag(record, "multiple");
  options.directory = flag(record, "directory");
  if (auto filters = record.find("filters"); filters != record.end() && !filters->is_null()) {
    if (!filters->is_array()) throw std::invalid_argument(std::string(command) + ": filters must be a list");
    for (const auto& filter : *filters) {
      FileFilter out;
      // A filter must have both keys: at throws for a missing one, while the options above may be
      // absent.
      out.name = filter.at("name").get<std::string>();
      for (const auto& extension : filter.at("extensions")) out.extensions.push_back(extension.get<std::string>());
      options.filters.push_back(std::move(out));
    }
  }
  return options;
}

std::string with_filter_extension(const std::string& path, const std::vector<FileFilter>& filters) {
  if (filters.empty() || filters.front().extensions.empty()) return path;
  const std::string name = std::filesystem::path(path).filename().string();
  const auto dot = name.find_last_of('.');
  // Only the file name is searched, so the dot in "/d.x/key" does not count. A dot at position 0
  // marks a hidden name: ".trustee-key" has no extension and gets one appended.
  const std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
  for (const auto& filter : filters) {
    for (const auto& allowed : filter.extensions) {
      // A "*" in a later filter also leaves the path as it is, not just one in the first.
      if (allowed == "*" || allowed == extension) return path;
    }
  }
  return path + "." + filters.front().extensions.front();
}

void add_dialog_plugin(PluginRegistry& registry, DialogService& dialogs) {
  registry.add("plugin:dialog|open", [&dialogs](PluginCall call, Reply reply) {
    DialogOptions options = read_dialog_options(call.request.args, "plugin:dialog|open");
    // Read before options is moved into the call below.
    const bool multiple = options.multiple;
    dialogs.open(std::move(options), [reply, multiple](std::optional<std::vector<std::string>> paths) {
      // An empty list is answered like a cancelled dialog, so front below has at least one path to
      // return.
      if (!paths || paths->empty()) {
        reply.resolve(Json(nullptr));
      } else if (multiple) {
        reply.resolve(Json(*paths));
      } else {
        reply.resolve(Json(paths->front()));
      }
    });
  });
  registry.add("plugin:dialog|save", [&dialogs](PluginCall call, Reply reply) {
    dialogs.save(read_dialog_options(call.request.args, "plugin:dialog|save"),
                 [reply](std::optional<std::string> path) { reply.resolve(path ? Json(*path) : Json(nullptr)); });
  });
}

}  // namespace korvel::app
