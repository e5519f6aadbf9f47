#include "sdk/Common/DWAlertFunctions.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"
#include "ui/AlertView.h"
#include "ui/testing/AlertViewTestPeer.h"

namespace {

class DWAlertFunctionsTest : public testing_support::PlatformTest {};

class RecordingDelegate : public ui::AlertViewDelegate {
public:
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long index) override {
    clicks.push_back(index);
    delegateWhenClicked = alert.delegate();
  }
  std::vector<long> clicks;
  std::shared_ptr<ui::AlertViewDelegate> delegateWhenClicked;
};

TEST_F(DWAlertFunctionsTest, DismissesAfterTheDelayAndTellsTheFormerDelegate) {
  auto delegate = std::make_shared<RecordingDelegate>();
  auto alert = std::make_shared<ui::AlertView>("Saved", "Your profile was saved", delegate);
  alert->show();
  EXPECT_EQ(showAlertAndDismiss(alert, 1.5f), 0);
  alert.reset();  // kept alive by the pending dismissal

  auto shown = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
  advance(1.4);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_TRUE(delegate->clicks.empty());
  advance(0.1);
  EXPECT_FALSE(shown->isVisible());
  EXPECT_EQ(ui::AlertViewTestPeer::dismissedButtonIndex(*shown), 0);
  EXPECT_EQ(delegate->clicks, std::vector<long>{0});
  EXPECT_EQ(delegate->delegateWhenClicked, nullptr);  // cleared before the call
  EXPECT_EQ(shown->delegate(), nullptr);
}

TEST_F(DWAlertFunctionsTest, AlertWithoutDelegateOrButtonsJustGoes) {
  auto alert = ui::AlertView::make("Done", "");
  alert->show();
  showAlertAndDismiss(alert, 0.75f);
  advance(0.75);
  EXPECT_FALSE(alert->isVisible());
  EXPECT_EQ(showAlertAndDismiss(nullptr, 1), 0);
  advance(2);
}

}  // namespace
