/*
 * Tests the home view controller's grid side. Each load asks get_home, turns each row into one
 * DWHomeTile through a request that depends on the row's type, and posts one completion notice
 * once the tiles and the banner are in. Replies from an earlier load are dropped. An hourly timer
 * repeats the load, and grid taps go either to the selected list or to an opened link. Lifecycle
 * tests cover the carousel's hold count and the navigation bar's background.
 */
#include "fnd/testing/RunLoopTestPeer.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sdk/ViewControllers/catalogue/HomeFixture.h"
#include "ui/Application.h"
#include "ui/NavigationBar.h"
#include "ui/testing/ApplicationTestPeer.h"

namespace {

using testing_support::HomeTest;

// No shared set-up: unlike the carousel and list tests, no get_home reply is served in advance, so
// each test serves its own.
class DWHomeViewControllerTest : public HomeTest {};

// ---------------------------------------------------------------- the completion notice

TEST_F(DWHomeViewControllerTest, AFailedHomeRequestPostsTheNoticeOncePerRequest) {
  // A refused home request still counts as all loaded and posts the notice; each later refused
  // load posts it again.
  refuse("api/get_home", "Server busy");
  load();
  EXPECT_EQ(notices, 1);
  EXPECT_TRUE(home->isAllHomeDataLoaded());
  load();
  EXPECT_EQ(notices, 2) << "once per failed request";
  EXPECT_TRUE(home->channelsContent().empty());
}

TEST_F(DWHomeViewControllerTest, WithoutABannerTheNoticeComesOnceTheGridIsFull) {
  configure({});
  reply("api/get_home", {{"children", {row(1, "CHANNEL"), row(2, "CHANNEL")}}});
  reply("api/get_channelvideos", {{"total", 1}, {"data", videoEntries({7})}});
  // Both row requests are held, so the tiles can be let in one at a time.
  auto held = hold("api/get_channelvideos");
  home->getHome();
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 2; }));
  EXPECT_TRUE(home->bannerDataIsLoaded()) << "no banner counts as loaded at once";
  ASSERT_TRUE(held->releaseOne());
  // After one reply only one of the two tiles is in, so no notice has been posted yet.
  ASSERT_TRUE(runUntil([&] { return home->channelsContent().size() == 1; }));
  EXPECT_EQ(notices, 0) << "one tile of two";
  held->open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(home->channelsContent().size(), 2u);
  EXPECT_EQ(notices, 1) << "once, however often the grid reports itself full";
}

TEST_F(DWHomeViewControllerTest, AReplyWithoutRowsGivesNoTilesAndLoadsAtOnce) {
  // Three bodies without rows: no children key, an empty list, and children that is not a list.
  for (const nlohmann::json& body : {nlohmann::json::object(), nlohmann::json{{"children", nlohmann::json::array()}},
                                     nlohmann::json{{"children", "not a list"}}}) {
    SCOPED_TRACE(body.dump());
    // The notice count is reset for each body, so each case is counted on its own.
    notices = 0;
    reply("api/get_home", body);
    load();
    EXPECT_EQ(home->itemsCount(), 0);
    EXPECT_TRUE(home->channelsContent().empty());
    EXPECT_TRUE(home->collectionViewDataIsLoaded());
    EXPECT_EQ(notices, 1);
  }
}

// ---------------------------------------------------------------- rows and tile records

TEST_F(DWHomeViewControllerTest, RowsBecomeTileRecords) {
  // An internal PAGE channel; the page row with numeric id 12 must resolve to this very object.
  auto page12 = channel("12", "PAGE", "INTERNAL", "https://example.com/about");
  configure({channel("1", "CHANNEL"), page12});
  reply("api/get_channelvideos", {{"total", 3}, {"data", videoEntries({31, 32, 33})}});
  reply("social/getContent", {{"result",
                               {{{"id", "p1"}, {"subType", "VIDEO"}},
                                {{"id", "p2"}, {"subType", "TEXT"}}}}});
  reply("rss/list", {{"content", {{{"id", 9}, {"title", "Tides"}}}}});
  struct Row {
    const char* name;
    nlohmann::json row;
    std::function<void()> arrange;
    std::optional<std::string> type;
    bool hasChannel;
  };
  // A channel row takes its first video (31), and a refused channel becomes EMPTY whatever the
  // reason. A feed takes its first item's subType, so VIDEO gives VIDEOFEED, while an item without
  // one leaves no type and no channel. An unmatched page id gives EMPTY with no channel, and an
  // unknown type gives EMPTY but keeps a channel.
  const Row rows[] = {
      {"3 videos asked 1", row("1", "CHANNEL"), [] {}, "VIDEO", true},
      {"no videos", row("1", "CHANNEL"), [&] { refuse("api/get_channelvideos", "No Videos Found"); }, "EMPTY", true},
      {"failed channel row", row("1", "CHANNEL"), [&] { refuse("api/get_channelvideos", "Server busy"); }, "EMPTY",
       true},
      {"feed item VIDEO", row("5", "FEED"), [] {}, "VIDEOFEED", true},
      {"feed item without subType", row("5", "FEED"),
       [&] { reply("social/getContent", {{"result", {{{"id", "p3"}}}}}); }, std::nullopt, false},
      {"empty feed", row("5", "FEED"), [&] { reply("social/getContent", {{"result", nlohmann::json::array()}}); },
       "EMPTY", true},
      {"rss item", row("6", "RSS"), [] {}, "RSS", true},
      {"unmatched page", row("404", "PAGE"), [] {}, "EMPTY", false},
      {"page with numeric id 12", row(12, "PAGE"), [] {}, "PAGE", true},
      {"unknown type", row("7", "ALBUM"), [] {}, "EMPTY", true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    r.arrange();
    reply("api/get_home", {{"children", {r.row}}});
    load();
    ASSERT_EQ(home->channelsContent().size(), 1u);
    const DWHomeTile& tile = home->channelsContent()[0];
    EXPECT_EQ(tile.type, r.type);
    EXPECT_EQ(tile.channel != nullptr, r.hasChannel);
    if (r.type == std::optional<std::string>("VIDEO")) {
      ASSERT_TRUE(tile.video);
      EXPECT_EQ(tile.video->videoID(), std::optional<std::string>("31"));
    }
    if (r.type == std::optional<std::string>("PAGE")) {
      EXPECT_EQ(tile.channel, page12);
    }
    if (!r.type) {
      EXPECT_FALSE(tile.item) << "a record that holds nothing";
    }
    EXPECT_EQ(notices, 1);
    notices = 0;
    // The shared replies are served again after each row, because some rows' arrange step replaces
    // them.
    reply("api/get_channelvideos", {{"total", 3}, {"data", videoEntries({31, 32, 33})}});
    reply("social/getContent", {{"result",
                                 {{{"id", "p1"}, {"subType", "VIDEO"}},
                                  {{"id", "p2"}, {"subType", "TEXT"}}}}});
  }
}

TEST_F(DWHomeViewControllerTest, EachRowIsAskedForOneTileOfItsFirstPage) {
  nlohmann::json rows = nlohmann::json::array();
  // Twelve rows, but without a banner the grid takes at most eight.
  for (int i = 1; i <= 12; ++i) rows.push_back(row(std::to_string(i), "CHANNEL"));
  reply("api/get_home", {{"children", rows}});
  reply("api/get_channelvideos", {{"total", 3}, {"data", videoEntries({1, 2, 3})}});
  load();
  EXPECT_EQ(home->itemsCount(), 8);
  const auto asked = requestsFor("api/get_channelvideos");
  ASSERT_EQ(asked.size(), 8u) << "only the first eight rows";
  std::set<std::string> channels;
  for (const auto& request : asked) {
    // Each row asks for one video (rpp 1) from page 1.
    EXPECT_EQ(request.param("rpp"), "1");
    EXPECT_EQ(request.param("p"), "1");
    channels.insert(request.param("channel_id"));
  }
  // The eight requests run side by side and reach the server in any order.
  EXPECT_EQ(channels, (std::set<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
  EXPECT_EQ(home->channelsContent().size(), 8u);
  EXPECT_EQ(notices, 1);
}

TEST_F(DWHomeViewControllerTest, RowRepliesOfAnEarlierLoadAreDropped) {
  reply("api/get_home", {{"children", {row("1", "CHANNEL")}}});
  reply("api/get_channelvideos", {{"total", 1}, {"data", videoEntries({11})}});
  auto held = hold("api/get_channelvideos");
  home->getHome();
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));

  // A newer load starts (the hourly reload) with other rows.
  reply("api/get_home", {{"children", {row("2", "PAGE"), row("3", "PAGE")}}});
  home->getHome();
  ASSERT_TRUE(runUntil([&] { return home->channelsContent().size() == 2; }));
  EXPECT_EQ(notices, 1);
  // Letting the earlier channel reply through must change neither the two tiles nor the notice
  // count.
  held->open();
  ASSERT_TRUE(settle());
  ASSERT_EQ(home->channelsContent().size(), 2u) << "the earlier row never fills the newer grid";
  for (const auto& tile : home->channelsContent()) EXPECT_EQ(tile.type, std::optional<std::string>("EMPTY"));
  EXPECT_EQ(notices, 1);
}

TEST_F(DWHomeViewControllerTest, TheHourlyTimerLoadsThePageAgain) {
  reply("api/get_home", {{"children", {row("1", "PAGE")}}});
  show();
  load();
  EXPECT_EQ(requestsTo("api/get_home"), 1u);
  ASSERT_TRUE(home->homeUpdateTimer());
  EXPECT_EQ(fnd::TimerTestPeer::interval(*home->homeUpdateTimer()), 3600);
  advance(3600);
  ASSERT_TRUE(settle());
  EXPECT_EQ(requestsTo("api/get_home"), 2u);
  EXPECT_EQ(notices, 2) << "one notice for each load";
  // An interval of 0 removes the timer, so an hour later no third request is made.
  home->reloadHomePageAfterTimeInterval(0);
  EXPECT_FALSE(home->homeUpdateTimer());
  advance(3600);
  ASSERT_TRUE(settle());
  EXPECT_EQ(requestsTo("api/get_home"), 2u);
}

// ---------------------------------------------------------------- the hidden grid

TEST_F(DWHomeViewControllerTest, TheGridIsFilledButNeverShown) {
  auto page = channel("12", "PAGE", "INTERNAL");
  configure({page});
  // Three rows: a named channel, a configured internal page and a row of unknown type.
  reply("api/get_home", {{"children", {row("1", "CHANNEL", "Coast"), row("12", "PAGE"), row("9", "ALBUM", "Album")}}});
  reply("api/get_channelvideos", {{"total", 1}, {"data", videoEntries({11})}});
  show();
  load();
  auto grid = home->collectionView();
  EXPECT_TRUE(grid->isHidden());
  EXPECT_EQ(grid->superview(), home->view());
  // The grid stays hidden but is filled, so its data source can still be checked.
  EXPECT_EQ(grid->numberOfItemsInSection(0), 3);

  // Tiles come in the order their rows answer: the page and the unknown row
  // at once, the channel row when its reply arrives.
  ASSERT_EQ(home->channelsContent().size(), 3u);
  EXPECT_EQ(home->channelsContent()[2].type, std::optional<std::string>("VIDEO"));
  struct Row {
    long item;
    std::function<void(DWVideoCollectionViewCell&)> check;
  };
  // Item 0 is the page, showing its web page; item 1 is the unknown row, with no thumbnail; item 2
  // is the channel's video, carrying the row's name Coast.
  const Row rows[] = {
      {0, [&](DWVideoCollectionViewCell& c) { EXPECT_EQ(c.webPage(), page); }},
      {1, [](DWVideoCollectionViewCell& c) { EXPECT_TRUE(c.thumbnailView()->isEmpty()); }},
      {2, [](DWVideoCollectionViewCell& c) {
         ASSERT_TRUE(c.video());
         EXPECT_EQ(c.video()->channelName(), std::optional<std::string>("Coast"));
       }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.item);
    auto cell = std::dynamic_pointer_cast<DWVideoCollectionViewCell>(
        home->collectionViewCellForItemAtIndexPath(*grid, ui::IndexPath::forItem(r.item, 0)));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isForHomePage());
    r.check(*cell);
  }
}

TEST_F(DWHomeViewControllerTest, GridTapsOpenPagesAndChannels) {
  auto inApp = channel("12", "PAGE", "INTERNAL");
  auto outside = channel("13", "PAGE", "EXTERNAL", "https://example.com/shop");
  configure({inApp, outside});
  reply("api/get_home", {{"children", {row("12", "PAGE"), row("13", "PAGE"), row("9", "ALBUM")}}});
  load();
  auto grid = home->collectionView();
  // Four taps on three tiles. The internal page and the unknown row go to selected, the external
  // page opens its link instead, and the tap past the end does nothing.
  home->collectionViewDidSelectItemAtIndexPath(*grid, ui::IndexPath::forItem(0, 0));
  home->collectionViewDidSelectItemAtIndexPath(*grid, ui::IndexPath::forItem(1, 0));
  home->collectionViewDidSelectItemAtIndexPath(*grid, ui::IndexPath::forItem(2, 0));
  home->collectionViewDidSelectItemAtIndexPath(*grid, ui::IndexPath::forItem(3, 0));
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(selected[0], inApp);
  ASSERT_TRUE(selected[1]);
  // The unknown row's tile carries a channel built from the row's id 9.
  EXPECT_EQ(selected[1]->channelID(), std::optional<std::string>("9"));
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()), std::vector<std::string>{"https://example.com/shop"});
}

TEST_F(DWHomeViewControllerTest, ChannelIdsMatchAsTextOrNumber) {
  struct Row {
    nlohmann::json a, b;
    bool equal;
  };
  // Ids match as text or number when they read as the same integer, so 12.0 equals "12". A leading
  // zero, 12.5, null and a boolean do not match; two empty strings do.
  const Row rows[] = {
      {"12", "12", true}, {12, "12", true}, {12.0, "12", true}, {"12", 12, true}, {12, 12, true},
      {"12", "012", false}, {12.5, "12", false}, {nullptr, "12", false}, {"", "", true}, {true, "1", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.a.dump() + " vs " + r.b.dump());
    // The ids as the home rows read them.
    const DWHomeRow a(nlohmann::json{{"channelId", r.a}}), b(nlohmann::json{{"channelId", r.b}});
    EXPECT_EQ(DWHomeViewController::channelID(a.channelId, b.channelId), r.equal);
  }
}

// ---------------------------------------------------------------- lifecycle

TEST_F(DWHomeViewControllerTest, TheHomePageKeepsItsHeaderBackgroundOtherScreensClearIt) {
  reply("api/get_home", nlohmann::json::object());
  auto& h = show();
  auto bar = h.menu->nav->navigationBar();
  auto picture = gfx::Image::make(4, 4);
  // Pushing a plain screen clears the bar's picture; returning to the home page leaves a picture
  // set in the meantime in place.
  bar->setBackgroundImage(picture);
  auto other = ui::make<DWViewController>();
  h.push(other);
  EXPECT_FALSE(bar->backgroundImageForBarMetrics(ui::BarMetrics::Default)) << "a plain screen clears it";
  bar->setBackgroundImage(picture);
  h.pop();
  EXPECT_EQ(bar->backgroundImageForBarMetrics(ui::BarMetrics::Default), picture) << "the home page keeps it";
}

TEST_F(DWHomeViewControllerTest, AppearingHoldsAndRestartsTheCarouselCount) {
  auto& h = show();
  // On appearing the count is -1, so the first advance waits six ticks.
  EXPECT_EQ(home->timerCount(), -1);
  EXPECT_EQ(home->title(), "");
  h.push(ui::make<DWViewController>());
  // While another screen is on top, the count is held at -999.
  EXPECT_EQ(home->timerCount(), -999);
  h.pop();
  EXPECT_EQ(home->timerCount(), -1);
}

}  // namespace
