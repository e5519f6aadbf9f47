/*
 * Runs the main loop's timed task queue, the Timer built on it and a worker pool that reports its
 * work to it. queue_ holds tasks ordered by (due time, sequence number), and index_ maps each
 * TaskId back to that key so cancel can find its entry. Every method takes mutex_, while tasks run
 * outside it, popped one at a time by popDue. The run variants differ in how they wait:
 * runUntilIdle never waits, advance steps a VirtualClock, runUntil and runUntilSettled wait on cv_
 * for new posts (seq_) or finished work (workEnded_), and run waits until quit().
 */
#include "fnd/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "fnd/ProcessState.h"

namespace fnd {

RunLoop::RunLoop() : clock_(std::make_shared<RealClock>()), mainThread_(std::this_thread::get_id()) {}

RunLoop& RunLoop::main() {
  // The loop is allocated once and never deleted, so it outlives static destruction; the reset
  // handler only empties its queue.
  static RunLoop* loop = [] {
    auto* l = new RunLoop();
    registerResetHandler([l] { l->clear(); });
    return l;
  }();
  return *loop;
}

TaskId RunLoop::post(Task task) { return postAfter(0, std::move(task)); }

TaskId RunLoop::postAfter(double seconds, Task task) { return schedule(seconds, std::move(task), false); }

TaskId RunLoop::postTickAfter(double seconds, Task task, bool first) {
  return schedule(seconds, std::move(task), true, first);
}

TaskId RunLoop::schedule(double seconds, Task task, bool tick, bool firstTick) {
  std::lock_guard lock(mutex_);
  // A negative, NaN or infinite delay becomes 0, so postAfter(-1, t) is due at once, just like
  // post(t).
  const double delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  double due = clock_->monotonic() + delay;
  // The sequence number breaks ties, so tasks due at the same time run in posting order. It also
  // serves as the TaskId, and each post changes seq_, which the waits below watch.
  auto seq = ++seq_;
  TaskId id = seq;
  auto key = std::make_pair(due, seq);
  queue_.emplace(key, Entry{due, seq, id, std::move(task), tick, firstTick ? delay : 0});
  index_.emplace(id, key);
  cv_.notify_all();
  return id;
}

void RunLoop::cancel(TaskId id) {
  std::lock_guard lock(mutex_);
  auto it = index_.find(id);
  if (it == index_.end()) return;
  // An id that has already run or been cancelled is gone from index_ and is ignored.
  queue_.erase(it->second);
  index_.erase(it);
}

bool RunLoop::isMainThread() const { return std::this_thread::get_id() == mainThread_.load(); }

void RunLoop::bindToCurrentThread() { mainThread_ = std::this_thread::get_id(); }

void failMainThreadCheck(const char* what) {
  std::fprintf(stderr, "main-thread check: %s called off the main thread\n", what);
  std::fflush(stderr);
  std::abort();
}

std::shared_ptr<Clock> RunLoop::clock() const {
  std::lock_guard lock(mutex_);
  return clock_;
}

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
  std::lock_guard lock(mutex_);
  clock_ = std::move(clock);
}

std::shared_ptr<VirtualClock> RunLoop::useVirtualClock(double start) {
  auto c = std::make_shared<VirtualClock>(start);
  setClock(c);
  return c;
}

std::shared_ptr<VirtualClock> RunLoop::virtualClock() const {
  std::lock_guard lock(mutex_);
  return std::dynamic_pointer_cast<VirtualClock>(clock_);
}

void RunLoop::beginWork() {
  std::lock_guard lock(mutex_);
  ++inFlight_;
}

void RunLoop::endWork() {
  std::lock_guard lock(mutex_);
  if (inFlight_ > 0) --inFlight_;
  ++workEnded_;
  cv_.notify_all();
}

std::size_t RunLoop::workInFlight() const {
  std::lock_guard lock(mutex_);
  return inFlight_;
}

bool RunLoop::popDue(double now, Entry& out) {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) return false;
  auto it = queue_.begin();
  if (it->first.first > now) return false;
  out = std::move(it->second);
  index_.erase(out.id);
  queue_.erase(it);
  return true;
}

double RunLoop::nextDue(bool ticks) const {
  std::lock_guard lock(mutex_);
  for (const auto& [key, entry] : queue_)
    if (ticks || !entry.tick) return key.first;
  return std::numeric_limits<double>::infinity();
}

bool RunLoop::firstTickPending(double interval) const {
  std::lock_guard lock(mutex_);
  return std::any_of(queue_.begin(), queue_.end(), [interval](const auto& item) {
    const Entry& entry = item.second;
    // firstTickAfter is nonzero only on a timer's first tick and equals its interval, so a
    // 1-second timer matches any interval of 1 or more.
    return entry.firstTickAfter > 0 && entry.firstTickAfter <= interval;
  });
}

bool RunLoop::readyLocked() const {
  return !queue_.empty() && queue_.begin()->first.first <= clock_->monotonic();
}

std::size_t RunLoop::runUntilIdle() {
  std::size_t n = 0;
  Entry e;
  // The clock is read again on each pass, so a task posted for now by a running task runs in the
  // same call.
  while (popDue(clock()->monotonic(), e)) {
    e.task();
    ++n;
  }
  return n;
}

void RunLoop::advance(double seconds) {
  auto vc = virtualClock();
  if (!vc) {
    runUntilIdle();
    return;
  }
  // The target is fixed before anything runs. Starting at 0, advance(10) with timers at 3 and 7
  // runs the first at 3 and the second at 7, then sets the clock to 10. A task scheduled within
  // the target by one of these is caught, because nextDue is asked again on each pass.
  const double target = vc->monotonic() + (seconds > 0 ? seconds : 0);
  runUntilIdle();
  for (;;) {
    double next = nextDue();
    if (next > target) break;
    double now = vc->monotonic();
    if (next > now) vc->advanceBy(next - now);
    runUntilIdle();
  }
  double now = vc->monotonic();
  if (target > now) vc->advanceBy(target - now);
  runUntilIdle();
}

namespace {
// How long a wait lasts before `done` is asked again: it may depend on state
// that changes without a post (a stub server's request log, say).
constexpr std::chrono::milliseconds kPollInterval{2};
}  // namespace

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(timeoutSeconds));
  auto vc = virtualClock();
  const double virtualLimit = vc ? vc->monotonic() + timeoutSeconds : 0;
  for (;;) {
    runUntilIdle();
    if (done()) return true;
    if (steady_clock::now() >= deadline) return false;
    std::unique_lock lock(mutex_);
    if (readyLocked()) continue;
    const double next = queue_.empty() ? std::numeric_limits<double>::infinity() : queue_.begin()->first.first;
    const double now = clock_->monotonic();
    if (vc) {
      // The clock jumps only when no worker could still post something earlier. Otherwise the loop
      // waits up to kPollInterval for a post or finished work, then asks done() again.
      if (inFlight_ == 0 && std::isfinite(next) && next <= virtualLimit) {
        // Nothing can arrive before the next timer: move the clock to it.
        lock.unlock();
        vc->advanceBy(next - now);
        continue;
      }
      const std::uint64_t seqBefore = seq_, endedBefore = workEnded_;
      cv_.wait_for(lock, kPollInterval, [&] { return seq_ != seqBefore || workEnded_ != endedBefore; });
    } else {
      // Sleeps until the next task is due, but never longer than 50 ms, so done() is polled at
      // least that often.
      double waitFor = std::isfinite(next) ? std::max(0.0, next - now) : 0.05;
      waitFor = std::min(waitFor, 0.05);
      const std::uint64_t seqBefore = seq_;
      cv_.wait_for(lock, duration<double>(waitFor), [&] { return seq_ != seqBefore; });
    }
  }
}

bool RunLoop::runUntilSettled(double timeoutSeconds) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(timeoutSeconds));
  for (;;) {
    runUntilIdle();
    std::unique_lock lock(mutex_);
    if (readyLocked()) continue;
    // Tasks due later do not count, so pending timers never keep the loop from settling.
    if (inFlight_ == 0) return true;
    if (steady_clock::now() >= deadline) return false;
    const std::uint64_t seqBefore = seq_, endedBefore = workEnded_;
    // 25 times kPollInterval is 50 ms per wait.
    cv_.wait_for(lock, kPollInterval * 25, [&] { return seq_ != seqBefore || workEnded_ != endedBefore; });
  }
}

void RunLoop::run() {
  {
    std::lock_guard lock(mutex_);
    // quit_ is reset on entry, so a quit() called before run() has no effect on this run.
    quit_ = false;
  }
  for (;;) {
    runUntilIdle();
    std::unique_lock lock(mutex_);
    if (quit_) return;
    double next = queue_.empty() ? std::numeric_limits<double>::infinity() : queue_.begin()->first.first;
    double now = clock_->monotonic();
    std::uint64_t seqBefore = seq_;
    if (std::isfinite(next)) {
      if (next <= now) continue;
      // Waits at most 250 ms at a time, and wakes early on any post or quit().
      cv_.wait_for(lock, std::chrono::duration<double>(std::min(next - now, 0.25)),
                   [&] { return seq_ != seqBefore || quit_; });
    } else {
      cv_.wait_for(lock, std::chrono::milliseconds(250), [&] { return seq_ != seqBefore || quit_; });
    }
  }
}

void RunLoop::quit() {
  std::lock_guard lock(mutex_);
  quit_ = true;
  cv_.notify_all();
}

std::size_t RunLoop::pendingTaskCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void RunLoop::clear() {
  std::map<std::pair<double, std::uint64_t>, Entry> dropped;
  {
    std::lock_guard lock(mutex_);
    // The swap empties the queue under the lock; the tasks themselves are destroyed when `dropped`
    // leaves scope.
    dropped.swap(queue_);
    index_.clear();
  }
  // Tasks are destroyed outside the lock: their captures may post or cancel.
}

// ---- Timer

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Callback callback) {
  std::shared_ptr<Timer> t(new Timer(interval, repeats, std::move(callback)));
  t->schedule();
  return t;
}

void Timer::schedule() {
  // pending_ keeps the queued firing's id so that invalidate can cancel it.
  auto self = shared_from_this();
  // The run loop keeps the timer alive until it fires or is invalidated.
  auto fire = [self] {
    self->pending_ = 0;
    if (!self->valid_) return;
    self->ticked_ = true;
    // A repeating timer schedules its next firing before the callback runs, so invalidate() inside
    // the callback cancels that firing. A one-shot timer reads isValid() as false within its own
    // callback.
    if (self->repeats_) self->schedule();
    else self->valid_ = false;
    if (self->callback_) {
      // The copy keeps the callback alive even if it replaces callback_ while running.
      auto cb = self->callback_;
      cb(*self);
    }
  };
  // A repeating timer's firings are ticks: they come back for as long as it
  // runs.
  pending_ = repeats_ ? RunLoop::main().postTickAfter(interval_, std::move(fire), !ticked_)
                      : RunLoop::main().postAfter(interval_, std::move(fire));
}

void Timer::fire() {
  // Runs the callback directly. A repeating timer's queued firing still comes at its scheduled
  // time; a one-shot timer's pending firing is cancelled by invalidate.
  if (!valid_) return;
  if (!repeats_) {
    invalidate();
  }
  if (callback_) {
    auto cb = callback_;
    cb(*this);
  }
}

void Timer::invalidate() {
  valid_ = false;
  if (pending_) {
    RunLoop::main().cancel(pending_);
    pending_ = 0;
  }
}

// ---- BackgroundQueue

BackgroundQueue::BackgroundQueue(std::string name, unsigned threads)
    : name_(std::move(name)), maxThreads_(std::max(1u, threads)) {}

BackgroundQueue::~BackgroundQueue() {
  {
    std::lock_guard lock(mutex_);
    // Workers exit only once the queue is empty, so queued tasks still run before join returns.
    stop_ = true;
  }
  cv_.notify_all();
  for (auto& t : threads_) t.join();
}

BackgroundQueue& BackgroundQueue::global() {
  static BackgroundQueue* q = new BackgroundQueue("global", 4);
  return *q;
}

void BackgroundQueue::async(Task task) {
  // beginWork comes before the task is queued, so workInFlight never shows zero while the task is
  // pending.
  RunLoop::main().beginWork();
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    // Threads start as the work needs them: one more when the tasks queued
    // or running outnumber the threads, up to the limit.
    if (tasks_.size() + running_ > threads_.size() && threads_.size() < maxThreads_)
      threads_.emplace_back([this] { work(); });
  }
  cv_.notify_one();
}

std::size_t BackgroundQueue::threadCount() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

std::size_t BackgroundQueue::taskCount() const {
  std::lock_guard lock(mutex_);
  return tasks_.size() + running_;
}

void BackgroundQueue::waitUntilEmpty() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return tasks_.empty() && running_ == 0; });
}

void BackgroundQueue::work() {
  for (;;) {
    Task t;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [&] { return stop_ || !tasks_.empty(); });
      if (stop_ && tasks_.empty()) return;
      t = std::move(tasks_.front());
      tasks_.pop_front();
      ++running_;
    }
    t();
    t = nullptr;  // its captures go before the work counts as done
    {
      std::lock_guard lock(mutex_);
      --running_;
      if (tasks_.empty() && running_ == 0) idle_.notify_all();
    }
    // endWork comes after the task has run, so any result it posted is already queued when the
    // count drops.
    RunLoop::main().endWork();
  }
}

}  // namespace fnd
