/*
 * Static functions that each read one field of the given DWVideo. The optional ones return const
 * references into the video, so the video must outlive what they return; featured returns its bool
 * by value.
 */
#pragma once
// What tests read of DWVideo beyond what callers use.
// Application code never includes this header.
#include "sdk/DataObjects/DWVideo.h"

class DWVideoTestPeer {
public:
  static const std::optional<std::string>& embed(const DWVideo& video) { return video.embed_; }
  static const std::optional<std::string>& membed(const DWVideo& video) { return video.membed_; }
  static const std::optional<fnd::Date>& added(const DWVideo& video) { return video.added_; }
  static const std::optional<double>& dislikes(const DWVideo& video) { return video.dislikes_; }
  static const std::optional<std::string>& etc(const DWVideo& video) { return video.etc_; }
  static const std::optional<std::string>& remoteStatus(const DWVideo& video) { return video.remoteStatus_; }
  // A copy of the flag, so a later setFeatured on the video does not change the value already
  // read.
  static bool featured(const DWVideo& video) { return video.featured_; }
  static const std::optional<std::string>& channelImage(const DWVideo& video) { return video.channelImage_; }
  static const std::optional<double>& channelTotalSubscribers(const DWVideo& video) {
    return video.channelTotalSubscribers_;
  }
  static const std::optional<double>& channelTotalViews(const DWVideo& video) { return video.channelTotalViews_; }
};
