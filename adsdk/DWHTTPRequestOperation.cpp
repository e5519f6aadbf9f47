/*
 * Wraps net::HTTPRequestOperation so that each ad SDK request is made, given its callbacks and
 * queued in one call. The private start helper builds the operation, widens the accepted status
 * range when asked, adapts the success callback to (request, response, body) and queues it on the
 * shared queue. The public entry points differ only in the failure callback they pass in. Retrying
 * keeps its count in the request's properties and starts a new operation on the same request
 * object.
 */
#include "adsdk/DWHTTPRequestOperation.h"

#include "fnd/ProcessState.h"

namespace {

// Enough for a burst of tracking calls without holding up the next ad request.
constexpr int kConcurrentTransfers = 8;

// Holds the one queue that operationQueue hands out, so each start call queues on it.
struct AdTransfers {
  std::shared_ptr<net::OperationQueue> queue = net::OperationQueue::make(kConcurrentTransfers);
};

}  // namespace

long timesRetried(net::URLRequest& request) {
  auto it = request.properties.find(timesRetriedKey);
  // A missing count, or one stored as a string or a fraction, is reset to 0 on the request and
  // read as 0.
  if (it == request.properties.end() || !it->second.is_number_integer()) {
    request.properties[timesRetriedKey] = 0;
    return 0;
  }
  return it->second.get<long>();
}

void setTimesRetried(net::URLRequest& request, long count) { request.properties[timesRetriedKey] = count; }

// Keeping the shared pointer lets the callbacks hand back the same request object, which the retry
// count relies on.
DWHTTPRequestOperation::DWHTTPRequestOperation(DWURLRequestPtr request)
    : net::HTTPRequestOperation(*request), urlRequest_(std::move(request)) {}

std::shared_ptr<net::OperationQueue> DWHTTPRequestOperation::operationQueue() {
  return fnd::shared<AdTransfers>()->queue;
}

std::shared_ptr<DWHTTPRequestOperation> DWHTTPRequestOperation::start(DWURLRequestPtr request, Success success,
                                                                      net::FailureCallback failure, bool anyStatus) {
  // Without a request nothing is queued and neither callback runs.
  if (!request) return nullptr;
  auto operation = std::make_shared<DWHTTPRequestOperation>(std::move(request));
  // With 100 to 599 accepted, a 404 or a 500 reaches the success callback with its body.
  if (anyStatus) operation->setAcceptableStatusCodes(100, 599);
  operation->setCompletionBlockWithSuccess(
      [success = std::move(success)](const net::OperationPtr& op, const nlohmann::json&) {
        if (!success) return;
        auto self = std::static_pointer_cast<DWHTTPRequestOperation>(op);
        success(self->urlRequest(), self->response(), self->responseData());
      },
      std::move(failure));
  // Only queued here: the operation is returned before the transfer runs.
  operationQueue()->addOperation(operation);
  return operation;
}

namespace {

net::FailureCallback reportingTo(DWHTTPRequestOperation::Failure failure) {
  return [failure = std::move(failure)](const net::OperationPtr& op, const fnd::Error& error) {
    if (!failure) return;
    auto self = std::static_pointer_cast<DWHTTPRequestOperation>(op);
    failure(self->urlRequest(), self->response(), error);
  };
}

}  // namespace

std::shared_ptr<DWHTTPRequestOperation> DWHTTPRequestOperation::startOperationWithRequestSuccessFailure(
    DWURLRequestPtr request, Success success, Failure failure) {
  return start(std::move(request), std::move(success), reportingTo(std::move(failure)));
}

std::shared_ptr<DWHTTPRequestOperation> DWHTTPRequestOperation::startOperationAcceptingAnyStatusWithRequestSuccessFailure(
    DWURLRequestPtr request, Success success, Failure failure) {
  return start(std::move(request), std::move(success), reportingTo(std::move(failure)), /*anyStatus=*/true);
}

std::shared_ptr<DWHTTPRequestOperation> DWHTTPRequestOperation::startOperationWithRequestTimesRetrySuccessFailure(
    DWURLRequestPtr request, long timesRetry, Success success, Failure failure) {
  // success is copied, not moved, because each retry needs it again.
  return start(std::move(request), success,
               [timesRetry, success, failure](const net::OperationPtr& op, const fnd::Error& error) {
                 // Without a failure callback there is no retry either.
                 if (!failure) return;
                 auto self = std::static_pointer_cast<DWHTTPRequestOperation>(op);
                 const DWURLRequestPtr& request = self->urlRequest();
                 const long count = timesRetried(*request);
                 // With timesRetry 2, the first failure reads 0 and stores 1, the second reads 1
                 // and stores 2, and the third reads 2 and reports: three attempts in all.
                 if (count >= timesRetry) {
                   failure(request, self->response(), error);
                   return;
                 }
                 setTimesRetried(*request, count + 1);
                 // Restarts with the same request object, so the stored count carries over; the
                 // caller keeps only the first operation returned.
                 startOperationWithRequestTimesRetrySuccessFailure(request, timesRetry, success, failure);
               });
}
