/*
 * Drives the counter through its setters, increments and null-tolerant helpers, and reads the
 * outcome back from snapshots. Tests of the estimate pass in a clock that returns a local variable
 * by reference, so elapsed time is exact and nothing sleeps. The last test covers the one-line
 * form of chained errors and a Result made from one.
 */
#include "crypto/support/progress_handle.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "crypto/support/error.hpp"
#include "crypto/support/result.hpp"

namespace korvel {
namespace {

using namespace std::chrono_literals;

// The counters below read a clock that moves only when the test moves it.
using TimePoint = ProgressCounter::Clock::time_point;

TEST(ProgressCounter, IncrementsFromManyThreadsAreNeverLost) {
  ProgressCounter counter;
  counter.set_length(8 * 10000);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) counter.inc(1);
    });
  // Joining first makes every increment visible to the snapshot and keeps the counter alive for as
  // long as the threads use it.
  for (auto& t : threads) t.join();
  const auto s = counter.snapshot();
  EXPECT_EQ(s.position, 80000u);
  EXPECT_EQ(s.length, 80000u);
}

TEST(ProgressCounter, LengthDoesNotResetPositionAndAbsentHandleIsANoOp) {
  ProgressCounter counter;
  EXPECT_FALSE(counter.snapshot().length.has_value());
  progress_bar_inc(&counter, 5);
  progress_bar_set_length(&counter, 10);
  progress_bar_set_message(&counter, "mix/mixing");
  const auto s = counter.snapshot();
  EXPECT_EQ(s.position, 5u);
  EXPECT_EQ(s.message, "mix/mixing");
  progress_bar_inc(nullptr, 5);
  progress_bar_set_message(nullptr, "x");
}

TEST(ProgressCounter, SetPositionReplacesItAndFinishingFillsAnAnnouncedLength) {
  struct Row {
    std::optional<std::uint64_t> length;
    std::uint64_t position;
    std::uint64_t finished_at;
  };
  // The row with length 4 and position 9 shows that finishing can also move the position back;
  // without a length it stays where it was.
  for (const Row& row : {Row{1, 1, 1}, Row{1000, 250, 1000}, Row{4, 9, 4}, Row{std::nullopt, 7, 7}}) {
    ProgressCounter counter;
    // These three steps must vanish: set_position(250) has to give 250, not 253.
    counter.inc(3);
    if (row.length) counter.set_length(*row.length);
    counter.set_position(row.position);
    EXPECT_EQ(counter.snapshot().position, row.position);
    counter.finish_with_message("task_complete");
    const auto s = counter.snapshot();
    EXPECT_EQ(s.length, row.length);
    EXPECT_EQ(s.position, row.finished_at);
    EXPECT_EQ(s.message, "task_complete");
    EXPECT_EQ(s.eta.count(), 0);
  }
}

TEST(ProgressCounter, TheEstimateIsTheRemainingStepsAtTheRateSoFar) {
  struct Row {
    std::optional<std::uint64_t> length;
    std::uint64_t position;
    double eta_seconds;
  };
  const Row rows[] = {
      {1000, 250, 3.0},          // 750 steps left at 250 a second
      {1000, 400, 1.5},          // the fraction is kept
      {std::nullopt, 250, 0.0},  // no length
      {1000, 0, 0.0},            // no rate measured yet
      {1000, 1000, 0.0},
      {1000, 1200, 0.0},         // past the length: never below zero
  };
  for (const Row& row : rows) {
    TimePoint now{};
    ProgressCounter counter([&] { return now; });
    // The clock moves only after construction has read it as the start, so one second has elapsed
    // at each refresh below.
    now += 1s;
    if (row.length) counter.set_length(*row.length);
    // Setters refresh without asking the token bucket, so the estimate is current at once. For 400
    // of 1000 steps in one second, 600 steps at 1/400 s each give 1.5 s.
    counter.set_position(row.position);
    EXPECT_DOUBLE_EQ(counter.snapshot().eta.count(), row.eta_seconds) << row.position;
  }
}

TEST(ProgressCounter, AFinishedCounterEstimatesNothingLeft) {
  TimePoint now{};
  ProgressCounter counter([&] { return now; });
  now += 1s;
  counter.finish_with_message("task_complete");
  // An unfinished counter would now show 3 s for 250 of 1000 steps; the finished flag outlasts
  // later setters.
  counter.set_length(1000);
  counter.set_position(250);
  EXPECT_EQ(counter.snapshot().eta.count(), 0);
}

// How many of `steps` single increments refresh the estimate. At a fixed time every refresh
// shows as a new eta, since the eta falls with each step.
int refreshes(ProgressCounter& counter, int steps) {
  int refreshed = 0;
  for (int i = 0; i < steps; ++i) {
    // Taking a snapshot spends no token, so looking before and after each step does not disturb
    // the count.
    const auto before = counter.snapshot().eta;
    counter.inc(1);
    refreshed += counter.snapshot().eta != before ? 1 : 0;
  }
  return refreshed;
}

TEST(ProgressCounter, IncrementsRefreshTheEstimateTenAtOnceThenOneAMillisecond) {
  TimePoint now{};
  ProgressCounter counter([&] { return now; });
  // The length stays far above the 45 steps taken in all; reaching it would pin the estimate at
  // zero and hide refreshes.
  counter.set_length(1'000'000);
  struct Row {
    std::chrono::milliseconds wait;
    int steps;
    int refreshed;
  };
  // Each row starts with the bucket the previous one emptied. Waiting 4 ms brings 4 tokens, so 4
  // of 10 steps refresh, while 1000 ms is capped at 10; the first row starts with a full bucket
  // and gains nothing.
  const Row rows[] = {{1000ms, 15, 10}, {1ms, 5, 1}, {4ms, 10, 4}, {1000ms, 15, 10}};
  for (const Row& row : rows) {
    now += row.wait;
    EXPECT_EQ(refreshes(counter, row.steps), row.refreshed) << row.wait.count() << " ms";
  }
}

TEST(ChainedError, OneLineFormPutsEachCauseAfterAColon) {
  const ChainedError inner("Invalid string length");
  // Each context goes in front of what is there, so the outermost operation reads first and the
  // root cause last.
  const ChainedError outer = inner.context("failed to parse key").context("decrypt");
  EXPECT_EQ(outer.to_string(), "decrypt: failed to parse key: Invalid string length");
  Result<int> r = ChainedError("x");
  EXPECT_FALSE(r.ok());
  // Asking a failed Result for its value throws rather than returning an int.
  EXPECT_THROW((void)r.value(), InternalFault);
}

}  // namespace
}  // namespace korvel
