/*
 * Starts a raw-data operation that accepts any status from 100 to 599, so every reply reaches the
 * success branch and only transport or cancellation errors reach the failure branch. Both branches
 * fill the same result. fetchError later applies the 200-299 check that the operation skipped.
 */
#include "net/Fetch.h"

#include "net/Errors.h"

namespace net {

OperationPtr fetch(URLRequest request, FetchCompletion completion, RedirectCallback redirect) {
  auto operation = HTTPRequestOperation::make(std::move(request));
  operation->setAcceptableStatusCodes(100, 599);
  if (redirect) operation->setRedirectResponseBlock(std::move(redirect));
  // Both callbacks share this one completion; when it is empty, neither builds a result.
  auto done = std::make_shared<FetchCompletion>(std::move(completion));
  operation->setCompletionBlockWithSuccess(
      [done](const OperationPtr& op, const nlohmann::json&) {
        if (!*done) return;
        FetchResult result;
        result.response = op->response();
        result.body = op->responseData();
        (*done)(result);
      },
      [done](const OperationPtr& op, const fnd::Error& error) {
        if (!*done) return;
        FetchResult result;
        result.response = op->response();
        result.body = op->responseData();
        result.error = error;
        (*done)(result);
      });
  operation->start();
  return operation;
}

std::optional<fnd::Error> fetchError(const FetchResult& result) {
  if (result.error || !result.response) return result.error;
  const int status = result.response->statusCode;
  if (status < 200 || status > 299) return unacceptableStatusError(status, 200, 299, result.response->url);
  return std::nullopt;
}

}  // namespace net
