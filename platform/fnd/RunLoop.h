#pragma once
// The main run loop: one main thread runs every task, timer and callback that
// touches application state. Other threads hand work over with post().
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
  // Thread-safe. A task not yet run is dropped.
  void cancel(TaskId id);

  bool isMainThread() const;
  void bindToCurrentThread();

  Clock& clock() const;
  void setClock(std::shared_ptr<Clock> clock);
  // Installs a fresh VirtualClock and returns it (tests).
  std::shared_ptr<VirtualClock> useVirtualClock(double startSecondsSince1970 = VirtualClock::kDefaultStart);
  VirtualClock* virtualClock() const;

  // Runs every task that is due now, including tasks those tasks post for now.
  // Never moves the clock. Returns how many tasks ran.
  std::size_t runUntilIdle();
  // Virtual clock: moves time forward by `seconds`, running due tasks in order
  // of (due time, posting order) with the clock set to each one's due time.
  void advance(double seconds);
  // Runs tasks until `done` is true or `timeoutSeconds` of real time pass,
  // waiting for posts from other threads. With a virtual clock, time only moves
  // when the loop would otherwise idle and a timer is pending within the
  // timeout (it jumps to it). Returns done().
  bool runUntil(const std::function<bool()>& done, double timeoutSeconds);
  // Real run: runs until quit().
  void run();
  void quit();

  std::size_t pendingTaskCount() const;
  // Drops every pending task (part of resetProcessState()).
  void clear();

private:
  RunLoop();
  struct Entry {
    double due;
    std::uint64_t seq;
    TaskId id;
    Task task;
  };
  bool popDue(double now, Entry& out);
  double nextDue() const;  // infinity when none

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::map<std::pair<double, std::uint64_t>, Entry> queue_;
  std::map<TaskId, std::pair<double, std::uint64_t>> index_;
  std::uint64_t seq_ = 0;
  std::shared_ptr<Clock> clock_;
  std::thread::id mainThread_;
  bool quit_ = false;
};

// NSTimer-like: scheduled on the main loop, kept alive by it until invalidated
// (one-shot timers invalidate themselves after firing).
class Timer : public std::enable_shared_from_this<Timer> {
public:
  using Callback = std::function<void(Timer&)>;
  static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Callback callback);

  void fire();  // runs the callback now; a one-shot timer is then invalidated
  void invalidate();
  bool isValid() const { return valid_; }
  double interval() const { return interval_; }
  bool repeats() const { return repeats_; }

private:
  Timer(double interval, bool repeats, Callback cb) : interval_(interval), repeats_(repeats), callback_(std::move(cb)) {}
  void schedule();
  double interval_;
  bool repeats_;
  Callback callback_;
  bool valid_ = true;
  TaskId pending_ = 0;
};

// A small pool of worker threads. Results go back with RunLoop::main().post().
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
  const std::string& name() const { return name_; }

private:
  void work();
  std::string name_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::condition_variable idle_;
  std::deque<Task> tasks_;
  std::size_t running_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

// Convenience: post to the main loop.
inline TaskId dispatchMain(Task t) { return RunLoop::main().post(std::move(t)); }
inline TaskId dispatchAfter(double seconds, Task t) { return RunLoop::main().postAfter(seconds, std::move(t)); }

}  // namespace fnd
