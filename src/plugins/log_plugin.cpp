// The front end's log records.
#include <optional>

#include "src/bridge/arguments.hpp"
#include "src/log/log.hpp"
#include "src/plugins/plugins.hpp"

namespace korvel::app {
namespace {

// Maps the page's numbers, which rise with severity, to log levels; a number outside 1 to 5 gives
// nothing.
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

void add_log_plugin(PluginRegistry& registry) {
  registry.add("plugin:log|log", immediate([](const PluginCall& call) {
                 constexpr std::string_view command = "plugin:log|log";
                 const auto& args = call.request.args;
                 // The bounds 1 and 5 match the cases of front_end_level, which is why level can
                 // be dereferenced below. Change both together.
                 const auto level = front_end_level(read_integer(args, "level", command, 1, 5));
                 const std::string message = read_text(args, "message", command);
                 const auto location = read_optional_text(args, "location", command);
                 // Location "src/a.js:10" gives the target "webview:src/a.js:10"; a missing or
                 // empty one gives "webview" without a colon.
                 const std::string target = location && !location->empty() ? "webview:" + *location : "webview";
                 log::write(*level, target, message);
                 return Json(nullptr);
               }));
}

}  // namespace korvel::app
