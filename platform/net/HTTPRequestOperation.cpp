/*
 * Runs one request from Ready to Executing to Finished. A queue worker calls runOnWorker, which
 * does the transfer, checks status and content type, decodes the body through processResponse,
 * stores the outcome under the mutex, and posts deliver to the chosen callback queue or the main
 * loop. deliver takes the callbacks out under the mutex and runs one of them, unless the process
 * generation changed since construction. JSONRequestOperation only adds its content types and JSON
 * decoding.
 */
#include "net/HTTPRequestOperation.h"

#include "fnd/Json.h"
#include "fnd/RunLoop.h"
#include "net/Errors.h"
#include "net/OperationQueue.h"
#include "net/Transfer.h"

namespace net {

namespace {
std::string joinTypes(const std::set<std::string>& types) {
  std::string out;
  std::size_t i = 0;
  for (const auto& t : types) {
    // The set is sorted, so the JSON types read "application/json, text/javascript or text/json";
    // a single type gets no separator.
    if (i) out += (i + 1 == types.size()) ? " or " : ", ";
    out += t;
    ++i;
  }
  return out;
}
}  // namespace

OperationPtr HTTPRequestOperation::make(URLRequest request) {
  return std::make_shared<HTTPRequestOperation>(std::move(request));
}

HTTPRequestOperation::HTTPRequestOperation(URLRequest request)
    : request_(std::move(request)), generation_(currentGeneration()) {}

void HTTPRequestOperation::setCompletionBlockWithSuccess(SuccessCallback success, FailureCallback failure) {
  std::lock_guard lock(mutex_);
  success_ = std::move(success);
  failure_ = std::move(failure);
}

void HTTPRequestOperation::setRedirectResponseBlock(RedirectCallback block) {
  std::lock_guard lock(mutex_);
  redirect_ = std::move(block);
}

void HTTPRequestOperation::setSuccessCallbackQueue(fnd::BackgroundQueue* queue) {
  std::lock_guard lock(mutex_);
  successQueue_ = queue;
}

void HTTPRequestOperation::setFailureCallbackQueue(fnd::BackgroundQueue* queue) {
  std::lock_guard lock(mutex_);
  failureQueue_ = queue;
}

fnd::BackgroundQueue* HTTPRequestOperation::successCallbackQueue() const {
  std::lock_guard lock(mutex_);
  return successQueue_;
}

fnd::BackgroundQueue* HTTPRequestOperation::failureCallbackQueue() const {
  std::lock_guard lock(mutex_);
  return failureQueue_;
}

void HTTPRequestOperation::start() {
  // Operations started on their own share one queue of the network layer,
  // wide enough that none waits for another in practice.
  static auto* unqueued = new std::shared_ptr<OperationQueue>(OperationQueue::make(32));
  (*unqueued)->addOperation(shared_from_this());
}

void HTTPRequestOperation::setAcceptableStatusCodes(int first, int last) {
  firstStatus_ = first;
  lastStatus_ = last;
}

void HTTPRequestOperation::setAcceptableContentTypes(std::set<std::string> types) { contentTypes_ = std::move(types); }

std::optional<HTTPURLResponse> HTTPRequestOperation::response() const {
  std::lock_guard lock(mutex_);
  return response_;
}

fnd::Data HTTPRequestOperation::responseData() const {
  std::lock_guard lock(mutex_);
  return data_;
}

std::string HTTPRequestOperation::responseString() const {
  std::lock_guard lock(mutex_);
  return std::string(data_.begin(), data_.end());
}

std::optional<fnd::Error> HTTPRequestOperation::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

void HTTPRequestOperation::cancel() {
  // Finished operations ignore cancel, and exchange lets only the first call act; a waiting
  // operation is reported to its queue, while an executing one sees cancelled_ inside the
  // transfer.
  if (state_ == State::Finished || cancelled_.exchange(true)) return;
  if (state_ == State::Ready) {
    if (auto q = queue_.lock()) q->cancelledWhileWaiting(this);
  }
}

std::optional<fnd::Error> HTTPRequestOperation::processResponse(const fnd::Data& body, nlohmann::json& responseObject) {
  responseObject = nlohmann::json::binary(body);
  return std::nullopt;
}

void HTTPRequestOperation::runOnWorker() {
  State expected = State::Ready;
  // The compare-exchange lets only one run leave Ready; a second call, or one after finishing,
  // returns at once.
  if (!state_.compare_exchange_strong(expected, State::Executing)) return;
  TransferResult result;
  // When cancelled before running, no transfer is made and the cancellation error takes the normal
  // delivery path.
  if (cancelled_) {
    result.error = makeURLError(kURLErrorCancelled, "cancelled", request_.url);
  } else {
    RedirectCallback redirect;
    {
      std::lock_guard lock(mutex_);
      // Copied under the lock, so the setter may run on another thread while the transfer uses its
      // own copy.
      redirect = redirect_;
    }
    result = performTransfer(request_, cancelled_, redirect);
  }
  nlohmann::json object;
  if (!result.error && result.response) {
    const auto& r = *result.response;
    // Checks stop at the first failure: a 404 under the default 200-299 range fails before its
    // content type or body is examined, and an empty body skips the content type check.
    if (r.statusCode < firstStatus_ || r.statusCode > lastStatus_) {
      result.error = unacceptableStatusError(r.statusCode, firstStatus_, lastStatus_, r.url);
    } else if (!contentTypes_.empty() && !result.body.empty() && !contentTypes_.count(r.mimeType())) {
      result.error = makeURLError(kURLErrorCannotDecodeContentData,
                                  "Expected content type " + joinTypes(contentTypes_) + ", got " +
                                      (r.mimeType().empty() ? std::string("none") : r.mimeType()),
                                  r.url, r.statusCode);
    } else {
      result.error = processResponse(result.body, object);
    }
  }
  fnd::BackgroundQueue* queue = nullptr;
  {
    std::lock_guard lock(mutex_);
    // The queue is chosen by whether any error, decoding ones included, was set.
    queue = result.error ? failureQueue_ : successQueue_;
    response_ = std::move(result.response);
    data_ = std::move(result.body);
    error_ = std::move(result.error);
    responseObject_ = std::move(object);
  }
  // Finished is set before delivery is posted, so a cancel arriving now does nothing.
  state_ = State::Finished;
  // The posted task holds a strong reference, keeping the operation alive until deliver runs.
  auto self = shared_from_this();
  if (queue)
    queue->async([self] { self->deliver(); });
  else
    fnd::RunLoop::main().post([self] {
      fnd::checkMainThread("HTTPRequestOperation reply delivery");
      self->deliver();
    });
}

void HTTPRequestOperation::deliver() {
  if (generation_ != currentGeneration()) return;  // the process state was reset meanwhile
  SuccessCallback success;
  FailureCallback failure;
  std::optional<fnd::Error> error;
  nlohmann::json object;
  {
    std::lock_guard lock(mutex_);
    // Swapping empties the stored callbacks, and clearing the redirect block releases what it
    // captured; a second deliver would find nothing to call.
    success.swap(success_);
    failure.swap(failure_);
    redirect_ = nullptr;
    error = error_;
    object = std::move(responseObject_);
  }
  auto self = shared_from_this();
  if (error) {
    if (failure) failure(self, *error);
  } else if (success) {
    success(self, object);
  }
}

// ---- JSON

OperationPtr JSONRequestOperation::make(URLRequest request) {
  return std::make_shared<JSONRequestOperation>(std::move(request));
}

JSONRequestOperation::JSONRequestOperation(URLRequest request) : HTTPRequestOperation(std::move(request)) {
  setAcceptableContentTypes({"application/json", "text/json", "text/javascript"});
}

std::optional<fnd::Error> JSONRequestOperation::processResponse(const fnd::Data& body, nlohmann::json& responseObject) {
  // A body of only spaces, tabs or line breaks counts as blank, as does an empty one, and yields
  // null without error.
  bool blank = true;
  for (auto c : body)
    if (!(c == ' ' || c == '\n' || c == '\r' || c == '\t')) {
      blank = false;
      break;
    }
  if (blank) {
    responseObject = nullptr;
    return std::nullopt;
  }
  auto parsed = fnd::parseJson(body);
  if (!parsed) {
    responseObject = nullptr;
    return makeURLError(kURLErrorCannotParseResponse, "The data couldn't be read because it isn't in the correct format.",
                        request().url, response() ? response()->statusCode : 0);
  }
  responseObject = std::move(*parsed);
  return std::nullopt;
}

}  // namespace net
