#pragma once
// Stream-address extraction on the device, for a video whose address the
// backend could not name: the dispatcher that picks the extractor by the
// video's source type, and the base of the extractors (a request operation
// with no state of its own).
//
// Every extraction ends in exactly one call: success with the result
// dictionary, or failure with an error, both on the main loop. Replies are
// parsed on the process-wide queue "com.rodidiv.extractionprocessing".
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/Data.h"
#include "fnd/Dictionary.h"
#include "fnd/Error.h"
#include "fnd/RunLoop.h"
#include "net/HTTPRequestOperation.h"

class DWVideo;

// Result dictionary keys; every value is a text. The stream address is always
// there; the thumbnail address and the duration in seconds (as the site gives
// it) only from YouTube, and only when the site names them.
inline constexpr const char* DWVideoURLExtractionOperationVideoURL = "DWVideoURLExtractionOperationVideoURL";
inline constexpr const char* DWVideoURLExtractionOperationThumbnailURL = "DWVideoURLExtractionOperationThumbnailURL";
inline constexpr const char* DWVideoURLExtractionOperationDuration = "DWVideoURLExtractionOperationDuration";

inline constexpr const char* DWVideoURLExtractionErrorDomain = "DWVideoURLExtractionErrorDomain";
enum DWVideoURLExtractionErrorCode : long {
  // "Invalid youtube URL" (no usable video id), "Invalid MeFeedia HTML" (no
  // usable embedded frame).
  DWVideoURLExtractionErrorInvalidYoutube = 2003,
  // "Invalid Response from API": the video-info reply is not UTF-8 text.
  DWVideoURLExtractionErrorInvalidResponse = 2004,
  // "Did not find correct quality key in video dictionary".
  DWVideoURLExtractionErrorMissingQuality = 2005,
  // "Invalid source Type <type>": no extractor for the source type.
  DWVideoURLExtractionErrorInvalidSourceType = 4001,
  // "Invalid Vimeo Mobile HTML": no player element with a usable source.
  DWVideoURLExtractionErrorInvalidVimeoHTML = 5001,
  // "Redirect to vimeo CDN failed. Try again later."
  DWVideoURLExtractionErrorVimeoRedirect = 5002,
  // "Invalid vimeo ID": no id, or one that is not all digits.
  DWVideoURLExtractionErrorInvalidVimeoID = 5003,
};
inline constexpr const char* kDWInvalidYoutubeURLMessage = "Invalid youtube URL";
inline constexpr const char* kDWInvalidMefeediaHTMLMessage = "Invalid MeFeedia HTML";
inline constexpr const char* kDWInvalidVideoInfoMessage = "Invalid Response from API";
inline constexpr const char* kDWMissingQualityMessage = "Did not find correct quality key in video dictionary";
inline constexpr const char* kDWInvalidVimeoHTMLMessage = "Invalid Vimeo Mobile HTML";
inline constexpr const char* kDWVimeoRedirectMessage = "Redirect to vimeo CDN failed. Try again later.";
inline constexpr const char* kDWInvalidVimeoIDMessage = "Invalid vimeo ID";

// An error of the extraction domain with the text as its description.
fnd::Error DWVideoURLExtractionError(long code, std::string description);

// The process-wide concurrent queue "com.rodidiv.extractionprocessing" on
// which replies are parsed; made on first use.
fnd::BackgroundQueue& extraction_operation_processing_queue();

class DWVideoURLExtractionOperation : public net::HTTPRequestOperation {
public:
  using Success = std::function<void(const fnd::Dictionary& result)>;
  using Failure = std::function<void(const fnd::Error& error)>;

  explicit DWVideoURLExtractionOperation(net::URLRequest request);

  // Extracts by source type: "YOUTUBE" in any case goes to the YouTube
  // extractor (by remote id when the video has one, else by the id in its
  // address, else from an aggregator page at its address); "VIMEO", exactly,
  // to the Vimeo extractor by remote id; any other type fails with 4001. The
  // page bytes are accepted and not read: every extractor asks the site
  // itself. Returns the started operation, or null when nothing started;
  // then failure has been called before this returns.
  static std::shared_ptr<DWVideoURLExtractionOperation> startExtractionOperationWithDWVideo(
      const std::shared_ptr<DWVideo>& video, std::int32_t quality, const std::optional<fnd::Data>& htmlData,
      Success success, Failure failure);

  // The result dictionary of a completion hook's response object (a JSON
  // object of texts).
  static fnd::Dictionary resultDictionary(const nlohmann::json& responseObject);

protected:
  // Runs the task on the main loop, unless the process state was reset since
  // this call (a test has ended).
  static void onMain(fnd::Task task);
  // Adapts the caller's callbacks to the completion hook.
  static net::SuccessCallback hookSuccess(Success success);
  static net::FailureCallback hookFailure(Failure failure);
};
