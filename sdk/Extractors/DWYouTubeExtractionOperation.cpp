/*
 * Turns a YouTube video id, a YouTube page address or an aggregator page into the MP4 stream
 * address of one quality. A start method checks the id and builds a GET of the video-info
 * endpoint. setCompletionBlockWithSuccess moves reply handling onto the extraction queue, where
 * doExtractVideoInfo parses the form-encoded reply into a quality-to-address dictionary and fills
 * the guarded fields; error and extractedResult then decide which callback runs on the main loop.
 * The aggregator path loads that page first and re-enters by address once its frame is found.
 */
#include "sdk/Extractors/DWYouTubeExtractionOperation.h"

#include "fnd/Text.h"
#include "net/URL.h"
#include "sdk/Common/DWTextFunctions.h"
#include "sdk/Extractors/DWVideoSites.h"
#include "xml/HTMLDocument.h"

namespace {

constexpr const char* kThumbnailKey = "thumbnail_url";
constexpr const char* kLengthKey = "length_seconds";

// The first value under `key` of a parsed query, when it is a text.
std::optional<std::string> firstValue(const nlohmann::json& contents, const char* key) {
  // Query values are arrays of texts, one per occurrence of the key; only the first counts, and a
  // missing key, empty array or non-text value gives nothing.
  auto it = contents.find(key);
  if (it == contents.end() || !it->is_array() || it->empty() || !(*it)[0].is_string()) return std::nullopt;
  return (*it)[0].get<std::string>();
}

// A value of a stream entry, percent-decoded once more; nothing when it is
// missing or its escapes are not valid.
std::optional<std::string> decodedValue(const nlohmann::json& entry, const char* key) {
  auto value = firstValue(entry, key);
  // Entries of the stream map are escaped once more inside the outer reply, so their values need
  // this extra decoding; a failed decode drops the value rather than keeping it raw.
  return value ? fnd::percentUnescape(*value) : std::nullopt;
}

// Maps the quality number to the reply's quality name; 1 looks up "medium", while 3 or -1 gives
// null so no stream is found.
const char* qualityKey(std::int32_t quality) {
  switch (quality) {
    case 0: return "small";
    case 1: return "medium";
    case 2: return "hd270";
    default: return nullptr;
  }
}

fnd::Error invalidYoutubeURL() {
  return DWVideoURLExtractionError(DWVideoURLExtractionErrorInvalidYoutube, kDWInvalidYoutubeURLMessage);
}

fnd::Error missingQuality() {
  return DWVideoURLExtractionError(DWVideoURLExtractionErrorMissingQuality, kDWMissingQualityMessage);
}

}  // namespace

DWYouTubeExtractionOperation::DWYouTubeExtractionOperation(net::URLRequest request, std::int32_t quality)
    : DWVideoURLExtractionOperation(std::move(request)), quality_(quality) {
  // The endpoint answers with a form-encoded body, not HTML or JSON, so that is the content type
  // this operation expects.
  setAcceptableContentTypes({"application/x-www-form-urlencoded"});
}

std::shared_ptr<DWYouTubeExtractionOperation> DWYouTubeExtractionOperation::initWithYoutubeID(
    const std::string& youtubeID, std::int32_t quality) {
  net::URLRequest request;
  // The id is escaped so it stays a single query value.
  request.url = DWYouTubeVideoInfoHost() + "/get_video_info?video_id=" + fnd::percentEscapeQuery(youtubeID);
  // Value first, header name second.
  request.setValueForHTTPHeaderField(kUserAgent, "User-Agent");
  return std::make_shared<DWYouTubeExtractionOperation>(std::move(request), quality);
}

std::shared_ptr<DWYouTubeExtractionOperation> DWYouTubeExtractionOperation::startExtractionOperationWithYoutubeID(
    const std::string& youtubeID, std::int32_t quality, Success success, Failure failure) {
  // Bad ids fail synchronously, before any request: the failure callback has already run when the
  // caller gets null.
  if (!DWIsYoutubeVideoID(youtubeID)) {
    if (failure) failure(invalidYoutubeURL());
    return nullptr;
  }
  auto operation = initWithYoutubeID(youtubeID, quality);
  operation->setCompletionBlockWithSuccess(hookSuccess(std::move(success)), hookFailure(std::move(failure)));
  operation->start();
  return operation;
}

std::shared_ptr<DWYouTubeExtractionOperation> DWYouTubeExtractionOperation::startExtractionOperationWithYoutubeURL(
    const std::string& youtubeURL, std::int32_t quality, Success success, Failure failure) {
  auto id = youtubeIDFromYoutubeURL(youtubeURL);
  // An empty id, as from an address whose "v" is empty, fails here the same way as no id at all.
  if (!id || id->empty()) {
    if (failure) failure(invalidYoutubeURL());
    return nullptr;
  }
  return startExtractionOperationWithYoutubeID(*id, quality, std::move(success), std::move(failure));
}

std::shared_ptr<DWVideoURLExtractionOperation> DWYouTubeExtractionOperation::startExtractionOperationWithMefeediaURL(
    const std::string& mefeediaURL, std::int32_t quality, Success success, Failure failure) {
  net::URLRequest request;
  request.url = mefeediaURL;
  auto operation = std::make_shared<DWVideoURLExtractionOperation>(std::move(request));
  // The aggregator page is parsed on the extraction queue, not on the thread that finishes the
  // request.
  operation->setSuccessCallbackQueue(&extraction_operation_processing_queue());
  auto onPage = [quality, success, failure](const net::OperationPtr& page, const nlohmann::json&) {
    std::optional<fnd::Error> error;
    const auto response = page->response();
    auto frame = extractYoutubeURLFromMefeediaHTMLData(page->responseData(), &error,
                                                       response ? response->url : page->request().url);
    // The follow-up extraction and the failure both start from the main loop; the returned
    // operation is the page's, and the YouTube one is made only later.
    onMain([frame, error, quality, success, failure] {
      if (frame)
        startExtractionOperationWithYoutubeURL(*frame, quality, success, failure);
      else if (failure)
        failure(*error);
    });
  };
  operation->setCompletionBlockWithSuccess(onPage, hookFailure(failure));
  operation->start();
  return operation;
}

std::optional<std::string> DWYouTubeExtractionOperation::youtubeIDFromYoutubeURL(const std::string& youtubeURL) {
  auto url = net::URL::parse(youtubeURL);
  if (!url) return std::nullopt;
  std::vector<std::string> components;  // after the leading "/", decoded
  // Empty components from doubled or trailing slashes are dropped, and one whose escapes don't
  // decode is kept as written; "/embed/abc123/" gives ["embed", "abc123"].
  for (const auto& c : fnd::split(url->path, "/"))
    if (!c.empty()) components.push_back(fnd::percentUnescape(c).value_or(c));

  // The short-link host is lowercased before the exact comparison with the parsed host.
  if (url->host == fnd::asciiLowercase(DWYouTubeShortLinkHost())) {
    if (components.empty()) return std::nullopt;
    return components[0];
  }
  // The test runs on the whole address text, so the main host must be directly followed by
  // "/embed"; the second path component is then the id, as in ".../embed/abc123".
  if (youtubeURL.find(DWYouTubeHost() + "/embed") != std::string::npos) {
    if (components.size() < 2) return std::nullopt;
    return components[1];
  }
  // Otherwise only the query decides: "?v=abc123&t=5" gives "abc123"; an address without a query
  // gives nothing.
  if (url->query) return firstValue(DWQueryContentsFromQueryString(*url->query), "v");
  return std::nullopt;
}

std::optional<std::string> DWYouTubeExtractionOperation::extractYoutubeURLFromMefeediaHTMLData(
    const fnd::Data& htmlData, std::optional<fnd::Error>* error, const std::string& pageURL) {
  auto document = xml::HTMLDocument::parse(htmlData);
  auto frame = document ? document->firstElementForXPathQuery(kMefeediaFrameQuery) : std::nullopt;
  auto source = frame ? frame->attribute("src") : std::nullopt;
  // A frame whose address is not an http(s) address is no usable frame.
  auto address = source ? DWPlayableAddressInPage(*source, pageURL.empty() ? "https://" + DWMefeediaDomain() + "/"
                                                                            : pageURL)
                        : std::nullopt;
  // Set only when the caller gave a place for it, and for every miss alike: unparsable HTML, no
  // frame, no src, or no usable address.
  if (!address && error)
    *error = DWVideoURLExtractionError(DWVideoURLExtractionErrorInvalidYoutube, kDWInvalidMefeediaHTMLMessage);
  return address;
}

nlohmann::json DWYouTubeExtractionOperation::extractVideoDictionaryFromResponseData(const fnd::Data& responseData,
                                                                                    std::optional<fnd::Error>* error) {
  nlohmann::json dictionary = nlohmann::json::object();
  // Views the bytes as text without copying, so replies that are not UTF-8 are rejected before any
  // parsing.
  const std::string_view text(reinterpret_cast<const char*>(responseData.data()), responseData.size());
  if (!fnd::isValidUtf8(text)) {
    if (error) *error = DWVideoURLExtractionError(DWVideoURLExtractionErrorInvalidResponse, kDWInvalidVideoInfoMessage);
    return dictionary;
  }
  const auto reply = DWQueryContentsFromQueryString(text);
  // The stream map is one text of comma-separated entries, each a query of its own.
  if (auto map = firstValue(reply, "url_encoded_fmt_stream_map")) {
    for (const auto& piece : fnd::split(*map, ",")) {
      const auto entry = DWQueryContentsFromQueryString(piece);
      auto type = decodedValue(entry, "type");
      // Only entries whose type mentions mp4 are kept; entries without a type are skipped too.
      if (!type || type->find("mp4") == std::string::npos) continue;
      auto quality = decodedValue(entry, "quality");
      auto address = decodedValue(entry, "url");
      if (!quality || !address) continue;
      // A separate signature is joined to the address; address "...?id=1" with sig "AB" becomes
      // "...?id=1&signature=AB".
      if (auto signature = firstValue(entry, "sig")) *address += "&signature=" + *signature;
      dictionary[*quality] = *address;  // a later entry of the same quality wins
    }
  }
  for (const char* key : {kThumbnailKey, kLengthKey}) {
    auto it = reply.find(key);
    // Thumbnail and length keep their whole value lists, so firstValue reads them later exactly as
    // it reads the reply.
    if (it != reply.end() && it->is_array() && !it->empty()) dictionary[key] = *it;
  }
  return dictionary;
}

std::optional<std::string> DWYouTubeExtractionOperation::videoURLFromData(const nlohmann::json& videoDictionary) const {
  const char* key = qualityKey(quality());
  // An unknown quality finds nothing even when the reply has streams.
  if (!key) return std::nullopt;
  auto it = videoDictionary.find(key);
  if (it == videoDictionary.end() || !it->is_string()) return std::nullopt;
  // The address counts only if DWPlayableAddress yields one.
  return DWPlayableAddress(it->get<std::string>());
}

std::optional<std::string> DWYouTubeExtractionOperation::thumbnailURLFromData(
    const nlohmann::json& videoDictionary) const {
  auto value = firstValue(videoDictionary, kThumbnailKey);
  if (!value || value->empty()) return std::nullopt;
  return DWPlayableAddress(*value);
}

void DWYouTubeExtractionOperation::doExtractVideoInfo() {
  // An error set earlier stops the parse, so a second call does not overwrite it.
  if (extractionError()) return;
  std::optional<fnd::Error> error;
  const auto dictionary = extractVideoDictionaryFromResponseData(responseData(), &error);
  // An empty dictionary means no MP4 stream, thumbnail or length; a UTF-8 failure keeps its own
  // error, any other case counts as missing quality.
  if (dictionary.empty()) {
    setExtractionError(error ? *error : missingQuality());
    return;
  }
  // Computed before locking because videoURLFromData calls quality(), which takes the same
  // non-recursive mutex.
  auto video = videoURLFromData(dictionary);
  auto thumbnail = thumbnailURLFromData(dictionary);
  auto length = firstValue(dictionary, kLengthKey);
  std::lock_guard lock(fieldsMutex_);
  videoURL_ = video;
  thumbnailURL_ = thumbnail;
  // An empty length text counts as no length.
  duration_ = length && !length->empty() ? length : std::nullopt;
  // Written directly since the lock is already held; a reply with a thumbnail but no stream of
  // this quality still fails.
  if (!videoURL_) extractionError_ = missingQuality();
}

std::int32_t DWYouTubeExtractionOperation::quality() const {
  std::lock_guard lock(fieldsMutex_);
  return quality_;
}

void DWYouTubeExtractionOperation::setQuality(std::int32_t quality) {
  std::lock_guard lock(fieldsMutex_);
  quality_ = quality;
}

std::optional<fnd::Error> DWYouTubeExtractionOperation::extractionError() const {
  std::lock_guard lock(fieldsMutex_);
  return extractionError_;
}

void DWYouTubeExtractionOperation::setExtractionError(std::optional<fnd::Error> error) {
  std::lock_guard lock(fieldsMutex_);
  extractionError_ = std::move(error);
}

std::optional<fnd::Error> DWYouTubeExtractionOperation::error() const {
  // A parse failure wins over the request's own error, so a successful download can still end in
  // failure.
  if (auto own = extractionError()) return own;
  return HTTPRequestOperation::error();
}

nlohmann::json DWYouTubeExtractionOperation::extractedResult() const {
  std::lock_guard lock(fieldsMutex_);
  nlohmann::json result = nlohmann::json::object();
  // Only fields that were found appear, so the result may be an empty object.
  if (videoURL_) result[DWVideoURLExtractionOperationVideoURL] = *videoURL_;
  if (thumbnailURL_) result[DWVideoURLExtractionOperationThumbnailURL] = *thumbnailURL_;
  if (duration_) result[DWVideoURLExtractionOperationDuration] = *duration_;
  return result;
}

void DWYouTubeExtractionOperation::setCompletionBlockWithSuccess(net::SuccessCallback success,
                                                                 net::FailureCallback failure) {
  // Set before the base registration so the parse below runs on the extraction queue.
  setSuccessCallbackQueue(&extraction_operation_processing_queue());
  auto parse = [success, failure](const net::OperationPtr& operation, const nlohmann::json&) {
    auto self = std::static_pointer_cast<DWYouTubeExtractionOperation>(operation);
    self->doExtractVideoInfo();
    // Error and result are read on the queue and copied into the main-loop call, so the callbacks
    // see that snapshot.
    auto error = self->error();
    auto result = self->extractedResult();
    onMain([self, error, result, success, failure] {
      if (error) {
        if (failure) failure(self, *error);
      } else if (success) {
        success(self, result);
      }
    });
  };
  // Transport failures skip the parse and go straight to the given failure callback.
  HTTPRequestOperation::setCompletionBlockWithSuccess(parse, std::move(failure));
}
