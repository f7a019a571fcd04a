#pragma once
// Test doubles of the shell's event sink and logger: they keep what they are given.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "src/progress/event_sink.hpp"
#include "src/log/log.hpp"

namespace korvel::testing {

struct RecordedEvent {
  std::string name;
  nlohmann::ordered_json payload;
};

class RecordingSink : public EventSink {
 public:
  // With `failure`, every emission is recorded and then reported as failed with it.
  explicit RecordingSink(std::optional<std::string> failure = std::nullopt) : failure_(std::move(failure)) {}

  std::optional<ChainedError> emit(std::string_view name, const nlohmann::ordered_json& payload) override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(name), payload});
    if (failure_) return ChainedError(*failure_);
    return std::nullopt;
  }
  std::vector<RecordedEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> failure_;
  std::vector<RecordedEvent> events_;
};

struct RecordedLine {
  log::Level level;
  std::string target;
  std::string message;
};

class RecordingLogger : public log::Logger {
 public:
  void log(log::Level level, std::string_view target, std::string_view message) override {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(target), std::string(message)});
  }
  std::vector<RecordedLine> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedLine> lines_;
};

}  // namespace korvel::testing
