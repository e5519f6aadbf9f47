#pragma once
// Resolves a playable address for a video on the device, by its source type.
// No extractor is built yet: every request fails (on the main loop) with the
// error "com.rodidiv.videoextraction" code 1, so callers take their fallback.
#include <functional>
#include <memory>
#include <optional>

#include "fnd/Data.h"
#include "fnd/Dictionary.h"
#include "fnd/Error.h"
#include "sdk/DataObjects/DWVideo.h"

inline constexpr const char* kDWVideoURLExtractionOperationVideoURL = "DWVideoURLExtractionOperationVideoURL";
inline constexpr const char* kDWVideoURLExtractionOperationThumbnailURL = "DWVideoURLExtractionOperationThumbnailURL";
inline constexpr const char* kDWVideoURLExtractionOperationDuration = "DWVideoURLExtractionOperationDuration";

class DWVideoURLExtractionOperation {
public:
  // Result keys: the three constants above (texts; the duration a double).
  using Success = std::function<void(const fnd::Dictionary& result)>;
  using Failure = std::function<void(const fnd::Error& error)>;

  static void startExtractionOperationWithDWVideo(const std::shared_ptr<DWVideo>& video, int quality,
                                                  const std::optional<fnd::Data>& htmlData, Success success,
                                                  Failure failure);
};
