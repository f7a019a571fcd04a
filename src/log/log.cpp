/*
 * Holds the process-wide logger and formats log lines. write() takes a shared copy of the
 * installed logger under the mutex and calls it after unlocking, so install() may swap loggers
 * while another thread is still writing through the old one. ProcessLogger leads back into
 * write(), so it must never itself be installed: the two would call each other without end.
 */
#include "src/log/log.hpp"

#include <ctime>
#include <mutex>

namespace korvel::log {
namespace {

std::mutex logger_mutex;
std::shared_ptr<Logger> current_logger;

std::shared_ptr<Logger> installed() {
  std::lock_guard lock(logger_mutex);
  return current_logger;
}

}  // namespace

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
  }
  return "INFO";
}

void install(std::shared_ptr<Logger> logger) {
  std::lock_guard lock(logger_mutex);
  // If this drops the last reference, the old logger is destroyed with the mutex held, so its
  // destructor must not write to the process-wide log.
  current_logger = std::move(logger);
}

void write(Level level, std::string_view target, std::string_view message) {
  if (auto logger = installed()) logger->log(level, target, message);
}

namespace {

class ProcessLogger final : public Logger {
 public:
  void log(Level level, std::string_view target, std::string_view message) override { write(level, target, message); }
};

}  // namespace

std::shared_ptr<Logger> process_logger() {
  static const auto logger = std::make_shared<ProcessLogger>();
  return logger;
}

std::string format_line(const Record& record, std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "[%Y-%m-%d][%H:%M:%S]", &utc);
  std::string line;
  // The frame takes at most 33 bytes for four-digit years: 22 for the stamp, 5 for the longest
  // level name and 6 for brackets, space and newline.
  line.reserve(40 + record.target.size() + record.message.size());
  line += stamp;
  line += '[';
  line += record.target;
  line += "][";
  line += level_name(record.level);
  line += "] ";
  line += record.message;
  line += '\n';
  return line;
}

}  // namespace korvel::log
