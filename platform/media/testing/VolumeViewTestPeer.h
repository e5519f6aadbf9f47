#pragma once
// What tests read of VolumeView beyond what callers use.
// Application code never includes this header.
#include "media/VolumeView.h"

namespace media {

class VolumeViewTestPeer {
public:
  static const std::shared_ptr<ui::Button>& routeButton(const VolumeView& view) { return view.routeButton_; }
  static int routePickerRequests(const VolumeView& view) { return view.routePickerRequests_; }
};

}  // namespace media
