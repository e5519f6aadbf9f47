#pragma once
// Resolves a playable address for a video on the device, by its source type.
// The extraction itself is supplied by the player (setExtractor); until one is
// set, every request fails with the error "com.rodidiv.videoextraction" code
// 1, so callers take their fallback. Success and failure always arrive on the
// main loop, whatever thread the extractor answers on.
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
inline constexpr const char* kDWVideoURLExtractionErrorDomain = "com.rodidiv.videoextraction";

class DWVideoURLExtractionOperation {
public:
  // Result keys: the three constants above (texts; the duration a double).
  using Success = std::function<void(const fnd::Dictionary& result)>;
  using Failure = std::function<void(const fnd::Error& error)>;
  // Resolves one video; calls exactly one of the two callbacks, on any thread.
  using Extractor = std::function<void(const std::shared_ptr<DWVideo>& video, int quality,
                                       const std::optional<fnd::Data>& htmlData, Success success, Failure failure)>;

  static void startExtractionOperationWithDWVideo(const std::shared_ptr<DWVideo>& video, int quality,
                                                  const std::optional<fnd::Data>& htmlData, Success success,
                                                  Failure failure);

  // The process-wide extraction (none: every request fails).
  static void setExtractor(Extractor extractor);
};
