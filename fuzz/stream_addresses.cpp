// Stream addresses read from the video sites and the backend: a YouTube page
// address, a video-info reply, an aggregator page, a Vimeo mobile page and a
// backend "fetchURL" reply. The input is a page address, a line break, and a
// reply body; the body goes to every reader. Whatever comes back as an
// address is a playable http(s) address, and every failure names its error.
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "fnd/Json.h"
#include "fnd/Text.h"
#include "net/URL.h"
#include "sdk/Extractors/DWVideoSites.h"
#include "sdk/Extractors/DWVideoURLFetchOperation.h"
#include "sdk/Extractors/DWVimeoExtractionOperation.h"
#include "sdk/Extractors/DWYouTubeExtractionOperation.h"

namespace {

void requirePlayable(const std::optional<std::string>& address) {
  if (!address) return;
  fuzz::require(DWPlayableAddress(*address) == address, "an extracted address is playable");
  auto url = net::URL::parse(*address);
  fuzz::require(url && url->isHTTP(), "an extracted address is an http(s) URL");
}

// The result dictionaries travel as JSON: whatever a reply held, they print.
bool prints(const nlohmann::json& value) {
  try {
    value.dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

void videoInfo(const fnd::Data& body) {
  std::optional<fnd::Error> error;
  const auto dictionary = DWYouTubeExtractionOperation::extractVideoDictionaryFromResponseData(body, &error);
  const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
  fuzz::require(error.has_value() == !fnd::isValidUtf8(text), "only a reply that is no text is refused");
  fuzz::require(dictionary.is_object() && (!error || dictionary.empty()), "a refused reply gives no streams");
  fuzz::require(prints(dictionary), "the stream dictionary prints");
  const auto operation = std::make_shared<DWYouTubeExtractionOperation>(net::URLRequest{}, 0);
  for (std::int32_t quality : {0, 1, 2, 3, -1}) {
    operation->setQuality(quality);
    const auto stream = operation->videoURLFromData(dictionary);
    fuzz::require(!stream || (quality >= 0 && quality <= 2), "an unknown quality finds no stream");
    requirePlayable(stream);
    requirePlayable(operation->thumbnailURLFromData(dictionary));
  }
}

void pages(const fnd::Data& body, const std::string& pageAddress) {
  std::optional<fnd::Error> error;
  const auto frame = DWYouTubeExtractionOperation::extractYoutubeURLFromMefeediaHTMLData(body, &error, pageAddress);
  fuzz::require(frame.has_value() != error.has_value(), "an aggregator page gives a frame or an error");
  requirePlayable(frame);
  if (frame) DWYouTubeExtractionOperation::youtubeIDFromYoutubeURL(*frame);

  error.reset();
  const auto page = net::URL::parse(pageAddress);
  const auto source = DWVimeoExtractionOperation::extractVideoRedirectURLFromResponseData(
      body, "1", 0, &error, page ? page->scheme : std::string("https"));
  fuzz::require(source.has_value() != error.has_value(), "a Vimeo page gives a source or an error");
  requirePlayable(source);
}

void fetchReply(std::string_view body) {
  auto reply = fnd::parseJson(body);
  if (!reply) return;
  const auto evaluation = DWVideoURLFetchOperation::evaluateFetchReply(*reply);
  fuzz::require(evaluation.url.has_value() != evaluation.error.has_value(), "a fetch reply gives an address or an error");
  requirePlayable(evaluation.url);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::startInput(false);
  const std::string_view input = fuzz::text(data, size);
  const auto [addressText, bodyText] = fuzz::splitAtFirstLine(input);
  const std::string address(addressText);
  const fnd::Data body(bodyText.begin(), bodyText.end());

  DWYouTubeExtractionOperation::youtubeIDFromYoutubeURL(address);
  DWPlayableAddressInPage(bodyText, address);
  videoInfo(body);
  pages(body, address);
  fetchReply(bodyText);
  return 0;
}
