// Ending the process.
#include "src/bridge/arguments.hpp"
#include "src/plugins/plugins.hpp"

namespace korvel::app {

void add_process_plugin(PluginRegistry& registry, ProcessControl& process, Executor& worker) {
  registry.add("plugin:process|exit", [&process, &worker](PluginCall call, Reply reply) {
    const auto code = read_integer(call.request.args, "code", "plugin:process|exit", INT32_MIN, INT32_MAX);
    worker.post([&process, code, reply] {
      process.exit(static_cast<int>(code));
      reply.resolve(Json(nullptr));  // reached only where exit returns (tests)
    });
  });
}

}  // namespace korvel::app
