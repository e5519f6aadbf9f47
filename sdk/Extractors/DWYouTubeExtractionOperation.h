#pragma once
// A YouTube video's stream address read from YouTube's video-info endpoint:
// the MP4 stream of the asked quality, with the thumbnail address and the
// length when the reply names them. Also finds the YouTube video embedded in
// a page of the video aggregator site.
//
// Quality: 0 "small", 1 "medium", 2 "hd270"; any other finds no stream.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "sdk/Extractors/DWVideoURLExtractionOperation.h"

class DWYouTubeExtractionOperation : public DWVideoURLExtractionOperation {
public:
  static constexpr const char* kUserAgent =
      "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_8_2) AppleWebKit/537.4 (KHTML, like Gecko) "
      "Chrome/22.0.1229.79 Safari/537.4";
  // The XPath of the aggregator page's embedded frame.
  static constexpr const char* kMefeediaFrameQuery = "//div[@name=\"VideoEntryDiv\"]/iframe";

  DWYouTubeExtractionOperation(net::URLRequest request, std::int32_t quality);

  // The video-info request for the id (escaped in the query), not started.
  static std::shared_ptr<DWYouTubeExtractionOperation> initWithYoutubeID(const std::string& youtubeID,
                                                                         std::int32_t quality);
  // Extraction by id. An id that is not a YouTube id (empty, or other
  // characters than letters, digits, "-" and "_") fails with 2003 "Invalid
  // youtube URL" before this returns, and nothing starts (null).
  static std::shared_ptr<DWYouTubeExtractionOperation> startExtractionOperationWithYoutubeID(
      const std::string& youtubeID, std::int32_t quality, Success success, Failure failure);
  // Extraction by a YouTube page address; no id in it fails as above.
  static std::shared_ptr<DWYouTubeExtractionOperation> startExtractionOperationWithYoutubeURL(
      const std::string& youtubeURL, std::int32_t quality, Success success, Failure failure);
  // Loads the aggregator page, finds its embedded frame and goes on with the
  // frame's address as a YouTube page address. Returns the page's operation.
  static std::shared_ptr<DWVideoURLExtractionOperation> startExtractionOperationWithMefeediaURL(
      const std::string& mefeediaURL, std::int32_t quality, Success success, Failure failure);

  // The video id in a YouTube page address, first rule that applies: the
  // first path component on the short-link host; the component after
  // "embed" when the address contains the main host followed by "/embed";
  // the first "v" value of the query. Nothing when the path is too short or
  // "v" has no value; an empty "v" gives an empty id.
  static std::optional<std::string> youtubeIDFromYoutubeURL(const std::string& youtubeURL);
  // The address of the page's embedded frame (resolved against the page's
  // address when one is given), or nothing with 2003 "Invalid MeFeedia HTML"
  // in `error`.
  static std::optional<std::string> extractYoutubeURLFromMefeediaHTMLData(const fnd::Data& htmlData,
                                                                         std::optional<fnd::Error>* error,
                                                                         const std::string& pageURL = {});
  // The stream dictionary of a video-info reply: quality -> MP4 address
  // text, plus "thumbnail_url" and "length_seconds" (their value lists) when
  // the reply has them. A reply that is not UTF-8 gives an empty dictionary
  // and 2004 in `error`.
  static nlohmann::json extractVideoDictionaryFromResponseData(const fnd::Data& responseData,
                                                               std::optional<fnd::Error>* error);

  // Fills the extracted fields from the reply, or sets extractionError.
  void doExtractVideoInfo();
  // The stream address for this operation's quality, a playable address.
  std::optional<std::string> videoURLFromData(const nlohmann::json& videoDictionary) const;
  // The first "thumbnail_url" value when it is a playable address.
  std::optional<std::string> thumbnailURLFromData(const nlohmann::json& videoDictionary) const;

  std::int32_t quality() const;
  void setQuality(std::int32_t quality);
  std::optional<fnd::Error> extractionError() const;
  void setExtractionError(std::optional<fnd::Error> error);
  // extractionError when set, else the request's own error.
  std::optional<fnd::Error> error() const override;
  // The extracted result (the response object handed to success).
  nlohmann::json extractedResult() const;

  // Success runs with the result dictionary as a JSON object of texts; the
  // reply is parsed on the extraction queue; both callbacks run on the main
  // loop.
  void setCompletionBlockWithSuccess(net::SuccessCallback success, net::FailureCallback failure) override;

private:
  mutable std::mutex fieldsMutex_;
  std::int32_t quality_;
  std::optional<fnd::Error> extractionError_;
  std::optional<std::string> videoURL_, thumbnailURL_, duration_;
};
