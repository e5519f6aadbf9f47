#pragma once
// What tests read of AppRatingPrompt beyond what callers use.
// Application code never includes this header.
#include "ui/AppRatingPrompt.h"

namespace ui {

class AppRatingPromptTestPeer {
public:
  // How many prompts were shown.
  static int promptCount(const AppRatingPrompt& prompt) { return prompt.prompts_; }
};

}  // namespace ui
