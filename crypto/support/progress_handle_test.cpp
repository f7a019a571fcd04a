#include "crypto/support/progress_handle.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "crypto/support/error.hpp"
#include "crypto/support/result.hpp"

namespace korvel {
namespace {

TEST(ProgressCounter, IncrementsFromManyThreadsAreNeverLost) {
  ProgressCounter counter;
  counter.set_length(8 * 10000);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) counter.inc(1);
    });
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
  for (const Row& row : {Row{1, 1, 1}, Row{1000, 250, 1000}, Row{4, 9, 4}, Row{std::nullopt, 7, 7}}) {
    ProgressCounter counter;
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

TEST(ChainedError, OneLineFormPutsEachCauseAfterAColon) {
  const ChainedError inner("Invalid string length");
  const ChainedError outer = inner.context("failed to parse key").context("decrypt");
  EXPECT_EQ(outer.to_string(), "decrypt: failed to parse key: Invalid string length");
  Result<int> r = ChainedError("x");
  EXPECT_FALSE(r.ok());
  EXPECT_THROW((void)r.value(), InternalFault);
}

}  // namespace
}  // namespace korvel
