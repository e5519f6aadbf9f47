/*
 * Checks DWPositionPoll's timer on the fixture's clock, which advance() moves forward so that
 * interval ticks fire. startPollingNow calls the callback at once and then every interval, and
 * ignores a second start while it runs. restart swaps the callback. stop, a stop made inside the
 * callback, or the poll's destruction each end the ticks.
 */
#include "sdk/ViewControllers/player/DWPositionPoll.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"

namespace {

class DWPositionPollTest : public testing_support::PlatformTest {};

TEST_F(DWPositionPollTest, PollingNowPollsAtOnceThenEveryIntervalAndNeverTwice) {
  DWPositionPoll poll;
  int ticks = 0;
  poll.startPollingNow(1, [&](fnd::Timer&) { ++ticks; });
  EXPECT_EQ(ticks, 1);
  // A second start while it runs neither polls nor adds a second timer.
  poll.startPollingNow(1, [&](fnd::Timer&) { ticks += 100; });
  EXPECT_EQ(ticks, 1);
  // Three intervals give three more ticks: 1 + 3 = 4. A tick of the second callback would have
  // added 100.
  advance(3);
  EXPECT_EQ(ticks, 4);
  EXPECT_TRUE(poll.timer());
}

TEST_F(DWPositionPollTest, RestartReplacesTheRunningPollAndStopEndsIt) {
  DWPositionPoll poll;
  int first = 0, second = 0;
  poll.restart(1, [&](fnd::Timer&) { ++first; });
  advance(1);
  // The first callback ticked once in advance(1). After restart, only the second runs, twice in
  // advance(2).
  poll.restart(1, [&](fnd::Timer&) { ++second; });
  advance(2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  poll.stop();
  advance(3);
  EXPECT_EQ(second, 2);
  EXPECT_FALSE(poll.timer());
}

TEST_F(DWPositionPollTest, APollThatStopsItselfOnItsFirstTickEndsCleanly) {
  DWPositionPoll poll;
  int ticks = 0;
  poll.startPollingNow(1, [&](fnd::Timer&) {
    ++ticks;
    poll.stop();
  });
  advance(3);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(poll.isRunning());
}

// The poll is destroyed at the end of this scope before any interval passes, so its callback never
// runs.
TEST_F(DWPositionPollTest, ThePollEndsWithItsOwner) {
  int ticks = 0;
  {
    DWPositionPoll poll;
    poll.restart(1, [&](fnd::Timer&) { ++ticks; });
  }
  advance(3);
  EXPECT_EQ(ticks, 0);
}

}  // namespace
