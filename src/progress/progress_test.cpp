/*
 * Checks the payload's numbers and wire form, the monitor's choice between sending and skipping,
 * and the pair of events around a submission. The monitor tests replace the worker's channel with
 * a list of steps that change the counter between looks, so no test waits for real seconds. A
 * recording sink and logger then show what each look did.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "src/progress/phase_events.hpp"
#include "src/progress/progress_monitor.hpp"
#include "src/progress/progress_payload.hpp"
#include "src/progress/testing/recording_host.hpp"

namespace korvel::progress {
namespace {

using testing::RecordingLogger;
using testing::RecordingSink;

std::string payload_text(const testing::RecordedEvent& event) { return event.payload.dump(); }

TEST(ProgressPayload, WireFormHasItsMembersInOrder) {
  const ProgressPayload payload{7, "mixing", 10, 3, 12, "mix/mixing"};
  EXPECT_EQ(nlohmann::ordered_json(payload).dump(),
            R"({"id":7,"taskType":"mixing","length":10,"position":3,"eta":12,"message":"mix/mixing"})");
}

TEST(ProgressPayload, ACounterWithoutLengthReportsZerosAndPositionNeverPassesLength) {
  ProgressCounter counter;
  EXPECT_EQ(nlohmann::ordered_json(progress_payload(1, "decrypting", counter)).dump(),
            R"({"id":1,"taskType":"decrypting","length":0,"position":0,"eta":0,"message":""})");
  // Six steps against a length of 4 are reported as 4 of 4.
  counter.set_length(4);
  counter.inc(6);
  const ProgressPayload payload = progress_payload(1, "decrypting", counter);
  EXPECT_EQ(payload.length, 4u);
  EXPECT_EQ(payload.position, 4u);
  EXPECT_EQ(payload.eta, 0u);
}

TEST(ProgressPayload, TheEtaIsInWholeSecondsWithTheFractionDropped) {
  // The counter reads this variable as its clock. Moving it on by one second after construction
  // gives an elapsed time without sleeping, and the 1.5 s left is then cut to 1.
  ProgressCounter::Clock::time_point now{};
  ProgressCounter counter([&] { return now; });
  now += std::chrono::seconds(1);
  counter.set_length(1000);
  counter.set_position(400);  // 600 steps left at 400 a second: 1.5 s
  EXPECT_EQ(progress_payload(1, "mixing", counter).eta, 1u);
}

// Stands in for the worker's channel: each wait runs the next step (what the worker does to
// the counter during that second) and returns what it returns.
struct ScriptedResults {
  using value_type = int;
  // One step for each wait. The last must return a value or ChannelClosed, since another wait
  // would take the front of an empty deque.
  std::deque<std::function<Received<int>()>> steps;
  Received<int> wait_for(std::chrono::seconds) {
    auto step = std::move(steps.front());
    steps.pop_front();
    return step();
  }
};

Received<int> timed_out() { return WaitTimedOut{}; }

class Monitor : public ::testing::Test {
 protected:
  // Taken by value so that a test can write its steps in braces, while track_progress still gets
  // an object it can bind by reference.
  std::optional<int> track(ScriptedResults results) {
    return track_progress(sink, logger, 7, mixing, counter, results);
  }
  std::size_t lines_at(log::Level level) const {
    std::size_t n = 0;
    for (const auto& line : logger.lines()) n += (line.level == level && line.target == "app_lib::progress");
    return n;
  }

  ProgressCounter counter;
  RecordingSink sink;
  RecordingLogger logger;
};

// The first look comes before the step runs, and the value returned by that step ends the loop
// without a second look, so the move to 10 goes unseen.
TEST_F(Monitor, AWorkerThatEndsAtOnceProducesNoEventEvenIfItMovedTheCounter) {
  const auto result = track({{[&]() -> Received<int> {
    counter.set_message("mix/mixing");
    counter.set_length(10);
    counter.inc(10);
    return 42;
  }}});
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(sink.events().empty());
}

TEST_F(Monitor, LengthAndEtaAloneEmitNothingAndTheSkipIsLoggedAtDebug) {
  counter.set_message("mix/mixing");
  track({{[&] { counter.set_length(100); return timed_out(); }, [] { return Received<int>(1); }}});
  EXPECT_TRUE(sink.events().empty());
  // One skip is from the look before any step, the other from the look after the length changed.
  ASSERT_EQ(lines_at(log::Level::Debug), 2u);
  EXPECT_EQ(logger.lines()[0].message, "Skipped update for mixing#7 due to no change in progress");
}

TEST_F(Monitor, AChangeOfMessageOrPositionEmitsTheCurrentSnapshot) {
  // Set before tracking starts, because without a length the later position 4 would be reported as
  // 0.
  counter.set_length(10);
  track({{[&] { counter.set_message("mix/proving"); return timed_out(); },
          [&] { counter.inc(4); return timed_out(); },
          [&] { return timed_out(); },
          [] { return Received<int>(1); }}});
  const auto events = sink.events();
  // Four looks take place: the first finds nothing new, the second sees the message, the third the
  // position, and the fourth nothing again.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "progress_update");
  EXPECT_EQ(events[0].payload["message"], "mix/proving");
  EXPECT_EQ(events[0].payload["position"], 0);
  EXPECT_EQ(events[1].payload["position"], 4);
  EXPECT_EQ(events[1].payload["id"], 7);
  EXPECT_EQ(events[1].payload["taskType"], "mixing");
}

TEST_F(Monitor, AFailedEmissionIsLoggedOnceAndItsSnapshotIsNotSentAgain) {
  // This sink records an event and then reports the given error, so attempts can be counted.
  RecordingSink failing("window closed");
  ScriptedResults results{{[&] { counter.set_message("mix/mixing"); return timed_out(); },
                           [&] { return timed_out(); },
                           [] { return Received<int>(1); }}};
  track_progress(failing, logger, 7, mixing, counter, results);
  // The second look tries and fails; the third finds the same message and position as the failed
  // snapshot and skips.
  EXPECT_EQ(failing.events().size(), 1u);
  ASSERT_EQ(lines_at(log::Level::Warn), 1u);
  for (const auto& line : logger.lines()) {
    if (line.level == log::Level::Warn) {
      EXPECT_EQ(line.message, "progress_update failed: window closed");
    }
  }
}

// A timeout keeps the loop going, while a closed channel ends it with an empty result.
TEST_F(Monitor, AChannelClosedWithoutAValueEndsTheWatch) {
  EXPECT_EQ(track({{[] { return timed_out(); }, [] { return Received<int>(ChannelClosed{}); }}}), std::nullopt);
}

TEST(PhaseEvents, AnnounceThePhaseThenTheCompletionAtLengthOne) {
  RecordingSink sink;
  PhaseEvents phase(sink, 7, mixing, submitting_result);
  phase.complete();
  // The constructor sends the first event of this pair and complete() the second, so a temporary
  // is enough.
  PhaseEvents(sink, 9, decrypting, delivering_cryptograms).complete();
  const auto events = sink.events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(payload_text(events[0]),
            R"({"id":7,"taskType":"mixing","length":1,"position":1,"eta":0,"message":"submitting_result"})");
  EXPECT_EQ(payload_text(events[1]),
            R"({"id":7,"taskType":"mixing","length":1,"position":1,"eta":0,"message":"task_complete"})");
  EXPECT_EQ(payload_text(events[2]),
            R"({"id":9,"taskType":"decrypting","length":1,"position":1,"eta":0,"message":"delivering_cryptograms"})");
  EXPECT_EQ(payload_text(events[3]),
            R"({"id":9,"taskType":"decrypting","length":1,"position":1,"eta":0,"message":"task_complete"})");
  for (const auto& event : events) EXPECT_EQ(event.name, "progress_update");
}

TEST(PhaseEvents, AFailedEmissionIsIgnored) {
  RecordingSink failing("window closed");
  PhaseEvents phase(failing, 7, mixing, submitting_result);
  phase.complete();
  // Both attempts reach the sink: a failure in the constructor does not keep complete() from
  // sending.
  EXPECT_EQ(failing.events().size(), 2u);
}

}  // namespace
}  // namespace korvel::progress
