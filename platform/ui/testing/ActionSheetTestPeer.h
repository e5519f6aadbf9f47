#pragma once
// What tests read of ActionSheet beyond what callers use.
// Application code never includes this header.
#include "ui/ActionSheet.h"

namespace ui {

class ActionSheetTestPeer {
public:
  static long destructiveButtonIndex(const ActionSheet& sheet) { return sheet.destructiveIndex_; }
  static std::shared_ptr<View> shownInView(const ActionSheet& sheet) { return sheet.shownIn_.lock(); }
  static long dismissedButtonIndex(const ActionSheet& sheet) { return sheet.dismissedIndex_; }
};

}  // namespace ui
