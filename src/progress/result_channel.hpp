#pragma once
// The channel that carries a worker thread's one result to its task. The task waits on it in
// bounded steps; a sender that goes away without sending closes it.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

namespace korvel::progress {

struct WaitTimedOut {};
struct ChannelClosed {};

template <class T>
using Received = std::variant<T, WaitTimedOut, ChannelClosed>;

namespace detail {
template <class T>
struct ChannelState {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<T> value;
  bool sender_alive = true;
  bool receiver_alive = true;
};
}  // namespace detail

template <class T>
class ResultSender {
 public:
  explicit ResultSender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
  ResultSender(ResultSender&&) noexcept = default;
  ResultSender& operator=(ResultSender&&) = delete;
  ~ResultSender() { close(); }

  // Hands the value over; dropped if the receiver is gone.
  void send(T value) {
    std::lock_guard lock(state_->mutex);
    if (state_->receiver_alive) state_->value.emplace(std::move(value));
    state_->changed.notify_all();
  }

 private:
  void close() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->sender_alive = false;
    state_->changed.notify_all();
  }
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class ResultReceiver {
 public:
  using value_type = T;

  explicit ResultReceiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
  ResultReceiver(ResultReceiver&&) noexcept = default;
  ResultReceiver& operator=(ResultReceiver&&) = delete;
  ~ResultReceiver() {
    if (!state_) return;
    std::lock_guard lock(state_->mutex);
    state_->receiver_alive = false;
    state_->value.reset();
  }

  // The value if it is there or arrives within `timeout`; ChannelClosed if the sender went
  // away without sending; WaitTimedOut otherwise.
  template <class Rep, class Period>
  Received<T> wait_for(std::chrono::duration<Rep, Period> timeout) {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, timeout, [&] { return state_->value.has_value() || !state_->sender_alive; });
    if (state_->value) {
      Received<T> out(std::in_place_index<0>, std::move(*state_->value));
      state_->value.reset();
      return out;
    }
    if (!state_->sender_alive) return ChannelClosed{};
    return WaitTimedOut{};
  }

 private:
  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
std::pair<ResultSender<T>, ResultReceiver<T>> make_result_channel() {
  auto state = std::make_shared<detail::ChannelState<T>>();
  return {ResultSender<T>(state), ResultReceiver<T>(state)};
}

}  // namespace korvel::progress
