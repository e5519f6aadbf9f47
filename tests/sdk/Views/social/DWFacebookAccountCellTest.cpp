/*
 * Checks the account cell against a local stub server that serves three generated red PNGs of
 * known sizes, so picture and cover loading run without a network. Each test builds a cell through
 * the fixture helper. The helper sizes the frame from heightForCellWithData before it configures
 * and lays out the cell. The tests cover label texts with en_US digit grouping, the per-device
 * fixed height, the centred-square helper, the fade-in of loaded pictures, the layout with and
 * without a cover, and that configuring again keeps the same subviews.
 */
#include "sdk/Views/social/DWFacebookAccountCell.h"

#include <gtest/gtest.h>

#include "devserver/StubServer.h"
#include "fnd/Device.h"
#include "fnd/Text.h"
#include "gfx/Image.h"
#include "support/PlatformTest.h"

namespace {

using devserver::Reply;

// Encodes a solid red image of the given size as PNG bytes in a string, which the stub server
// sends as the reply body; the crop and scale checks later measure these pixel sizes.
std::string png(int width, int height) {
  auto data = gfx::Image::make(width, height, gfx::Color::redColor())->pngData();
  return std::string(data->begin(), data->end());
}

class DWFacebookAccountCellTest : public testing_support::PlatformTest {
protected:
  // The server must start before replies are registered, and a failed start ends SetUp through
  // ASSERT. The sizes are chosen per case: 300x200 is wide, 90x90 is already square, and 640x240
  // is the cover.
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(server.start());
    server.setReply("/wide.png", Reply::text(png(300, 200), 200, "image/png"));
    server.setReply("/square.png", Reply::text(png(90, 90), 200, "image/png"));
    server.setReply("/cover.png", Reply::text(png(640, 240), 200, "image/png"));
  }
  // Height comes first, then frame, configure and layout. Layout runs after configure so the
  // frames reflect the data just set.
  std::shared_ptr<DWFacebookAccountCell> cell(const nlohmann::json& data) {
    auto c = DWFacebookAccountCell::initWithStyle(ui::TableViewCellStyle::Default, "DWFacebookAccountCell");
    const DWFeedAccount page(data);
    c->setFrame({0, 0, 320, DWFacebookAccountCell::heightForCellWithData(page)});
    c->configureCellWithData(page);
    c->layoutSubviews();
    return c;
  }
  // Builds the absolute address of a stubbed path, since the cell reads picture addresses from its
  // data.
  std::string url(const std::string& path) const { return server.baseURL() + path; }

  devserver::StubServer server;
};

TEST_F(DWFacebookAccountCellTest, TextsAndGroupedCounts) {
  struct Row {
    const char* name;
    nlohmann::json page;
    const char* likes;
    const char* talking;
    const char* title;
  };
  // The third row has a null name, a string for likes and no talking count; all three labels are
  // expected to stay empty.
  const Row rows[] = {
      {"grouped counts", {{"name", "Tidewater"}, {"likes", 1234567}, {"talkingAboutCount", 4321}}, "1,234,567 likes",
       "4,321 people talking about this", "Tidewater"},
      {"small counts", {{"name", "Cove"}, {"likes", 7}, {"talkingAboutCount", 0}}, "7 likes",
       "0 people talking about this", "Cove"},
      {"counts missing or not numbers", {{"name", nullptr}, {"likes", "many"}}, "", "", ""},
  };
  // Grouping depends on the locale, so it is fixed before any cell is made; under en_US, 1234567
  // is shown as 1,234,567.
  fnd::setCurrentLocaleName("en_US");
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    auto c = cell(r.page);
    EXPECT_EQ(c->likesLabel()->text(), r.likes);
    EXPECT_EQ(c->talkingAboutLabel()->text(), r.talking);
    EXPECT_EQ(c->usernameLabel()->text(), r.title);
  }
  // Category and description are checked on a page that has no name and no counts.
  auto c = cell({{"category", "Media"}, {"description", "Coastal films"}});
  EXPECT_EQ(c->categoryLabel()->text(), "Media");
  EXPECT_EQ(c->descriptionLabel()->text(), "Coastal films");
}

TEST_F(DWFacebookAccountCellTest, HeightIsFixedPerDevice) {
  const nlohmann::json shortPage = {{"description", "x"}};
  // 5000 characters, far more than the row can show, to prove the height does not follow the text.
  const nlohmann::json longPage = {{"description", std::string(5000, 'w')}};
  fnd::Device::setCurrent(fnd::DeviceProfile::phone());
  // One character and 5000 give the same height, so the row is sized per device only: 173.4 on a
  // phone and 339.16 on a pad.
  EXPECT_DOUBLE_EQ(DWFacebookAccountCell::heightForCellWithData(DWFeedAccount(shortPage)), 173.4);
  EXPECT_DOUBLE_EQ(DWFacebookAccountCell::heightForCellWithData(DWFeedAccount(longPage)), 173.4);
  fnd::Device::setCurrent(fnd::DeviceProfile::pad());
  EXPECT_DOUBLE_EQ(DWFacebookAccountCell::heightForCellWithData(DWFeedAccount(shortPage)), 339.16);
  // Back to the phone so the cell built below gets the 173.4 height it is checked against.
  fnd::Device::setCurrent(fnd::DeviceProfile::phone());
  // A long description stops at the top of the counts strip.
  auto c = cell(longPage);
  EXPECT_LE(c->descriptionLabel()->frame().maxY(), c->likesBackgroundView()->frame().minY());
}

TEST_F(DWFacebookAccountCellTest, CentredSquares) {
  struct Row {
    gfx::Size size;
    gfx::Rect square;
  };
  // The side is the shorter edge, and the square is offset by half the difference along the longer
  // one: 300x200 gives side 200 at x = (300 - 200) / 2 = 50, and 601x400 gives x = 100.5, so the
  // offset is not rounded.
  const Row rows[] = {
      {{300, 200}, {50, 0, 200, 200}},
      {{200, 300}, {0, 50, 200, 200}},
      {{90, 90}, {0, 0, 90, 90}},
      {{601, 400}, {100.5, 0, 400, 400}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.size.width) + "x" + std::to_string(r.size.height));
    EXPECT_EQ(DWCenteredSquareOf(r.size), r.square);
  }
}

TEST_F(DWFacebookAccountCellTest, ProfilePictureIsCutToItsSquareAndFadesIn) {
  for (const char* path : {"/wide.png", "/square.png"}) {
    SCOPED_TRACE(path);
    auto c = cell({{"thumbnailBig", url(path)}});
    // The photo is transparent until its download has arrived.
    EXPECT_EQ(c->profilePhoto()->alpha(), 0);
    // runUntil turns the loop until the stubbed reply is decoded and set; if it never arrives,
    // this path stops here.
    ASSERT_TRUE(runUntil([&] { return c->profilePhoto()->image() != nullptr; }));
    const auto image = c->profilePhoto()->image();
    EXPECT_EQ(image->pixelWidth(), image->pixelHeight());
    // The wide 300x200 picture is cut to 200x200, and the 90x90 one keeps its size.
    EXPECT_EQ(image->pixelWidth(), std::string(path) == "/wide.png" ? 200 : 90);
    // Moving the clock just past kFadeSeconds completes the fade to full alpha.
    advance(DWFacebookAccountCell::kFadeSeconds + 0.01);
    EXPECT_EQ(c->profilePhoto()->alpha(), 1);
  }
}

TEST_F(DWFacebookAccountCellTest, CoverRules) {
  // Without a cover the texts stay in sight beside the picture.
  auto plain = cell({{"name", "Cove"}, {"coverImage", ""}});
  EXPECT_EQ(plain->usernameLabel()->alpha(), 1);
  EXPECT_EQ(plain->categoryLabel()->alpha(), 1);
  EXPECT_EQ(plain->descriptionLabel()->alpha(), 1);
  // The picture sits at 10,10 with side 90. The labels start at 110 = 10 + 90 + 10, are 30 tall
  // and stacked one under the other, and are 200 wide in the 320 row.
  EXPECT_EQ(plain->profilePhoto()->frame(), gfx::Rect(10, 10, 90, 90));
  EXPECT_EQ(plain->usernameLabel()->frame(), gfx::Rect(110, 10, 200, 30));
  EXPECT_EQ(plain->categoryLabel()->frame(), gfx::Rect(110, 40, 200, 30));

  // With one the texts go transparent at once, before the cover arrives.
  auto covered = cell({{"name", "Cove"}, {"coverImage", url("/cover.png")}});
  EXPECT_EQ(covered->usernameLabel()->alpha(), 0);
  EXPECT_EQ(covered->descriptionLabel()->alpha(), 0);
  EXPECT_EQ(covered->coverPhoto()->alpha(), 0);
  ASSERT_TRUE(runUntil([&] { return covered->coverPhoto()->image() != nullptr; }));
  // Layout runs again once the cover has its image, because its frame and scaled image are checked
  // after that.
  covered->layoutSubviews();
  // A default account gives the fixed row height, which does not depend on the data.
  const double H = DWFacebookAccountCell::heightForCellWithData(DWFeedAccount());
  // The cover spans the full 320 width and ends 55 above the row's bottom.
  EXPECT_EQ(covered->coverPhoto()->frame(), gfx::Rect(0, 0, 320, H - 55));
  const auto coverSize = covered->coverPhoto()->image()->size();
  EXPECT_EQ(coverSize.width, 320) << "scaled and cut to the cover's size";
  // A tolerance of 1 allows for rounding in the scaled height.
  EXPECT_NEAR(coverSize.height, H - 55, 1);
  advance(DWFacebookAccountCell::kFadeSeconds + 0.01);
  EXPECT_EQ(covered->coverPhoto()->alpha(), 1);
  // The picture's left edge at 10, its middle on the cover's lower edge, in front.
  const auto picture = covered->profilePhoto()->frame();
  EXPECT_DOUBLE_EQ(picture.minX(), 10);
  EXPECT_DOUBLE_EQ(picture.midY(), H - 55);
  // The last subview is drawn on top, so the picture overlaps the cover's edge.
  EXPECT_EQ(covered->contentView()->subviews().back(), covered->profilePhoto());
  EXPECT_EQ(covered->profilePhoto()->layer().borderWidth(), 1);
}

TEST_F(DWFacebookAccountCellTest, ConfiguringAgainPutsBackTheSameViewsWithoutTheLikeButton) {
  auto c = cell({{"name", "Cove"}});
  const auto first = c->contentView()->subviews();
  // After the first configure there are eight subviews, and the like button is not among them.
  ASSERT_EQ(first.size(), 8u);
  // A second configure must neither add duplicates nor reorder the views.
  c->configureCellWithData(DWFeedAccount(nlohmann::json{{"name", "Cove"}}));
  EXPECT_EQ(c->contentView()->subviews(), first);
  EXPECT_EQ(first[0], c->likesBackgroundView());
  EXPECT_EQ(first[1], c->profilePhoto());
  EXPECT_EQ(first[7], c->categoryLabel());
  // Calling likeButton() creates the button hidden and adds it, so the count reaches 9 only after
  // this call and the two checks must stay in this order.
  EXPECT_TRUE(c->likeButton()->isHidden());
  EXPECT_EQ(c->contentView()->subviews().size(), 9u) << "asking for the button adds it, hidden";
}

}  // namespace
