#pragma once
// Runs request operations concurrently on worker threads, at most
// maxConcurrentOperationCount at a time. A suspended queue starts nothing: its
// operations wait and go out when it is resumed. A running operation counts
// as work in flight on the main loop until its reply has been posted there;
// a waiting one does not.
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "net/HTTPRequestOperation.h"

namespace net {

class OperationQueue : public std::enable_shared_from_this<OperationQueue> {
public:
  static std::shared_ptr<OperationQueue> make(int maxConcurrent = 4) {
    return std::make_shared<OperationQueue>(maxConcurrent);
  }
  explicit OperationQueue(int maxConcurrent = 4) : max_(maxConcurrent > 0 ? maxConcurrent : 1) {}

  void addOperation(const OperationPtr& operation);
  void setSuspended(bool suspended);
  bool isSuspended() const;
  void cancelAllOperations();
  // Waiting and running operations.
  std::size_t operationCount() const;
  std::vector<OperationPtr> operations() const;
  void setMaxConcurrentOperationCount(int count);
  int maxConcurrentOperationCount() const;

private:
  friend class HTTPRequestOperation;
  void startReady(std::unique_lock<std::mutex>& lock);
  void dispatch(const OperationPtr& op);
  void finished(HTTPRequestOperation* op);
  void cancelledWhileWaiting(HTTPRequestOperation* op);

  mutable std::mutex mutex_;
  std::deque<OperationPtr> waiting_;
  std::vector<OperationPtr> running_;
  bool suspended_ = false;
  int max_;
};

}  // namespace net
