#include <atomic>
#include <thread>
#include <vector>

#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "support/PlatformTest.h"

namespace {

using testing_support::PlatformTest;

class RunLoopTest : public PlatformTest {};

TEST_F(RunLoopTest, RunsDueTasksInDueTimeThenPostingOrder) {
  std::vector<int> order;
  auto& loop = fnd::RunLoop::main();
  loop.postAfter(2, [&] { order.push_back(4); });
  loop.postAfter(1, [&] { order.push_back(2); });
  loop.post([&] { order.push_back(0); });
  loop.postAfter(1, [&] { order.push_back(3); });
  loop.post([&] { order.push_back(1); });
  runUntilIdle();
  EXPECT_EQ(order, (std::vector<int>{0, 1}));
  advance(0.999);
  EXPECT_EQ(order.size(), 2u);
  advance(0.001);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  advance(10);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(RunLoopTest, ClockReadsEachTasksDueTimeWhileAdvancing) {
  std::vector<double> seen;
  double start = clock->monotonic();
  fnd::RunLoop::main().postAfter(3, [&] {
    seen.push_back(clock->monotonic() - start);
    fnd::RunLoop::main().postAfter(1.5, [&] { seen.push_back(clock->monotonic() - start); });
  });
  advance(5);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_DOUBLE_EQ(seen[0], 3);
  EXPECT_DOUBLE_EQ(seen[1], 4.5);
  EXPECT_DOUBLE_EQ(clock->monotonic() - start, 5);
}

TEST_F(RunLoopTest, CancelledTaskNeverRuns) {
  bool ran = false;
  auto id = fnd::RunLoop::main().postAfter(1, [&] { ran = true; });
  fnd::RunLoop::main().cancel(id);
  advance(2);
  EXPECT_FALSE(ran);
}

TEST_F(RunLoopTest, RepeatingTimerFiresEachIntervalUntilInvalidated) {
  int fired = 0;
  auto timer = fnd::Timer::scheduled(1.0, true, [&](fnd::Timer& t) {
    if (++fired == 3) t.invalidate();
  });
  advance(10);
  EXPECT_EQ(fired, 3);
  EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, OneShotTimerFireNowRunsOnceAndInvalidates) {
  int fired = 0;
  auto timer = fnd::Timer::scheduled(5, false, [&](fnd::Timer&) { ++fired; });
  timer->fire();
  EXPECT_FALSE(timer->isValid());
  advance(10);
  EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopTest, PostsFromWorkerThreadsRunOnTheMainThread) {
  fnd::BackgroundQueue queue("test", 3);
  std::atomic<int> onMain{0};
  int received = 0;
  for (int i = 0; i < 50; ++i) {
    queue.async([&] {
      fnd::RunLoop::main().post([&] {
        if (fnd::RunLoop::main().isMainThread()) ++onMain;
        ++received;
      });
    });
  }
  EXPECT_TRUE(runUntil([&] { return received == 50; }));
  EXPECT_EQ(onMain.load(), 50);
}

TEST_F(RunLoopTest, ResetDropsPendingTasks) {
  bool ran = false;
  fnd::RunLoop::main().postAfter(1, [&] { ran = true; });
  fnd::resetProcessState();
  advance(2);
  EXPECT_FALSE(ran);
}

struct Counter {
  int value = 0;
};

TEST_F(RunLoopTest, SharedInstanceIsMadeOnceUntilReset) {
  auto a = fnd::shared<Counter>();
  a->value = 7;
  EXPECT_EQ(fnd::shared<Counter>()->value, 7);
  fnd::resetProcessState();
  EXPECT_EQ(fnd::shared<Counter>()->value, 0);
}

}  // namespace
