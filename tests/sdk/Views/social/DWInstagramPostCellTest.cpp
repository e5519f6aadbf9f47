/*
 * Tests DWInstagramPostCell: row heights for each kind of post, how rows are filled and reused,
 * liking, where button touches and video requests go, which caption links are allowed, and picture
 * scaling. SetUp fixes a phone device and the en_US locale, then wraps the Page in a ScreenHarness
 * whose fake menu records YouTube links. TearDown drops the harness before the base teardown. The
 * shown helper makes a 375-wide cell at its computed height, uses the page as delegate unless one
 * is given, sets index path {1, 4} and only then configures it. Tests clear the
 * NotificationJournal just before an action, so they count only what that action posted.
 */
#include "sdk/Views/social/DWInstagramPostCell.h"

#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "fnd/Text.h"
#include "sdk/ViewControllers/social/DWInstagramDetailViewController.h"
#include "sdk/ViewControllers/social/DWInstagramViewController.h"
#include "sdk/Views/social/DWPostRowParts.h"
#include "sdk/Views/social/testing/DWInstagramPostCellTestPeer.h"
#include "support/HostileAddresses.h"
#include "support/PlatformTest.h"
#include "support/ScreenHarness.h"
#include "ui/Application.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/NotificationJournal.h"

namespace {

using nlohmann::json;

// A screen that shows post rows (not the feed).
struct Page : DWViewController, DWInstagramPostCellDelegate {
  // Senders are kept so tests can map them back to their rows with cellOf.
  std::vector<ui::Button*> likes, comments;
  void actionLike(ui::Button& sender) override { likes.push_back(&sender); }
  void actionComment(ui::Button& sender) override { comments.push_back(&sender); }
  // As the post page: the play button keeps the page, a caption link does not.
  void youTubeVideoWillOpen(bool fromCaption) override {
    // Only a play-button open sets the flag, so tests can tell the two kinds of open apart through
    // goToDetails.
    if (!fromCaption) setGoToDetails(true);
  }
};

// Builds a minimal post record with 10 likes and id "m1"; the id comes back in the show-detail
// notification. Title defaults to empty and media to an empty array.
json post(const std::string& subtype, const json& title = "", const json& media = json::array()) {
  return {{"id", "m1"},         {"subType", subtype}, {"title", title}, {"createdAt", "2026-12-12T10:00:00"},
          {"user", {{"user", "tidewater"}, {"profile_thumbnail", ""}}},
          {"stats", {{"likes", 10}}}, {"media", media}, {"source", "https://instagram.example/p/m1"}};
}

// One VIDEO media entry; its title "T" and description "D" are what the menu link is expected to
// carry.
json video(const std::string& url, const std::string& sourceURL) {
  return json::array({{{"mediaType", "VIDEO"}, {"url", url}, {"sourceURL", sourceURL}, {"title", "T"}, {"description", "D"}}});
}

class DWInstagramPostCellTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // A fixed device and locale keep the row width and the "10 likes" formatting the same on every
    // run.
    fnd::Device::setCurrent(fnd::DeviceProfile::phone());
    fnd::setCurrentLocaleName("en_US");
    harness = std::make_unique<testing_support::ScreenHarness>(page);
  }
  void TearDown() override {
    harness.reset();
    PlatformTest::TearDown();
  }
  std::shared_ptr<DWInstagramPostCell> shown(const json& entry, std::shared_ptr<DWInstagramPostCellDelegate> delegate = nullptr) {
    auto cell = DWInstagramPostCell::initWithStyle(ui::TableViewCellStyle::Default, "DWInstagramPostCell");
    auto item = DWSocialItem::initWithInfoDict(entry);
    cell->setFrame({0, 0, 375, DWInstagramPostCell::heightForCellWithSocialItem(item)});
    cell->setDelegate(delegate ? delegate : std::static_pointer_cast<DWInstagramPostCellDelegate>(page));
    cell->setIndexPath({1, 4});
    cell->configureCellWithSocialItem(item);
    return cell;
  }
  const std::vector<testing_support::FakeMenuContainer::YouTubeLink>& links() const { return harness->menu->youTubeLinks; }

  std::shared_ptr<Page> page = ui::make<Page>();
  std::unique_ptr<testing_support::ScreenHarness> harness;
};

TEST_F(DWInstagramPostCellTest, RowHeights) {
  // The picture is 375 - 20 = 355 square plus a 10 gap, 365 in all; every row adds a 70 header and
  // an 80 footer, for example 70 + 365 + 80 = 515 for a picture.
  const double picture = (375 - 20) + 10;
  const std::string caption = "A long caption that wraps over more than one line of the row, with a link https://example.com";
  const double captionHeight = DWPostCaptionHeight(caption);
  EXPECT_GT(captionHeight, 0);
  struct Case {
    const char* name;
    json entry;
    double height;
  };
  // A caption adds its wrapped height plus 10; a text post has no picture, and a LINK post without
  // a caption comes out at 150, the same as a null item.
  for (const Case& c : {Case{"picture", post("PICTURE"), 70 + picture + 80},
                        Case{"picture with caption", post("PICTURE", caption), 70 + picture + captionHeight + 10 + 80},
                        Case{"video", post("VIDEO"), 70 + picture + 80},
                        Case{"text post", post("text", caption), 70 + captionHeight + 10 + 80},
                        Case{"link without caption", post("LINK"), 150}}) {
    EXPECT_DOUBLE_EQ(DWInstagramPostCell::heightForCellWithSocialItem(DWSocialItem::initWithInfoDict(c.entry)), c.height)
        << c.name;
  }
  EXPECT_DOUBLE_EQ(DWInstagramPostCell::heightForCellWithSocialItem(nullptr), 150);
}

TEST_F(DWInstagramPostCellTest, FillingByKindOfPost) {
  auto picture = shown(post("PICTURE", "Low tide"));
  EXPECT_EQ(picture->usernameLabel()->text(), "tidewater");
  EXPECT_TRUE(std::string(picture->postedLabel()->text()).starts_with("Shared a picture ")) << picture->postedLabel()->text();
  EXPECT_EQ(picture->likesLabel()->text(), "10 likes");
  ASSERT_TRUE(DWInstagramPostCellTestPeer::currentDescriptionView(*picture));
  EXPECT_EQ(DWInstagramPostCellTestPeer::currentDescriptionView(*picture)->text(), "Low tide");
  // The picture starts under the 70 header, inset 10 on both sides.
  EXPECT_EQ(picture->pictureView()->frame(), gfx::Rect(10, 70, 355, 355));
  // The caption starts 10 below the picture: 70 + 355 + 10 = 435.
  EXPECT_EQ(DWInstagramPostCellTestPeer::currentDescriptionView(*picture)->frame().minY(), 435);

  // A text post: no picture, "status update"; no caption: no caption view.
  auto text = shown(post("text"));
  EXPECT_TRUE(std::string(text->postedLabel()->text()).starts_with("Shared a status update ")) << text->postedLabel()->text();
  EXPECT_FALSE(text->hasPicture() || text->hasVideo() || text->hasDescription());
  auto inView = [&](const std::shared_ptr<ui::View>& v) { return v && v->superview() == text->contentView(); };
  EXPECT_FALSE(inView(DWInstagramPostCellTestPeer::currentDescriptionView(*text)));
  EXPECT_FALSE(inView(DWInstagramPostCellTestPeer::currentVideoPlayButton(*text)));
  // Without a picture or caption, the likes icon moves up to the header's end at 70, and the
  // action background is hidden.
  EXPECT_EQ(text->likesImage()->frame().minY(), 70);
  EXPECT_EQ(text->actionBackgroundView()->alpha(), 0);

  // A reused row: the video's play button and caption go with the post.
  auto reused = shown(post("VIDEO", "clip", video("https://cdn.example/v.mp4", "")));
  ASSERT_TRUE(inView(DWInstagramPostCellTestPeer::currentVideoPlayButton(*reused)) || DWInstagramPostCellTestPeer::currentVideoPlayButton(*reused)->superview());
  // Reuse followed by a picture post drops the video play button and the caption view, so the peer
  // finds neither.
  reused->prepareForReuse();
  reused->configureCellWithSocialItem(DWSocialItem::initWithInfoDict(post("PICTURE")));
  EXPECT_FALSE(DWInstagramPostCellTestPeer::currentVideoPlayButton(*reused));
  EXPECT_FALSE(DWInstagramPostCellTestPeer::currentDescriptionView(*reused));
}

TEST_F(DWInstagramPostCellTest, LikingRaisesTheCountAndUnlikingLowersItAgain) {
  auto cell = shown(post("PICTURE"));
  EXPECT_FALSE(cell->likeButton()->isSelected());
  // incrementLikes toggles: the first call marks the post liked and adds one (11), the second
  // unlikes and takes it away again (10), in both the label and the record.
  cell->incrementLikes();
  EXPECT_TRUE(cell->likeButton()->isSelected());
  EXPECT_EQ(cell->likesLabel()->text(), "11 likes");
  cell->incrementLikes();
  EXPECT_FALSE(cell->likeButton()->isSelected());
  EXPECT_FALSE(cell->mySocialItem()->isLiked());
  EXPECT_EQ(cell->likesLabel()->text(), "10 likes");
  EXPECT_EQ(cell->mySocialItem()->statsDict().likes, DWCount::of(10));
  // A refilled row shows what the record holds.
  cell->configureCellWithSocialItem(cell->mySocialItem());
  EXPECT_EQ(cell->likesLabel()->text(), "10 likes");
  // A post liked before it arrived, with no likes counted, never goes below none.
  auto liked = DWSocialItem::initWithInfoDict(post("PICTURE"));
  liked->setIsLiked(true);
  liked->statsDict().likes = DWCount::of(0);
  // applyLike works on the record alone, without a cell.
  DWInstagramPostCell::applyLike(*liked);
  EXPECT_EQ(liked->statsDict().likes, DWCount::of(0));
}

TEST_F(DWInstagramPostCellTest, ButtonsReachTheScreenWithTheirRow) {
  auto cell = shown(post("PICTURE"));
  // Both touches reach the page delegate, and each sender maps back to this row.
  cell->likeButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  cell->commentButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_EQ(page->likes.size(), 1u);
  ASSERT_EQ(page->comments.size(), 1u);
  EXPECT_EQ(DWInstagramPostCell::cellOf(*page->likes[0]), cell);
  EXPECT_EQ(DWInstagramPostCell::cellOf(*page->comments[0]), cell);

  // Settling and then clearing the journal leaves only the arrow's notification to count.
  settle();
  ui::testing::NotificationJournal::shared()->clear();
  cell->arrowButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  const auto& notes = ui::testing::NotificationJournal::shared()->notifications();
  ASSERT_EQ(notes.size(), 1u);
  // The arrow posts a single DWInstagramShowDetail note carrying the row's index path as its
  // object and the post id in userInfo.
  EXPECT_EQ(notes[0].name, "DWInstagramShowDetail");
  ASSERT_TRUE(notes[0].objectAs<ui::IndexPath>());
  EXPECT_EQ(*notes[0].objectAs<ui::IndexPath>(), (ui::IndexPath{1, 4}));
  EXPECT_EQ(notes[0].userInfo.value<std::string>("id"), "m1");
}

TEST_F(DWInstagramPostCellTest, VideosPlayThroughTheMenuOrTheScreen) {
  struct Case {
    const char* name;
    std::string url, sourceURL;
    std::string menuLink;  // empty: a notification instead
  };
  for (const Case& c : {Case{"source on YouTube", "https://cdn.example/v.mp4", "https://www.youtube.com/watch?v=abc",
                             "https://www.youtube.com/watch?v=abc"},
                        Case{"both on YouTube", "https://youtube.com/watch?v=url", "https://youtube.com/watch?v=src",
                             "https://youtube.com/watch?v=src"},
                        Case{"url on YouTube", "https://m.youtube.com/watch?v=u", "", "https://m.youtube.com/watch?v=u"},
                        Case{"domain without slash", "https://cdn.example/youtube.com", "", ""},
                        // The host decides, not the text: these once went to the menu.
                        Case{"another scheme", "evilapp://www.youtube.com/user/x", "", ""},
                        Case{"a look-alike host", "https://youtube.com.evil.example/watch?v=1", "", ""},
                        Case{"YouTube in the query", "https://evil.example/?u=youtube.com/x", "", ""},
                        Case{"user info", "https://evil@www.youtube.com/watch?v=1", "", ""},
                        Case{"plain video", "https://cdn.example/v.mp4", "https://cdn.example/src", ""}}) {
    // Menu log and page flag are reset so each case starts clean.
    harness->menu->youTubeLinks.clear();
    page->setGoToDetails(false);
    auto cell = shown(post("VIDEO", "", video(c.url, c.sourceURL)));
    ui::testing::NotificationJournal::shared()->clear();
    cell->videoPlayButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    if (!c.menuLink.empty()) {
      ASSERT_EQ(links().size(), 1u) << c.name;
      EXPECT_EQ(links()[0].link, c.menuLink) << c.name;
      EXPECT_EQ(links()[0].title, "T");
      EXPECT_EQ(links()[0].description, "D");
      // A play-button open through the menu sets the page's flag and posts no play notification.
      EXPECT_TRUE(page->goToDetails()) << c.name;
      EXPECT_EQ(ui::testing::NotificationJournal::shared()->count("DWInstagramPlayVideo"), 0u) << c.name;
      continue;
    }
    EXPECT_TRUE(links().empty()) << c.name;
    const auto& notes = ui::testing::NotificationJournal::shared()->notifications();
    ASSERT_EQ(notes.size(), 1u) << c.name;
    EXPECT_EQ(notes[0].name, "DWInstagramPlayVideo") << c.name;
    // Other videos go out as one DWInstagramPlayVideo note carrying both addresses unchanged.
    EXPECT_EQ(notes[0].userInfo.value<std::string>("url"), c.url);
    EXPECT_EQ(notes[0].userInfo.value<std::string>("sourceURL"), c.sourceURL);
    auto sender = notes[0].userInfo.value<std::shared_ptr<DWInstagramPostCellDelegate>>("senderDelegate");
    ASSERT_TRUE(sender);
    // The note names the row's delegate, here the page, as the sender.
    EXPECT_EQ(sender->get(), static_cast<DWInstagramPostCellDelegate*>(page.get()));
  }
  // On the post page (arrow hidden) the request has its own name.
  ui::testing::NotificationJournal::shared()->clear();
  auto onPage = shown(post("VIDEO", "", video("https://cdn.example/v.mp4", "")));
  // Turning the detail button off stops the arrow taking touches and renames the play request
  // DWInstagramPlayVideoDetail.
  onPage->setDetailButtonEnabled(false);
  EXPECT_FALSE(onPage->arrowButton()->isUserInteractionEnabled());
  onPage->videoPlayButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(ui::testing::NotificationJournal::shared()->lastName(), "DWInstagramPlayVideoDetail");
}

TEST_F(DWInstagramPostCellTest, CaptionLinks) {
  auto feed = ui::make<DWInstagramViewController>();
  // The feed is the delegate here, so the goToDetails check below reads the feed's own flag.
  auto cell = shown(post("PICTURE", "see youtube.com/x and https://example.com/a"), feed);
  auto caption = DWInstagramPostCellTestPeer::currentDescriptionView(*cell);
  ASSERT_TRUE(caption);
  auto app = ui::Application::shared();
  // YouTube (no slash needed) plays through the menu; the feed keeps its list.
  EXPECT_FALSE(cell->textViewShouldInteractWithURL(*caption, "http://youtube.com"));
  ASSERT_EQ(links().size(), 1u);
  EXPECT_EQ(links()[0].link, "http://youtube.com");
  EXPECT_EQ(links()[0].title, "");
  EXPECT_TRUE(feed->goToDetails());
  // Web and mail addresses the text view opens with the system; nothing else.
  for (const std::string link : {"https://example.com/a", "mailto:tides@example.com"})
    EXPECT_TRUE(cell->textViewShouldInteractWithURL(*caption, link)) << link;
  for (const std::string link : {"javascript:alert(1)", "file:///etc/passwd", "tel:123"})
    EXPECT_FALSE(cell->textViewShouldInteractWithURL(*caption, link)) << link;
  for (const auto& address : testing_support::hostileAddresses())
    EXPECT_FALSE(cell->textViewShouldInteractWithURL(*caption, address)) << testing_support::shown(address);
  // The cell never opens anything through the application itself; it only answers the text view.
  EXPECT_TRUE(ui::ApplicationTestPeer::openedURLs(*app).empty()) << "the text view opens what the cell allows";
  EXPECT_EQ(links().size(), 1u) << "no other link went to the menu";

  // On another screen a caption's YouTube link leaves that screen's flag alone.
  auto other = shown(post("PICTURE", "youtube.com"));
  page->setGoToDetails(false);
  // The page sets its flag only for play-button opens, so a caption link leaves it false.
  other->textViewShouldInteractWithURL(*DWInstagramPostCellTestPeer::currentDescriptionView(*other), "https://youtube.com/watch?v=1");
  EXPECT_FALSE(page->goToDetails());
}

// The row tells its screen a YouTube video is opening; the feed and the post
// page decide whether they keep their content for the way back.
TEST_F(DWInstagramPostCellTest, AYouTubeVideoFromARowReachesTheScreenShowingIt) {
  struct Row {
    const char* name;
    bool feed;
    bool fromCaption;
    bool keeps;
  };
  // The feed keeps its content for both kinds of open; the post page keeps it only for a
  // play-button open.
  const Row rows[] = {{"feed, play", true, false, true},
                      {"feed, caption", true, true, true},
                      {"post page, play", false, false, true},
                      {"post page, caption", false, true, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    harness->menu->youTubeLinks.clear();
    // Both pointers name the same screen through its two bases: one to read the flag, one to serve
    // as the row's delegate.
    std::shared_ptr<DWViewController> screen;
    std::shared_ptr<DWInstagramPostCellDelegate> delegate;
    if (r.feed) {
      auto feed = ui::make<DWInstagramViewController>();
      screen = feed;
      delegate = feed;
    } else {
      auto detail = ui::make<DWInstagramDetailViewController>();
      screen = detail;
      delegate = detail;
    }
    auto cell = shown(post("VIDEO", "youtube.com", video("https://youtube.com/watch?v=1", "")), delegate);
    if (r.fromCaption)
      cell->textViewShouldInteractWithURL(*DWInstagramPostCellTestPeer::currentDescriptionView(*cell), "https://youtube.com/watch?v=1");
    else
      cell->videoPlayButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    ASSERT_EQ(links().size(), 1u);
    EXPECT_EQ(links()[0].link, "https://youtube.com/watch?v=1");
    EXPECT_EQ(screen->goToDetails(), r.keeps);
  }
}

TEST_F(DWInstagramPostCellTest, PicturesFitTheRowWidthAndAMissingOneChangesNothing) {
  // fullImage is given only so the post has media; the image itself is handed over directly below.
  auto entry = post("PICTURE", "", json::array({{{"mediaType", "PICTURE"}, {"fullImage", "x"}}}));
  auto cell = shown(entry);
  auto image = gfx::Image::make(710, 710);
  cell->setImageToPictureView(image, cell->mySocialItem());
  ASSERT_TRUE(cell->pictureView()->image());
  // A 710-wide image is scaled to the 355 picture width, 375 less the two 10 insets.
  EXPECT_DOUBLE_EQ(cell->pictureView()->image()->size().width, 355);
  const auto shownImage = cell->pictureView()->image();
  // A null image leaves the shown picture in place.
  cell->setImageToPictureView(nullptr, cell->mySocialItem());
  EXPECT_EQ(cell->pictureView()->image(), shownImage);
  // A post without media takes no picture.
  auto bare = shown(post("PICTURE"));
  // A post without media ignores any image it is handed.
  bare->setImageToPictureView(image, bare->mySocialItem());
  EXPECT_EQ(bare->pictureView()->image(), nullptr);
}

}  // namespace
