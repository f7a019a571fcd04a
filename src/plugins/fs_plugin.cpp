// The file-system commands the front end uses: writing the key file and copying the log
// archive to where the trustee chose. Both run on the background worker, in the order the page
// called them, so a later write of the key file never loses to an earlier one.
#include <stdexcept>

#include "crypto/support/secret.hpp"
#include "src/bridge/arguments.hpp"
#include "src/utility_commands/atomic_file.hpp"
#include "src/plugins/plugins.hpp"

namespace korvel::app {
namespace {

std::string checked_path(const PluginCall& call, std::string_view key, std::string_view command) {
  std::string path = read_text(call.request.args, key, command);
  if (path.empty() || path[0] != '/') throw std::invalid_argument("path must be absolute: " + path);
  if (!call.permit.allows_path(path)) throw std::invalid_argument("forbidden path: " + path);
  return path;
}

// Only {create} is understood; an option that would change what the write does, and that is
// not provided here, is refused rather than ignored.
bool read_create_option(const Json& args, std::string_view command) {
  if (!args.is_object() || !args.contains("options") || args["options"].is_null()) return true;
  const Json& options = args["options"];
  if (!options.is_object()) throw std::invalid_argument(std::string(command) + ": options must be an object");
  bool create = true;
  for (const auto& [name, value] : options.items()) {
    if (name == "create" && value.is_boolean()) {
      create = value.get<bool>();
    } else if (!value.is_null() && !(value.is_boolean() && !value.get<bool>())) {
      throw std::invalid_argument(std::string(command) + ": the option " + name + " is not supported");
    }
  }
  return create;
}

void answer(const Reply& reply, const std::optional<ChainedError>& error, const std::string& what) {
  if (error) {
    reply.reject(Json(what + " with error: " + error->to_string()));
  } else {
    reply.resolve(Json(nullptr));
  }
}

}  // namespace

void add_fs_plugin(PluginRegistry& registry, Executor& worker) {
  registry.add("plugin:fs|write_text_file", [&worker](PluginCall call, Reply reply) {
    constexpr std::string_view command = "plugin:fs|write_text_file";
    const std::string path = checked_path(call, "path", command);
    const bool create = read_create_option(call.request.args, command);
    auto contents = std::make_shared<std::string>(read_text(call.request.args, "contents", command));
    worker.post([path, create, contents, reply] {
      answer(reply, replace_file_atomically(path, *contents, create), "failed to write file at path: " + path);
      crypto::secure_wipe(contents->data(), contents->size());
    });
  });
  registry.add("plugin:fs|copy_file", [&worker](PluginCall call, Reply reply) {
    constexpr std::string_view command = "plugin:fs|copy_file";
    const std::string from = checked_path(call, "fromPath", command);
    const std::string to = checked_path(call, "toPath", command);
    (void)read_create_option(call.request.args, command);
    worker.post([from, to, reply] {
      answer(reply, copy_file_atomically(from, to), "failed to copy file from path: " + from + ", to path: " + to);
    });
  });
}

}  // namespace korvel::app
