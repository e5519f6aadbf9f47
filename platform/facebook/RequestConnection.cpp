/*
 * Cancelling sets the shared flag first, then stops the HTTP operation; statusCode reads the
 * reply's status, or 0 without one.
 */
#include "facebook/RequestConnection.h"

#include "net/HTTPRequestOperation.h"

namespace fb {

void RequestConnection::cancel() {
  *cancelled_ = true;
  if (operation_) operation_->cancel();
}

int RequestConnection::statusCode() const {
  if (!operation_) return 0;
  auto response = operation_->response();
  return response ? response->statusCode : 0;
}

}  // namespace fb
