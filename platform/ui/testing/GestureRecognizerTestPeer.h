#pragma once
// What tests read of PanGestureRecognizer beyond what callers use.
// Application code never includes this header.
#include "ui/GestureRecognizer.h"

namespace ui {

class PanGestureRecognizerTestPeer {
public:
  static std::size_t maximumNumberOfTouches(const PanGestureRecognizer& recognizer) {
    return recognizer.maximumTouches_;
  }
};

}  // namespace ui
