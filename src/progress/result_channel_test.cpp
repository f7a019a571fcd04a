/*
 * Checks the one-result channel end to end; its 60-second waits are upper limits, since a sent
 * value or a closing sender wakes the receiver at once.
 */
#include "src/progress/result_channel.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace korvel::progress {
namespace {

using namespace std::chrono_literals;

TEST(ResultChannel, CarriesOneValueFromAnotherThread) {
  auto [sender, receiver] = make_result_channel<std::string>();
  std::thread worker([sender = std::move(sender)]() mutable { sender.send("mixed"); });
  Received<std::string> received = receiver.wait_for(60s);
  // Joined before the assertions: a failed ASSERT returns from the test, and destroying a joinable
  // thread ends the program.
  worker.join();
  ASSERT_EQ(received.index(), 0u);
  EXPECT_EQ(std::get<0>(received), "mixed");
}

TEST(ResultChannel, ClosesWhenTheSenderGoesWithoutSending) {
  auto [sender, receiver] = make_result_channel<int>();
  EXPECT_TRUE(std::holds_alternative<WaitTimedOut>(receiver.wait_for(1ms)));
  // The sender dies with the thread's closure, and its destructor closes the channel.
  std::thread([sender = std::move(sender)] {}).join();
  EXPECT_TRUE(std::holds_alternative<ChannelClosed>(receiver.wait_for(60s)));
}

// The channel's state lives as long as the sender: a value kept there would live on with it.
TEST(ResultChannel, AValueSentAfterTheReceiverWentIsDropped) {
  auto channel = make_result_channel<std::shared_ptr<int>>();
  { auto gone = std::move(channel.second); }
  const auto value = std::make_shared<int>(1);
  // The by-value parameter is a second owner during the call; the count is back at 1 afterwards
  // only if the channel kept none.
  channel.first.send(value);
  EXPECT_EQ(value.use_count(), 1);
}

}  // namespace
}  // namespace korvel::progress
