/*
 * Extracts a Vimeo stream address in two hops. This operation loads the site's mobile page for a
 * numeric id with a phone user agent and reads the player element's data-src on the shared
 * processing queue. A second request to that address is stopped at its first redirect, whose
 * target is the stream address. The parsed address and any extraction error are cached under the
 * lock, so redirectURL() parses once and error() prefers the extraction error over the transport
 * one. Results found on the processing queue reach callers through onMain.
 */
#include "sdk/Extractors/DWVimeoExtractionOperation.h"

#include <atomic>

#include "fnd/Text.h"
#include "net/URL.h"
#include "sdk/Extractors/DWVideoSites.h"
#include "xml/HTMLDocument.h"

namespace {

fnd::Error invalidPage() {
  return DWVideoURLExtractionError(DWVideoURLExtractionErrorInvalidVimeoHTML, kDWInvalidVimeoHTMLMessage);
}

fnd::Error redirectFailed() {
  return DWVideoURLExtractionError(DWVideoURLExtractionErrorVimeoRedirect, kDWVimeoRedirectMessage);
}

}  // namespace

DWVimeoExtractionOperation::DWVimeoExtractionOperation(net::URLRequest request, std::string vimeoID,
                                                       std::int32_t quality)
    : DWVideoURLExtractionOperation(std::move(request)), vimeoID_(std::move(vimeoID)), quality_(quality) {
  setAcceptableContentTypes({"text/html"});
}

std::string DWVimeoExtractionOperation::userAgent() {
  return "Mozilla/5.0 (iPhone; CPU iPhone OS 5_0 like Mac OS X) AppleWebKit/534.46 (KHTML, like Gecko) "
         "Version/5.1 Mobile/9A334 Safari/7534.48.3";
}

std::shared_ptr<DWVimeoExtractionOperation> DWVimeoExtractionOperation::initWithVimeoID(const std::string& vimeoID,
                                                                                        std::int32_t quality) {
  net::URLRequest request;
  request.url = DWVimeoMobileHost() + "/m/" + fnd::percentEscapeQuery(vimeoID);
  request.setValueForHTTPHeaderField(userAgent(), "User-Agent");
  return std::make_shared<DWVimeoExtractionOperation>(std::move(request), vimeoID, quality);
}

std::shared_ptr<DWVimeoExtractionOperation> DWVimeoExtractionOperation::startExtractionOperationWithVimeoID(
    const std::string& vimeoID, std::int32_t quality, Success success, Failure failure) {
  // Ids that are empty or not all digits fail synchronously, before any request is made, and null
  // is returned.
  if (!DWIsVimeoVideoID(vimeoID)) {
    if (failure)
      failure(DWVideoURLExtractionError(DWVideoURLExtractionErrorInvalidVimeoID, kDWInvalidVimeoIDMessage));
    return nullptr;
  }
  auto operation = initWithVimeoID(vimeoID, quality);
  // The hooks are set before start, because the override also moves success delivery onto the
  // processing queue.
  operation->setCompletionBlockWithSuccess(hookSuccess(std::move(success)), hookFailure(std::move(failure)));
  operation->start();
  return operation;
}

std::optional<std::string> DWVimeoExtractionOperation::extractVideoRedirectURLFromResponseData(
    const fnd::Data& responseData, const std::string&, std::int32_t, std::optional<fnd::Error>* error,
    const std::string& pageScheme) {
  auto document = xml::HTMLDocument::parse(responseData);
  auto player = document ? document->firstElementForXPathQuery(kPlayerQuery) : std::nullopt;
  auto source = player ? player->attribute("data-src") : std::nullopt;
  std::optional<std::string> address;
  if (source) {
    const std::string text = fnd::trim(*source);
    address = DWPlayableAddress(text.rfind("//", 0) == 0 ? pageScheme + ":" + text : text);
  }
  // The error is written only when a slot is given and only on failure, so an earlier value in the
  // slot survives a success.
  if (!address && error) *error = invalidPage();
  return address;
}

net::OperationPtr DWVimeoExtractionOperation::getVimeoSourceURLFromRedirectURL(
    const std::string& redirectURL, std::function<void(const std::string&)> success,
    std::function<void(const fnd::Error&)> failure) {
  net::URLRequest request;
  request.url = redirectURL;
  request.setValueForHTTPHeaderField(userAgent(), "User-Agent");
  auto operation = net::HTTPRequestOperation::make(request);
  operation->setSuccessCallbackQueue(&extraction_operation_processing_queue());
  // Both callbacks are delivered on the processing queue, not the main loop; the closures passed
  // in hop to main themselves.
  operation->setFailureCallbackQueue(&extraction_operation_processing_queue());

  // The captured redirect, the reply without one and a transport failure
  // each report once; whichever comes first is the only report.
  auto reported = std::make_shared<std::atomic<bool>>(false);
  operation->setRedirectResponseBlock(
      [reported, own = request.url, success](const net::URLRequest& proposed,
                                             const net::HTTPURLResponse& response) -> std::optional<net::URLRequest> {
        // Redirects answering any other address in the chain are followed untouched; only a
        // redirect answering this request's own address is captured.
        if (response.url != own) return proposed;
        auto address = DWPlayableAddress(proposed.url);
        // A target that fails the playable check is not reported, yet the request still ends, so
        // its completion reports a failure instead.
        if (address && !reported->exchange(true) && success) success(*address);
        return std::nullopt;  // the redirect response ends the request
      });
  operation->setCompletionBlockWithSuccess(
      [reported, failure](const net::OperationPtr&, const nlohmann::json&) {
        // A plain success means the address answered without redirecting, which counts as a failed
        // redirect.
        if (!reported->exchange(true) && failure) failure(redirectFailed());
      },
      [reported, failure](const net::OperationPtr& op, const fnd::Error& error) {
        if (reported->exchange(true)) return;  // the end of a captured redirect
        const auto response = op->response();
        // A 302 that reaches here had no usable target, so it reports the redirect error rather
        // than the transport error.
        const bool redirectWithoutTarget = response && response->statusCode == 302;
        if (failure) failure(redirectWithoutTarget ? redirectFailed() : error);
      });
  operation->start();
  return operation;
}

std::optional<std::string> DWVimeoExtractionOperation::redirectURL() {
  std::lock_guard lock(lock_);
  // The page is parsed at most once; later calls return the cached result, and setRedirectURL
  // marks it computed so its value replaces parsing.
  if (redirectComputed_) return redirectURL_;
  redirectComputed_ = true;
  // An error set beforehand blocks parsing and leaves the address empty.
  if (extractionError_) return redirectURL_;
  const auto page = responseData();
  if (page.empty()) {
    extractionError_ = invalidPage();
    return redirectURL_;
  }
  const auto response = this->response();
  // The final response's URL, after any redirects, supplies the scheme; without a response the
  // request URL does, and "https" is the last fallback.
  auto pageURL = net::URL::parse(response ? response->url : request().url);
  std::optional<fnd::Error> error;
  redirectURL_ = extractVideoRedirectURLFromResponseData(page, vimeoID_, quality_, &error,
                                                         pageURL ? pageURL->scheme : std::string("https"));
  if (!redirectURL_) extractionError_ = error;
  return redirectURL_;
}

void DWVimeoExtractionOperation::setRedirectURL(std::optional<std::string> url) {
  std::lock_guard lock(lock_);
  redirectURL_ = std::move(url);
  redirectComputed_ = true;
}

std::string DWVimeoExtractionOperation::vimeoID() const {
  std::lock_guard lock(lock_);
  return vimeoID_;
}

void DWVimeoExtractionOperation::setVimeoID(std::string id) {
  std::lock_guard lock(lock_);
  vimeoID_ = std::move(id);
}

std::int32_t DWVimeoExtractionOperation::quality() const {
  std::lock_guard lock(lock_);
  return quality_;
}

void DWVimeoExtractionOperation::setQuality(std::int32_t quality) {
  std::lock_guard lock(lock_);
  quality_ = quality;
}

std::optional<fnd::Error> DWVimeoExtractionOperation::extractionError() const {
  std::lock_guard lock(lock_);
  return extractionError_;
}

void DWVimeoExtractionOperation::setExtractionError(std::optional<fnd::Error> error) {
  std::lock_guard lock(lock_);
  extractionError_ = std::move(error);
}

std::optional<fnd::Error> DWVimeoExtractionOperation::error() const {
  // The extraction error comes first, so a page that loaded but held no usable player still
  // reports as failed.
  if (auto own = extractionError()) return own;
  return HTTPRequestOperation::error();
}

void DWVimeoExtractionOperation::setCompletionBlockWithSuccess(net::SuccessCallback success,
                                                               net::FailureCallback failure) {
  // Only success delivery moves to the processing queue, so page parsing happens off the main
  // loop.
  setSuccessCallbackQueue(&extraction_operation_processing_queue());
  auto onPage = [success, failure](const net::OperationPtr& operation, const nlohmann::json&) {
    auto self = std::static_pointer_cast<DWVimeoExtractionOperation>(operation);
    auto source = self->redirectURL();
    auto error = self->extractionError();
    // Covers parsing that produced neither an address nor an error, so the failure below has an
    // error to carry.
    if (!error && !source) {
      error = invalidPage();
      self->setExtractionError(error);
    }
    if (error) {
      onMain([self, error, failure] {
        if (failure) failure(self, *error);
      });
      return;
    }
    getVimeoSourceURLFromRedirectURL(
        *source,
        [self, success](const std::string& address) {
          // A one-key JSON object, which hookSuccess turns into the result dictionary.
          const nlohmann::json result = {{DWVideoURLExtractionOperationVideoURL, address}};
          onMain([self, result, success] {
            if (success) success(self, result);
          });
        },
        [self, failure](const fnd::Error& error) {
          // Storing the error makes error() report it as well.
          self->setExtractionError(error);
          onMain([self, error, failure] {
            if (failure) failure(self, error);
          });
        });
  };
  // A failure of the page request itself reaches the caller's failure hook directly, without
  // onMain.
  HTTPRequestOperation::setCompletionBlockWithSuccess(onPage, std::move(failure));
}
