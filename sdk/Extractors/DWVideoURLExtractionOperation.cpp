/*
 * Dispatches a video to the YouTube or Vimeo extractor by its source type and provides the helpers
 * those extractors share. The helpers are the error constructor, the process-wide parsing queue,
 * the main-loop hop that drops stale work, and adapters that turn completion hooks into the
 * caller's result-dictionary callbacks. Extractors set these hooks, parse replies on the shared
 * queue, then report through onMain. When no extractor can start, the dispatcher calls failure
 * itself and returns null.
 */
#include "sdk/Extractors/DWVideoURLExtractionOperation.h"

#include "fnd/Text.h"
#include "net/Transfer.h"
#include "net/URL.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/Extractors/DWVideoSites.h"
#include "sdk/Extractors/DWVimeoExtractionOperation.h"
#include "sdk/Extractors/DWYouTubeExtractionOperation.h"

fnd::Error DWVideoURLExtractionError(long code, std::string description) {
  return fnd::Error(DWVideoURLExtractionErrorDomain, code, std::move(description));
}

fnd::BackgroundQueue& extraction_operation_processing_queue() {
  // Lives as long as the process: operations in flight may still reach it.
  static auto* queue = new fnd::BackgroundQueue("com.rodidiv.extractionprocessing", 4);
  return *queue;
}

DWVideoURLExtractionOperation::DWVideoURLExtractionOperation(net::URLRequest request)
    : HTTPRequestOperation(std::move(request)) {}

void DWVideoURLExtractionOperation::onMain(fnd::Task task) {
  // The generation is captured at post time and compared when the task runs; e.g. generation 3 at
  // post and 4 at run drops the task, so its callback never runs.
  const auto generation = net::currentGeneration();
  fnd::RunLoop::main().post([generation, task = std::move(task)] {
    if (generation == net::currentGeneration()) task();
  });
}

fnd::Dictionary DWVideoURLExtractionOperation::resultDictionary(const nlohmann::json& responseObject) {
  fnd::Dictionary result;
  // Anything but a JSON object gives an empty dictionary, and members that are not texts are
  // skipped, so a numeric duration would not appear.
  if (!responseObject.is_object()) return result;
  for (const auto& [key, value] : responseObject.items())
    if (value.is_string()) result.set(key, value.get<std::string>());
  return result;
}

net::SuccessCallback DWVideoURLExtractionOperation::hookSuccess(Success success) {
  return [success = std::move(success)](const net::OperationPtr&, const nlohmann::json& responseObject) {
    // Without a success callback the hook does nothing, and the response is not converted.
    if (success) success(resultDictionary(responseObject));
  };
}

net::FailureCallback DWVideoURLExtractionOperation::hookFailure(Failure failure) {
  return [failure = std::move(failure)](const net::OperationPtr&, const fnd::Error& error) {
    if (failure) failure(error);
  };
}

std::shared_ptr<DWVideoURLExtractionOperation> DWVideoURLExtractionOperation::startExtractionOperationWithDWVideo(
    const std::shared_ptr<DWVideo>& video, std::int32_t quality, const std::optional<fnd::Data>&, Success success,
    Failure failure) {
  // A null video reads as an empty type, address and id, which falls through to the
  // invalid-source-type failure.
  const std::string sourceType = video ? video->sourceType().value_or("") : std::string();
  const std::string address = video ? video->url().value_or("") : std::string();
  const std::optional<std::string> remoteID = video ? video->remoteId() : std::nullopt;

  // A remote id wins over the address, and the aggregator page is tried only when the address
  // holds no YouTube id.
  if (fnd::asciiLowercase(sourceType) == "youtube") {
    if (remoteID)
      return DWYouTubeExtractionOperation::startExtractionOperationWithYoutubeID(*remoteID, quality, std::move(success),
                                                                                 std::move(failure));
    if (DWYouTubeExtractionOperation::youtubeIDFromYoutubeURL(address))
      return DWYouTubeExtractionOperation::startExtractionOperationWithYoutubeURL(address, quality, std::move(success),
                                                                                  std::move(failure));
    auto url = net::URL::parse(address);
    const std::string domain = fnd::asciiLowercase(DWMefeediaDomain());
    if (url && !domain.empty() && url->host.size() >= domain.size() &&
        url->host.compare(url->host.size() - domain.size(), domain.size(), domain) == 0)
      return DWYouTubeExtractionOperation::startExtractionOperationWithMefeediaURL(address, quality, std::move(success),
                                                                                   std::move(failure));
    // This failure runs synchronously, before null is returned, and is not posted to the main
    // loop.
    if (failure) failure(DWVideoURLExtractionError(DWVideoURLExtractionErrorInvalidYoutube, kDWInvalidYoutubeURLMessage));
    return nullptr;
  }
  // Matched without regard to case, as the backend path matches it.
  if (fnd::asciiLowercase(sourceType) == "vimeo") {
    if (remoteID)
      return DWVimeoExtractionOperation::startExtractionOperationWithVimeoID(*remoteID, quality, std::move(success),
                                                                             std::move(failure));
    if (failure) failure(DWVideoURLExtractionError(DWVideoURLExtractionErrorInvalidVimeoID, kDWInvalidVimeoIDMessage));
    return nullptr;
  }
  // The message carries the raw type, e.g. "Invalid source Type " followed by "dailymotion"; an
  // empty type leaves the message ending in a space.
  if (failure)
    failure(DWVideoURLExtractionError(DWVideoURLExtractionErrorInvalidSourceType, "Invalid source Type " + sourceType));
  return nullptr;
}
