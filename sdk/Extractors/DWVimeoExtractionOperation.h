#pragma once
// A Vimeo video's stream address: Vimeo's mobile page for the video is read
// as an iPhone browser reads it, its player element's source address is
// requested, and the first redirect's target (the content-delivery address)
// is taken as the stream address without being followed.
//
// The player element's "data-src" is an address without scheme ("//host/..."):
// it takes the scheme of the page it came from, https for the mobile site.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "sdk/Extractors/DWVideoURLExtractionOperation.h"

class DWVimeoExtractionOperation : public DWVideoURLExtractionOperation {
public:
  // The XPath of the mobile page's player element.
  static constexpr const char* kPlayerQuery = "//div[@id=\"wrapper\"]//div[@class=\"faux_player\"]/video";

  DWVimeoExtractionOperation(net::URLRequest request, std::string vimeoID, std::int32_t quality);

  // Extraction by id. An id that is not all digits (or empty) fails with 5003
  // "Invalid vimeo ID" before this returns, and nothing starts (null).
  static std::shared_ptr<DWVimeoExtractionOperation> startExtractionOperationWithVimeoID(
      const std::string& vimeoID, std::int32_t quality, Success success, Failure failure);
  // The mobile-page request ("/m/<id>", id escaped), not started.
  static std::shared_ptr<DWVimeoExtractionOperation> initWithVimeoID(const std::string& vimeoID,
                                                                     std::int32_t quality);
  // The iPhone browser's user agent, sent on every device.
  static std::string userAgent();

  // The player element's source address in the page, or nothing with 5001
  // "Invalid Vimeo Mobile HTML" in `error`. A scheme-relative source takes
  // `pageScheme`. The id and quality are not consulted.
  static std::optional<std::string> extractVideoRedirectURLFromResponseData(const fnd::Data& responseData,
                                                                           const std::string& vimeoID,
                                                                           std::int32_t quality,
                                                                           std::optional<fnd::Error>* error,
                                                                           const std::string& pageScheme = "https");
  // Requests the source address and hands the first redirect's target to
  // success without following it. A reply that is no redirect fails with
  // 5002, as does a redirect without a usable target; a transport failure
  // passes its error on. Exactly one callback runs, on a worker thread.
  static net::OperationPtr getVimeoSourceURLFromRedirectURL(const std::string& redirectURL,
                                                            std::function<void(const std::string&)> success,
                                                            std::function<void(const fnd::Error&)> failure);

  // The page's source address: computed once, on first use, from the reply
  // (5001 in extractionError when the page has none).
  std::optional<std::string> redirectURL();
  void setRedirectURL(std::optional<std::string> url);
  std::string vimeoID() const;
  void setVimeoID(std::string id);
  std::int32_t quality() const;
  void setQuality(std::int32_t quality);
  std::optional<fnd::Error> extractionError() const;
  void setExtractionError(std::optional<fnd::Error> error);
  // extractionError when set, else the request's own error.
  std::optional<fnd::Error> error() const override;

  // Success runs with {VideoURL: the stream address}; the page is parsed and
  // the source address requested from the extraction queue; both callbacks
  // run on the main loop.
  void setCompletionBlockWithSuccess(net::SuccessCallback success, net::FailureCallback failure) override;

private:
  mutable std::recursive_mutex lock_;
  std::string vimeoID_;
  std::int32_t quality_;
  bool redirectComputed_ = false;
  std::optional<std::string> redirectURL_;
  std::optional<fnd::Error> extractionError_;
};
