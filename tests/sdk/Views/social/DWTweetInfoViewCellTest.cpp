/*
 * Tests the profile header cell, which shows an account's avatar, cover photo, counts, description
 * and follow and tweet buttons. Each test builds a cell through the fixture's `cell` helper, which
 * gives it a 320-point frame, attaches a counting delegate, configures it from JSON and lays it
 * out once. Checks then read back labels, frames and button states, or the delegate's counts.
 * Images come from a local stub server and load asynchronously, so tests wait with runUntil or
 * settle before asserting on them.
 */
#include "sdk/Views/social/DWTweetInfoViewCell.h"

#include <gtest/gtest.h>

#include "devserver/StubServer.h"
#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "fnd/Text.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "support/PlatformTest.h"
#include "ui/Font.h"

namespace {

using devserver::Reply;

// A 1x1 PNG.
std::string infoPicturePng() {
  static const unsigned char bytes[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
      0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
      0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Compares images by size and raw bytes rather than by pointer. A null image or one with zero
// width never matches, so two failed loads can't pass as equal.
bool sameInfoPixels(const std::shared_ptr<gfx::Image>& a, const std::shared_ptr<gfx::Image>& b) {
  return a && b && a->pixelWidth() > 0 && a->pixelWidth() == b->pixelWidth() &&
         a->pixelHeight() == b->pixelHeight() && a->bytes() == b->bytes();
}

// Counts each delegate callback. One instance serves every cell built in a test, so the counts add
// up across cells.
struct InfoScreen : DWFeedInfoViewCellDelegate {
  int profileImages = 0, replies = 0, follows = 0;
  void setProfileImage(const std::shared_ptr<gfx::Image>&) override { ++profileImages; }
  void didSelectReply(DWTweetInfoViewCell&) override { ++replies; }
  void actionFollow(ui::Button&) override { ++follows; }
};

class DWTweetInfoViewCellTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The server must be running before url() asks it for its base address.
    ASSERT_TRUE(server.start());
    // Both cover sizes and both thumbnails answer with the same PNG, so only the request counts
    // show which address a cell chose.
    for (const char* path : {"/big.png", "/small.png", "/covers/1/mobile_retina", "/covers/1/1500x500"})
      server.setReply(path, Reply::text(infoPicturePng(), 200, "image/png"));
  }
  // The frame is set before configuring so layout works at 320 points wide. The delegate is
  // attached before configuring so image callbacks have a receiver.
  std::shared_ptr<DWTweetInfoViewCell> cell(const nlohmann::json& data) {
    auto c = DWTweetInfoViewCell::initWithStyle(ui::TableViewCellStyle::Default, "info");
    c->setFrame({0, 0, 320, 300});
    c->setDelegate(screen);
    c->configureTweetInfoCellWithData(DWFeedAccount(data));
    c->layoutSubviews();
    return c;
  }
  std::string url(const std::string& path) const { return server.baseURL() + path; }
  // Counts requests that reached the stub for one path, which shows which image address the cell
  // asked for.
  std::size_t requests(const std::string& path) const { return server.requestsForPath(path).size(); }

  devserver::StubServer server;
  std::shared_ptr<InfoScreen> screen = std::make_shared<InfoScreen>();
};

// With both thumbnails given, only the big one is fetched and setProfileImage fires once. With an
// empty big one, the small image still fills the avatar but adds no callback, so the shared count
// stays at 1.
TEST_F(DWTweetInfoViewCellTest, AvatarTheBigPictureElseTheSmallOne) {
  auto withBig = cell({{"thumbnailBig", url("/big.png")}, {"thumbnailSmall", url("/small.png")}, {"name", "ch"}});
  ASSERT_TRUE(runUntil([&] { return screen->profileImages == 1; }));
  EXPECT_TRUE(withBig->avatarView()->image());
  EXPECT_EQ(requests("/small.png"), 0u);

  auto withSmall = cell({{"thumbnailBig", ""}, {"thumbnailSmall", url("/small.png")}, {"name", "ch"}});
  ASSERT_TRUE(runUntil([&] { return withSmall->avatarView()->image() != nullptr; }));
  // Lets any late callback land before the count is read.
  settle();
  EXPECT_EQ(screen->profileImages, 1);
  EXPECT_EQ(withSmall->usernameLabel()->text(), "@ch");
}

// The configured cover ends in 1500x500. A phone fetches mobile_retina instead, a pad fetches the
// address as given, each exactly once. The cover starts transparent and reaches full opacity
// within 0.3 seconds of loading.
TEST_F(DWTweetInfoViewCellTest, CoverAddressByDeviceAndFadeIn) {
  for (bool pad : {false, true}) {
    fnd::Device::setCurrent(pad ? fnd::DeviceProfile::pad() : fnd::DeviceProfile::phone());
    // Clears the counts so the pad pass isn't credited with the phone pass's requests.
    server.clearRequests();
    auto c = cell({{"coverImage", url("/covers/1/1500x500")}, {"name", "ch"}});
    EXPECT_EQ(c->coverPhoto()->alpha(), 0);
    ASSERT_TRUE(runUntil([&] { return c->coverPhoto()->image() != nullptr; })) << pad;
    EXPECT_EQ(requests(pad ? "/covers/1/1500x500" : "/covers/1/mobile_retina"), 1u) << pad;
    EXPECT_EQ(requests(pad ? "/covers/1/mobile_retina" : "/covers/1/1500x500"), 0u) << pad;
    advance(0.3);
    EXPECT_EQ(c->coverPhoto()->alpha(), 1);
  }
  // A failed cover stays transparent.
  auto missing = cell({{"coverImage", url("/covers/2/1500x500")}, {"name", "ch"}});
  // /covers/2 has no reply set, so the load fails and the cover keeps its starting alpha of 0.
  settle();
  EXPECT_EQ(missing->coverPhoto()->alpha(), 0);
}

// A count may come as a number or a numeric string. Both are grouped for the en_US locale, so
// 1234567 shows as "1,234,567".
TEST_F(DWTweetInfoViewCellTest, GroupedCounts) {
  fnd::setCurrentLocaleName("en_US");
  auto c = cell({{"friends", 1234567}, {"followers", "98765"}, {"name", "ch"}});
  EXPECT_EQ(c->followingValueLbl()->text(), "1,234,567");
  EXPECT_EQ(c->followersValueLbl()->text(), "98,765");
  EXPECT_EQ(c->followingLabel()->text(), "FOLLOWING");
  EXPECT_EQ(c->followersLabel()->text(), "FOLLOWERS");
}

// Logged out, the changed authentication shows the not-following image; the
// next layout pass shows the configured value again.
TEST_F(DWTweetInfoViewCellTest, FollowStateAfterTheNotification) {
  // A "following" value of true selects the follow button at configuration.
  auto c = cell({{"name", "ch"}, {"following", true}});
  EXPECT_TRUE(c->followBtn()->isSelected());
  EXPECT_EQ(c->followBtn()->tag(), DWTweetInfoViewCell::kFollowButtonTag);
  fnd::NotificationCenter::defaultCenter().post(kDWTwitterAccountChangedAuthentication);
  settle();
  EXPECT_FALSE(c->followBtn()->isSelected());
  EXPECT_TRUE(sameInfoPixels(c->followBtn()->currentImage(), DWGetImageFromBundle("DWTwitterFollow.png")));
  c->layoutSubviews();
  EXPECT_TRUE(c->followBtn()->isSelected());
  EXPECT_TRUE(sameInfoPixels(c->followBtn()->currentImage(), DWGetImageFromBundle("DWTwitterFollowing.png")));
}

// Each button tap reaches the delegate once. The follow button's right edge sits 10 points inside
// the 320-wide frame, at 310, and the tweet button ends 10 points left of it.
TEST_F(DWTweetInfoViewCellTest, ButtonsGoToTheScreen) {
  auto c = cell({{"name", "ch"}});
  c->followBtn()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  c->tweetButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(screen->follows, 1);
  EXPECT_EQ(screen->replies, 1);
  EXPECT_EQ(c->followBtn()->superview(), c->contentView());
  EXPECT_EQ(c->tweetButton()->titleForState(ui::ControlState::Normal), std::make_optional<std::string>("Tweet@ch"));
  EXPECT_EQ(c->tweetButton()->frame().maxX(), c->followBtn()->frame().minX() - 10);
  EXPECT_EQ(c->followBtn()->frame().maxX(), 310);
}

// Sixty copies of "word " wrap past three 13-point lines. For both the long and the short text,
// the stat view starts 10 points below whichever is lower, the description or the follow button.
TEST_F(DWTweetInfoViewCellTest, LayoutAroundALongDescription) {
  const std::string longText(400, 'a');
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word ";
  auto c = cell({{"name", "ch"}, {"description", words}});
  EXPECT_GT(c->desLabel()->frame().height(), 3 * ui::Font::systemFontOfSize(13).lineHeight() - 1);
  EXPECT_EQ(c->statView()->frame().minY(),
            std::max(c->desLabel()->frame().maxY(), c->followBtn()->frame().maxY()) + 10);
  auto shortOne = cell({{"name", "ch"}, {"description", "hi"}});
  EXPECT_EQ(shortOne->statView()->frame().minY(),
            std::max(shortOne->desLabel()->frame().maxY(), shortOne->followBtn()->frame().maxY()) + 10);
  // The cover height is a third of the width plus 10: 320/3 + 10 ≈ 116.67. The avatar overlaps its
  // bottom by 20 points.
  EXPECT_DOUBLE_EQ(c->coverPhoto()->frame().height(), 320.0 / 3 + 10);
  EXPECT_DOUBLE_EQ(c->avatarView()->frame().minY(), c->coverPhoto()->frame().maxY() - 20);
}

// An empty description is measured as the placeholder text, 13-point and 210 wide, plus the
// 12-point name, plus width/3 + 131. At 320 wide that is about 237.67 plus the two text heights.
TEST_F(DWTweetInfoViewCellTest, HeightWithAnEmptyDescription) {
  auto profile = fnd::DeviceProfile::phone();
  profile.screenBounds = {320, 568};
  fnd::Device::setCurrent(profile);
  const double nameHeight = ui::TextMetrics::sizeWithFont("ch", ui::Font::systemFontOfSize(12)).height;
  const double textHeight = ui::TextMetrics::boundingRectWithSize("'(No description for this profile)",
                                                                  ui::Font::systemFontOfSize(13), {210, 0})
                                .height();
  const DWFeedAccount account(nlohmann::json{{"name", "ch"}, {"description", ""}});
  EXPECT_DOUBLE_EQ(DWTweetInfoViewCell::heightForTweetInfoCellWithData(account, 320),
                   nameHeight + textHeight + 320.0 / 3 + 131);
}

}  // namespace
