#pragma once
// The main run loop: one main thread runs every task, timer and callback that
// touches application state. Other threads hand work over with post().
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fnd/Clock.h"

namespace fnd {

using Task = std::function<void()>;
using TaskId = std::uint64_t;

class RunLoop {
public:
  // The main loop. The thread that first calls main() (or the one set by
  // bindToCurrentThread) is the main thread.
  static RunLoop& main();

  // Thread-safe. Runs the task on the main thread, after tasks already due.
  TaskId post(Task task);
  // Thread-safe. Runs the task once the clock has moved `seconds` forward.
  TaskId postAfter(double seconds, Task task);
  // Thread-safe. As postAfter, for the next tick of a repeating timer: work
  // that comes back as long as the timer runs, never work that ends. `first`:
  // the timer's first tick, `seconds` after it started.
  TaskId postTickAfter(double seconds, Task task, bool first = false);
  // Thread-safe. A task not yet run is dropped.
  void cancel(TaskId id);

  bool isMainThread() const;
  void bindToCurrentThread();

  // The clock in force. The loop may be given another clock meanwhile: the
  // caller's reference keeps this one alive.
  std::shared_ptr<Clock> clock() const;
  void setClock(std::shared_ptr<Clock> clock);
  // Installs a fresh VirtualClock and returns it (tests).
  std::shared_ptr<VirtualClock> useVirtualClock(double startSecondsSince1970 = VirtualClock::kDefaultStart);
  // The clock in force when it is a VirtualClock, else null.
  std::shared_ptr<VirtualClock> virtualClock() const;

  // Work in flight: work running off the main loop whose result comes back to
  // it with post() (a transfer, a worker task). Thread-safe. endWork() must
  // come after the result has been posted, so that the loop never sees a gap
  // with neither the work nor its result. BackgroundQueue and the network
  // layer count their own work; see InFlightScope.
  void beginWork();
  void endWork();
  std::size_t workInFlight() const;

  // Runs every task that is due now, including tasks those tasks post for now.
  // Never moves the clock. Returns how many tasks ran.
  std::size_t runUntilIdle();
  // Virtual clock: moves time forward by `seconds`, running due tasks in order
  // of (due time, posting order) with the clock set to each one's due time.
  void advance(double seconds);
  // Runs tasks until `done` is true or `timeoutSeconds` of real time pass,
  // waiting for posts from other threads. With a virtual clock, time moves only
  // when nothing is ready and no work is in flight: it then jumps to the next
  // timer, if one falls due within `timeoutSeconds` of virtual time. A reply
  // still on its way therefore holds the clock still. Returns done().
  bool runUntil(const std::function<bool()>& done, double timeoutSeconds);
  // Runs what other threads hand back until no work is in flight and nothing
  // is ready to run, waiting at most `timeoutSeconds` of real time. Never
  // moves the clock: timers stay pending. Returns whether the loop settled.
  bool runUntilSettled(double timeoutSeconds);
  // Real run: runs until quit().
  void run();
  void quit();

  std::size_t pendingTaskCount() const;
  // When the earliest pending task falls due, on the loop's clock (a task
  // posted with post() is due at once); infinity when none is pending.
  // Without `ticks`, the next ticks of repeating timers are left out.
  double nextDue(bool ticks = true) const;
  // A repeating timer that ticks at least every `interval` seconds has been
  // started and has not ticked yet (a player's clock, just begun).
  bool firstTickPending(double interval) const;
  // Drops every pending task (part of resetProcessState()).
  void clear();

private:
  RunLoop();
  struct Entry {
    double due;
    std::uint64_t seq;
    TaskId id;
    Task task;
    bool tick = false;  // a repeating timer's next tick
    double firstTickAfter = 0;  // its first: the timer's interval
  };
  TaskId schedule(double seconds, Task task, bool tick, bool firstTick = false);
  bool popDue(double now, Entry& out);
  bool readyLocked() const;  // a task is due now (mutex_ held)

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::map<std::pair<double, std::uint64_t>, Entry> queue_;
  std::map<TaskId, std::pair<double, std::uint64_t>> index_;
  std::uint64_t seq_ = 0;
  std::shared_ptr<Clock> clock_;
  std::atomic<std::thread::id> mainThread_;
  bool quit_ = false;
  std::size_t inFlight_ = 0;
  std::uint64_t workEnded_ = 0;
};

// Counts the work of one scope as in flight on the main loop (for a blocking
// exchange run on a worker, say). The scope must end after its result has
// been posted.
class InFlightScope {
public:
  InFlightScope() { RunLoop::main().beginWork(); }
  ~InFlightScope() { RunLoop::main().endWork(); }
  InFlightScope(const InFlightScope&) = delete;
  InFlightScope& operator=(const InFlightScope&) = delete;
};

// NSTimer-like: scheduled on the main loop, kept alive by it until invalidated
// (one-shot timers invalidate themselves after firing).
class Timer : public std::enable_shared_from_this<Timer> {
  friend class TimerTestPeer;
public:
  using Callback = std::function<void(Timer&)>;
  static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Callback callback);

  void fire();  // runs the callback now; a one-shot timer is then invalidated
  void invalidate();
  bool isValid() const { return valid_; }
  bool repeats() const { return repeats_; }

private:
  Timer(double interval, bool repeats, Callback cb) : interval_(interval), repeats_(repeats), callback_(std::move(cb)) {}
  void schedule();
  double interval_;
  bool repeats_;
  Callback callback_;
  bool valid_ = true;
  bool ticked_ = false;
  TaskId pending_ = 0;
};

// A small pool of worker threads. Results go back with RunLoop::main().post().
// Each task counts as work in flight on the main loop from async() until it
// has run (and so posted its result).
class BackgroundQueue {
public:
  explicit BackgroundQueue(std::string name, unsigned threads = 2);
  ~BackgroundQueue();
  BackgroundQueue(const BackgroundQueue&) = delete;
  BackgroundQueue& operator=(const BackgroundQueue&) = delete;

  // The process-wide global queue.
  static BackgroundQueue& global();

  void async(Task task);
  // Blocks until every task queued so far has run.
  void waitUntilEmpty();
  // Tasks queued or running.
  std::size_t taskCount() const;
  // Threads started so far.
  std::size_t threadCount() const;
  const std::string& name() const { return name_; }

private:
  void work();
  std::string name_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::condition_variable idle_;
  std::deque<Task> tasks_;
  std::size_t running_ = 0;
  bool stop_ = false;
  const unsigned maxThreads_;
  std::vector<std::thread> threads_;
};

// Main-thread discipline. Posting notifications, changing views and
// controllers and delivering replies happen on the main loop only. Debug
// builds (and so the sanitizer test build) check it: a call from another
// thread prints what was called and aborts. Release builds check nothing.
[[noreturn]] void failMainThreadCheck(const char* what);
#ifdef NDEBUG
inline void checkMainThread(const char*) {}
#else
inline void checkMainThread(const char* what) {
  if (!RunLoop::main().isMainThread()) failMainThreadCheck(what);
}
#endif

// Convenience: post to the main loop.
inline TaskId dispatchMain(Task t) { return RunLoop::main().post(std::move(t)); }
inline TaskId dispatchAfter(double seconds, Task t) { return RunLoop::main().postAfter(seconds, std::move(t)); }

}  // namespace fnd
