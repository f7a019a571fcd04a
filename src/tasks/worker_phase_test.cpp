// The worker phase: one computation at a time under the single permit, the permit back as soon
// as the result is sent, every way a worker can end, and a phase that fails around a running
// worker still joins it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <latch>
#include <stdexcept>
#include <thread>

#include "src/progress/testing/recording_host.hpp"
#include "src/tasks/worker_phase.hpp"

namespace korvel::tasks {
namespace {

using namespace std::chrono_literals;

// WorkerPhase keeps references to events, logger and state, so a Host has to outlive every run
// that uses its phase(). All phases of one Host share one state, which is what makes them compete
// for the same permit.
struct Host {
  korvel::testing::RecordingSink events;
  korvel::testing::RecordingLogger logger;
  app::AppState state = app::make_app_state();

  WorkerPhase phase(std::uint64_t id, ThreadStarter start = start_os_thread) {
    return WorkerPhase{events, logger, id, "mixing", state, std::move(start)};
  }

  // The monitor has taken its first look and compared a second time, finding nothing new: what
  // the worker writes from now on is a change that one of its next looks reports.
  bool monitor_has_looked() const {
    const auto lines = logger.lines();
    return std::any_of(lines.begin(), lines.end(),
                       [](const auto& line) { return line.message.starts_with("Skipped update for "); });
  }
};

// Waits for what must come; the limit is against a hang only.
bool eventually(const std::function<bool()>& condition) {
  // Polls every 10 ms against the steady clock, so a change of the wall clock can neither shorten
  // nor stretch the 120 s limit.
  for (auto deadline = std::chrono::steady_clock::now() + 120s; std::chrono::steady_clock::now() < deadline;) {
    if (condition()) return true;
    std::this_thread::sleep_for(10ms);
  }
  // One more look after the deadline, for a condition that came true during the last sleep.
  return condition();
}

TEST(WorkerPhase, ComputationsRunOneAtATime) {
  Host host;
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  std::atomic<int> finished{0};
  auto computation = [&](ProgressHandle) -> Result<int> {
    // Counts the computations inside at this moment, this one included: if two overlapped, the
    // second would see 2 and most would no longer be 1.
    const int now = ++running;
    most = std::max(most.load(), now);
    // Keeps the computation open long enough for an overlap to show.
    std::this_thread::sleep_for(150ms);
    --running;
    return ++finished;
  };
  // Releases the three threads together, so that they compete for the permit instead of arriving
  // one after the other.
  std::latch start(3);
  auto run = [&](std::uint64_t id) {
    start.arrive_and_wait();
    auto result = run_worker_phase<int>(host.phase(id), computation);
    EXPECT_TRUE(result.ok());
  };
  std::thread first(run, 1), second(run, 2), third(run, 3);
  first.join();
  second.join();
  third.join();
  EXPECT_EQ(most.load(), 1);
  EXPECT_EQ(finished.load(), 3);
  EXPECT_EQ(host.state.semaphore->available_permits(), 1u);
}

TEST(WorkerPhase, TheWorkersInputsAndThePermitAreReleasedWhenThePhaseEnds) {
  Host host;
  auto input = std::make_shared<int>(0);
  std::weak_ptr<int> watched = input;
  // Moving input into the routine leaves the test with only the weak pointer, so watched expires
  // when the last copy of the routine is gone.
  auto result = run_worker_phase<int>(host.phase(1), [input = std::move(input)](ProgressHandle) -> Result<int> {
    return 7;
  });
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value(), 7);
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(host.state.semaphore->available_permits(), 1u);
  EXPECT_TRUE(host.events.events().empty()) << "a worker that writes nothing on its counter is never reported";
}

TEST(WorkerPhase, EveryEndOfTheWorkerHasItsTaskError) {
  Host host;
  struct Case {
    std::function<Result<int>(ProgressHandle)> computation;
    TaskError::Kind kind;
    std::string text;
  };
  // A returned error becomes TaskFailed with its chain joined by colons. Both throws become
  // JoinFailed, but a thrown int has no what() to quote and gets a fixed text.
  const std::vector<Case> cases = {
      {[](ProgressHandle) -> Result<int> { return ChainedError("failed to deserialize board", ChainedError("bad")); },
       TaskError::Kind::TaskFailed, "failed to complete task: failed to deserialize board: bad"},
      {[](ProgressHandle) -> Result<int> { throw std::runtime_error("index 9 out of range"); },
       TaskError::Kind::JoinFailed, "worker thread failed to join: index 9 out of range"},
      {[](ProgressHandle) -> Result<int> { throw 42; }, TaskError::Kind::JoinFailed,
       "worker thread failed to join: worker thread panicked (non-string payload)"},
  };
  for (const auto& c : cases) {
    // All cases share one Host, so each run needs the permit that the run before gave back.
    auto result = run_worker_phase<int>(host.phase(1), c.computation);
    ASSERT_FALSE(result.ok()) << c.text;
    EXPECT_EQ(result.error().kind(), c.kind);
    EXPECT_EQ(result.error().to_string(), c.text);
    EXPECT_EQ(host.state.semaphore->available_permits(), 1u) << c.text;
  }
}

TEST(WorkerPhase, AClosedSemaphoreRunsNothing) {
  Host host;
  // A closed semaphore yields no permit, so the phase returns before it makes a channel or a
  // thread.
  host.state.semaphore->close();
  bool ran = false;
  auto result = run_worker_phase<int>(host.phase(1), [&](ProgressHandle) -> Result<int> {
    ran = true;
    return 1;
  });
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().to_string(), "failed to acquire semaphore permit");
  EXPECT_FALSE(ran);
}

TEST(WorkerPhase, AThreadThatCannotStartGivesThePermitAndTheInputsBack) {
  Host host;
  auto input = std::make_shared<int>(0);
  std::weak_ptr<int> watched = input;
  // Throws in place of starting a thread, so the body it was handed is destroyed without running;
  // that body holds the only owner of the worker's inputs.
  auto refuse = [](std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  try {
    (void)run_worker_phase<int>(host.phase(1, refuse),
                                [input = std::move(input)](ProgressHandle) -> Result<int> { return 1; });
    FAIL() << "the phase went on without a thread";
  } catch (const WorkerSpawnFailed& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with("failed to spawn thread: ")) << error.what();
  }
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(host.state.semaphore->available_permits(), 1u);
  EXPECT_TRUE(host.events.events().empty());
}

TEST(WorkerPhase, TheMonitorReportsTheWorkersProgressWithTheTasksIdentity) {
  Host host;
  auto result = run_worker_phase<int>(host.phase(41), [&](ProgressHandle progress) -> Result<int> {
    progress->set_length(10);  // a length alone is never reported
    // Once a skipped update is logged, the monitor has a state to compare with, so the writes
    // below count as a change.
    EXPECT_TRUE(eventually([&] { return host.monitor_has_looked(); }));
    progress->set_message("mix/mixing");
    progress->inc(3);
    // A look between the two writes reports the first alone; a later one reports both.
    EXPECT_TRUE(eventually([&] {
      // Returning would send the result and end the tracking, so the worker stays until position 3
      // has been reported.
      const auto events = host.events.events();
      return !events.empty() && events.back().payload["position"] == 3;
    }));
    return 1;
  });
  ASSERT_TRUE(result.ok());
  const auto events = host.events.events();
  ASSERT_FALSE(events.empty());
  // One event if no look falls between the two writes, two if one does: the message alone first,
  // then position 3.
  EXPECT_LE(events.size(), 2u);
  for (const auto& event : events) {
    EXPECT_EQ(event.name, "progress_update");
    EXPECT_EQ(event.payload["id"], 41);
    EXPECT_EQ(event.payload["taskType"], "mixing");
    EXPECT_EQ(event.payload["length"], 10);
    // Holds for both events because the message is set before the position moves.
    EXPECT_EQ(event.payload["message"], "mix/mixing");
  }
  EXPECT_EQ(events.back().payload["position"], 3);
}

class ThrowingSink : public EventSink {
 public:
  std::optional<ChainedError> emit(std::string_view, const nlohmann::ordered_json&) override {
    // Set before the throw, as the worker waits for this flag before it finishes.
    called = true;
    throw std::runtime_error("event channel broken");
  }
  std::atomic<bool> called{false};
};

TEST(WorkerPhase, AFailingMonitorStillJoinsItsWorker) {
  Host host;
  ThrowingSink events;
  std::atomic<bool> worker_done{false};
  const WorkerPhase phase{events, host.logger, 1, "decrypting", host.state};
  EXPECT_THROW(
      (void)run_worker_phase<int>(phase,
                                  [&](ProgressHandle progress) -> Result<int> {
                                    EXPECT_TRUE(eventually([&] { return host.monitor_has_looked(); }));
                                    progress->set_message("partially_decrypt");
                                    // Still running when the monitor's emission throws.
                                    EXPECT_TRUE(eventually([&] { return events.called.load(); }));
                                    // Written last, so it can be true after the phase only if the
                                    // worker got to its end.
                                    worker_done = true;
                                    return 1;
                                  }),
      std::runtime_error);
  // The phase joins in its catch block before rethrowing; leaving with a joinable std::thread
  // would end the process through std::terminate.
  EXPECT_TRUE(worker_done.load());
  EXPECT_EQ(host.state.semaphore->available_permits(), 1u);
}

}  // namespace
}  // namespace korvel::tasks
