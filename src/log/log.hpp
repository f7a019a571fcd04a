#pragma once
// The process-wide log. Every module writes through korvel::log::write with its target (the
// module path, "app_lib::network") and a level; the application installs one sink at start-up
// (the log file), and records written before that, or with no sink, are dropped. Messages are
// the caller's fixed texts: no argument value of a command is ever passed here.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "src/progress/logger.hpp"

namespace korvel::log {

// Ordered by severity: a sink that keeps Info keeps Error, Warn and Info.
enum class Level { Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

// "ERROR", "WARN", "INFO", "DEBUG", "TRACE".
std::string_view level_name(Level level);

struct Record {
  Level level;
  std::string_view target;
  std::string_view message;
};

class Sink {
 public:
  virtual ~Sink() = default;
  // Called from any thread; a sink serialises its own writes and never throws.
  virtual void write(const Record& record) = 0;
};

// Replaces the process-wide sink (nullptr removes it).
void install(std::shared_ptr<Sink> sink);

void write(Level level, std::string_view target, std::string_view message);
inline void error(std::string_view target, std::string_view message) { write(Level::Error, target, message); }
inline void warn(std::string_view target, std::string_view message) { write(Level::Warn, target, message); }
inline void info(std::string_view target, std::string_view message) { write(Level::Info, target, message); }
inline void debug(std::string_view target, std::string_view message) { write(Level::Debug, target, message); }

// The process-wide log behind the modules' Logger interface (progress/logger.hpp).
std::shared_ptr<korvel::Logger> process_logger();

// One line of the log file: "[YYYY-MM-DD][HH:MM:SS][target][LEVEL] message\n", time in UTC.
std::string format_line(const Record& record, std::chrono::system_clock::time_point when);

}  // namespace korvel::log
