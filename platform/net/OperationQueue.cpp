/*
 * Keeps added operations in a FIFO waiting_ deque and moves them to running_ as slots free up, up
 * to max_. Each started operation runs on a pool of 16 transfer threads shared by all queues, and
 * then finished frees its slot and starts the next one. startReady needs the caller's unique_lock;
 * it unlocks while dispatching and locks again before it returns.
 */
#include "net/OperationQueue.h"

#include <algorithm>

#include "fnd/RunLoop.h"

namespace net {

namespace {
fnd::BackgroundQueue& transferThreads() {
  static auto* q = new fnd::BackgroundQueue("net.transfer", 16);
  return *q;
}
}  // namespace

void OperationQueue::addOperation(const OperationPtr& operation) {
  if (!operation) return;
  std::unique_lock lock(mutex_);
  operation->queue_ = weak_from_this();
  // An operation cancelled before it was added never waits and is not put in running_; finished
  // later finds nothing to erase.
  if (operation->isCancelled()) {
    lock.unlock();
    dispatch(operation);  // finishes at once with the cancellation error
    return;
  }
  waiting_.push_back(operation);
  startReady(lock);
}

void OperationQueue::setSuspended(bool suspended) {
  std::unique_lock lock(mutex_);
  suspended_ = suspended;
  startReady(lock);
}

bool OperationQueue::isSuspended() const {
  std::lock_guard lock(mutex_);
  return suspended_;
}

void OperationQueue::cancelAllOperations() {
  for (auto& op : operations()) op->cancel();
}

std::size_t OperationQueue::operationCount() const {
  std::lock_guard lock(mutex_);
  return waiting_.size() + running_.size();
}

std::vector<OperationPtr> OperationQueue::operations() const {
  std::lock_guard lock(mutex_);
  std::vector<OperationPtr> all(running_.begin(), running_.end());
  all.insert(all.end(), waiting_.begin(), waiting_.end());
  return all;
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
  std::unique_lock lock(mutex_);
  // Counts below 1 become 1; raising the count starts waiting operations at once.
  max_ = count > 0 ? count : 1;
  startReady(lock);
}

int OperationQueue::maxConcurrentOperationCount() const {
  std::lock_guard lock(mutex_);
  return max_;
}

void OperationQueue::startReady(std::unique_lock<std::mutex>& lock) {
  std::vector<OperationPtr> toStart;
  while (!suspended_ && static_cast<int>(running_.size()) < max_ && !waiting_.empty()) {
    auto op = waiting_.front();
    waiting_.pop_front();
    running_.push_back(op);
    toStart.push_back(op);
  }
  // The lock is released before dispatching, because a worker that ends quickly calls finished,
  // which locks mutex_.
  lock.unlock();
  for (auto& op : toStart) dispatch(op);
  lock.lock();
}

void OperationQueue::dispatch(const OperationPtr& op) {
  auto self = shared_from_this();
  // In flight on the main loop from here until the reply has been posted
  // (runOnWorker posts it before it returns).
  fnd::RunLoop::main().beginWork();
  transferThreads().async([self, op] {
    op->runOnWorker();
    // This comes after runOnWorker has posted the reply, so the main loop counts the transfer as
    // work until the reply is there.
    fnd::RunLoop::main().endWork();
    self->finished(op.get());
  });
}

void OperationQueue::finished(HTTPRequestOperation* op) {
  std::unique_lock lock(mutex_);
  running_.erase(std::remove_if(running_.begin(), running_.end(), [op](const OperationPtr& p) { return p.get() == op; }),
                 running_.end());
  startReady(lock);
}

// A cancelled waiting operation is dispatched at once, so that its cancellation reaches its
// completion without waiting for its turn. It counts in running_, even past max_, until it
// finishes. Not finding it means it had already started.
void OperationQueue::cancelledWhileWaiting(HTTPRequestOperation* op) {
  std::unique_lock lock(mutex_);
  auto it = std::find_if(waiting_.begin(), waiting_.end(), [op](const OperationPtr& p) { return p.get() == op; });
  if (it == waiting_.end()) return;
  auto keep = *it;
  waiting_.erase(it);
  running_.push_back(keep);
  lock.unlock();
  dispatch(keep);
}

}  // namespace net
