/*
 * Tests for alerts and action sheets, driven through the shared alert journal. The journal records
 * each shown alert and keeps it reachable after the caller's own reference is gone. Test helpers
 * tap buttons by index or title on the journal's alerts, and Recorder logs the delegate's click
 * and dismissal calls as strings so their order can be compared in one check. Other cases cover
 * the printed summary used in failure messages, timed self-closing on the platform clock, marks
 * taken on the journal's count of showings, text input styles, and the button order of action
 * sheets.
 */
#include <gtest/gtest.h>

#include "fnd/ProcessState.h"
#include "support/AlertText.h"
#include "support/PlatformTest.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/TextField.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace {

// Adds nothing to PlatformTest; advance(), which moves the clock in the tests below, comes from
// that base.
class AlertViewTest : public testing_support::PlatformTest {};

// Delegate that logs each callback as its name and index, so one vector comparison checks both the
// calls and their order.
struct Recorder : ui::AlertViewDelegate {
  std::vector<std::string> calls;
  void alertViewClickedButtonAtIndex(ui::AlertView&, long i) override { calls.push_back("clicked " + std::to_string(i)); }
  void alertViewWillDismissWithButtonIndex(ui::AlertView&, long i) override {
    calls.push_back("willDismiss " + std::to_string(i));
  }
  void alertViewDidDismissWithButtonIndex(ui::AlertView&, long i) override {
    calls.push_back("didDismiss " + std::to_string(i));
  }
};

TEST_F(AlertViewTest, ButtonsAreTappedFromTheJournal) {
  auto delegate = std::make_shared<Recorder>();
  long handled = -1;
  {
    // The alert's only local reference ends with this scope, so reaching it through the journal
    // below shows that the shown alert outlived it.
    auto alert = std::make_shared<ui::AlertView>("Update", "A new version is out", delegate,
                                                 std::string("Cancel"), std::vector<std::string>{"Update", "Later"});
    alert->setHandler([&](ui::AlertView&, long i) { handled = i; });
    alert->show();
  }  // the journal keeps it alive
  auto& journal = *ui::AlertJournal::shared();
  ASSERT_EQ(journal.visibleAlerts().size(), 1u);
  auto alert = ui::AlertJournalTestPeer::lastAlert(journal);
  // With a cancel title, cancel takes index 0 and the other titles follow from 1, so "Later" is
  // index 2.
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
  EXPECT_EQ(alert->describe(), "Update \u2014 A new version is out [Cancel] [Update] [Later]");
  // Index 7 is past the three buttons, so the tap finds nothing, returns false and leaves the
  // alert up.
  EXPECT_FALSE(ui::testing::tapAlertButton(7));
  EXPECT_TRUE(ui::testing::tapAlertButton("Later"));
  EXPECT_EQ(handled, 2);
  // The delegate hears the click first, then the will and did dismiss calls, all with the tapped
  // index 2.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"clicked 2", "willDismiss 2", "didDismiss 2"}));
  EXPECT_FALSE(alert->isVisible());
  EXPECT_EQ(ui::AlertViewTestPeer::dismissedButtonIndex(*alert), 2);
  EXPECT_TRUE(journal.visibleAlerts().empty());
  // The dismissed alert has left the visible list, so no tap can reach it.
  EXPECT_FALSE(ui::testing::tapAlertButton(0));
}

// A test's failure names the alerts it found, by title and message, the
// dismissed ones marked.
TEST_F(AlertViewTest, FailuresNameTheAlertsShown) {
  // With nothing shown, both the summary and the printed top alert read "no alert".
  EXPECT_EQ(testing_support::alertsShown(), "no alert");
  EXPECT_EQ(::testing::PrintToString(ui::AlertJournal::shared()->topAlert()), "no alert");
  auto first = ui::AlertView::make("Connection Error", "Please reconnect.", std::string("OK"));
  first->show();
  // Dismissed without animation, the first alert stays in the journal's record and is listed with
  // "(dismissed)", but it is no longer the top alert.
  first->dismissWithClickedButtonIndex(0, false);
  ui::AlertView::make("Tweet", "Tweet Successful", std::string("OK"))->show();
  EXPECT_EQ(::testing::PrintToString(ui::AlertJournal::shared()->topAlert()), "alert \"Tweet / Tweet Successful\"");
  EXPECT_EQ(testing_support::alertsShown(),
            "alert \"Connection Error / Please reconnect.\" (dismissed); alert \"Tweet / Tweet Successful\"");
}

TEST_F(AlertViewTest, ButtonlessAlertDismissedByCodeGetsNoClick) {
  auto delegate = std::make_shared<Recorder>();
  auto alert = std::make_shared<ui::AlertView>("Signed Out", "You have been successfully signed out", delegate);
  alert->show();
  // Made with no cancel title and no other titles, the alert has no buttons, cancel index -1, and
  // nothing for tapButton to hit.
  EXPECT_EQ(alert->numberOfButtons(), 0);
  EXPECT_EQ(alert->cancelButtonIndex(), -1);
  EXPECT_FALSE(ui::testing::tapButton(alert, 0));
  // Dismissing by code sends only the will and did dismiss pair, with the given index; no button
  // was pressed, so no click is reported.
  alert->dismissWithClickedButtonIndex(0, true);
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willDismiss 0", "didDismiss 0"}));
  EXPECT_TRUE(ui::AlertJournal::shared()->visibleAlerts().empty());
  // Resetting the process state empties the journal's whole record, not only the visible list.
  fnd::resetProcessState();
  EXPECT_TRUE(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).empty());
}

// An alert that closes by itself reads so from the moment it is marked,
// and goes at its time: dismissed with index 0, or as its own closing says.
TEST_F(AlertViewTest, AnAlertThatClosesByItselfReadsSoAndGoesAtItsTime) {
  auto delegate = std::make_shared<Recorder>();
  auto plain = std::make_shared<ui::AlertView>("Logged In", "You have logged in with Instagram", delegate);
  plain->show();
  EXPECT_FALSE(plain->closesByItself());
  // Marking alone makes closesByItself true, before any time passes.
  plain->closeByItselfAfter(1);
  EXPECT_TRUE(plain->closesByItself());
  std::vector<std::string> closed;
  auto own = ui::AlertView::make("Signed Out", "You have been successfully signed out");
  own->show();
  // Given its own closing, the alert runs it at 1.5 s in place of the default dismissal with index
  // 0; this closing dismisses with -1.
  own->closeByItselfAfter(1.5, [&](ui::AlertView& alert) {
    closed.push_back(alert.title());
    alert.dismissWithClickedButtonIndex(-1, true);
  });
  // At 0.99 s the one-second alert is still up and its delegate has heard nothing; the next 0.01
  // reaches its time exactly.
  advance(0.99);
  EXPECT_TRUE(plain->isVisible());
  EXPECT_TRUE(delegate->calls.empty());
  advance(0.01);
  EXPECT_FALSE(plain->isVisible());
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willDismiss 0", "didDismiss 0"}));
  EXPECT_TRUE(own->isVisible());
  // Half a second more makes 1.5 s, the own alert's delay, so its closing runs once.
  advance(0.5);
  EXPECT_FALSE(own->isVisible());
  EXPECT_EQ(ui::AlertViewTestPeer::dismissedButtonIndex(*own), -1);
  EXPECT_EQ(closed, std::vector<std::string>{"Signed Out"});
  // It still reads as closing by itself after it has gone.
  EXPECT_TRUE(own->closesByItself());
}

// A reader takes a mark of the showings and later finds the alerts shown
// since, in the order of their last showing, each once.
TEST_F(AlertViewTest, TheJournalTellsTheAlertsShownSinceAMark) {
  auto& journal = *ui::AlertJournal::shared();
  auto before = ui::AlertView::make("Before", "");
  before->show();
  // The mark is the journal's count of showings so far; "Before" was shown ahead of it, so it is
  // not listed until it is shown again.
  const auto mark = journal.alertShowings();
  EXPECT_TRUE(journal.alertsShownSince(mark).empty());
  auto first = ui::AlertView::make("First", "");
  auto second = ui::AlertView::make("Second", "");
  first->show();
  second->show();
  first->dismissWithClickedButtonIndex(0, false);
  // Dismissing an alert does not drop it from the list, and the order follows last showings, so
  // showing "First" again moves it after "Second".
  EXPECT_EQ(journal.alertsShownSince(mark), (std::vector<std::shared_ptr<ui::AlertView>>{first, second}));
  first->show();
  EXPECT_EQ(journal.alertsShownSince(mark), (std::vector<std::shared_ptr<ui::AlertView>>{second, first}));
  before->dismissWithClickedButtonIndex(0, false);
  before->show();
  EXPECT_EQ(journal.alertsShownSince(mark), (std::vector<std::shared_ptr<ui::AlertView>>{second, first, before}));
  // A mark taken now finds nothing.
  EXPECT_EQ(journal.alertsShownSince(journal.alertShowings()).size(), 0u);
}

TEST_F(AlertViewTest, TextInputStyles) {
  auto alert = ui::AlertView::make("Log in", "");
  // The login-and-password style makes two text fields, 0 plain and 1 secure; index 2 is out of
  // range and gives null.
  alert->setAlertViewStyle(ui::AlertViewStyle::LoginAndPasswordInput);
  ASSERT_NE(alert->textFieldAtIndex(1), nullptr);
  EXPECT_FALSE(alert->textFieldAtIndex(0)->isSecureTextEntry());
  EXPECT_TRUE(alert->textFieldAtIndex(1)->isSecureTextEntry());
  EXPECT_EQ(alert->textFieldAtIndex(2), nullptr);
}

TEST_F(AlertViewTest, ActionSheetOrderAndTaps) {
  struct SheetDelegate : ui::ActionSheetDelegate {
    long clicked = -1;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet&, long i) override { clicked = i; }
  };
  auto d = std::make_shared<SheetDelegate>();
  // Indices follow the described order, destructive first, other titles next and cancel last, so
  // "Message" is index 2.
  auto sheet = std::make_shared<ui::ActionSheet>("Share", d, std::string("Cancel"), std::string("Delete"),
                                                 std::vector<std::string>{"Mail", "Message"});
  EXPECT_EQ(sheet->describe(), "Share [Delete (destructive)] [Mail] [Message] [Cancel (cancel)]");
  // Shown in no view, the sheet still becomes the journal's top action sheet, and the tap removes
  // it from there.
  sheet->showInView(nullptr);
  EXPECT_EQ(ui::AlertJournal::shared()->topActionSheet(), sheet);
  EXPECT_TRUE(ui::testing::tapButton(sheet, "Message"));
  EXPECT_EQ(d->clicked, 2);
  EXPECT_EQ(ui::AlertJournal::shared()->topActionSheet(), nullptr);
}

}  // namespace
