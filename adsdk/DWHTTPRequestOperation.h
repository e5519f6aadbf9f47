#pragma once
// The ad SDK's HTTP traffic (the ad request and the tracking calls): a request
// operation made, wired and started in one call, optionally sent again after
// a failure a fixed number of times. The transfer runs on the SDK's own
// operation queue (worker threads); both callbacks run on the main loop.
//
// The retry count travels with the request object (`timesRetried`), so a
// request object started again later goes on from the count it reached.
#include <functional>
#include <memory>
#include <optional>

#include "fnd/Data.h"
#include "fnd/Error.h"
#include "net/HTTPRequestOperation.h"
#include "net/OperationQueue.h"
#include "net/URLRequest.h"

using DWURLRequestPtr = std::shared_ptr<net::URLRequest>;

// Where the retry count is kept among the request's properties.
inline constexpr const char* timesRetriedKey = "_timesRetried";

// The request's retry count; 0 for a request without one (reading then
// stores 0 on it).
long timesRetried(net::URLRequest& request);
void setTimesRetried(net::URLRequest& request, long count);

class DWHTTPRequestOperation : public net::HTTPRequestOperation {
public:
  using Response = std::optional<net::HTTPURLResponse>;
  using Success = std::function<void(const DWURLRequestPtr& request, const Response& response, const fnd::Data& body)>;
  using Failure = std::function<void(const DWURLRequestPtr& request, const Response& response, const fnd::Error& error)>;

  explicit DWHTTPRequestOperation(DWURLRequestPtr request);

  // Starts one operation for the request (no retry). A status from 200 to
  // 299 is a success. Returns the started operation (nullptr without request).
  static std::shared_ptr<DWHTTPRequestOperation> startOperationWithRequestSuccessFailure(DWURLRequestPtr request,
                                                                                        Success success,
                                                                                        Failure failure);
  // The same, sending the request again at once after a failure while its
  // retry count is below `timesRetry` (so at most timesRetry + 1 attempts);
  // `failure` hears only the last failure. Without a failure callback a
  // failed request is not sent again.
  static std::shared_ptr<DWHTTPRequestOperation> startOperationWithRequestTimesRetrySuccessFailure(
      DWURLRequestPtr request, long timesRetry, Success success, Failure failure);

  // The same, taking any HTTP status as a success (the caller judges it):
  // only a failed exchange reaches `failure`.
  static std::shared_ptr<DWHTTPRequestOperation> startOperationAcceptingAnyStatusWithRequestSuccessFailure(
      DWURLRequestPtr request, Success success, Failure failure);

  // The request object the operation was started for.
  const DWURLRequestPtr& urlRequest() const { return urlRequest_; }

  // The queue every ad SDK transfer runs on.
  static std::shared_ptr<net::OperationQueue> operationQueue();

private:
  static std::shared_ptr<DWHTTPRequestOperation> start(DWURLRequestPtr request, Success success,
                                                       net::FailureCallback failure, bool anyStatus = false);
  DWURLRequestPtr urlRequest_;
};
