#pragma once
// The worker phase of a task command: wait for the application's single permit, run the
// computation on an operating-system thread of its own that owns the permit, watch its
// progress once a second until its one result arrives, join it.
//
// The worker gives the permit back as soon as it has sent its result, so the next
// computation may start while this command still signs and submits. An exception that
// escapes the computation ends the worker (its inputs released, the permit given back) and
// becomes JoinFailed with the exception's text.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "crypto/support/expected.hpp"
#include "src/errors/task_error.hpp"
#include "src/bridge/app_state.hpp"
#include "src/progress/event_sink.hpp"
#include "src/log/log.hpp"
#include "src/progress/progress_monitor.hpp"
#include "src/progress/result_channel.hpp"
#include "crypto/support/progress_handle.hpp"
#include "crypto/support/result.hpp"

namespace korvel::tasks {

// Starts the worker's thread; the default is an unnamed thread with the default stack size.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;
std::thread start_os_thread(std::function<void()> body);

// The operating system refused the worker's thread. Nothing ran; the permit is free again.
class WorkerSpawnFailed : public std::runtime_error {
 public:
  explicit WorkerSpawnFailed(const std::system_error& cause)
      : std::runtime_error(std::string("failed to spawn thread: ") + cause.what()) {}
};

struct WorkerPhase {
  EventSink& events;
  log::Logger& logger;
  std::uint64_t id;
  std::string_view task_type;  // "mixing", "decrypting"
  const app::AppState& state;
  ThreadStarter start_thread = start_os_thread;
};

// `routine` is called once on the worker thread with the worker's copy of the progress handle
// and returns Result<Output>; it owns the worker's inputs, which are released (and, for keys,
// wiped) right after the call, before the result is sent. Throws WorkerSpawnFailed when the
// thread cannot be started; any other exception of the phase itself propagates once the worker
// has been joined.
template <class Output, class Routine>
Expected<Output, TaskError> run_worker_phase(const WorkerPhase& phase, Routine routine) {
  using WorkerResult = Result<Output>;
  auto counter = std::make_shared<ProgressCounter>();

  require(phase.state.semaphore != nullptr, "the application state has no semaphore");
  std::optional<app::OwnedPermit> permit = app::Semaphore::acquire_owned(phase.state.semaphore);
  if (!permit) return TaskError::permit_unavailable();

  auto [sender, receiver] = progress::make_result_channel<WorkerResult>();

  // Everything the worker owns, in one place so that one release frees it all.
  struct WorkerInputs {
    progress::ResultSender<WorkerResult> sender;
    std::optional<Routine> routine;
    std::shared_ptr<ProgressCounter> counter;
    app::OwnedPermit permit;
  };
  auto inputs = std::make_shared<WorkerInputs>(
      WorkerInputs{std::move(sender), std::optional<Routine>(std::move(routine)), counter, std::move(*permit)});
  permit.reset();
  auto escaped = std::make_shared<std::exception_ptr>();

  std::thread worker;
  try {
    worker = phase.start_thread([inputs = std::move(inputs), escaped]() mutable {
      try {
        std::optional<WorkerResult> result;
        result.emplace((*inputs->routine)(inputs->counter.get()));
        inputs->routine.reset();
        inputs->counter.reset();
        inputs->sender.send(std::move(*result));
        inputs->permit.release();
      } catch (...) {
        *escaped = std::current_exception();
      }
      inputs.reset();  // closes the channel if nothing was sent, gives the permit back
    });
  } catch (const std::system_error& error) {
    throw WorkerSpawnFailed(error);
  }

  std::optional<WorkerResult> received;
  try {
    received = progress::track_progress(phase.events, phase.logger, phase.id, phase.task_type, *counter, receiver);
  } catch (...) {
    worker.join();
    throw;
  }
  worker.join();

  if (*escaped) return TaskError::join_failed(*escaped);
  if (!received) return TaskError::no_result();
  if (!received->ok()) return TaskError::task_failed(received->error());
  return std::move(*received).value();
}

}  // namespace korvel::tasks
