#include "src/log/log.hpp"

#include <ctime>
#include <mutex>

namespace korvel::log {
namespace {

std::mutex sink_mutex;
std::shared_ptr<Sink> current_sink;

std::shared_ptr<Sink> sink() {
  std::lock_guard lock(sink_mutex);
  return current_sink;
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

void install(std::shared_ptr<Sink> new_sink) {
  std::lock_guard lock(sink_mutex);
  current_sink = std::move(new_sink);
}

void write(Level level, std::string_view target, std::string_view message) {
  if (auto s = sink()) s->write(Record{level, target, message});
}

namespace {

class ProcessLogger final : public korvel::Logger {
 public:
  void log(LogLevel level, std::string_view target, std::string_view message) override {
    static constexpr Level levels[] = {Level::Error, Level::Warn, Level::Info, Level::Debug, Level::Trace};
    write(levels[static_cast<int>(level)], target, message);
  }
};

}  // namespace

std::shared_ptr<korvel::Logger> process_logger() {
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
