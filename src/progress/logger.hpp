#pragma once
// The log as the back end's modules see it: one line with a level and a target (the module's
// name, "app_lib::network", "app_lib::progress"). The application's shell provides the
// implementation (its log file, level Info); tests record the lines.
#include <string_view>

namespace korvel {

enum class LogLevel { error, warn, info, debug, trace };

class Logger {
 public:
  virtual ~Logger() = default;
  // May be called from any thread.
  virtual void log(LogLevel level, std::string_view target, std::string_view message) = 0;
};

}  // namespace korvel
