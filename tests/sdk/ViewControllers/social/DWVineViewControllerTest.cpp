#include "media/testing/ScriptedMediaEngineTestPeer.h"
#include "sdk/ViewControllers/social/DWVineViewController.h"

#include <gtest/gtest.h>

#include "ads/BannerView.h"
#include "sdk/Common/DWSDKValues.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/social/VineFeedFixture.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Synthetic.h"

namespace {

using vine_test::builderPath;
using vine_test::kPostHeight;
using vine_test::VineFeedTest;
using vine_test::videoOf;

TEST_F(VineFeedTest, TheFirstAppearanceLoadsTheAccountThenTheFirstPage) {
  servePage(1, 0, 3);
  show();
  EXPECT_EQ(feed->title(), "Harbour Vines");
  auto info = server.requestsForPath(builderPath("social/getInfo"));
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].param("feed_id"), vine_test::kFeedID);
  EXPECT_FALSE(info[0].has("device_token"));  // no Vine key yet
  ASSERT_EQ(contentRequests().size(), 1u);
  EXPECT_EQ(contentRequests()[0].param("pn"), "1");
  EXPECT_EQ(contentRequests()[0].param("limit"), "10");
  EXPECT_EQ(contentRequests()[0].param("feed_id"), vine_test::kFeedID);

  EXPECT_EQ(table()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(table()->numberOfRowsInSection(1), 3);
  EXPECT_EQ(table()->rectForRowAtIndexPath({0, 0}).height(), 150);
  EXPECT_EQ(table()->rectForRowAtIndexPath({1, 2}).height(), kPostHeight);
  EXPECT_EQ(feed->feedInfo().name(), "Harbour Kitchens");
  EXPECT_EQ(feed->pages(), 1);
  EXPECT_FALSE(feed->loading());
  EXPECT_FALSE(feed->refreshing());
  auto first = postRow(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->postId(), "p0");
}

TEST_F(VineFeedTest, AStoredVineKeyGoesWithTheAccountRequest) {
  DWUserManager::sharedManager()->setVineKey(std::string("key-42"));
  servePage(1, 0, 1);
  show();
  auto info = server.requestsForPath(builderPath("social/getInfo"));
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].param("device_token"), "key-42");
  EXPECT_EQ(contentRequests()[0].param("device_token"), "key-42");
}

TEST_F(VineFeedTest, AnEmptyFirstPageWarnsAndLeavesTheLoadMoreTriggerOff) {
  show();
  EXPECT_EQ(topAlertText(), "Warning / This channel does not have any video. Please try a different channel");
  EXPECT_EQ(table()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(table()->numberOfRowsInSection(1), 0);
  EXPECT_FALSE(feed->endOfFeed());
  scrollToEnd();
  settle();
  EXPECT_EQ(requestedPages(), (std::vector<std::string>{"1"}));
}

TEST_F(VineFeedTest, ALaterEmptyPageEndsTheFeedUntilAFullReload) {
  servePage(1, 0, 3);
  show();
  scrollToEnd();
  settle();
  EXPECT_EQ(requestedPages(), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(feed->endOfFeed());
  EXPECT_EQ(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(), 0u);  // no warning after the first page
  scrollTo(0);
  scrollToEnd();
  settle();
  EXPECT_EQ(requestedPages(), (std::vector<std::string>{"1", "2"}));

  // A reload reads the feed from its start again, its end included.
  feed->reloadContent();
  settle();
  EXPECT_FALSE(feed->endOfFeed());
  servePage(2, 3, 2);
  scrollTo(0);
  scrollToEnd();
  settle();
  EXPECT_EQ(requestedPages(), (std::vector<std::string>{"1", "2", "1", "2"}));
  EXPECT_EQ(table()->numberOfRowsInSection(1), 5);
}

TEST_F(VineFeedTest, AnAccountOfNullShowsTheErrorAndFadesTheList) {
  setInfo(nlohmann::json(nullptr));
  servePage(1, 0, 3);
  show();
  EXPECT_EQ(topAlertText(), "Error / There was a problem retreiving the data.");
  EXPECT_TRUE(contentRequests().empty());
  EXPECT_EQ(table()->alpha(), 0);
  EXPECT_FALSE(feed->loading());
  EXPECT_FALSE(feed->refreshing());
  // The next page request brings the list back.
  setInfo(nlohmann::json{{"id", "9001"}, {"name", "Harbour Kitchens"}});
  feed->reloadContent();
  settle();
  EXPECT_EQ(table()->alpha(), 1);
  EXPECT_EQ(table()->numberOfRowsInSection(1), 3);
}

// Only a null "info" is the error; without one, or with one that is no
// object, the feed shows no account row and loads its posts.
TEST_F(VineFeedTest, AnAccountMissingOrOfAnotherKindLoadsThePostsWithoutTheAccountRow) {
  const std::pair<const char*, std::optional<nlohmann::json>> cases[] = {
      {"missing", std::nullopt},
      {"a text", nlohmann::json("Harbour Kitchens")},
      {"a list", nlohmann::json::array({1, 2})},
      {"a number", nlohmann::json(7)},
  };
  servePage(1, 0, 3);
  bool shown = false;
  for (const auto& [name, info] : cases) {
    SCOPED_TRACE(name);
    ui::AlertJournal::shared()->clear();
    setInfo(info);
    server.clearRequests();
    if (!shown) {
      show();
      shown = true;
    } else {
      feed->reloadContent();
      settleAll();
    }
    EXPECT_EQ(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(), 0u);
    ASSERT_EQ(contentRequests().size(), 1u);
    EXPECT_EQ(contentRequests()[0].param("pn"), "1");
    EXPECT_EQ(table()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(table()->numberOfRowsInSection(1), 3);
    EXPECT_EQ(table()->alpha(), 1);
    EXPECT_FALSE(feed->loading());
    EXPECT_FALSE(feed->refreshing());
  }
}

TEST_F(VineFeedTest, AFailedAccountRequestOnlyEndsTheLoading) {
  server.setJSONReply(builderPath("social/getInfo"), {{"status", "ERROR"}, {"error_details", "Busy"}});
  show();
  EXPECT_EQ(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(), 0u);
  EXPECT_FALSE(feed->loading());
  EXPECT_FALSE(feed->refreshing());
  EXPECT_TRUE(contentRequests().empty());
}

// With nothing it could ask for (no feed set), an appearance shows no
// loading view and leaves nothing loading or refreshing.
TEST_F(VineFeedTest, NothingToAskForShowsNoLoadingView) {
  feed = ui::make<DWVineViewController>();
  show();
  EXPECT_FALSE(feed->loadingView());
  EXPECT_FALSE(feed->loading());
  EXPECT_FALSE(feed->refreshing());
  EXPECT_TRUE(contentRequests().empty());
}

// With posts shown and then its channel or the backend client gone, the
// next end of the list has nothing it could ask: no loading view stays, no
// request is left running and nothing is sent.
TEST_F(VineFeedTest, WithItsChannelOrClientGoneTheNextEndShowsNoLoadingViewAndStartsNothing) {
  servePage(1, 0, 3);
  servePage(2, 3, 3);
  for (const bool channelGone : {true, false}) {
    SCOPED_TRACE(channelGone ? "the channel gone" : "the client gone");
    server.clearRequests();
    DWSetDriftWellSDKAppKey(testing_support::kTestAppKey);
    feed = ui::make<DWVineViewController>();
    feed->setChannel(channel);
    show();
    ASSERT_EQ(table()->numberOfRowsInSection(1), 3);
    ASSERT_FALSE(feed->loading());
    if (channelGone) feed->setChannel(nullptr);
    else DWSetDriftWellSDKAppKey("");
    scrollTo(0);
    scrollToEnd();
    settleAll();
    EXPECT_FALSE(feed->loadingView());
    EXPECT_FALSE(feed->showingMore());
    EXPECT_FALSE(feed->loading());
    EXPECT_EQ(table()->numberOfRowsInSection(1), 3);
    EXPECT_EQ(requestedPages(), (std::vector<std::string>{"1"}));
  }
}

// A failed page is not skipped, so no post is lost, nor asked for at every
// end of the list (a scroll from code asks nothing): the feed waits for the
// user, and a pull starts from page 1.
TEST_F(VineFeedTest, AFailedPageWaitsForTheUser) {
  servePage(1, 0, 3);
  servePage(2, 3, 3);
  setFailingPage(2);
  show();
  scrollToEnd();
  settle();
  EXPECT_FALSE(feed->loading());
  EXPECT_EQ(feed->pages(), 1);
  EXPECT_EQ(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(), 0u);
  setFailingPage(0);
  scrollTo(0);
  scrollToEnd();
  settle();
  EXPECT_EQ(requestedPages(), (std::vector<std::string>{"1", "2"}));
  feed->reloadContent();
  settle();
  scrollTo(0);
  scrollToEnd();
  settle();
  EXPECT_EQ(requestedPages(), (std::vector<std::string>{"1", "2", "1", "2"}));
  EXPECT_EQ(table()->numberOfRowsInSection(1), 6);
}

TEST_F(VineFeedTest, AReloadWhileLoadingIsIgnored) {
  servePage(1, 0, 3);
  auto held = server.holdReplies(builderPath("social/getContent"));
  present(feed);
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  EXPECT_TRUE(feed->loading());
  feed->reloadContent();
  held->open();
  settle();
  EXPECT_EQ(server.requestsForPath(builderPath("social/getInfo")).size(), 1u);
  EXPECT_EQ(requestedPages(), (std::vector<std::string>{"1"}));
}

TEST_F(VineFeedTest, TheFirstPostStartsHalfASecondAfterThePage) {
  servePage(1, 0, 3);
  show();
  EXPECT_FALSE(feed->moviePlayer());
  advance(0.49);
  EXPECT_FALSE(feed->moviePlayer());
  advance(0.02);
  auto player = feed->moviePlayer();
  ASSERT_TRUE(player);
  EXPECT_EQ(player->contentURL(), videoOf(0));
  EXPECT_EQ(feed->playerRow(), 0);
  EXPECT_EQ(feed->preparingCellNum(), 0);  // this start is not a choice
  advance(0.1);
  EXPECT_EQ(player->playbackState(), media::MoviePlaybackState::Playing);
  EXPECT_FALSE(player->view()->isHidden());
}

TEST_F(VineFeedTest, AfterALaterPageTheLastPostOfThePreviousPageStartsOnlyIfStillVisible) {
  servePage(1, 0, 3);
  servePage(2, 3, 3);
  show();
  advance(1);
  scrollToEnd();  // the last post of page 1 (row 2) is visible
  settle();
  ASSERT_EQ(feed->pages(), 2);
  auto before = feed->moviePlayer();
  advance(0.51);
  ASSERT_NE(feed->moviePlayer(), before);
  EXPECT_EQ(feed->moviePlayer()->contentURL(), videoOf(2));

  // Page 3 arrives while row 5 is far below the visible rows: nothing starts.
  servePage(3, 6, 3);
  scrollToEnd();
  scrollTo(0);
  settle();
  ASSERT_EQ(feed->pages(), 3);
  before = feed->moviePlayer();
  advance(0.51);
  EXPECT_EQ(feed->moviePlayer(), before);
}

TEST_F(VineFeedTest, ScrollingDownChoosesTheRowPastItsLineAndStartsItHalfASecondLater) {
  servePage(1, 0, 6);
  show();
  advance(1);  // row 0 plays
  // Row 1, never laid out before, is handed out as it comes into sight: its
  // line is the bottom of the visible area at that moment.
  double y = 0;
  while (feed->currentCellNum() < 1) {
    y += 20;
    scrollTo(y);
  }
  const float line = feed->yForPreparingCell();
  EXPECT_EQ(line, y + table()->bounds().height());
  // Not yet: the bottom has not passed the line by 250.
  scrollTo(line + 250 - table()->bounds().height());
  advance(0.6);
  EXPECT_EQ(feed->playerRow(), 0);
  // Past it: chosen now, started half a second later.
  scrollTo(line + 251 - table()->bounds().height());
  EXPECT_EQ(feed->preparingCellNum(), 1);
  EXPECT_EQ(feed->playerRow(), 0);
  advance(0.5);
  EXPECT_EQ(feed->playerRow(), 1);
  EXPECT_EQ(feed->moviePlayer()->contentURL(), videoOf(1));
}

TEST_F(VineFeedTest, ADelayedStartWhoseChoiceChangedMeanwhileDoesNothing) {
  servePage(1, 0, 6);
  show();
  advance(1);
  scrollTo(kPostHeight * 0.5);
  scrollTo(table()->rectForRowAtIndexPath({1, 1}).minY() + 260);
  ASSERT_EQ(feed->preparingCellNum(), 1);
  feed->playVideoInPreparingCell(4);  // an earlier schedule for another row
  EXPECT_EQ(feed->playerRow(), 0);
}

TEST_F(VineFeedTest, ADelayedStartWhoseRowAReloadTookAwayDoesNothing) {
  servePage(1, 0, 6);
  show();
  advance(1);
  scrollTo(kPostHeight * 0.5);
  scrollTo(table()->rectForRowAtIndexPath({1, 1}).minY() + 260);
  ASSERT_EQ(feed->preparingCellNum(), 1);
  servePage(1, 0, 1);
  feed->reloadContent();
  settle();
  ASSERT_EQ(feed->socialItems().count(), 1u);
  advance(0.5);
  const auto& opened = media::ScriptedMediaTestPeer::openedAddresses(*media);
  EXPECT_EQ(std::count(opened.begin(), opened.end(), videoOf(1)), 0);
  ASSERT_TRUE(feed->moviePlayer());
  EXPECT_EQ(feed->moviePlayer()->contentURL(), videoOf(0));  // the reloaded page's first post
}

TEST_F(VineFeedTest, APlayerTwoRowsAwayFromARowHandedOutIsDetachedAndStopped) {
  servePage(1, 0, 6);
  show();
  advance(1);
  auto player = feed->moviePlayer();
  ASSERT_TRUE(player);
  ASSERT_EQ(feed->playerRow(), 0);
  // Row 1 next to the player row keeps it.
  scrollTo(table()->rectForRowAtIndexPath({1, 1}).minY());
  EXPECT_TRUE(player->view()->superview());
  EXPECT_EQ(player->playbackState(), media::MoviePlaybackState::Playing);
  // Row 2 is two rows away.
  scrollTo(table()->rectForRowAtIndexPath({1, 2}).minY() - 100);
  EXPECT_FALSE(player->view()->superview());
  EXPECT_EQ(player->playbackState(), media::MoviePlaybackState::Stopped);
}

TEST_F(VineFeedTest, AtTheEndOfTheFeedTheListMakesRoomForTheBannerOnceAndTakesItBack) {
  DWConfigManager::sharedManager()->setAreBannerAdsEnabled(true);
  servePage(1, 0, 3);
  show();
  harness->menu->ad = ui::make<ads::BannerView>(std::string("unit"), gfx::Size(320, 50));
  harness->menu->ad->setFrame(gfx::Rect(0, 0, 320, 50));
  const double full = feed->view()->bounds().height();
  scrollToEnd();  // asks for page 2, which is empty: the end
  settle();
  ASSERT_TRUE(feed->endOfFeed());
  EXPECT_EQ(table()->frame().height(), full);
  scrollTo(table()->contentOffset().y - 1);
  scrollToEnd();
  EXPECT_EQ(table()->frame().height(), full - 50);
  scrollToEnd();
  scrollTo(table()->contentOffset().y + 1);
  EXPECT_EQ(table()->frame().height(), full - 50);  // once only
  feed->view()->layoutIfNeeded();
  EXPECT_EQ(table()->frame().height(), full - 50);  // kept after the end
  scrollTo(table()->contentSize().height - table()->bounds().height() - 81);
  EXPECT_EQ(table()->frame().height(), full);
}

TEST_F(VineFeedTest, LeavingTheScreenStopsThePlayerForGood) {
  servePage(1, 0, 3);
  show();
  advance(1);
  auto player = feed->moviePlayer();
  ASSERT_TRUE(player);
  ASSERT_EQ(player->playbackState(), media::MoviePlaybackState::Playing);
  feed->setGoToDetails(true);
  harness->push(ui::make<ui::ViewController>());
  advance(1);
  EXPECT_EQ(player->playbackState(), media::MoviePlaybackState::Stopped);
}

TEST_F(VineFeedTest, ComingBackFromAScreenOnTopReloadsNothing) {
  servePage(1, 0, 3);
  show();
  feed->setGoToDetails(true);
  harness->push(ui::make<ui::ViewController>());
  harness->pop();
  settle();
  EXPECT_EQ(server.requestsForPath(builderPath("social/getInfo")).size(), 1u);
  EXPECT_FALSE(feed->goToDetails());
  // An appearance of its own reloads.
  harness->push(ui::make<ui::ViewController>());
  harness->pop();
  settle();
  EXPECT_EQ(server.requestsForPath(builderPath("social/getInfo")).size(), 2u);
}

TEST_F(VineFeedTest, ASwipeOnARowNeitherDeletesNorSelects) {
  servePage(1, 0, 3);
  show();
  scrollTo(table()->rectForRowAtIndexPath({1, 0}).minY());
  auto row = postRow(0);
  ASSERT_TRUE(row);
  ui::testing::pan(row, gfx::Point(300, 40), gfx::Point(20, 40));
  settle();
  EXPECT_EQ(table()->numberOfRowsInSection(1), 3);
  EXPECT_EQ(feed->socialItems().count(), 3u);
  EXPECT_FALSE(table()->indexPathForSelectedRow());
}

}  // namespace
