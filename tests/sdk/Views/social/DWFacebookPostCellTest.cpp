/*
 * Checks the post cell built from social items: the row height for each kind of post, the posted
 * line and counts, where video playback goes, the link box layout and taps, and which addresses
 * text links and the link box may open. media builds one media entry with fixed addresses and an
 * optional full image size. facebookPost wraps the entries in a post with 1234 likes and 5
 * comments. The fixture fixes a phone device and en_US so that widths and grouped counts are
 * predictable. textHeight measures a text through the cell's own description setup, so expected
 * heights match the cell's.
 */
#include "sdk/Views/social/DWFacebookPostCell.h"

#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "fnd/Text.h"
#include "sdk/Common/DWCommon.h"
#include "support/HostileAddresses.h"
#include "support/PlatformTest.h"
#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/testing/ApplicationTestPeer.h"

namespace {

using nlohmann::json;

// fullImageSize is left out when size is empty, which is the case the height code treats as having
// no known picture size.
json media(const std::string& kind, std::optional<json> size, const std::string& description = "") {
  json m = {{"mediaType", kind},
            {"url", "https://facebook.example/m"},
            {"sourceURL", "https://facebook.example/s"},
            {"title", "A title"},
            {"description", description}};
  if (size) m["fullImageSize"] = *size;
  return m;
}

// Counts are set to 1234 likes and 5 comments after building, so the tests know the starting
// values.
std::shared_ptr<DWSocialItem> facebookPost(const std::string& subType, const std::string& text, json mediaList) {
  json entry = {{"id", "p1"},
                {"subType", subType},
                {"createdAt", "2015-03-12T10:22:33"},
                {"user", {{"user", "Tidewater TV"}}},
                {"media", mediaList}};
  auto item = DWSocialItem::initWithInfoDict(entry);
  item->setSocDescription(text);
  item->setStatsDict({DWCount::of(1234), DWCount::of(5)});
  return item;
}

class DWFacebookPostCellTest : public testing_support::PlatformTest {
protected:
  // The height formulas read the screen width, so the device must be fixed before any height is
  // computed.
  void SetUp() override {
    PlatformTest::SetUp();
    fnd::Device::setCurrent(fnd::DeviceProfile::phone());
    fnd::setCurrentLocaleName("en_US");
  }
  // Goes through configureDescriptionView so the expected height uses the same font and width as
  // the cell.
  static double textHeight(const std::string& text) {
    auto view = ui::make<ui::TextView>();
    view->setText(text);
    return DWFacebookPostCell::configureDescriptionView(view)->frame().height();
  }
};

TEST_F(DWFacebookPostCellTest, HeightsByKindOfPost) {
  const double W = fnd::Device::current().screenBounds.width;
  const json size = {{"width", 64}, {"height", 48}};
  // A picture is scaled to the screen width less 20, keeping its aspect ratio: with W = 340 it is
  // 48 * (320 / 64) = 240 tall.
  const double picture = 48 * ((W - 20) / 64);
  const std::string text = "A post about the harbour";
  struct Row {
    const char* name;
    std::shared_ptr<DWSocialItem> post;
    double height;
  };
  // The header takes 70. Status posts add 64 below it and media posts add 74, and text adds its
  // measured height plus 10 (80 - 70). A missing or zero size drops the picture term, and a link
  // without a description gets a box 100 high.
  const Row rows[] = {
      {"no text, a status", facebookPost("text", "", json::array()), 70 + 64},
      {"a status update with text", facebookPost("text", text, json::array()), textHeight(text) + 80 + 64},
      {"a picture without its size", facebookPost("PICTURE", "", json::array({media("PICTURE", std::nullopt)})), 70 + 74},
      {"a picture of zero size", facebookPost("PICTURE", "", json::array({media("PICTURE", json{{"width", 0}, {"height", 5}})})),
       70 + 74},
      {"a picture", facebookPost("PICTURE", "", json::array({media("PICTURE", size)})), 70 + picture + 74},
      {"a link without description", facebookPost("LINK", "", json::array({media("LINK", size)})), 70 + 100 + 74},
      {"a picture post with no media", facebookPost("PICTURE", "", json::array()), 70 + 74},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_NEAR(DWFacebookPostCell::heightForCellWithSocialItem(r.post), r.height, 0.001);
  }
  // With a description the link box takes at least 100, a video its picture too.
  const double link =
      DWFacebookPostCell::heightForCellWithSocialItem(facebookPost("LINK", "", json::array({media("LINK", size, "Words")})));
  EXPECT_GE(link, 70 + 100 + 74);
  const double video =
      DWFacebookPostCell::heightForCellWithSocialItem(facebookPost("VIDEO", "", json::array({media("VIDEO", size, "Words")})));
  // The 0.001 slack covers floating rounding in the picture term.
  EXPECT_GE(video, 70 + picture + 100 + 74 - 0.001);
}

TEST_F(DWFacebookPostCellTest, PostedLinesAndCounts) {
  const auto created = DWDateFromUTCDateString("2015-03-12T10:22:33");
  struct Row {
    const char* subType;
    const char* kind;
  };
  const Row rows[] = {{"text", "status update"}, {"PICTURE", "picture"}, {"VIDEO", "video"}, {"LINK", "link"}};
  for (const auto& r : rows) {
    auto item = facebookPost(r.subType, "", json::array());
    EXPECT_EQ(DWFacebookPostCell::postedLine(*item), std::string("Shared a ") + r.kind + " " +
                                                         DWRelativeTimeFromDate(created));
  }
  auto cell = DWFacebookPostCell::initWithStyle(ui::TableViewCellStyle::Default, "DWFacebookPostCell");
  // No frame or layout is set here, because only texts and states are read.
  cell->configureCellWithSocialItem(facebookPost("text", "hello", json::array()));
  EXPECT_EQ(cell->likesLabel()->text(), "1,234 likes");
  EXPECT_EQ(cell->commentsLabel()->text(), "5 comments");
  EXPECT_EQ(cell->usernameLabel()->text(), "Tidewater TV");
  EXPECT_EQ(cell->descriptionView()->text(), "hello");
  EXPECT_TRUE(cell->likeButton()->isHidden());
  // Each call flips the like and moves the count by one, up or down, so two calls return it to
  // 1,234.
  cell->incrementLikes();
  EXPECT_EQ(cell->likesLabel()->text(), "1,235 likes");
  EXPECT_TRUE(cell->mySocialItem()->isLiked());
  cell->incrementLikes();
  EXPECT_EQ(cell->likesLabel()->text(), "1,234 likes");
}

TEST_F(DWFacebookPostCellTest, PlayNotificationsAndYouTubeLinks) {
  // Records the value the cell passes to setGoToDetails.
  struct Delegate : DWFacebookPostCellDelegate {
    bool details = false;
    void setGoToDetails(bool g) override { details = g; }
  };
  struct Row {
    const char* url;
    const char* source;
    bool arrow;
    const char* notification;  // none: the menu plays a YouTube page
  };
  const Row rows[] = {
      {"https://facebook.example/v.mp4", "https://facebook.example/s", true, kDWFacebookPlayVideo},
      {"https://facebook.example/v.mp4", "https://facebook.example/s", false, kDWFacebookPlayVideoDetail},
      {"https://facebook.example/v", "https://www.youtube.com/watch?v=abc", true, nullptr},
      {"https://www.youtube.com/watch?v=abc", "", true, nullptr},
      {"https://m.youtube.com/watch?v=abc", "", true, nullptr},
      // The YouTube test reads the address's host: a text that only contains
      // "youtube.com/" once went to the menu's player.
      {"evilapp://www.youtube.com/user/x", "", true, kDWFacebookPlayVideo},
      {"https://youtube.com.evil.example/watch?v=abc", "", true, kDWFacebookPlayVideo},
      {"https://evil.example/?next=youtube.com/watch", "", true, kDWFacebookPlayVideo},
      {"https://evil.example\\@www.youtube.com/watch", "", true, kDWFacebookPlayVideo},
      {"https://user@www.youtube.com/watch?v=abc", "", true, kDWFacebookPlayVideo},
      {"https://notyoutube.com/watch?v=abc", "", true, kDWFacebookPlayVideo},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.url) + " " + r.source);
    json m = media("VIDEO", std::nullopt);
    m["url"] = r.url;
    m["sourceURL"] = r.source;
    auto cell = DWFacebookPostCell::initWithStyle(ui::TableViewCellStyle::Default, "DWFacebookPostCell");
    auto delegate = std::make_shared<Delegate>();
    cell->setDelegate(delegate);
    cell->configureCellWithSocialItem(facebookPost("VIDEO", "", json::array({m})));
    cell->setDetailButtonEnabled(r.arrow);
    std::string heard;
    std::optional<fnd::Dictionary> info;
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Both names are watched so the test can tell which one came. name is captured by value
    // because the loop variable changes.
    for (const char* name : {kDWFacebookPlayVideo, kDWFacebookPlayVideoDetail})
      center.addObserver(this, name, [&, name](const fnd::Notification& n) {
        heard = name;
        info = n.userInfo;
      });
    cell->playVideo();
    // The observers come off before heard and info go out of scope.
    center.removeObserver(this);
    if (r.notification) {
      EXPECT_EQ(heard, r.notification);
      ASSERT_TRUE(info);
      EXPECT_EQ(*info->get<std::string>("url"), r.url);
      EXPECT_EQ(*info->get<std::string>("sourceURL"), r.source);
      // Posting a notification leaves the delegate untouched.
      EXPECT_FALSE(delegate->details);
    } else {
      EXPECT_EQ(heard, "");
      EXPECT_TRUE(delegate->details) << "coming back from the YouTube player does not reload";
    }
  }
}

TEST_F(DWFacebookPostCellTest, LinkBoxWithThumbnailTitleAndDescription) {
  const json size = {{"width", 64}, {"height", 48}};
  auto item = facebookPost("LINK", "", json::array({media("LINK", size, "About the harbour")}));
  auto cell = DWFacebookPostCell::initWithStyle(ui::TableViewCellStyle::Default, "DWFacebookPostCell");
  cell->setFrame({0, 0, 375, DWFacebookPostCell::heightForCellWithSocialItem(item)});
  cell->configureCellWithSocialItem(item);
  EXPECT_TRUE(cell->hasLinkWithPicture());
  EXPECT_TRUE(cell->hasMediaTitle());
  EXPECT_TRUE(cell->hasMediaDescription());
  cell->setImageToPictureView(gfx::Image::make(64, 48, gfx::Color::redColor()), item);
  cell->layoutIfNeeded();
  const auto box = cell->mediaBackgroundView()->frame();
  // The box starts 10 in and 70 down and is 20 narrower than the row. The picture inside it sits
  // 10 in at 80 square, and the title starts at 100 = 10 + 80 + 10.
  EXPECT_EQ(box.minX(), 10);
  EXPECT_EQ(box.minY(), 70) << "below the avatar";
  EXPECT_EQ(box.width(), 375 - 20);
  EXPECT_GE(box.height(), 100);
  EXPECT_EQ(cell->pictureView()->superview(), cell->mediaBackgroundView());
  EXPECT_EQ(cell->pictureView()->frame(), gfx::Rect(10, 10, 80, 80));
  EXPECT_EQ(cell->mediaTitleLabel()->text(), "A title");
  EXPECT_EQ(cell->mediaTitleLabel()->frame().minX(), 100);
  EXPECT_EQ(cell->mediaDescriptionLabel()->text(), "About the harbour");
  auto app = ui::Application::shared();
  const auto opened = ui::ApplicationTestPeer::openedURLs(*app).size();
  // Counting opened URLs before and after the tap shows exactly one was opened, and it is the
  // media url, not sourceURL.
  cell->linkSingleTap();
  ASSERT_EQ(ui::ApplicationTestPeer::openedURLs(*app).size(), opened + 1);
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).back(), "https://facebook.example/m");
  // Reuse drops the link box.
  cell->prepareForReuse();
  cell->configureCellWithSocialItem(facebookPost("text", "", json::array()));
  EXPECT_FALSE(cell->hasLinkWithPicture());
  EXPECT_EQ(cell->mediaBackgroundView()->frame().height(), 0);
}

// A link post with no picture still shows its title and description in its
// box, inside the row's height and above the counts.
TEST_F(DWFacebookPostCellTest, ALinkWithoutAPictureFillsItsBox) {
  auto item = facebookPost("LINK", "", json::array({media("LINK", std::nullopt, "About the harbour")}));
  const double W = fnd::Device::current().screenBounds.width;
  const double height = DWFacebookPostCell::heightForCellWithSocialItem(item);
  auto label = [W](const std::string& text, double size) {
    auto l = ui::make<ui::Label>();
    l->setFont(ui::Font::systemFontOfSize(size));
    l->setNumberOfLines(0);
    l->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    l->setText(text);
    return l->sizeThatFits({W - 50, 1e9}).height;
  };
  // The expected height is the header 70, plus the title at 14 points and the description at 12
  // points, each measured W - 50 wide with no line limit, plus 30 for the box and 74 below.
  EXPECT_NEAR(height, 70 + label("A title", 14) + label("About the harbour", 12) + 30 + 74, 0.001);
  // The feed row (no picture is ever loaded) and the post page (no picture
  // handed over) both show the box filled.
  for (bool pageRow : {false, true}) {
    SCOPED_TRACE(pageRow ? "post page" : "feed");
    auto cell = DWFacebookPostCell::initWithStyle(ui::TableViewCellStyle::Default, "DWFacebookPostCell");
    cell->setFrame({0, 0, W, height});
    cell->configureCellWithSocialItem(item);
    // On the post page a null image is handed over, and the box must not collapse because of it.
    if (pageRow) cell->setImageToPictureView(nullptr, item);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->mediaTitleLabel()->text(), "A title");
    EXPECT_EQ(cell->mediaDescriptionLabel()->text(), "About the harbour");
    // With no picture the title starts at 10 instead of 100.
    EXPECT_EQ(cell->mediaTitleLabel()->frame().minX(), 10);
    const auto box = cell->mediaBackgroundView()->frame();
    EXPECT_EQ(box.minY(), 70);
    EXPECT_GT(box.height(), 30);
    EXPECT_LE(box.maxY() + 10, cell->likesLabel()->frame().minY()) << "the box stays above the counts";
    EXPECT_FALSE(cell->pictureView()->image());
  }
}

TEST_F(DWFacebookPostCellTest, TextLinksOpenOnlyWebAndMailAddresses) {
  auto cell = DWFacebookPostCell::initWithStyle(ui::TableViewCellStyle::Default, "DWFacebookPostCell");
  cell->configureCellWithSocialItem(facebookPost("text", "see https://example.com", json::array()));
  auto& text = *cell->descriptionView();
  // Web and mail addresses pass, javascript and tel do not, and a YouTube address is refused even
  // though other web addresses pass.
  EXPECT_TRUE(cell->textViewShouldInteractWithURL(text, "https://example.com/a"));
  EXPECT_TRUE(cell->textViewShouldInteractWithURL(text, "mailto:page@example.com"));
  EXPECT_FALSE(cell->textViewShouldInteractWithURL(text, "javascript:alert(1)"));
  EXPECT_FALSE(cell->textViewShouldInteractWithURL(text, "tel:123"));
  EXPECT_FALSE(cell->textViewShouldInteractWithURL(text, "https://www.youtube.com/watch?v=x")) << "the menu plays it";
  // Post links pass the check of addresses opened outside.
  for (const auto& address : testing_support::hostileAddresses())
    EXPECT_FALSE(cell->textViewShouldInteractWithURL(text, address)) << testing_support::shown(address);
  // Asking the cell opens nothing by itself, so the list of opened URLs is still empty.
  EXPECT_TRUE(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty());
}

TEST_F(DWFacebookPostCellTest, AHostileLinkBoxAddressOpensNothing) {
  // Each hostileAddresses entry is put into the link box and tapped, and none of them may reach
  // the application's open call.
  for (const auto& address : testing_support::hostileAddresses()) {
    json m = media("LINK", json{{"width", 64}, {"height", 48}});
    m["url"] = address;
    auto item = facebookPost("LINK", "", json::array({m}));
    // A fresh cell for each address, so no state carries over between entries.
    auto cell = DWFacebookPostCell::initWithStyle(ui::TableViewCellStyle::Default, "DWFacebookPostCell");
    cell->configureCellWithSocialItem(item);
    cell->linkSingleTap();
  }
  EXPECT_TRUE(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty());
}

}  // namespace
