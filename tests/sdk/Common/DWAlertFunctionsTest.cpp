#include "sdk/Common/DWAlertFunctions.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"
#include "ui/AlertView.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"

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
  // Meanwhile it reads as an alert that goes by itself.
  EXPECT_TRUE(shown->closesByItself());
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
  EXPECT_FALSE(alert->closesByItself());
  showAlertAndDismiss(alert, 0.75f);
  EXPECT_TRUE(alert->closesByItself());
  advance(0.75);
  EXPECT_FALSE(alert->isVisible());
  EXPECT_EQ(showAlertAndDismiss(nullptr, 1), 0);
  advance(2);
}

TEST_F(DWAlertFunctionsTest, ConnectionFailuresAreMarkedWithoutChangingTheError) {
  const fnd::Error plain("com.example", 7, "gone", {{"NSLocalizedDescription", "gone"}});
  EXPECT_FALSE(DWIsConnectionFailure(plain));
  const fnd::Error marked = DWMarkedAsConnectionFailure(plain);
  EXPECT_TRUE(DWIsConnectionFailure(marked));
  EXPECT_EQ(marked.domain, "com.example");
  EXPECT_EQ(marked.code, 7);
  EXPECT_EQ(marked.localizedDescription, "gone");
  EXPECT_EQ(marked.userInfo["NSLocalizedDescription"], "gone");
  // Details that are no dictionary, or a mark that is not true, are no mark.
  EXPECT_TRUE(DWIsConnectionFailure(DWMarkedAsConnectionFailure(fnd::Error("d", 1, "x", "text"))));
  EXPECT_FALSE(DWIsConnectionFailure(fnd::Error("d", 1, "x", {{kDWConnectionFailureKey, "yes"}})));
  EXPECT_FALSE(DWIsConnectionFailure(fnd::Error("d", 1, "x", {{kDWConnectionFailureKey, false}})));
  EXPECT_FALSE(DWIsConnectionFailure(fnd::Error("d", 1, "x", nlohmann::json::array())));
}

// The wrapper shows "Connection Error" once for a marked error, before the
// caller hears it, and nothing for any other error; without a callback of
// its own the caller still gets the alert.
TEST_F(DWAlertFunctionsTest, AlertingConnectionFailuresShowsTheAlertThenPassesTheErrorOn) {
  auto alerts = [] { return ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(); };
  std::vector<std::pair<std::string, std::size_t>> heard;  // description, alerts seen when heard
  auto failure = DWAlertingConnectionFailures(
      [&](const fnd::Error& error) { heard.emplace_back(error.localizedDescription, alerts()); });

  failure(fnd::Error("d", 1, "refused"));
  EXPECT_EQ(alerts(), 0u);
  failure(DWMarkedAsConnectionFailure(fnd::Error("d", 2, "offline")));
  ASSERT_EQ(alerts(), 1u);
  auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
  EXPECT_EQ(alert->title(), "Connection Error");
  EXPECT_EQ(alert->message(), "Please reconnect to the internet to use this application.");
  ASSERT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
  EXPECT_EQ(heard, (std::vector<std::pair<std::string, std::size_t>>{{"refused", 0}, {"offline", 1}}));

  auto silent = DWAlertingConnectionFailures(nullptr);
  ASSERT_TRUE(silent);
  silent(fnd::Error("d", 1, "refused"));
  EXPECT_EQ(alerts(), 1u);
  // While the alert is up, another failure adds none; once it is gone, the
  // next one shows a new alert.
  silent(DWMarkedAsConnectionFailure(fnd::Error("d", 2, "offline")));
  EXPECT_EQ(alerts(), 1u);
  ASSERT_TRUE(ui::testing::tapButton(alert, "OK"));
  silent(DWMarkedAsConnectionFailure(fnd::Error("d", 2, "offline")));
  EXPECT_EQ(alerts(), 2u);
}

// Requests failing together leave one "Connection Error" in sight; a tap on
// it runs what each caller asked to run, in the order they came, once. An
// alert taken away without a tap runs nothing, and the next failure shows a
// new alert.
TEST_F(DWAlertFunctionsTest, OneConnectionErrorInSightTellsEveryCallerOfItsDismissal) {
  auto visible = [] {
    int count = 0;
    for (const auto& a : ui::AlertJournal::shared()->visibleAlerts()) count += a->title() == "Connection Error";
    return count;
  };
  std::vector<std::string> ran;
  DWShowConnectionErrorAlert([&] { ran.push_back("first"); }, "Ok");
  DWAlertingConnectionFailures(nullptr)(DWMarkedAsConnectionFailure(fnd::Error("d", 2, "offline")));
  DWShowConnectionErrorAlert([&] { ran.push_back("second"); });
  EXPECT_EQ(visible(), 1);
  auto alert = ui::AlertJournal::shared()->topAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "Ok");  // the first one's button
  EXPECT_TRUE(ran.empty());
  ASSERT_TRUE(ui::testing::tapButton(alert, "Ok"));
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(visible(), 0);

  // A caller whose dismissal shows the alert again gets a new one.
  ran.clear();
  DWShowConnectionErrorAlert([&] {
    ran.push_back("again");
    DWShowConnectionErrorAlert([&] { ran.push_back("next"); });
  });
  ASSERT_TRUE(ui::testing::tapAlertButton("OK"));
  EXPECT_EQ(ran, std::vector<std::string>{"again"});
  EXPECT_EQ(visible(), 1);

  // Taken away without a tap: nothing runs, and the next failure shows anew.
  ui::AlertJournal::shared()->topAlert()->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(visible(), 0);
  DWShowConnectionErrorAlert([&] { ran.push_back("last"); });
  EXPECT_EQ(visible(), 1);
  ASSERT_TRUE(ui::testing::tapAlertButton("OK"));
  EXPECT_EQ(ran, (std::vector<std::string>{"again", "last"}));
}

}  // namespace
