// The in-list refresh cycle: 300 s after each in-list reply, 3600 s after an
// impression or a dismissal, and only while the list keeps its view.
#include "adsdk/DWIOSDK.h"

#include "adsdk/DWPrerollView.h"
#include "AdSDKTest.h"
#include "media/ScriptedMediaEngine.h"

namespace {

using namespace adsdk_test;

// Fixture for in-list refreshes: it makes in-list views from the server's reply and measures
// refresh timing by moving the test clock.
class DWIOSDKRefreshTest : public AdSDKTest {
protected:
  // Installs scripted media for the ad server's media address, so views built from a good reply
  // can load their media.
  void SetUp() override {
    AdSDKTest::SetUp();
    media::ScriptedMedia::install().script(ads.url(devserver::AdServer::kMediaPath)).ready(0, 30);
  }
  // An in-list view as a list holds it.
  std::shared_ptr<ui::View> adView() {
    // Built from the server's standard reply; setIsInFeedAd marks it as an in-list view, the kind
    // a refresh works on.
    auto view = DWPrerollView::initWithAdResponse(DWAdResponse::initWithJSONDictionary(ads.adReply()), nullptr,
                                                  {0, 0, 300, 169});
    view->setIsInFeedAd(true);
    return view;
  }
  // Refreshes `view` and waits for the outcome.
  std::shared_ptr<Outcome> refresh(const std::shared_ptr<ui::View>& view, const std::string& unit = "U1") {
    auto outcome = std::make_shared<Outcome>();
    // "f" and 33 are passed so that tests can find them in the stored parameters and in later
    // timed requests.
    DWIOSDK::refreshInFeedAd(view, "A1", unit, "f", 33, onSuccess(outcome), onFailure(outcome));
    EXPECT_TRUE(settle());
    return outcome;
  }
  // Moves the clock; true when a refresh request went out meanwhile.
  bool refreshedDuring(double seconds) {
    // Only growth in the request count counts as a refresh; settle lets a request started by the
    // timer reach the server first.
    const auto before = ads.adRequests().size();
    advance(seconds);
    EXPECT_TRUE(settle());
    return ads.adRequests().size() > before;
  }
};

TEST_F(DWIOSDKRefreshTest, AGoodReplyKeepsTheParametersAndRefreshesAfter300Seconds) {
  auto view = adView();
  auto outcome = refresh(view);
  // The stored parameters of the last good in-list reply; the view is held weakly, so lock()
  // returns it only while someone else keeps it.
  auto params = DWIOSDK::_params();
  ASSERT_TRUE(params);
  EXPECT_EQ(params->view.lock(), view);
  EXPECT_EQ(params->appID, "A1");
  EXPECT_EQ(params->adUnitID, "U1");
  EXPECT_EQ(params->gender, "f");
  EXPECT_EQ(params->age, 33);
  // The same view, with the new media.
  EXPECT_EQ(outcome->successes, 1);
  EXPECT_EQ(outcome->view, view);
  EXPECT_TRUE(outcome->failures.empty());
  EXPECT_EQ(failuresPosted(), 0u);
  EXPECT_EQ(ads.beacons().size(), 1u);

  // Exactly one refresh, 300 s later: a "feed" request with the full-screen size.
  EXPECT_FALSE(refreshedDuring(299.9));
  EXPECT_TRUE(refreshedDuring(0.2));
  auto timed = ads.adRequests().back();
  // The timed refresh asks for the full-screen size, 640 x 1136, not the view's 300 x 169, and
  // keeps gender and age.
  EXPECT_EQ(timed.param("i_type"), "feed");
  EXPECT_EQ(timed.param("width"), "640");
  EXPECT_EQ(timed.param("height"), "1136");
  EXPECT_EQ(timed.param("gender"), "f");
  EXPECT_EQ(timed.param("age"), "33");
  EXPECT_EQ(ads.adRequests().size(), 2u);
  // ...which schedules the next one.
  EXPECT_FALSE(refreshedDuring(299.8));
  EXPECT_TRUE(refreshedDuring(0.4));
}

// Called 100 s into the 300 s wait, cancelRefreshAd replaces that wait with 3600 s from the call,
// so nothing comes at 300 s and one request comes just after 3600 s.
TEST_F(DWIOSDKRefreshTest, AnImpressionOrDismissalMovesTheRefreshTo3600Seconds) {
  auto view = adView();
  refresh(view);
  advance(100);
  DWIOSDK::cancelRefreshAd();
  EXPECT_FALSE(refreshedDuring(3599.9));
  EXPECT_TRUE(refreshedDuring(0.2));
  EXPECT_EQ(ads.adRequests().size(), 2u);
  // Called twice, still one pending refresh.
  DWIOSDK::cancelRefreshAd();
  DWIOSDK::cancelRefreshAd();
  EXPECT_FALSE(refreshedDuring(3599.9));
  EXPECT_TRUE(refreshedDuring(0.2));
  EXPECT_EQ(ads.adRequests().size(), 3u);
}

// Two views with their own refreshes: the stored parameters name only the last one, and cancelling
// moves only that view's refresh.
TEST_F(DWIOSDKRefreshTest, CancellingLeavesTheRefreshesOfOtherViews) {
  auto first = adView();
  auto second = adView();
  refresh(first, "U-first");
  refresh(second, "U-second");
  EXPECT_EQ(DWIOSDK::_params()->view.lock(), second);
  DWIOSDK::cancelRefreshAd();
  // The first view's 300 s refresh still fires: its unit is "U-first", and 2 + 1 = 3 requests.
  ASSERT_TRUE(refreshedDuring(300.5));
  EXPECT_EQ(ads.adRequests().back().param("uid"), "U-first");
  EXPECT_EQ(ads.adRequests().size(), 3u);
}

// A view released while its request is in flight: the caller gets a success with no view, and no
// parameters, beacon or refresh follow.
TEST_F(DWIOSDKRefreshTest, AViewReleasedBeforeItsAdArrivesGetsNothing) {
  auto view = adView();
  auto outcome = std::make_shared<Outcome>();
  DWIOSDK::refreshInFeedAd(view, "A1", "U1", "f", 33, onSuccess(outcome), onFailure(outcome));
  view.reset();  // the list let its ad row go
  ASSERT_TRUE(settle());
  EXPECT_EQ(ads.adRequests().size(), 1u);
  EXPECT_EQ(outcome->successes, 1);
  EXPECT_EQ(outcome->view, nullptr);
  EXPECT_TRUE(outcome->failures.empty());
  EXPECT_EQ(failuresPosted(), 0u);
  EXPECT_FALSE(DWIOSDK::_params());
  EXPECT_TRUE(ads.beacons().empty());
  // 4000 s is past both the 300 s and the 3600 s wait, so no refresh of any kind was scheduled.
  EXPECT_FALSE(refreshedDuring(4000));
}

// A refresh still scheduled for a released view is dropped when it comes due, and the drop is
// logged.
TEST_F(DWIOSDKRefreshTest, ATimedRefreshOfAReleasedViewIsDropped) {
  auto view = adView();
  refresh(view);
  view.reset();
  EXPECT_FALSE(refreshedDuring(300.5));
  EXPECT_TRUE(logged("DWIOSSDK: The in-list view of this refresh is gone: no refresh"));
  EXPECT_EQ(ads.adRequests().size(), 1u);
}

// A null view fails at once with one error, before any request; cancelling then has nothing to
// move.
TEST_F(DWIOSDKRefreshTest, NoViewNoRequest) {
  auto outcome = std::make_shared<Outcome>();
  DWIOSDK::refreshInFeedAd(nullptr, "A1", "U1", "f", 33, onSuccess(outcome), onFailure(outcome));
  EXPECT_EQ(transfers(), 0u);
  ASSERT_EQ(outcome->failures.size(), 1u);
  DWIOSDK::cancelRefreshAd();  // nothing to move
  EXPECT_FALSE(refreshedDuring(4000));
  EXPECT_TRUE(ads.adRequests().empty());
}

// A "NoAd" reply fails the caller with "Empty result", posts the interstitial failure
// notification, stores no parameters and schedules no refresh.
TEST_F(DWIOSDKRefreshTest, AFailedRefreshAnswersItsCallerAndSchedulesNothing) {
  ads.queueJSON({{"Result", "NoAd"}});
  auto outcome = refresh(adView());
  ASSERT_EQ(outcome->failures.size(), 1u);
  EXPECT_EQ(outcome->failures[0].userInfo, (json{{"error", "Empty result"}}));
  EXPECT_EQ(posted(DWAdInterstitialFailedNotification), 1u);
  EXPECT_FALSE(DWIOSDK::_params());
  EXPECT_FALSE(refreshedDuring(4000));
}

// The flag is set and read through static calls, so every caller shares it; it reads false at the
// start of this test.
TEST_F(DWIOSDKRefreshTest, TheImpressionFlagIsProcessWide) {
  EXPECT_FALSE(DWIOSDK::impressionIsCalledAlready());
  DWIOSDK::setImpressionIsCalledAlready(true);
  EXPECT_TRUE(DWIOSDK::impressionIsCalledAlready());
  DWIOSDK::setImpressionIsCalledAlready(false);
  EXPECT_FALSE(DWIOSDK::impressionIsCalledAlready());
}

}  // namespace
