#pragma once
// One Graph request in flight. Cancelling it drops its completion.
#include <atomic>
#include <memory>

namespace net {
class HTTPRequestOperation;
}

namespace fb {

class RequestConnection {
public:
  explicit RequestConnection(std::shared_ptr<net::HTTPRequestOperation> operation) : operation_(std::move(operation)) {}

  void cancel();
  bool isCancelled() const { return *cancelled_; }
  // The flag the reply checks before it completes (shared, so that the reply
  // need not keep the connection alive).
  std::shared_ptr<std::atomic<bool>> cancelledFlag() const { return cancelled_; }
  // The HTTP status of the reply; 0 until it came, or when none came.
  int statusCode() const;

private:
  std::shared_ptr<net::HTTPRequestOperation> operation_;
  std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace fb
