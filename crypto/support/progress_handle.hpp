#pragma once
// The progress counter shared between a worker that runs a library entry and the task's
// monitor. The library only writes it (message, length, increments); the commands' phases set
// its position and finish it; the monitor reads snapshots about once a second from another
// thread.
//
// Increments are one atomic addition each and may come from any number of pool threads;
// the estimate of the time left is refreshed under the lock only when a small token bucket
// (10 refreshes, one more per elapsed millisecond) allows, so per-element calls stay cheap.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace korvel {

class ProgressCounter {
 public:
  using Clock = std::chrono::steady_clock;
  // What the counter reads the time from: the steady clock, or a test's own.
  using Now = std::function<Clock::time_point()>;

  struct Snapshot {
    std::optional<std::uint64_t> length;
    std::uint64_t position = 0;
    std::chrono::duration<double> eta{0};
    std::string message;
  };

  explicit ProgressCounter(Now now = Clock::now);
  ProgressCounter(const ProgressCounter&) = delete;
  ProgressCounter& operator=(const ProgressCounter&) = delete;
  virtual ~ProgressCounter() = default;

  // Virtual, so that a test can see where in its work an entry changes its message.
  virtual void set_message(std::string message);
  void set_length(std::uint64_t length);
  void set_position(std::uint64_t position);
  void inc(std::uint64_t steps);
  // From here on the estimate is zero; the position is the length, if there is one.
  void finish_with_message(std::string message);

  Snapshot snapshot() const;

 private:
  void refresh_locked(Clock::time_point now);
  bool take_refresh_token(Clock::time_point now);

  const Now now_;
  std::atomic<std::uint64_t> position_{0};
  mutable std::mutex mutex_;
  std::string message_;
  std::optional<std::uint64_t> length_;
  bool finished_ = false;
  Clock::time_point started_;
  std::chrono::duration<double> eta_{0};

  std::mutex bucket_mutex_;
  int tokens_ = 10;
  Clock::time_point last_refill_;
};

// The optional reference the library's long operations take: null means no progress calls.
using ProgressHandle = ProgressCounter*;

inline void progress_bar_set_message(ProgressHandle handle, std::string message) {
  if (handle != nullptr) handle->set_message(std::move(message));
}
inline void progress_bar_set_length(ProgressHandle handle, std::uint64_t length) {
  if (handle != nullptr) handle->set_length(length);
}
inline void progress_bar_inc(ProgressHandle handle, std::uint64_t steps) {
  if (handle != nullptr) handle->inc(steps);
}

}  // namespace korvel
