/*
 * Asks the builder backend for a video's stream address in two chained requests. This operation
 * sends the generate request, and its success hook builds and sends a fetch request from the
 * generate reply. That hook then reduces the fetch reply to an address or an error. The start
 * method wraps both steps in the caller's callbacks, passing the generate reply bytes along so the
 * caller can fall back to extracting on the device. The video held by the operation is what the
 * fetch request is built for.
 */
#include "sdk/Extractors/DWVideoURLFetchOperation.h"

#include "fnd/Json.h"
#include "fnd/RunLoop.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/Extractors/DWVideoSites.h"

namespace {

constexpr const char* kURLNotFoundMessage = "URL not found in response data";

// The "url" text of an entry, when the entry is an object holding one.
std::optional<std::string> urlOf(const nlohmann::json& entry) { return fnd::jsonString(entry, "url"); }

// Every address the backend names must pass the playable check; one that fails becomes an
// invalid-response error instead of reaching the caller.
DWVideoURLFetchOperation::Evaluation addressFrom(const std::string& text) {
  if (auto address = DWPlayableAddress(text)) return {address, std::nullopt};
  return {std::nullopt, DWBuilderAPIErrorWithDescription(kURLNotFoundMessage, DWBuilderApiErrorInvalidResponse)};
}

}  // namespace

DWVideoURLFetchOperation::DWVideoURLFetchOperation(net::URLRequest request, std::shared_ptr<DWVideo> video)
    : HTTPRequestOperation(std::move(request)), video_(std::move(video)) {
  // The generate reply is accepted as form data or HTML, and its raw bytes are what the fetch
  // request later sends on.
  setAcceptableContentTypes({"application/x-www-form-urlencoded", "text/html"});
}

std::shared_ptr<DWVideoURLFetchOperation> DWVideoURLFetchOperation::initWithVideo(
    const std::shared_ptr<DWVideo>& video) {
  auto client = DWBuilderClient::sharedClient();
  // A missing client and a request the client cannot build both give null.
  auto request = client ? client->getVideoURLGenerationRequestforVideo(video) : std::nullopt;
  if (!request) return nullptr;
  return std::make_shared<DWVideoURLFetchOperation>(std::move(*request), video);
}

std::shared_ptr<DWVideoURLFetchOperation> DWVideoURLFetchOperation::startURLFetchOperationWithDWVideo(
    const std::shared_ptr<DWVideo>& video, Success success, Failure failure) {
  auto operation = initWithVideo(video);
  if (!operation) {
    // The failure is posted to the main loop, so it runs after null has been returned, and no page
    // bytes exist yet.
    if (failure)
      fnd::RunLoop::main().post([failure] {
        failure(DWBuilderAPIErrorWithDescription(kDWBuilderUnknownFailureMessage, DWBuilderApiError), std::nullopt);
      });
    return nullptr;
  }
  operation->setCompletionBlockWithSuccess(
      [success](const net::OperationPtr& op, const nlohmann::json& url) {
        // Only a JSON text counts as the address; the bytes passed along are this operation's own
        // response, the generate reply.
        if (success && url.is_string()) success(url.get<std::string>(), op->responseData());
      },
      [failure](const net::OperationPtr& op, const fnd::Error& error) {
        if (!failure) return;
        // The generate reply's bytes, unless the generate request itself failed.
        std::optional<fnd::Data> page;
        // Page bytes are withheld only when the generate request failed; a failure in the fetch
        // step still passes the generate reply.
        if (!op->error()) page = op->responseData();
        failure(error, page);
      });
  operation->start();
  return operation;
}

DWVideoURLFetchOperation::Evaluation DWVideoURLFetchOperation::evaluateFetchReply(const nlohmann::json& reply) {
  if (!reply.is_object())
    return {std::nullopt, DWBuilderAPIErrorWithDescription(kDWBuilderInvalidDataMessage,
                                                           DWBuilderApiErrorInvalidResponse)};
  // Only a success status is searched; the first "data" entry is tried before "selected", and a
  // first entry without a text "url" falls through to "selected".
  if (fnd::jsonString(reply, "status") == DWBuilderApiStatusSucess) {
    const nlohmann::json* data = fnd::jsonValue(reply, "data");
    if (data && data->is_array() && !data->empty())
      if (auto url = urlOf((*data)[0])) return addressFrom(*url);
    if (const nlohmann::json* selected = fnd::jsonValue(reply, "selected"))
      if (auto url = urlOf(*selected)) return addressFrom(*url);
  }
  // A refusal's "error_details" text becomes the description; a success status that names no
  // address also ends here.
  if (auto details = fnd::jsonString(reply, "error_details"))
    return {std::nullopt, DWBuilderAPIErrorWithDescription(*details, DWBuilderApiError)};
  return {std::nullopt, DWBuilderAPIErrorWithDescription(kDWBuilderUnknownFailureMessage, DWBuilderApiError)};
}

void DWVideoURLFetchOperation::setCompletionBlockWithSuccess(net::SuccessCallback success,
                                                             net::FailureCallback failure) {
  auto generated = [success, failure](const net::OperationPtr& operation, const nlohmann::json&) {
    // The cast holds because the base hands this hook the operation it was set on.
    auto self = std::static_pointer_cast<DWVideoURLFetchOperation>(operation);
    auto client = DWBuilderClient::sharedClient();
    auto request = client ? client->getVideoURLFetchRequestforVideo(self->video(), self->responseData()) : std::nullopt;
    if (!request) {
      if (failure)
        failure(self, DWBuilderAPIErrorWithDescription(kDWBuilderUnknownFailureMessage, DWBuilderApiError));
      return;
    }
    auto fetch = net::JSONRequestOperation::make(std::move(*request));
    // The fetch reports on the same queues as the generate request, so the caller's callbacks run
    // where they were set to run.
    fetch->setSuccessCallbackQueue(self->successCallbackQueue());
    fetch->setFailureCallbackQueue(self->failureCallbackQueue());
    fetch->setCompletionBlockWithSuccess(
        [self, success, failure](const net::OperationPtr&, const nlohmann::json& reply) {
          auto evaluation = evaluateFetchReply(reply);
          if (evaluation.url) {
            if (success) success(self, *evaluation.url);
          } else if (failure) {
            // evaluateFetchReply sets an error whenever it sets no url, so this dereference has a
            // value.
            failure(self, *evaluation.error);
          }
        },
        [self, failure](const net::OperationPtr&, const fnd::Error& error) {
          if (failure) failure(self, error);
        });
    fetch->start();
  };
  // Only the success hook is wrapped; a failed generate request goes straight to the caller's
  // failure.
  HTTPRequestOperation::setCompletionBlockWithSuccess(generated, std::move(failure));
}
