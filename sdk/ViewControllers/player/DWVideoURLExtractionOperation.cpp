/*
 * Runs a video's address extraction through the extractor kept in a shared slot, wrapping both
 * callbacks so each answer is posted to the main run loop; with no extractor set, the request
 * fails at once with code 1.
 */
#include "sdk/ViewControllers/player/DWVideoURLExtractionOperation.h"

#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"

namespace {

struct ExtractorSlot {
  DWVideoURLExtractionOperation::Extractor extractor;
};

std::shared_ptr<ExtractorSlot> slot() { return fnd::shared<ExtractorSlot>(); }

}  // namespace

void DWVideoURLExtractionOperation::setExtractor(Extractor extractor) { slot()->extractor = std::move(extractor); }

void DWVideoURLExtractionOperation::startExtractionOperationWithDWVideo(const std::shared_ptr<DWVideo>& video,
                                                                        int quality,
                                                                        const std::optional<fnd::Data>& htmlData,
                                                                        Success success, Failure failure) {
  // The result is copied into the posted task, so it outlives the extractor's own reference until
  // the main loop runs.
  auto onMain = [success = std::move(success)](const fnd::Dictionary& result) {
    fnd::RunLoop::main().post([success, result] {
      if (success) success(result);
    });
  };
  auto failOnMain = [failure = std::move(failure)](const fnd::Error& error) {
    fnd::RunLoop::main().post([failure, error] {
      if (failure) failure(error);
    });
  };
  // A copy, so a setExtractor during this call leaves the running extraction unchanged.
  auto extractor = slot()->extractor;
  if (!extractor) {
    failOnMain(fnd::Error{kDWVideoURLExtractionErrorDomain, 1, "Video address extraction is not available"});
    return;
  }
  extractor(video, quality, htmlData, onMain, failOnMain);
}
