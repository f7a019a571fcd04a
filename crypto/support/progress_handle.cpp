/*
 * Counts steps and estimates the time left from the average rate since construction. Setters
 * change their field and refresh the estimate under one mutex; increments bypass it unless the
 * token bucket, which has its own mutex, grants a refresh. A snapshot may therefore pair a newer
 * position with an older estimate.
 */
#include "crypto/support/progress_handle.hpp"

namespace korvel {

// now_ is declared before the time points, so it is ready when started_ calls it; the parameter
// has been moved from by then.
ProgressCounter::ProgressCounter(Now now) : now_(std::move(now)), started_(now_()), last_refill_(started_) {}

void ProgressCounter::set_message(std::string message) {
  std::lock_guard lock(mutex_);
  message_ = std::move(message);
  refresh_locked(now_());
}

void ProgressCounter::set_length(std::uint64_t length) {
  std::lock_guard lock(mutex_);
  length_ = length;
  refresh_locked(now_());
}

void ProgressCounter::set_position(std::uint64_t position) {
  std::lock_guard lock(mutex_);
  position_.store(position, std::memory_order_relaxed);
  refresh_locked(now_());
}

void ProgressCounter::finish_with_message(std::string message) {
  std::lock_guard lock(mutex_);
  finished_ = true;
  if (length_) position_.store(*length_, std::memory_order_relaxed);
  message_ = std::move(message);
  refresh_locked(now_());
}

void ProgressCounter::inc(std::uint64_t steps) {
  position_.fetch_add(steps, std::memory_order_relaxed);
  const auto now = now_();
  // The step is already counted, so a refused refresh loses nothing.
  if (!take_refresh_token(now)) return;
  std::lock_guard lock(mutex_);
  refresh_locked(now);
}

ProgressCounter::Snapshot ProgressCounter::snapshot() const {
  std::lock_guard lock(mutex_);
  return Snapshot{length_, position_.load(std::memory_order_relaxed), eta_, message_};
}

bool ProgressCounter::take_refresh_token(Clock::time_point now) {
  std::lock_guard lock(bucket_mutex_);
  const auto elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_refill_).count();
  // Less than a whole millisecond leaves last_refill_ alone, so short gaps add up: calls 0.4 ms
  // apart gain a token on the third.
  if (elapsed_ms >= 1) {
    tokens_ = static_cast<int>(std::min<long long>(10, tokens_ + elapsed_ms));
    last_refill_ = now;
  }
  if (tokens_ == 0) return false;
  --tokens_;
  return true;
}

// Time left from the average rate since the counter was made.
void ProgressCounter::refresh_locked(Clock::time_point now) {
  const std::uint64_t position = position_.load(std::memory_order_relaxed);
  // Position zero would divide by zero below, and a position past the length would wrap the
  // unsigned subtraction.
  if (finished_ || !length_ || position == 0 || position >= *length_) {
    eta_ = std::chrono::duration<double>(0);
    return;
  }
  const std::chrono::duration<double> elapsed = now - started_;
  const double per_step = elapsed.count() / static_cast<double>(position);
  eta_ = std::chrono::duration<double>(per_step * static_cast<double>(*length_ - position));
}

}  // namespace korvel
