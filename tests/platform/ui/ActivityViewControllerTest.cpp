// The share sheet: the entries a device offers, picking one by tapping what
// the readable screen shows, the mail composer, the application's own
// activities (with and without a screen of their own), a single end; and
// where a popover goes.
#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "social/ComposeViewController.h"
#include "social/testing/ComposeViewControllerTestPeer.h"
#include "support/PlatformTest.h"
#include "ui/ActivityViewController.h"
#include "ui/PopoverController.h"
#include "ui/ReadableScreen.h"
#include "ui/Window.h"
#include "ui/testing/MailComposeViewControllerTestPeer.h"
#include "ui/testing/PopoverControllerTestPeer.h"
#include "ui/testing/Synthetic.h"

namespace {

// One call of the completion handler: the activity type and whether it completed.
struct Ended {
  std::string type;
  bool completed = false;
};

// An application-defined activity that accepts only when told to and only when the items contain
// text; it records the prepared text, optionally supplies its own screen, and counts how often it
// is performed.
class TestActivity : public ui::Activity {
public:
  TestActivity(std::string type, bool accepts, bool withScreen)
      : type_(std::move(type)), accepts_(accepts), withScreen_(withScreen) {}
  std::string activityType() const override { return type_; }
  // The title is "Own " followed by the type, which is the button text tapReadable looks for, for
  // example "Own plain".
  std::string activityTitle() const override { return "Own " + type_; }
  bool canPerformWithActivityItems(const std::vector<ui::ActivityItem>& items) override {
    return accepts_ && !textItems(items).empty();
  }
  void prepareWithActivityItems(const std::vector<ui::ActivityItem>& items) override { prepared = textItems(items); }
  // Returns null when the activity has no screen; the tests show the sheet then calls
  // performActivity, and does not call it when a screen is supplied.
  std::shared_ptr<ui::ViewController> activityViewController() override {
    if (withScreen_) screen = ui::make<ui::ViewController>();
    return screen;
  }
  void performActivity() override { ++performed; }

  std::vector<std::string> prepared;
  std::shared_ptr<ui::ViewController> screen;
  int performed = 0;

private:
  std::string type_;
  bool accepts_, withScreen_;
};

class ActivityViewControllerTest : public testing_support::PlatformTest {
protected:
  // The window with its root controller must be key and visible before sheets are presented from
  // root and the readable screen can be read.
  void SetUp() override {
    PlatformTest::SetUp();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  std::shared_ptr<ui::ActivityViewController> sheet(std::vector<ui::ActivityItem> items,
                                                    std::vector<std::shared_ptr<ui::Activity>> own = {}) {
    auto s = ui::make<ui::ActivityViewController>(std::move(items), std::move(own));
    // Each end is appended, so the size of ends counts how many times the sheet ended.
    s->setCompletionHandler([this](const std::string& type, bool completed) { ends.push_back({type, completed}); });
    return s;
  }
  void show(const std::shared_ptr<ui::ActivityViewController>& s) {
    // Presents without animation, then lets the transition finish so the sheet's buttons can be
    // read.
    root->presentViewController(s, false);
    settleScreens();
  }
  static std::vector<std::string> types(const std::vector<ui::ActivityViewController::Entry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.type);
    return out;
  }
  // Lets every transition end.
  void settleScreens() { advance(1); }
  // Taps the button the readable screen shows with this text.
  bool tapReadable(const std::string& text) {
    // Layout comes first so the frames read are current; the first Button with exactly this text
    // is tapped at its centre, and false means no such button, which the callers assert against.
    window->layoutIfNeeded();
    const auto reading = ui::readScreen(window);
    for (const auto& item : reading.items)
      if (item.kind == ui::ScreenItem::Kind::Button && item.text == text) {
        ui::testing::tap(window, {item.frame.midX(), item.frame.midY()});
        settleScreens();
        return true;
      }
    return false;
  }

  std::vector<Ended> ends;
  std::shared_ptr<ui::ViewController> root = ui::make<ui::ViewController>();
  std::shared_ptr<ui::Window> window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
};

TEST_F(ActivityViewControllerTest, TheEntriesFollowTheDeviceItsAccountsAndTheExclusions) {
  using ui::kActivityTypeCopyToPasteboard;
  using ui::kActivityTypeMail;
  using ui::kActivityTypeMessage;
  using ui::kActivityTypePostToFacebook;
  using ui::kActivityTypePostToTwitter;
  struct Row {
    const char* name;
    bool pad, mail, twitter, facebook;
    std::vector<std::string> excluded;
    std::vector<std::string> expected;
  };
  // The expected order is Message (phone only), Mail, Twitter, Facebook, Copy, then own activities
  // in the order given; "refuses" never appears because it declines the items, and exclusions also
  // remove own activity types.
  const std::vector<Row> rows = {
      {"phone, no accounts", false, false, false, false, {}, {kActivityTypeMessage, kActivityTypeCopyToPasteboard, "own"}},
      {"phone, mail", false, true, false, false, {}, {kActivityTypeMessage, kActivityTypeMail, kActivityTypeCopyToPasteboard, "own"}},
      {"pad, every account", true, true, true, true, {},
       {kActivityTypeMail, kActivityTypePostToTwitter, kActivityTypePostToFacebook, kActivityTypeCopyToPasteboard, "own"}},
      {"twitter excluded", false, false, true, false, {kActivityTypePostToTwitter, "own"},
       {kActivityTypeMessage, kActivityTypeCopyToPasteboard}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The device and account settings are global, so each row sets all of them again.
    fnd::Device::setCurrent(row.pad ? fnd::DeviceProfile::pad() : fnd::DeviceProfile::phone());
    ui::MailComposeViewController::setCanSendMail(row.mail);
    social::ComposeViewController::setServiceAvailable(social::ComposeService::Twitter, row.twitter);
    social::ComposeViewController::setServiceAvailable(social::ComposeService::Facebook, row.facebook);
    auto s = sheet({std::string("look")}, {std::make_shared<TestActivity>("own", true, false),
                                           std::make_shared<TestActivity>("refuses", false, false)});
    s->setExcludedActivityTypes(row.excluded);
    EXPECT_EQ(types(s->offeredActivities()), row.expected);
  }
  // A picture alone is no text to send or copy.
  fnd::Device::setCurrent(fnd::DeviceProfile::phone());
  ui::MailComposeViewController::setCanSendMail(true);
  social::ComposeViewController::setServiceAvailable(social::ComposeService::Twitter, false);
  social::ComposeViewController::setServiceAvailable(social::ComposeService::Facebook, false);
  // Even with mail available, an image alone offers nothing, not even Copy.
  EXPECT_TRUE(sheet({std::make_shared<gfx::Image>()})->offeredActivities().empty());
}

TEST_F(ActivityViewControllerTest, ATapOnAReadableEntryPicksItAndTheSheetEndsOnce) {
  auto s = sheet({std::string("Watch this"), *net::URL::parse("https://example.com/v/1")});
  show(s);
  const std::string screen = ui::readableScreen(window);
  EXPECT_NE(screen.find("[Copy]"), std::string::npos) << screen;
  EXPECT_NE(screen.find("[Cancel]"), std::string::npos) << screen;
  ASSERT_TRUE(tapReadable("Copy"));
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].type, ui::kActivityTypeCopyToPasteboard);
  EXPECT_TRUE(ends[0].completed);
  // Copy joins the string and the URL with a newline.
  EXPECT_EQ(ui::generalPasteboardString(), "Watch this\nhttps://example.com/v/1");
  EXPECT_FALSE(root->presentedViewController());
  // After the end, choosing another entry fails and cancel does not call the handler again: the
  // sheet ends only once.
  EXPECT_FALSE(s->chooseActivity(ui::kActivityTypeMessage));
  s->cancel();
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(ActivityViewControllerTest, CancelEndsWithNoActivity) {
  auto s = sheet({std::string("x")});
  show(s);
  ASSERT_TRUE(tapReadable("Cancel"));
  ASSERT_EQ(ends.size(), 1u);
  // Cancel reports an empty type and completed as false.
  EXPECT_EQ(ends[0].type, "");
  EXPECT_FALSE(ends[0].completed);
  EXPECT_FALSE(root->presentedViewController());
}

TEST_F(ActivityViewControllerTest, MailOpensTheComposerAndItsEndIsTheSheets) {
  // The composer is presented over the sheet, and the sheet ends only when the composer does: Send
  // reports completed and Cancel does not; either way both go away.
  for (const std::string button : {"Send", "Cancel"}) {
    SCOPED_TRACE(button);
    ends.clear();
    auto s = sheet({std::string("Watch this"), *net::URL::parse("https://example.com/v/1")});
    show(s);
    ASSERT_TRUE(s->chooseActivity(ui::kActivityTypeMail));
    settleScreens();
    auto mail = std::dynamic_pointer_cast<ui::MailComposeViewController>(s->presentedViewController());
    ASSERT_TRUE(mail);
    // The mail body is the same newline-joined text that Copy puts on the pasteboard.
    EXPECT_EQ(ui::MailComposeViewControllerTestPeer::messageBody(*mail), "Watch this\nhttps://example.com/v/1");
    EXPECT_TRUE(ends.empty());
    ASSERT_TRUE(tapReadable(button));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].type, ui::kActivityTypeMail);
    EXPECT_EQ(ends[0].completed, button == "Send");
    EXPECT_FALSE(root->presentedViewController());
  }
}

TEST_F(ActivityViewControllerTest, AnOwnActivityActsAfterTheSheetWentOrShowsItsScreenInside) {
  auto plain = std::make_shared<TestActivity>("plain", true, false);
  auto s = sheet({std::string("text")}, {plain});
  show(s);
  // An activity without a screen is performed only once the sheet has gone, and the sheet ends
  // only when the activity calls activityDidFinish.
  ASSERT_TRUE(tapReadable("Own plain"));
  EXPECT_EQ(plain->prepared, std::vector<std::string>{"text"});
  EXPECT_EQ(plain->performed, 1);
  EXPECT_FALSE(root->presentedViewController());
  EXPECT_TRUE(ends.empty());
  plain->activityDidFinish(true);
  // The second activityDidFinish is ignored, so ends holds a single entry.
  plain->activityDidFinish(true);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].type, "plain");
  EXPECT_TRUE(ends[0].completed);

  ends.clear();
  auto withScreen = std::make_shared<TestActivity>("screen", true, true);
  auto s2 = sheet({std::string("text")}, {withScreen});
  show(s2);
  ASSERT_TRUE(s2->chooseActivity("screen"));
  settleScreens();
  // An activity with a screen has that screen presented from the sheet and is not performed;
  // finishing with false reports not completed and removes both screens.
  EXPECT_EQ(s2->presentedViewController(), withScreen->screen);
  EXPECT_EQ(withScreen->performed, 0);
  withScreen->activityDidFinish(false);
  settleScreens();
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_FALSE(ends[0].completed);
  EXPECT_FALSE(root->presentedViewController());
}

// The entry's screen goes away by itself (a login given up) before the
// entry has ended: the sheet is the user's again, every entry answers, and
// the screen an entry shows after that is the sheet's as before.
TEST_F(ActivityViewControllerTest, AnEntrysScreenGoneWithoutAnEndGivesTheSheetBack) {
  // Mail must be available so that its entry is there to tap after the login screen goes away.
  ui::MailComposeViewController::setCanSendMail(true);
  // Runs once with an immediate dismissal and once with an animated one.
  for (const bool animated : {false, true}) {
    SCOPED_TRACE(animated);
    ends.clear();
    auto login = std::make_shared<TestActivity>("login", true, true);
    auto s = sheet({std::string("text")}, {login});
    show(s);
    ASSERT_TRUE(tapReadable("Own login"));
    ASSERT_EQ(s->presentedViewController(), login->screen);
    // While an entry's screen is up, choosing another entry fails.
    EXPECT_FALSE(s->chooseActivity(ui::kActivityTypeCopyToPasteboard)) << "one entry at a time";
    login->screen->dismissViewControllerAnimated(animated);
    settleScreens();
    EXPECT_FALSE(s->presentedViewController());
    EXPECT_EQ(root->presentedViewController(), s) << "the sheet is still up";
    EXPECT_TRUE(ends.empty());
    // The chosen type goes back to empty, which lets another entry be chosen.
    EXPECT_EQ(s->chosenActivityType(), "");
    const std::string screen = ui::readableScreen(window);
    EXPECT_NE(screen.find("[Mail]"), std::string::npos) << screen;

    // Mail answers, and its end is the sheet's.
    ASSERT_TRUE(tapReadable("Mail"));
    auto mail = std::dynamic_pointer_cast<ui::MailComposeViewController>(s->presentedViewController());
    ASSERT_TRUE(mail);
    ASSERT_TRUE(tapReadable("Send"));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].type, ui::kActivityTypeMail);
    EXPECT_TRUE(ends[0].completed);
    EXPECT_FALSE(root->presentedViewController());
  }
}

TEST_F(ActivityViewControllerTest, TheSystemTwitterSheetPostsTheTextAndTheAddress) {
  social::ComposeViewController::setServiceAvailable(social::ComposeService::Twitter, true);
  auto s = sheet({*net::URL::parse("https://example.com/v/2")});
  show(s);
  ASSERT_TRUE(s->chooseActivity(ui::kActivityTypePostToTwitter));
  settleScreens();
  auto compose = std::dynamic_pointer_cast<social::ComposeViewController>(s->presentedViewController());
  ASSERT_TRUE(compose);
  EXPECT_EQ(social::ComposeViewControllerTestPeer::urls(*compose), std::vector<std::string>{"https://example.com/v/2"});
  compose->finish(social::ComposeResult::Done);
  settleScreens();
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].type, ui::kActivityTypePostToTwitter);
  EXPECT_TRUE(ends[0].completed);
  EXPECT_FALSE(root->presentedViewController());
}

TEST_F(ActivityViewControllerTest, APopoverSitsBelowItsAnchorElseAboveAndStaysInTheWindow) {
  const gfx::Rect bounds(0, 0, 768, 1024);
  // Below the anchor: y = 20 + 40 + 8 = 68; centred on x 720 the panel would span 560 to 880, past
  // 768, so it is moved left to 768 - 320 = 448.
  EXPECT_EQ(ui::PopoverController::panelFrame({700, 20, 40, 40}, {320, 200}, bounds), gfx::Rect(448, 68, 320, 200));
  // Below would end at 998 + 200, past 1024, so it goes above: 950 - 8 - 200 = 742; centred on x
  // 120 it would start at -40, so x is held at 0.
  EXPECT_EQ(ui::PopoverController::panelFrame({100, 950, 40, 40}, {320, 200}, bounds), gfx::Rect(0, 742, 320, 200));
  // A 2000-high panel cannot fit above or below, so it is clamped to the window: y 0, height 1024.
  EXPECT_EQ(ui::PopoverController::panelFrame({0, 500, 10, 10}, {320, 2000}, bounds), gfx::Rect(0, 0, 320, 1024));

  auto anchor = ui::make<ui::View>(gfx::Rect(100, 50, 40, 40));
  root->view()->addSubview(anchor);
  auto s = sheet({std::string("x")});
  ui::PopoverController popover(s);
  popover.setPopoverContentSize(s->preferredContentSize());
  // The rect is given in the anchor's own bounds; the peer below shows it kept as (100, 50, 40,
  // 40), the anchor's place in the root view.
  popover.presentPopoverFromRect(anchor->bounds(), anchor, ui::PopoverArrowDirection::Any, false);
  settleScreens();
  EXPECT_TRUE(popover.isPopoverVisible());
  EXPECT_EQ(ui::PopoverControllerTestPeer::anchorRect(popover), gfx::Rect(100, 50, 40, 40));
  // The sheet's view takes the preferred size that was also given to the popover as its content
  // size.
  EXPECT_EQ(s->view()->frame().size, s->preferredContentSize());
  popover.dismissPopoverAnimated(false);
  EXPECT_FALSE(popover.isPopoverVisible());
  // Dismissing the popover does not end the sheet: the completion handler is not called.
  EXPECT_TRUE(ends.empty());
}

}  // namespace
