#pragma once
// One HTTP request in flight: the transfer runs on a worker thread, the reply
// is checked (status code, content type) and decoded there, and the callbacks
// run on the main loop, or on the worker queues set for them.
//
// Subclasses declare the content types they accept (in their constructor),
// may replace the completion hook (setCompletionBlockWithSuccess) to turn the
// reply into their own result before the caller sees it, and may report an
// error of their own through error().
//
// The response object handed to the success callback is JSON: a raw-data
// operation delivers the body as a binary value, a JSON operation the decoded
// body (null for an empty body).
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/Data.h"
#include "fnd/Error.h"
#include "net/URLRequest.h"

namespace fnd {
class BackgroundQueue;
}

namespace net {

class OperationQueue;
class HTTPRequestOperation;

using OperationPtr = std::shared_ptr<HTTPRequestOperation>;
using SuccessCallback = std::function<void(const OperationPtr& operation, const nlohmann::json& responseObject)>;
using FailureCallback = std::function<void(const OperationPtr& operation, const fnd::Error& error)>;
// Called on the worker thread before a redirect is followed, with the request
// that would follow it and the redirect response. Returning nothing refuses the
// redirect: the redirect response then becomes the final response.
using RedirectCallback =
    std::function<std::optional<URLRequest>(const URLRequest& proposed, const HTTPURLResponse& redirectResponse)>;

class HTTPRequestOperation : public std::enable_shared_from_this<HTTPRequestOperation> {
public:
  static OperationPtr make(URLRequest request);
  explicit HTTPRequestOperation(URLRequest request);
  virtual ~HTTPRequestOperation() = default;
  HTTPRequestOperation(const HTTPRequestOperation&) = delete;
  HTTPRequestOperation& operator=(const HTTPRequestOperation&) = delete;

  // The completion hook: exactly one of the two runs once the operation has
  // finished (neither after a reset of the process state).
  virtual void setCompletionBlockWithSuccess(SuccessCallback success, FailureCallback failure);
  void setRedirectResponseBlock(RedirectCallback block);
  // Where the success and the failure callback run: a worker queue that lives
  // as long as the process, or the main loop (nullptr, the default).
  void setSuccessCallbackQueue(fnd::BackgroundQueue* queue);
  void setFailureCallbackQueue(fnd::BackgroundQueue* queue);
  fnd::BackgroundQueue* successCallbackQueue() const;
  fnd::BackgroundQueue* failureCallbackQueue() const;
  // Status codes accepted as success (default 200 to 299).
  void setAcceptableStatusCodes(int first, int last);
  // Content types accepted for a non-empty body (empty: any).
  void setAcceptableContentTypes(std::set<std::string> types);
  const std::set<std::string>& acceptableContentTypes() const { return contentTypes_; }

  const URLRequest& request() const { return request_; }
  std::optional<HTTPURLResponse> response() const;
  fnd::Data responseData() const;
  std::string responseString() const;
  // The transfer's, the reply check's or the decoding error.
  virtual std::optional<fnd::Error> error() const;

  // Stops the transfer; the failure callback receives a cancellation error
  // (kURLErrorCancelled) unless the operation had already finished.
  void cancel();
  bool isCancelled() const { return cancelled_; }
  bool isExecuting() const { return state_ == State::Executing; }
  bool isFinished() const { return state_ == State::Finished; }

  // Starts the operation at once on the network layer's workers, outside any
  // client's queue (a suspended client queue does not hold it back).
  void start();

protected:
  // Called on the worker after a transfer that passed the checks; decodes the
  // body into the response object, or returns an error.
  virtual std::optional<fnd::Error> processResponse(const fnd::Data& body, nlohmann::json& responseObject);

private:
  friend class OperationQueue;
  enum class State { Ready, Executing, Finished };
  // Runs the whole operation on the calling thread (a worker of the queue):
  // transfer, checks, decoding; then hands the callbacks to their queue (the
  // main loop unless set otherwise). Every operation runs on a queue, so every
  // transfer counts as work in flight.
  void runOnWorker();
  void deliver();

  URLRequest request_;
  mutable std::mutex mutex_;
  std::optional<HTTPURLResponse> response_;
  fnd::Data data_;
  std::optional<fnd::Error> error_;
  nlohmann::json responseObject_;
  SuccessCallback success_;
  FailureCallback failure_;
  RedirectCallback redirect_;
  fnd::BackgroundQueue* successQueue_ = nullptr;
  fnd::BackgroundQueue* failureQueue_ = nullptr;
  int firstStatus_ = 200, lastStatus_ = 299;
  std::set<std::string> contentTypes_;
  std::atomic<bool> cancelled_{false};
  std::atomic<State> state_{State::Ready};
  std::weak_ptr<OperationQueue> queue_;
  std::uint64_t generation_;
};

// A request whose reply is JSON ("application/json", "text/json" or
// "text/javascript"), decoded on the worker thread.
class JSONRequestOperation : public HTTPRequestOperation {
public:
  static OperationPtr make(URLRequest request);
  explicit JSONRequestOperation(URLRequest request);

protected:
  std::optional<fnd::Error> processResponse(const fnd::Data& body, nlohmann::json& responseObject) override;
};

}  // namespace net
