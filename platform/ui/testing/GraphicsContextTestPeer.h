#pragma once
// What tests read of RecordingGraphicsContext beyond what callers use.
// Application code never includes this header.
#include "ui/GraphicsContext.h"

namespace ui {

class RecordingGraphicsContextTestPeer {
public:
  static const std::vector<DrawCommand>& commands(const RecordingGraphicsContext& context) { return context.commands_; }
};

}  // namespace ui
