#include "net/Fetch.h"

namespace net {

OperationPtr fetch(URLRequest request, FetchCompletion completion) {
  auto operation = HTTPRequestOperation::make(std::move(request));
  operation->setAcceptableStatusCodes(100, 599);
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

}  // namespace net
