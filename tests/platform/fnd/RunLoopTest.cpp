/*
 * Tests the main run loop under the PlatformTest fixture's virtual clock, which moves only when
 * the fixture's runUntilIdle, advance, runUntil and settle helpers turn the loop. Posted tasks,
 * delayed tasks, timers and cancellation are checked against the times the clock reads while they
 * run. Several cases check that the clock jumps from one due time to the next when nothing is in
 * flight, and stands still while a network reply or a worker task is pending. Other cases cover
 * worker queues posting back to the main thread, debug-build main-thread checks, and
 * resetProcessState dropping pending tasks and shared instances.
 */
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "devserver/StubServer.h"
#include "fnd/NotificationCenter.h"
#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "net/HTTPRequestOperation.h"
#include "net/OperationQueue.h"
#include "support/PlatformTest.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace {

using testing_support::PlatformTest;

class RunLoopTest : public PlatformTest {};

// Undelayed tasks run on runUntilIdle in posting order, giving 0 then 1. The two tasks due at 1
// run in posting order, giving 2 then 3, only once a full second has passed: 0.999 runs nothing,
// and the extra 0.001 reaches exactly 1. The task due at 2 waits for advance(10).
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

// The inner task is posted from inside the outer one at virtual time 3, so its 1.5 counts from
// then, giving 4.5. advance(5) still leaves the clock at exactly 5, not at the last due time.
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

// Invalidating from inside the callback on the third firing stops the timer, so the remaining
// seconds of advance(10) add no firings.
TEST_F(RunLoopTest, RepeatingTimerFiresEachIntervalUntilInvalidated) {
  int fired = 0;
  auto timer = fnd::Timer::scheduled(1.0, true, [&](fnd::Timer& t) {
    if (++fired == 3) t.invalidate();
  });
  advance(10);
  EXPECT_EQ(fired, 3);
  EXPECT_FALSE(timer->isValid());
}

// The next due time, with or without the ticks of repeating timers: a
// one-shot timer and a posted task are work that ends, a repeating timer's
// next firing is a tick.
TEST_F(RunLoopTest, NextDueNamesTheEarliestTaskAndCanLeaveOutRepeatingTimersTicks) {
  // nextDue returns an absolute clock time, or infinity when nothing is pending, and
  // nextDue(false) skips repeating timers. After advance(1.2) the ticker has fired at 0.5 and 1.0,
  // so its next tick is at 1.5. The task due at 1 has run, so the one-shot timer at 2 is the
  // earliest work that ends.
  auto& loop = fnd::RunLoop::main();
  const double start = clock->monotonic();
  EXPECT_EQ(loop.nextDue(), std::numeric_limits<double>::infinity());
  auto ticker = fnd::Timer::scheduled(0.5, true, [](fnd::Timer&) {});
  EXPECT_DOUBLE_EQ(loop.nextDue() - start, 0.5);
  EXPECT_EQ(loop.nextDue(false), std::numeric_limits<double>::infinity());
  auto once = fnd::Timer::scheduled(2, false, [](fnd::Timer&) {});
  loop.postAfter(1, [] {});
  EXPECT_DOUBLE_EQ(loop.nextDue(false) - start, 1);
  advance(1.2);  // the ticker came back twice
  EXPECT_DOUBLE_EQ(loop.nextDue() - start, 1.5);
  EXPECT_DOUBLE_EQ(loop.nextDue(false) - start, 2);
  // An undelayed task counts as due now, at start+1.2, which is earlier than the one-shot timer.
  loop.post([] {});
  EXPECT_DOUBLE_EQ(loop.nextDue(false) - start, 1.2);
  runUntilIdle();
  once->invalidate();
  ticker->invalidate();
  EXPECT_EQ(loop.nextDue(false), std::numeric_limits<double>::infinity());
  EXPECT_EQ(loop.nextDue(), std::numeric_limits<double>::infinity());
}

TEST_F(RunLoopTest, AClocksFirstTickIsPendingUntilItHasTickedOnce) {
  auto& loop = fnd::RunLoop::main();
  EXPECT_FALSE(loop.firstTickPending(1));
  auto once = fnd::Timer::scheduled(0.5, false, [](fnd::Timer&) {});
  auto slow = fnd::Timer::scheduled(5, true, [](fnd::Timer&) {});
  EXPECT_FALSE(loop.firstTickPending(1));  // a one-shot timer and a slower clock
  auto clockTimer = fnd::Timer::scheduled(1, true, [](fnd::Timer&) {});
  EXPECT_TRUE(loop.firstTickPending(1));
  EXPECT_FALSE(loop.firstTickPending(0.5));
  advance(0.9);
  EXPECT_TRUE(loop.firstTickPending(1));
  // At exactly 1.0 the clock timer fires for the first time.
  advance(0.1);  // it ticked: its next ticks are not first ones
  EXPECT_FALSE(loop.firstTickPending(1));
  advance(2);
  EXPECT_FALSE(loop.firstTickPending(1));
  auto stopped = fnd::Timer::scheduled(0.25, true, [](fnd::Timer&) {});
  stopped->invalidate();
  EXPECT_FALSE(loop.firstTickPending(1));
  EXPECT_TRUE(loop.firstTickPending(5));  // the slow clock has not ticked yet
  clockTimer->invalidate();
  slow->invalidate();
  once->invalidate();
}

// fire() runs the callback at once and invalidates a one-shot timer, so its scheduled firing at 5
// never comes and the count stays 1.
TEST_F(RunLoopTest, OneShotTimerFireNowRunsOnceAndInvalidates) {
  int fired = 0;
  auto timer = fnd::Timer::scheduled(5, false, [&](fnd::Timer&) { ++fired; });
  timer->fire();
  EXPECT_FALSE(timer->isValid());
  advance(10);
  EXPECT_EQ(fired, 1);
}

// Fifty worker tasks on up to three threads each post back to the main loop. received can be a
// plain int because only the main thread touches it, and onMain counts how many of those callbacks
// saw isMainThread.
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

// Threads start lazily: tasks run one at a time, with waitUntilEmpty between them, reuse a single
// thread.
TEST_F(RunLoopTest, WorkerThreadsStartAsTasksNeedThem) {
  fnd::BackgroundQueue queue("test", 3);
  EXPECT_EQ(queue.threadCount(), 0u);
  for (int i = 0; i < 5; ++i) {  // one task at a time: one thread
    queue.async([] {});
    queue.waitUntilEmpty();
  }
  EXPECT_EQ(queue.threadCount(), 1u);
  // Tasks that wait for each other run side by side, up to the limit.
  std::mutex m;
  std::condition_variable cv;
  int started = 0;
  bool open = false;
  // Each task blocks until open is set, so only three of the five can start at once. The other two
  // wait in the queue and later run on the existing threads, which is why the count stays 3.
  for (int i = 0; i < 5; ++i) {
    queue.async([&] {
      std::unique_lock lock(m);
      ++started;
      cv.notify_all();
      cv.wait(lock, [&] { return open; });
    });
  }
  {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return started == 3; });
    EXPECT_EQ(queue.threadCount(), 3u);
    open = true;
    cv.notify_all();
  }
  queue.waitUntilEmpty();
  EXPECT_EQ(started, 5);
  EXPECT_EQ(queue.threadCount(), 3u);
}

// With nothing in flight, runUntil moves the clock straight to the first due time, 3.
TEST_F(RunLoopTest, WithNothingInFlightTheClockMovesFromTimerToTimer) {
  const double start = clock->monotonic();
  int fired = 0;
  fnd::RunLoop::main().postAfter(3, [&] { ++fired; });
  fnd::RunLoop::main().postAfter(5, [&] { ++fired; });
  ASSERT_TRUE(runUntil([&] { return fired == 1; }));
  EXPECT_DOUBLE_EQ(clock->monotonic() - start, 3);
  // Not beyond the timeout's span of virtual time.
  EXPECT_FALSE(runUntil([&] { return fired == 2; }, 1));
  EXPECT_DOUBLE_EQ(clock->monotonic() - start, 3);
}

// A reply on its way holds the clock: a timer due meanwhile fires only after
// the reply has been handled, however long the reply takes in real time.
TEST_F(RunLoopTest, APendingReplyHoldsTheClockStill) {
  devserver::StubServer server;
  ASSERT_TRUE(server.start());
  server.setJSONReply("/slow", {{"ok", true}});
  auto held = server.holdReplies("/slow");
  std::vector<std::string> events;
  auto timer = fnd::Timer::scheduled(2, false, [&](fnd::Timer&) { events.push_back("timer"); });
  auto ticker = fnd::Timer::scheduled(5, true, [&](fnd::Timer&) { events.push_back("tick"); });
  auto queue = net::OperationQueue::make();
  net::URLRequest request;
  request.url = server.baseURL() + "/slow";
  auto op = net::JSONRequestOperation::make(request);
  op->setCompletionBlockWithSuccess([&](const net::OperationPtr&, const nlohmann::json&) { events.push_back("reply"); },
                                    [&](const net::OperationPtr&, const fnd::Error&) { events.push_back("error"); });
  const double start = clock->monotonic();
  queue->addOperation(op);
  EXPECT_GT(fnd::RunLoop::main().workInFlight(), 0u);

  // Held at the server: waiting for it moves nothing.
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  int rounds = 0;
  // The reply is held at the server, so events stays empty through at least 50 rounds and the
  // timeout ends the wait. Meanwhile the clock never moves toward the timer due at 2.
  EXPECT_FALSE(runUntil([&] { return ++rounds > 50 && !events.empty(); }, 0.2));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(clock->monotonic(), start);

  // Once released, the reply is handled before any timer, still at the start time. settle then
  // drains the remaining in-flight work.
  held->releaseAll();
  ASSERT_TRUE(runUntil([&] { return !events.empty(); }));
  EXPECT_EQ(events, (std::vector<std::string>{"reply"}));
  EXPECT_EQ(clock->monotonic(), start);
  ASSERT_TRUE(settle());
  EXPECT_EQ(fnd::RunLoop::main().workInFlight(), 0u);

  // Nothing in flight any more: time moves to the timers.
  ASSERT_TRUE(runUntil([&] { return events.size() == 3; }));
  EXPECT_EQ(events, (std::vector<std::string>{"reply", "timer", "tick"}));
  EXPECT_DOUBLE_EQ(clock->monotonic() - start, 5);
  ticker->invalidate();
}

// The single worker spins until release is set, and the predicate sets it on the 20th turn. The
// timer due at 1 stays unfired because the busy worker holds the clock still.
TEST_F(RunLoopTest, AWorkerTaskHoldsTheClockAndSettlingWaitsForIt) {
  fnd::BackgroundQueue queue("test", 1);
  std::atomic<bool> release{false};
  bool timerFired = false, resultArrived = false;
  fnd::RunLoop::main().postAfter(1, [&] { timerFired = true; });
  queue.async([&] {
    while (!release) std::this_thread::yield();
    fnd::dispatchMain([&] { resultArrived = true; });
  });
  int rounds = 0;
  ASSERT_TRUE(runUntil([&] {
    if (++rounds == 20) release = true;  // some loop turns later
    return resultArrived;
  }));
  EXPECT_GE(rounds, 20);
  EXPECT_FALSE(timerFired);

  // Settling waits for the workers and never fires a timer.
  release = false;
  queue.async([&] {
    while (!release) std::this_thread::yield();
    fnd::dispatchMain([&] { resultArrived = false; });
  });
  // While the second worker spins, settling cannot finish within 0.05, so it returns false. After
  // release, settle runs the dispatched result, setting resultArrived back to false, and still
  // fires no timer.
  EXPECT_FALSE(fnd::RunLoop::main().runUntilSettled(0.05));
  release = true;
  ASSERT_TRUE(settle());
  EXPECT_FALSE(resultArrived);
  EXPECT_FALSE(timerFired);
  EXPECT_EQ(queue.taskCount(), 0u);
}

#ifndef NDEBUG
// Debug builds stop a main-loop-only call made from another thread.
TEST_F(RunLoopTest, MainLoopOnlyCallsFromAnotherThreadAbort) {
  // The threadsafe style runs each death test in a freshly started process, which matters because
  // these calls start threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto offMain = [](const std::function<void()>& call) {
    std::thread worker(call);
    worker.join();
  };
  const struct {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"NotificationCenter::post", [] { fnd::NotificationCenter::defaultCenter().post("Ping"); }},
      {"View::insertAt", [] { std::make_shared<ui::View>()->addSubview(std::make_shared<ui::View>()); }},
      {"View::setFrame", [] { std::make_shared<ui::View>()->setFrame(gfx::Rect(0, 0, 1, 1)); }},
      {"ViewController::presentViewController",
       [] { std::make_shared<ui::ViewController>()->presentViewController(std::make_shared<ui::ViewController>(), false); }},
  };
  for (const auto& c : cases) {
    // Each call, made on a worker thread, must abort with a message naming that call.
    EXPECT_DEATH(offMain(c.call), std::string("main-thread check: ") + c.what) << c.what;
  }
  // On the main thread the same calls pass.
  for (const auto& c : cases) c.call();
}
#endif

// resetProcessState discards the delayed task before it is due.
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

// fnd::shared<T> returns the same instance on each call until a reset. After the reset it returns
// a new, default-built Counter with value 0.
TEST_F(RunLoopTest, SharedInstanceIsMadeOnceUntilReset) {
  auto a = fnd::shared<Counter>();
  a->value = 7;
  EXPECT_EQ(fnd::shared<Counter>()->value, 7);
  fnd::resetProcessState();
  EXPECT_EQ(fnd::shared<Counter>()->value, 0);
}

}  // namespace
