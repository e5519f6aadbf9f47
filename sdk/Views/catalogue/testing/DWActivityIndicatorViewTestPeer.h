#pragma once
// What tests read of DWActivityIndicatorView beyond what callers use.
// Application code never includes this header.
#include "sdk/Views/catalogue/DWActivityIndicatorView.h"

class DWActivityIndicatorViewTestPeer {
public:
  // The emitter layer when it exists (never creates it).
  static const std::shared_ptr<ui::EmitterLayer>& existingEmitterLayer(const DWActivityIndicatorView& view) {
    return view.emitterLayer_;
  }
};
