#pragma once
// The log. A module writes a line with a level and a target (the module path,
// "app_lib::network") to a Logger: the one it was handed, which tests replace, or the
// process-wide log (korvel::log::write). The application installs one logger as the
// process-wide log at start-up (the log file); records written before that, or with none, are
// dropped. Messages are the caller's fixed texts: no argument value of a command is ever
// passed here.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace korvel::log {

// Ordered by severity: a logger that keeps Info keeps Error, Warn and Info.
enum class Level { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// "ERROR", "WARN", "INFO", "DEBUG", "TRACE".
std::string_view level_name(Level level);

class Logger {
 public:
  virtual ~Logger() = default;
  // Called from any thread; a logger serialises its own writes.
  virtual void log(Level level, std::string_view target, std::string_view message) = 0;
};

// Replaces the process-wide log's logger (nullptr removes it).
void install(std::shared_ptr<Logger> logger);

void write(Level level, std::string_view target, std::string_view message);
inline void error(std::string_view target, std::string_view message) { write(Level::Error, target, message); }
inline void warn(std::string_view target, std::string_view message) { write(Level::Warn, target, message); }
inline void info(std::string_view target, std::string_view message) { write(Level::Info, target, message); }
inline void debug(std::string_view target, std::string_view message) { write(Level::Debug, target, message); }

// The process-wide log as a Logger, for the modules that are handed one.
std::shared_ptr<Logger> process_logger();

struct Record {
  Level level;
  std::string_view target;
  std::string_view message;
};

// One line of the log file: "[YYYY-MM-DD][HH:MM:SS][target][LEVEL] message\n", time in UTC.
std::string format_line(const Record& record, std::chrono::system_clock::time_point when);

}  // namespace korvel::log
