/*
 * Tests the shared rating prompt. It shows an alert named after the bundle's display name, and
 * each button answer is reported as one of two notifications, or as none. The fixture subscribes
 * to both notifications before each test and collects their names in heard. The application test
 * peer's list of opened URLs shows whether the review page was opened.
 */
#include "ui/AppRatingPrompt.h"

#include <gtest/gtest.h>

#include "fnd/Bundle.h"
#include "fnd/NotificationCenter.h"
#include "support/PlatformTest.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/testing/AppRatingPromptTestPeer.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace {

class AppRatingPromptTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Each posted notification of either name lands in heard, in the order it was posted.
    for (const char* name : {ui::kAppRatingPromptDidDeclineNotification, ui::kAppRatingPromptDidOptToRateNotification})
      fnd::NotificationCenter::defaultCenter().addObserver(this, name,
                                                           [this](const fnd::Notification& n) { heard.push_back(n.name); });
  }
  std::vector<std::string> heard;
};

TEST_F(AppRatingPromptTest, AnswersAreReportedByTwoNotifications) {
  fnd::Bundle::main()->setInfoValue("CFBundleDisplayName", "Tidewater TV");
  fnd::Bundle::main()->setInfoValue("DWAppStoreReviewURL", "https://store.invalid/app/42/review");
  struct Row {
    const char* button;
    std::vector<std::string> heard;
    bool opensStore;
  };
  // Each row taps one button: decline and rate each post their own notification, only rate opens
  // the review address, and later posts nothing.
  const Row rows[] = {
      {ui::AppRatingPrompt::kDeclineButton, {ui::kAppRatingPromptDidDeclineNotification}, false},
      {ui::AppRatingPrompt::kRateButton, {ui::kAppRatingPromptDidOptToRateNotification}, true},
      {ui::AppRatingPrompt::kLaterButton, {}, false},
  };
  auto prompt = ui::AppRatingPrompt::shared();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.button);
    heard.clear();
    // Counted before each tap, because earlier rows add to the same list.
    const auto opened = ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).size();
    prompt->promptForRating();
    auto alert = prompt->visiblePrompt();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Rate Tidewater TV");
    EXPECT_NE(alert->message().find("If you enjoy using Tidewater TV"), std::string::npos);
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "No, Thanks");
    EXPECT_NE(alert->describe().find("[Rate]"), std::string::npos) << "the dump shows the choice to rate";
    ASSERT_TRUE(ui::testing::tapAlertButton(r.button));
    EXPECT_EQ(heard, r.heard);
    EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).size(), opened + (r.opensStore ? 1 : 0));
    EXPECT_FALSE(prompt->visiblePrompt());
  }
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).back(), "https://store.invalid/app/42/review");
  // Three rows, each showing one prompt, give a count of 3.
  EXPECT_EQ(ui::AppRatingPromptTestPeer::promptCount(*prompt), 3);
}

TEST_F(AppRatingPromptTest, OnePromptAtATimeAndPlainTextsWithoutAName) {
  auto prompt = ui::AppRatingPrompt::shared();
  prompt->promptForRating();
  // A second call while the first prompt is still up shows nothing new and is not counted.
  prompt->promptForRating();
  EXPECT_EQ(ui::AppRatingPromptTestPeer::promptCount(*prompt), 1);
  EXPECT_EQ(ui::AlertJournal::shared()->visibleAlerts().size(), 1u);
  // This test sets no display name, and the title reads without one.
  EXPECT_EQ(prompt->visiblePrompt()->title(), "Rate this app");
  // Without a review address, rating opens nothing but is still reported.
  ui::testing::tapAlertButton(ui::AppRatingPrompt::kRateButton);
  EXPECT_TRUE(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty());
  EXPECT_EQ(heard, std::vector<std::string>{ui::kAppRatingPromptDidOptToRateNotification});
}

}  // namespace
