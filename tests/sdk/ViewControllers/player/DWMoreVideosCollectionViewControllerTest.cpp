// The player's MORE VIDEOS list: its source by where the player was opened,
// paging at the end of the grid (never twice at once, never past the total,
// a failed page asked for again at the user's next drag to the end, not at
// every scroll), the grid's geometry by device and
// orientation, and a tap that switches the player.
#include <gtest/gtest.h>

#include "sdk/ViewControllers/player/DWMoreVideosCollectionViewController.h"
#include "sdk/ViewControllers/player/PlayerTestSupport.h"
#include "sdk/Views/catalogue/DWVideoCollectionViewCell.h"
#include "ui/Application.h"
#include "ui/AlertView.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/CollectionViewFlowLayoutTestPeer.h"

namespace player_test {
namespace {

constexpr const char* kBuilder = "/dwbbuilder/client/";

class DWMoreVideosCollectionViewControllerTest : public PlayerTest {
protected:
  static nlohmann::json entries(int first, int count) {
    nlohmann::json out = nlohmann::json::array();
    for (int id = first; id < first + count; ++id)
      out.push_back({{"id", id}, {"title", "Video " + std::to_string(id)}});
    return out;
  }
  // Pages of `pageSize` videos numbered from 1, out of `total`.
  void serve(const std::string& endpoint, int pageSize, int total, bool withTotal = true) {
    server.setHandler(kBuilder + endpoint, [=](const devserver::RecordedRequest& r) {
      const int page = std::max(1, std::atoi(r.param("p").c_str()));
      const int first = (page - 1) * pageSize + 1;
      const int count = std::max(0, std::min(pageSize, total - first + 1));
      nlohmann::json body = {{"status", "SUCCESS"}, {"data", entries(first, count)}};
      if (withTotal) body["total"] = total;
      return Reply::json(body);
    });
  }
  std::vector<devserver::RecordedRequest> requestsTo(const std::string& endpoint) const {
    return server.requestsForPath(kBuilder + endpoint);
  }
  // A list the size of a phone's content area, shown in a window.
  std::shared_ptr<DWMoreVideosCollectionViewController> makeList(std::int32_t from,
                                                                  std::shared_ptr<DWChannel> channel = nullptr) {
    auto list = DWMoreVideosCollectionViewController::initWithLayoutRect(gfx::Rect(0, 0, 320, 200));
    list->setChannel(std::move(channel));
    list->setVideoFrom(from);
    root->view()->addSubview(list->view());
    return list;
  }
  static std::vector<std::string> ids(const DWMoreVideosCollectionViewController& list) {
    std::vector<std::string> out;
    for (const auto& v : list.videos()) out.push_back(v->videoID().value_or("?"));
    return out;
  }
  // Scrolls the grid to its very end.
  static void scrollToEnd(DWMoreVideosCollectionViewController& list) {
    auto grid = list.collectionView();
    grid->layoutIfNeeded();
    const double end = grid->contentSize().height + grid->contentInset().bottom - grid->bounds().height();
    grid->setContentOffset(gfx::Point(0, std::max(0.0, end)));
  }
  static std::shared_ptr<DWChannel> channel(const std::string& id) {
    auto c = std::make_shared<DWChannel>();
    c->setChannelID(id);
    return c;
  }
};

TEST_F(DWMoreVideosCollectionViewControllerTest, TheSourceFollowsWhereThePlayerWasOpened) {
  struct Case {
    std::int32_t from;
    std::string endpoint;
    std::string rpp;  // empty: not sent
  };
  const std::vector<Case> cases = {
      {0, "api/get_channelvideos", "24"},
      {1, "api/get_videos", ""},
      {2, "api/get_featured_videos", "10"},
      {7, "api/get_channelvideos", "24"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.endpoint + " from " + std::to_string(c.from));
    serve(c.endpoint, 3, 5);
    const std::size_t before = requestsTo(c.endpoint).size();
    auto list = makeList(c.from, channel("ch-9"));
    EXPECT_EQ(list->pages(), 0);
    list->loadVideos();
    EXPECT_TRUE(list->loading());
    idle();
    EXPECT_FALSE(list->loading());
    EXPECT_EQ(ids(*list), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(list->pages(), 1);
    EXPECT_EQ(list->totalCount(), 5);
    const auto requests = requestsTo(c.endpoint);
    ASSERT_EQ(requests.size(), before + 1);
    const auto& request = requests.back();
    EXPECT_EQ(request.param("p"), "1");
    EXPECT_EQ(request.has("rpp"), !c.rpp.empty());
    EXPECT_EQ(request.param("rpp"), c.rpp);
    EXPECT_EQ(request.param("channel_id"), c.endpoint == "api/get_channelvideos" ? "ch-9" : "");
    // The grid shows them.
    EXPECT_EQ(list->collectionView()->numberOfItemsInSection(0), 3);
    // The second page is appended.
    list->loadVideos();
    idle();
    EXPECT_EQ(ids(*list), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(list->pages(), 2);
    list->view()->removeFromSuperview();
    server.removeReply(kBuilder + c.endpoint);
  }
}

TEST_F(DWMoreVideosCollectionViewControllerTest, TheEndOfTheGridAsksOnceAndNeverPastTheTotal) {
  serve("api/get_channelvideos", 8, 12);
  auto list = makeList(0, channel("c"));
  list->loadVideos();
  idle();
  ASSERT_EQ(list->videos().size(), 8u);
  // At the end, while the second page is on its way: one request only.
  auto held = server.holdReplies(std::string(kBuilder) + "api/get_channelvideos");
  scrollToEnd(*list);
  EXPECT_TRUE(list->loading());
  list->collectionView()->setContentOffset(gfx::Point(0, 0));
  scrollToEnd(*list);
  ASSERT_TRUE(runUntil([&] { return held->arrivedCount() == 1; }));
  runUntilIdle();
  EXPECT_EQ(held->arrivedCount(), 1u);
  held->releaseAll();
  idle();
  EXPECT_EQ(list->videos().size(), 12u);
  // Everything is loaded: the end asks for nothing more.
  list->collectionView()->setContentOffset(gfx::Point(0, 0));
  scrollToEnd(*list);
  idle();
  EXPECT_EQ(requestsTo("api/get_channelvideos").size(), 2u);
  EXPECT_FALSE(list->loading());
}

// A failed page is not asked for at every end of the list (scrolls from code
// ask nothing), but at the user's next drag to the end; a reply without a
// total ends the paging.
TEST_F(DWMoreVideosCollectionViewControllerTest, AFailedPageIsNotAskedForAtEveryEndAndAReplyWithoutTotalEndsPaging) {
  serve("api/get_featured_videos", 10, 30);
  auto list = makeList(2);
  list->loadVideos();
  idle();
  server.setReply(std::string(kBuilder) + "api/get_featured_videos", Reply::text("down", 500));
  scrollToEnd(*list);
  idle();
  EXPECT_EQ(list->videos().size(), 10u);
  EXPECT_EQ(list->pages(), 1);
  EXPECT_FALSE(list->loading());
  const auto alerts = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size();
  for (int i = 0; i < 3; ++i) {
    list->collectionView()->setContentOffset(gfx::Point(0, 0));
    scrollToEnd(*list);
    idle();
  }
  EXPECT_EQ(requestsTo("api/get_featured_videos").size(), 2u);
  EXPECT_EQ(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(), alerts);
  serve("api/get_featured_videos", 10, 30);
  auto grid = list->collectionView();
  grid->beginDragging();
  grid->dragBy(gfx::Point(0, grid->maximumContentOffset().y + 1 - grid->contentOffset().y));
  grid->endDragging(gfx::Point(0, 0));
  idle();
  ASSERT_EQ(requestsTo("api/get_featured_videos").size(), 3u);
  EXPECT_EQ(requestsTo("api/get_featured_videos").back().param("p"), "2");
  EXPECT_EQ(list->videos().size(), 20u);

  auto fresh = makeList(2);
  serve("api/get_featured_videos", 10, 30, /*withTotal=*/false);
  fresh->loadVideos();
  idle();
  scrollToEnd(*fresh);
  idle();
  EXPECT_EQ(fresh->videos().size(), 10u);
  // No total came with it: no further page.
  EXPECT_EQ(fresh->totalCount(), 0);
  EXPECT_EQ(requestsTo("api/get_featured_videos").size(), 4u);
}

TEST_F(DWMoreVideosCollectionViewControllerTest, ItemSizesByDeviceAndOrientation) {
  struct Case {
    bool pad;
    ui::InterfaceOrientation orientation;
    double width;
    gfx::Size expected;
  };
  const auto portrait = ui::InterfaceOrientation::Portrait;
  const auto landscape = ui::InterfaceOrientation::LandscapeLeft;
  const std::vector<Case> cases = {
      // Two columns on a phone in either orientation: (W - 12) / 2, then the
      // picture's height cut to a whole number plus 20.
      {false, portrait, 320, {154, 84 + 20}},
      {false, landscape, 568, {278, 152 + 20}},
      // A pad: two columns upright, three sideways (spacing 8), plus 40.
      {true, portrait, 768, {372, 203 + 40}},
      {true, landscape, 1024, {330.6666666666667, 180 + 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width));
    fnd::Device::setCurrent(c.pad ? fnd::DeviceProfile::pad() : fnd::DeviceProfile::phone());
    ui::Application::shared()->setStatusBarOrientation(c.orientation);
    const gfx::Size size = DWMoreVideosCollectionViewController::itemSizeForWidth(c.width);
    EXPECT_DOUBLE_EQ(size.width, c.expected.width);
    EXPECT_DOUBLE_EQ(size.height, c.expected.height);
    auto layout = DWMoreVideosCollectionViewController::generateLayoutWithFrame(gfx::Rect(0, 0, c.width, 300));
    const double s = c.pad ? 8 : 4;
    EXPECT_EQ(ui::CollectionViewFlowLayoutTestPeer::sectionInset(*layout), gfx::EdgeInsets(s, s, s, s));
    EXPECT_EQ(ui::CollectionViewFlowLayoutTestPeer::minimumLineSpacing(*layout), s);
    EXPECT_EQ(ui::CollectionViewFlowLayoutTestPeer::minimumInteritemSpacing(*layout), s);
  }
  ui::Application::shared()->setStatusBarOrientation(portrait);
}

TEST_F(DWMoreVideosCollectionViewControllerTest, ARelayoutKeepsTheScrollPositionAndTheGridShowsAgain) {
  serve("api/get_channelvideos", 24, 24);
  auto list = makeList(0, channel("c"));
  list->loadVideos();
  idle();
  auto grid = list->collectionView();
  EXPECT_EQ(grid->contentInset().bottom, 20);
  grid->setContentOffset(gfx::Point(0, 300));
  list->relayoutCollectionView(gfx::Rect(-320, 0, 320, 150));
  EXPECT_EQ(grid->frame(), gfx::Rect(-320, 0, 320, 150));
  EXPECT_EQ(grid->contentOffset(), gfx::Point(0, 300));
  EXPECT_EQ(grid->alpha(), 1.0);
}

TEST_F(DWMoreVideosCollectionViewControllerTest, ATappedVideoIsPostedAndCellsCarryTheirLikes) {
  serve("api/get_videos", 4, 4);
  auto list = makeList(1);
  list->loadVideos();
  idle();
  list->videos()[1]->setIsWatchLater(true);
  std::vector<std::string> chosen;
  fnd::NotificationCenter::defaultCenter().addObserver(this, kDWMoreVideosSelectedNotification,
                                                       [&](const fnd::Notification& n) {
                                                         chosen.push_back(n.userInfo.value<std::string>("videoId").value_or("?"));
                                                       });
  auto grid = list->collectionView();
  grid->layoutIfNeeded();
  auto cell = std::dynamic_pointer_cast<DWVideoCollectionViewCell>(grid->cellForItemAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->video(), list->videos()[1]);
  EXPECT_FALSE(cell->isForHomePage());
  grid->userSelectItemAtIndexPath({0, 1});
  EXPECT_EQ(chosen, std::vector<std::string>{"2"});
  // The list itself does not change.
  EXPECT_EQ(list->videos().size(), 4u);
}

// In the player: a player from a channel page loads its channel's videos
// into the MORE VIDEOS page, and a tap there switches the player.
TEST_F(DWMoreVideosCollectionViewControllerTest, APlayerFromAChannelShowsItsVideosAndSwitchesOnATap) {
  server.setHandler(std::string(kBuilder) + "api/get_channelvideos", [this](const devserver::RecordedRequest&) {
    nlohmann::json data = nlohmann::json::array();
    for (int id : {1, 2, 3})
      data.push_back({{"id", id}, {"title", "Video " + std::to_string(id)}, {"sourceType", "mp4"},
                      {"url", media_url(std::to_string(id) + ".mp4")}});
    return Reply::json({{"status", "SUCCESS"}, {"total", 3}, {"data", data}});
  });
  auto p = open(storedVideo("9"), channel("ch"));
  idle();
  auto list = p->moreVideosViewController();
  ASSERT_TRUE(list);
  EXPECT_EQ(ids(*list), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(list->view()->superview(), p->contentView());
  // The MORE VIDEOS tab brings the list into view.
  p->tabView()->selectTabAtIndex(2);
  EXPECT_EQ(list->view()->frame().origin.x, 0);
  EXPECT_EQ(list->collectionView()->alpha(), 1.0);
  EXPECT_LT(p->descriptionView()->frame().origin.x, 0);
  list->collectionView()->layoutIfNeeded();
  list->collectionView()->userSelectItemAtIndexPath({0, 2});
  EXPECT_EQ(p->video()->videoID(), "3");
  idle();
  EXPECT_TRUE(p->player()->contentURL().value_or("").ends_with("/media/3.mp4"));
  // The list keeps its videos; the player shows the first tab again.
  EXPECT_EQ(ids(*list), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(p->tabView()->currentTabIndex(), 0);
}

TEST_F(DWMoreVideosCollectionViewControllerTest, APlayerWithoutChannelOrHomeSourceHasNoList) {
  auto p = open(storedVideo("x"));
  EXPECT_FALSE(p->moreVideosViewController());
  idle();
  EXPECT_TRUE(requestsTo("api/get_channelvideos").empty());
}

}  // namespace
}  // namespace player_test
