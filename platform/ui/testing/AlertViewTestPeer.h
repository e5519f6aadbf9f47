#pragma once
// What tests read of AlertView and AlertJournal beyond what callers use.
// Application code never includes this header.
#include "ui/AlertView.h"

namespace ui {

class AlertViewTestPeer {
public:
  // The index the alert was dismissed with (-1 while shown or never shown).
  static long dismissedButtonIndex(const AlertView& view) { return view.dismissedIndex_; }
};

class AlertJournalTestPeer {
public:
  // Every alert shown, oldest first (and every action sheet).
  static const std::vector<std::shared_ptr<AlertView>>& alerts(const AlertJournal& journal) { return journal.alerts_; }
  static std::shared_ptr<AlertView> lastAlert(const AlertJournal& journal) {
    return journal.alerts_.empty() ? nullptr : journal.alerts_.back();
  }
  static const std::vector<std::shared_ptr<ActionSheet>>& actionSheets(const AlertJournal& journal) {
    return journal.sheets_;
  }
  static std::shared_ptr<ActionSheet> lastActionSheet(const AlertJournal& journal) {
    return journal.sheets_.empty() ? nullptr : journal.sheets_.back();
  }
};

}  // namespace ui
