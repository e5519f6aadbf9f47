// The player's share sheet and like control: what the sheet offers with and
// without the device's Twitter account, the pause and resume rules, the
// analytics share names, the end of the application's Twitter flow, the
// observer of that end registered once; likes sent once while a request
// runs, a signed-out like asking to log in and routing back.
#include <gtest/gtest.h>

#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/ViewControllers/player/PlayerTestSupport.h"
#include "sdk/ViewControllers/social/DWTwiterShareActivity.h"
#include "social/ComposeViewController.h"
#include "ui/AlertView.h"
#include "ui/testing/ActivityViewControllerTestPeer.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"
#include "ui/testing/PopoverControllerTestPeer.h"

namespace player_test {
namespace {

using media::MoviePlaybackState;

// The like control posts to the add path when the video is not yet liked and to the remove path
// when it is; both answer SUCCESS by default.
constexpr const char* kAddPath = "/dwbbuilder/client/user/addContent";
constexpr const char* kRemovePath = "/dwbbuilder/client/user/removeContent";
const nlohmann::json kOK = {{"status", "SUCCESS"}};

class DWVideoViewControllerSharingTest : public PlayerTest {
protected:
  void SetUp() override {
    PlayerTest::SetUp();
    server.setJSONReply(kAddPath, kOK);
    server.setJSONReply(kRemovePath, kOK);
    // Each reported share arrives at this analytics path with a share_to parameter, which
    // sharesLogged reads.
    server.setReply(analytics("share"), Reply::text("OK"));
    // A valid analytics session, so that shares are reported.
    DWAnalyticsManager::sharedManager()->startSession({});
    // Lets the mail entry appear on the sheet and open a compose screen.
    ui::MailComposeViewController::setCanSendMail(true);
  }
  // Any non-empty login key counts as signed in for the like tests; without one, a like asks the
  // user to log in.
  static void signIn() { DWUserManager::sharedManager()->setLoginKey("a-login-key"); }
  // Gives the video a share address, which the sheet shares either as an address or as text,
  // depending on the Twitter account.
  std::shared_ptr<DWVideo> sharedVideo(const std::string& id = "7") {
    auto v = storedVideo(id);
    v->setShareURL("https://example.com/watch/" + id);
    return v;
  }
  // A stored video, playing.
  std::shared_ptr<DWVideoViewController> playing(std::shared_ptr<DWVideo> video = nullptr) {
    auto p = open(video ? video : sharedVideo());
    idle();
    EXPECT_EQ(state(p), MoviePlaybackState::Playing);
    return p;
  }
  // Opens the sheet and lets it come up.
  std::shared_ptr<ui::ActivityViewController> share(const std::shared_ptr<DWVideoViewController>& p) {
    // Taps the share control and advances one second so the presentation finishes, then returns
    // the sheet the player keeps, or null if none came up.
    p->controlShare()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    advance(1);
    return p->activityView();
  }
  // Waits for pending requests, then lists the share_to values in the order they arrived; an empty
  // list means no share was reported.
  std::vector<std::string> sharesLogged() {
    EXPECT_TRUE(settle());
    std::vector<std::string> out;
    for (const auto& r : server.requestsForPath(analytics("share"))) out.push_back(r.param("share_to"));
    return out;
  }
  static std::vector<std::string> offered(const std::shared_ptr<ui::ActivityViewController>& sheet) {
    std::vector<std::string> out;
    for (const auto& e : sheet->offeredActivities()) out.push_back(e.type);
    return out;
  }
  static bool has(const std::vector<std::string>& v, const std::string& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
  }
  // Ends the sheet the way a person would: "cancel", "mail", "mail-cancel",
  // "copy", "facebook" or "system-twitter" (those two post from their sheets).
  void end(const std::shared_ptr<ui::ActivityViewController>& sheet, const std::string& how) {
    // Each branch ends by advancing a second so the sheet's dismissal and the player's resume run
    // before the caller checks them. Mail and the two posting services present a compose screen
    // over the sheet, which is then finished as sent, cancelled or done.
    if (how == "cancel") {
      sheet->cancel();
    } else if (how == "copy") {
      ASSERT_TRUE(sheet->chooseActivity(ui::kActivityTypeCopyToPasteboard));
    } else if (how == "mail" || how == "mail-cancel") {
      ASSERT_TRUE(sheet->chooseActivity(ui::kActivityTypeMail));
      advance(1);
      auto mail = std::dynamic_pointer_cast<ui::MailComposeViewController>(sheet->presentedViewController());
      ASSERT_TRUE(mail);
      mail->finish(how == "mail" ? ui::MailComposeResult::Sent : ui::MailComposeResult::Cancelled);
    } else {
      ASSERT_TRUE(sheet->chooseActivity(how == "facebook" ? ui::kActivityTypePostToFacebook
                                                          : ui::kActivityTypePostToTwitter));
      advance(1);
      auto compose = std::dynamic_pointer_cast<social::ComposeViewController>(sheet->presentedViewController());
      ASSERT_TRUE(compose);
      compose->finish(social::ComposeResult::Done);
    }
    advance(1);
  }
};

TEST_F(DWVideoViewControllerSharingTest, ShareNamesByTheActivityThatCompleted) {
  struct Row {
    std::string type;
    std::optional<std::string> name;
  };
  const std::vector<Row> rows = {
      {ui::kActivityTypeMail, "EMAIL"},
      {DWTwiterShareActivity::kActivityType, "TWITTER"},
      {ui::kActivityTypePostToFacebook, "FACEBOOK"},
      {ui::kActivityTypePostToTwitter, std::nullopt},
      {ui::kActivityTypeMessage, std::nullopt},
      {ui::kActivityTypeCopyToPasteboard, std::nullopt},
      {"", std::nullopt},
  };
  // Only mail, the application's own Twitter activity and Facebook have a name. The system Twitter
  // post, messages, copying and an empty type get none, so they are never reported.
  for (const auto& r : rows) EXPECT_EQ(DWVideoViewController::shareNameForActivityType(r.type), r.name) << r.type;
}

TEST_F(DWVideoViewControllerSharingTest, ResumeRulesAndAnalyticsByHowTheSheetEnds) {
  // Makes the Facebook entry available so the "facebook" row can choose it.
  social::ComposeViewController::setServiceAvailable(social::ComposeService::Facebook, true);
  struct Row {
    bool playingBefore;
    std::string how;
    std::vector<std::string> logged;
  };
  // Only a sent mail and a Facebook post are logged; cancelling the sheet, cancelling the mail or
  // copying reports nothing.
  const std::vector<Row> rows = {
      {true, "cancel", {}},         {false, "cancel", {}},   {true, "mail", {"EMAIL"}},
      {false, "mail", {"EMAIL"}},   {true, "mail-cancel", {}}, {true, "copy", {}},
      {true, "facebook", {"FACEBOOK"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.how + (r.playingBefore ? " playing" : " paused"));
    // Cleared for each row so sharesLogged counts only that row's shares.
    server.clearRequests();
    auto p = playing();
    if (!r.playingBefore) {
      p->playerPause();
      EXPECT_EQ(state(p), MoviePlaybackState::Paused);
    }
    auto sheet = share(p);
    ASSERT_TRUE(sheet);
    // The flag records that the sheet paused a playing video, so it is set only for the rows that
    // were playing.
    EXPECT_EQ(p->pauseFromShare(), r.playingBefore);
    EXPECT_EQ(state(p), MoviePlaybackState::Paused) << "paused while the sheet is up";
    end(sheet, r.how);
    // The flag is cleared however the sheet ends, and play resumes only when the sheet was what
    // paused it.
    EXPECT_FALSE(p->pauseFromShare());
    EXPECT_EQ(state(p), r.playingBefore ? MoviePlaybackState::Playing : MoviePlaybackState::Paused);
    EXPECT_FALSE(p->presentedViewController());
    EXPECT_EQ(sharesLogged(), r.logged);
    // Pops the player so the next row opens a fresh one.
    harness->pop();
    idle();
  }
}

TEST_F(DWVideoViewControllerSharingTest, TheSystemTwitterActivitySharesAnAddressElseTheApplicationsSharesTheText) {
  // Runs once with the device's Twitter account available and once without it.
  for (const bool systemTwitter : {true, false}) {
    SCOPED_TRACE(systemTwitter);
    server.clearRequests();
    social::ComposeViewController::setServiceAvailable(social::ComposeService::Twitter, systemTwitter);
    auto p = playing();
    auto sheet = share(p);
    ASSERT_TRUE(sheet);
    // The sheet is given exactly one item, and its kind depends on the account.
    ASSERT_EQ(ui::ActivityViewControllerTestPeer::activityItems(*sheet).size(), 1u);
    const auto& item = ui::ActivityViewControllerTestPeer::activityItems(*sheet)[0];
    if (systemTwitter) {
      ASSERT_TRUE(std::holds_alternative<net::URL>(item));
      EXPECT_EQ(std::get<net::URL>(item).absoluteString(), "https://example.com/watch/7");
      // With the device account, the share address goes as a URL and no application activities are
      // added.
      EXPECT_TRUE(ui::ActivityViewControllerTestPeer::applicationActivities(*sheet).empty());
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(item));
      EXPECT_EQ(std::get<std::string>(item), "https://example.com/watch/7");
      // Without it, the address goes as plain text, the system Twitter post is excluded, and the
      // application's own Twitter activity takes its place in the offered list.
      EXPECT_EQ(ui::ActivityViewControllerTestPeer::excludedActivityTypes(*sheet), std::vector<std::string>{ui::kActivityTypePostToTwitter});
    }
    const auto types = offered(sheet);
    EXPECT_EQ(has(types, ui::kActivityTypePostToTwitter), systemTwitter);
    EXPECT_EQ(has(types, DWTwiterShareActivity::kActivityType), !systemTwitter);
    if (systemTwitter) {
      end(sheet, "system-twitter");
      // Posting through the system's Twitter entry ends the sheet, but that type has no share
      // name, so nothing is logged.
      EXPECT_TRUE(sharesLogged().empty()) << "the system's own Twitter is not reported";
    } else {
      sheet->cancel();
      advance(1);
    }
    harness->pop();
    idle();
  }
  // An empty share address shares an empty text.
  social::ComposeViewController::setServiceAvailable(social::ComposeService::Twitter, false);
  auto v = storedVideo("8");
  auto p = playing(v);
  auto sheet = share(p);
  ASSERT_TRUE(sheet);
  // Video "8" is given no share address here, so the single text item is empty.
  EXPECT_EQ(std::get<std::string>(ui::ActivityViewControllerTestPeer::activityItems(*sheet)[0]), "");
}

TEST_F(DWVideoViewControllerSharingTest, TheTwitterFlowsEndClosesTheSheetAndResumesWithOneObserverHoweverOftenItOpens) {
  auto& center = fnd::NotificationCenter::defaultCenter();
  auto p = playing();
  // Counted before any sheet opens, so the check after three opens shows that the player adds its
  // observer for the Twitter cancel notice just once.
  const std::size_t before = center.observerCount(kDWTwitterEngineControllerDidCancel);
  for (int i = 0; i < 3; ++i) {
    auto sheet = share(p);
    ASSERT_TRUE(sheet);
    sheet->cancel();
    advance(1);
  }
  EXPECT_EQ(center.observerCount(kDWTwitterEngineControllerDidCancel), before + 1);

  // The application's Twitter entry ended its flow after its own login.
  auto sheet = share(p);
  EXPECT_TRUE(p->pauseFromShare());
  EXPECT_EQ(state(p), MoviePlaybackState::Paused);
  int ends = 0;
  // Installed only once the sheet is up, so only an end caused by the notice below could change
  // the count.
  sheet->setCompletionHandler([&](const std::string&, bool) { ++ends; });
  // The notice on its own closes the sheet, clears the flag and resumes the video paused under it;
  // no share is reported.
  center.post(kDWTwitterEngineControllerDidCancel);
  advance(1);
  EXPECT_FALSE(p->presentedViewController());
  EXPECT_FALSE(p->pauseFromShare());
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);
  EXPECT_EQ(ends, 0) << "the sheet was told to go, it did not end";
  EXPECT_TRUE(sharesLogged().empty());

  // The sheet goes while the application's Twitter entry runs on; a share
  // tapped meanwhile keeps the resume the first one owes.
  sheet = share(p);
  ASSERT_EQ(state(p), MoviePlaybackState::Paused);
  // The sheet goes without the notice, so the resume is still owed. The second share must not
  // reset the flag, and the later notice then resumes play.
  sheet->dismissViewControllerAnimated(false);
  advance(1);
  share(p);
  EXPECT_TRUE(p->pauseFromShare());
  center.post(kDWTwitterEngineControllerDidCancel);
  advance(1);
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);

  // With no share going on the notice changes nothing.
  p->playerPause();
  // The video was paused by hand with no sheet up, so the notice finds no owed resume and the
  // video stays paused.
  center.post(kDWTwitterEngineControllerDidCancel);
  advance(1);
  EXPECT_EQ(state(p), MoviePlaybackState::Paused);
}

// The application's Twitter login, shown over the sheet, is given up: the
// sheet goes with it, the video paused under the sheet plays on, and the
// next sheet answers.
TEST_F(DWVideoViewControllerSharingTest, AGivenUpTwitterLoginOverTheSheetClosesBothAndPlaysOn) {
  auto p = playing();
  auto sheet = share(p);
  ASSERT_TRUE(sheet);
  // Kept so the checks below can see that nothing is left presented over the player's presenter
  // once the notice arrives.
  auto presenter = sheet->presentingViewController();
  ASSERT_TRUE(presenter);
  EXPECT_EQ(state(p), MoviePlaybackState::Paused) << "paused while the sheet is up";
  // A plain view controller stands over the sheet as the login screen.
  auto login = ui::make<ui::ViewController>();
  sheet->presentViewController(login, false);
  advance(1);
  ASSERT_EQ(sheet->presentedViewController(), login);
  fnd::NotificationCenter::defaultCenter().post(kDWTwitterEngineControllerDidCancel);
  advance(1);
  EXPECT_FALSE(presenter->presentedViewController());
  EXPECT_FALSE(sheet->presentedViewController());
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);

  auto next = share(p);
  ASSERT_TRUE(next);
  // The next tap builds a new sheet rather than reusing the closed one; choosing copy then ends
  // it, and play resumes.
  ASSERT_NE(next, sheet);
  EXPECT_EQ(state(p), MoviePlaybackState::Paused);
  EXPECT_TRUE(next->chooseActivity(ui::kActivityTypeCopyToPasteboard));
  advance(1);
  EXPECT_FALSE(presenter->presentedViewController());
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);
}

TEST_F(DWVideoViewControllerSharingTest, OnAPadTheSheetHangsFromTheShareControlInAPopover) {
  auto pad = fnd::DeviceProfile::pad();
  // A pad profile with a 320 x 480 screen.
  pad.screenBounds = {320, 480};
  fnd::Device::setCurrent(pad);
  auto p = playing();
  auto sheet = share(p);
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(p->popup());
  EXPECT_TRUE(p->popup()->isPopoverVisible());
  auto control = p->controlShare();
  // The popover is anchored at the share control's frame, converted from its superview with no
  // target view.
  EXPECT_EQ(ui::PopoverControllerTestPeer::anchorRect(*p->popup()), control->superview()->convertRectToView(control->frame(), nullptr));
  // The control beside the popover: a second tap while it is up changes nothing.
  control->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  advance(1);
  // The second tap while the popover is up leaves the same sheet in place and keeps the owed
  // resume.
  EXPECT_EQ(p->activityView(), sheet);
  EXPECT_TRUE(p->pauseFromShare());
  end(sheet, "mail");
  // Ending with a sent mail hides the popover, resumes play and reports EMAIL once.
  EXPECT_FALSE(p->popup()->isPopoverVisible());
  EXPECT_EQ(state(p), MoviePlaybackState::Playing);
  EXPECT_EQ(sharesLogged(), std::vector<std::string>{"EMAIL"});
}

TEST_F(DWVideoViewControllerSharingTest, ALikeTappedTwiceWhileItsRequestRunsSendsOneRequest) {
  signIn();
  // Holds replies to the add path until open() is called, so the second tap lands while the first
  // request is still running.
  auto held = server.holdReplies(kAddPath);
  auto v = sharedVideo();
  auto p = open(v);
  auto like = p->controlWatchLater();
  like->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  like->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  // Only one request reaches the server; the second tap is dropped while the in-flight flag is
  // set.
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  EXPECT_TRUE(p->isLikeInFlight());
  held->open();
  ASSERT_TRUE(settle());
  runUntilIdle();
  EXPECT_EQ(server.requestsForPath(kAddPath).size(), 1u);
  // Once the reply is in, the video is liked, the control is selected, the flag is cleared and an
  // "Added" alert is shown.
  EXPECT_TRUE(v->isWatchLater());
  EXPECT_TRUE(p->controlWatchLater()->isSelected());
  EXPECT_FALSE(p->isLikeInFlight());
  auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Added");
  EXPECT_EQ(alert->message(), "Added video to likes list");

  // With the reply in, the next tap unlikes.
  p->controlWatchLater()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(settle());
  runUntilIdle();
  // A single tap now goes to the remove path and undoes each of those steps.
  EXPECT_EQ(server.requestsForPath(kRemovePath).size(), 1u);
  EXPECT_FALSE(v->isWatchLater());
  EXPECT_FALSE(p->controlWatchLater()->isSelected());
  EXPECT_EQ(ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared())->title(), "Removed");
}

TEST_F(DWVideoViewControllerSharingTest, ARefusedLikeChangesNothingAndShowsNothing) {
  signIn();
  // The add request is refused with an ERROR reply.
  server.setJSONReply(kAddPath, {{"status", "ERROR"}, {"error_details", "No such video"}});
  auto v = sharedVideo();
  auto p = open(v);
  // Cleared so that any alert shown after the tap fails the loop below.
  ui::AlertJournal::shared()->clear();
  p->controlWatchLater()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(settle());
  runUntilIdle();
  EXPECT_FALSE(v->isWatchLater());
  EXPECT_FALSE(p->controlWatchLater()->isSelected());
  // A refused like shows no alert at all, neither the refusal nor a success.
  for (const auto& shown : ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()))
    ADD_FAILURE() << "an alert: \"" << shown->title() << "\": \"" << shown->message() << "\"";
  EXPECT_FALSE(p->isLikeInFlight());
}

TEST_F(DWVideoViewControllerSharingTest, ASignedOutLikeAsksAboutFavsAndRoutesBackToTheVideo) {
  // Runs once with no channel and once from a channel page, to check that the routing info carries
  // the channel only when there is one.
  for (const bool withChannel : {false, true}) {
    SCOPED_TRACE(withChannel);
    auto v = sharedVideo();
    auto channel = withChannel ? std::make_shared<DWChannel>() : nullptr;
    auto p = open(v, channel);
    idle();
    p->controlWatchLater()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Login Required");
    EXPECT_EQ(alert->message(), "You need to be logged in to use the Favs feature. Do you want to log in?");
    // Choosing to log in pauses the video, sends no like request and hands the menu the video to
    // come back to.
    ASSERT_TRUE(ui::testing::tapButton(alert, "Log in"));
    runUntilIdle();
    EXPECT_EQ(state(p), MoviePlaybackState::Paused);
    EXPECT_EQ(server.requestsForPath(kAddPath).size(), 0u);
    auto& menu = *harness->menu;
    ASSERT_TRUE(menu.routingInfo);
    EXPECT_EQ(menu.routingInfo->value<std::shared_ptr<DWVideo>>("video"), v);
    EXPECT_EQ(menu.routingInfo->has("channel"), withChannel);
    EXPECT_TRUE(menu.aboutToShowLogin);
    EXPECT_TRUE(menu.backToLastController);
    harness->pop();
    idle();
  }
  // One login screen is shown per round, two in all.
  EXPECT_EQ(harness->menu->loginScreensShown, 2);
}

}  // namespace
}  // namespace player_test
