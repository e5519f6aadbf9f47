#pragma once
// What tests read of FeedDialog beyond what callers use.
// Application code never includes this header.
#include "facebook/FeedDialog.h"

namespace facebook {

class FeedDialogTestPeer {
public:
  static const nlohmann::json& parameters(const FeedDialog& dialog) { return dialog.parameters_; }
};

}  // namespace facebook
