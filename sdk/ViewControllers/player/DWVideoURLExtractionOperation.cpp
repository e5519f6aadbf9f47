#include "sdk/ViewControllers/player/DWVideoURLExtractionOperation.h"

#include "fnd/RunLoop.h"

void DWVideoURLExtractionOperation::startExtractionOperationWithDWVideo(const std::shared_ptr<DWVideo>& /*video*/,
                                                                        int /*quality*/,
                                                                        const std::optional<fnd::Data>& /*html*/,
                                                                        Success /*success*/, Failure failure) {
  fnd::RunLoop::main().post([failure = std::move(failure)] {
    if (failure) failure(fnd::Error{"com.rodidiv.videoextraction", 1, "Video address extraction is not available"});
  });
}
