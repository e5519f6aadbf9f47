// The tile's layout pass: list tiles, the banner and the other home tiles.
// Text is measured by the kit's rule: a 16-point line is 18 points high and
// 8 points a character, a 12-point light line 13 high and 6 a character, a
// 10-point line 11 high and 5 a character, a 12-point bold character 6.6.
#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "gfx/Image.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Views/catalogue/DWVideoThumbnailView.h"
#include "support/PlatformTest.h"
#include "ui/testing/ViewTestPeer.h"

namespace {

using gfx::Rect;

// The phone profile is set before each test because title insets and fonts depend on the device.
// Rows that need the pad switch to it themselves.
class DWVideoTileLayoutTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    fnd::Device::setCurrent(fnd::DeviceProfile::phone());
  }
  enum class Kind { List, Banner, Home };
  // Every caption label is filled before layoutIfNeeded, so frames follow these texts. "Video 1"
  // is 7 characters (56 points at 16 pt), "2 days ago" is 10 (60 at 12 pt light) and "4:05" is 4
  // (24).
  static std::shared_ptr<DWVideoThumbnailView> tile(Kind kind, double w, double h, const std::string& title = "Video 1",
                                                    const std::string& duration = "4:05") {
    auto t = DWVideoThumbnailView::initWithFrame({0, 0, w, h});
    t->setIsForHomePage(kind != Kind::List);
    t->setIsForBanner(kind == Kind::Banner);
    t->titleLabel()->setText(title);
    t->durationLabel()->setText(duration);
    t->postedLabel()->setText("2 days ago");
    t->channelLabel()->setText("Tidewater");
    t->layoutIfNeeded();
    return t;
  }
};

TEST_F(DWVideoTileLayoutTest, ListTileCaptionBelowThePicture) {
  auto t = tile(Kind::List, 320, 231);
  // p = 3: caption 3p + 18 + 13 + 7 = 47.
  EXPECT_EQ(t->imageView()->frame(), Rect(0, 0, 320, 184));
  EXPECT_TRUE(t->imageView()->clipsToBounds());
  EXPECT_EQ(ui::ViewTestPeer::contentMode(*t->imageView()), ui::ContentMode::ScaleAspectFill);
  EXPECT_EQ(t->transparentOverlay()->frame(), Rect(0, 184, 320, 47));
  // The title starts p in from the left and p under the overlay's top: 184 + 3 = 187.
  EXPECT_EQ(t->titleLabel()->frame(), Rect(3, 187, 56, 18));
  // 208 = 187 + 18 + 3, one p under the title line.
  EXPECT_EQ(t->postedLabel()->frame(), Rect(3, 208, 60, 13));
  // Right-aligned on the posted line, clear of the like button.
  EXPECT_EQ(t->durationLabel()->frame(), Rect(320 - 6 - 44 - 24, 208, 24, 13));
  EXPECT_EQ(t->postedLabel()->alpha(), 1);
}

TEST_F(DWVideoTileLayoutTest, NarrowListTilesAsATable) {
  struct Row {
    double width;
    std::string title;
    std::string duration;
    double caption;
    Rect titleFrame;
    double durationX;
  };
  const std::string longTitle(29, 'x');  // 145 points at 10 pt, 232 at 16 pt
  // At 160 wide the caption is 3 + 11 + 11 + 7 = 32, so the title sits at 231 − 32 + p = 200 and
  // is cut from its 145 points to 112; at 159 the narrow reserves leave it 126. The duration's x
  // is the width minus 2p, the reserve and 20, which is four 5-point characters.
  const Row rows[] = {
      // At 160 points: 10-point fonts and p = 1, but the wide reserves (40, 44).
      {160, longTitle, "4:05", 3 + 11 + 11 + 7, {1, 231 - 32 + 1, 112, 11}, 160 - 2 - 44 - 20},
      // Below 160 the narrow reserves (25, 29).
      {159, longTitle, "4:05", 3 + 11 + 11 + 7, {1, 231 - 32 + 1, 126, 11}, 159 - 2 - 29 - 20},
      // An empty title measures the word "Title": the caption keeps its height.
      {320, "", "4:05", 9 + 18 + 13 + 7, {3, 231 - 47 + 3, 40, 18}, 320 - 6 - 44 - 24},
      // No duration, no duration line.
      {320, "Video 1", "", 9 + 18 + 7, {3, 231 - 34 + 3, 56, 18}, 320 - 6 - 44},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.width);
    auto t = tile(Kind::List, r.width, 231, r.title, r.duration);
    // The overlay is always flush with the bottom edge, as tall as the row's caption.
    EXPECT_EQ(t->transparentOverlay()->frame(), Rect(0, 231 - r.caption, r.width, r.caption));
    EXPECT_EQ(t->titleLabel()->frame(), r.titleFrame);
    EXPECT_EQ(t->durationLabel()->frame().origin.x, r.durationX);
  }
}

TEST_F(DWVideoTileLayoutTest, TitleInsetByWidthAndDevice) {
  struct Row {
    bool pad;
    Kind kind;
    double width;
    double inset;
  };
  // Phone home tiles inset the title 4 at 160 wide and 3 above it. Phone list tiles go from 1 at
  // 160 to 3 above it. On the pad the inset is 6, except a list tile 150 wide, which gets 1.
  const Row rows[] = {
      {false, Kind::Home, 160, 4}, {false, Kind::Home, 161, 3}, {false, Kind::List, 160, 1},
      {false, Kind::List, 161, 3}, {true, Kind::Home, 160, 6},  {true, Kind::List, 369, 6},
      {true, Kind::List, 150, 1},  {true, Kind::Banner, 768, 6},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.width) + (r.pad ? " pad" : " phone") + " kind " +
                 std::to_string(static_cast<int>(r.kind)));
    fnd::Device::setCurrent(r.pad ? fnd::DeviceProfile::pad() : fnd::DeviceProfile::phone());
    auto t = tile(r.kind, r.width, 231);
    EXPECT_EQ(t->titleLabel()->frame().origin.x, r.inset);
  }
  // A pad banner takes a 28-point title, framed 31 high.
  fnd::Device::setCurrent(fnd::DeviceProfile::pad());
  auto banner = tile(Kind::Banner, 768, 400);
  EXPECT_EQ(banner->titleLabel()->font().size, 28);
  EXPECT_EQ(banner->titleLabel()->frame().size.height, 31);
}

TEST_F(DWVideoTileLayoutTest, BannerAndHomeTileCaptionsOverThePicture) {
  auto banner = tile(Kind::Banner, 320, 231);
  // p = 3: caption 6p + 18 + 13 = 49; the picture keeps the whole tile.
  EXPECT_EQ(banner->imageView()->frame(), Rect(0, 0, 320, 231));
  // 231 − 49 = 182: the overlay lies over the bottom of the full-height picture, not below it.
  EXPECT_EQ(banner->transparentOverlay()->frame(), Rect(0, 182, 320, 49));
  EXPECT_FALSE(banner->transparentOverlay()->isHidden());
  // 191 = 182 + 3p. The posted line starts at 2p = 6 and at 212 = 191 + 18 + 3. The channel label
  // ends 2p short of the right edge, on the posted line.
  EXPECT_EQ(banner->titleLabel()->frame(), Rect(3, 191, 56, 18));
  EXPECT_EQ(banner->postedLabel()->frame(), Rect(6, 212, 60, 13));
  EXPECT_NEAR(banner->channelLabel()->frame().maxX(), 314, 1e-9);
  EXPECT_EQ(banner->channelLabel()->frame().origin.y, 212);

  auto home = tile(Kind::Home, 200, 150);
  // p = 3: caption 2p + 18 + 13 = 37; channel name above the title.
  EXPECT_EQ(home->transparentOverlay()->frame(), Rect(0, 113, 200, 37));
  EXPECT_EQ(home->channelLabel()->frame().origin, gfx::Point(3, 116));
  EXPECT_EQ(home->titleLabel()->frame(), Rect(3, 129, 56, 18));
  EXPECT_EQ(home->postedLabel()->frame(), Rect(0, 0, 0, 0));
}

TEST_F(DWVideoTileLayoutTest, SmallHomeTilesTakeSmallerFontsAfterTheFrames) {
  auto t = tile(Kind::Home, 150, 120);
  // A 150 × 120 home tile hides the duration by alpha and shrinks title and posted fonts to 14 and
  // 10. The fonts change only after the frames were set, so the title keeps the 16-point height.
  EXPECT_EQ(t->durationLabel()->alpha(), 0);
  EXPECT_EQ(t->titleLabel()->font().size, 14);
  EXPECT_EQ(t->postedLabel()->font().size, 10);
  EXPECT_EQ(t->titleLabel()->frame().size.height, 18) << "framed with the common 16-point font";
}

TEST_F(DWVideoTileLayoutTest, OverlayOpacityFromTheConfiguration) {
  struct Row {
    const char* configured;  // nullptr: none
    Kind kind;
    double alpha;
  };
  // Configured "80" becomes 0.8 only on home tiles, and home tiles default to 0.8 when nothing is
  // configured. List tiles stay at 1 either way. Colours are six hex digits: "102030" gives red
  // 0x10, green 0x20, blue 0x30.
  const Row rows[] = {
      {"100", Kind::List, 1}, {"100", Kind::Home, 1},  {"80", Kind::Home, 0.8},
      {"80", Kind::List, 1},  {nullptr, Kind::Home, 0.8}, {nullptr, Kind::List, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.configured ? r.configured : "none");
    nlohmann::json colors = {{"video_list_background", "102030"}, {"video_list_text", "F0E0D0"}};
    if (r.configured) colors["video_list_opacity"] = r.configured;
    // The schema lives in the shared config manager, so each row replaces the previous row's
    // schema before its tile is built.
    DWConfigManager::sharedManager()->parseColorSchema(colors);
    auto t = tile(r.kind, 320, 231);
    EXPECT_DOUBLE_EQ(t->transparentOverlay()->alpha(), r.alpha);
    EXPECT_EQ(gfx::Pixel::fromColor(t->transparentOverlay()->backgroundColor().value()), (gfx::Pixel{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(gfx::Pixel::fromColor(t->titleLabel()->textColor()), (gfx::Pixel{0xF0, 0xE0, 0xD0, 255}));
  }
}

TEST_F(DWVideoTileLayoutTest, EmptyHomeSlotCentresTheChannelName) {
  // Built without the fixture helper, so no label has text before the slot is emptied.
  auto t = DWVideoThumbnailView::initWithFrame({0, 0, 200, 150});
  t->setIsForHomePage(true);
  auto channel = std::make_shared<DWChannel>();
  channel->setName("Harbour");
  t->setEmptyItemForChannel(channel);
  t->layoutIfNeeded();
  auto overlay = t->transparentOverlay();
  auto label = t->channelLabel();
  EXPECT_EQ(label->frame().origin.x, 3);
  // The channel label sits at x = p = 3, centred vertically on the overlay.
  EXPECT_DOUBLE_EQ(label->center().y, overlay->frame().midY());
  EXPECT_EQ(t->subviews().back(), label) << "in front of the other views";
  // The title "Title" measure: caption 2p + 18 + 13.
  EXPECT_EQ(overlay->frame(), Rect(0, 113, 200, 37));
  // Only what the pass touches came back (title, duration, posted, overlay,
  // channel, picture); the description did not.
  EXPECT_EQ(t->subviews().size(), 6u);
}

TEST_F(DWVideoTileLayoutTest, HomeTextPostsAndWebPages) {
  auto text = DWVideoThumbnailView::initWithFrame({0, 0, 200, 150});
  text->setIsForHomePage(true);
  auto post = std::make_shared<DWSocialItem>();
  post->setType("Facebook");
  post->setSubtype("TEXT");
  // A 400-character word plus " words" is far too long for the tile, so the description's height
  // must be capped.
  post->setSocDescription(std::string(400, 'w') + " words");
  post->setTitle("A post");
  text->setSocialItem(post);
  text->layoutIfNeeded();
  const Rect d = text->descriptionLabel()->frame();
  EXPECT_EQ(d.origin, gfx::Point(3, 3));
  // The description stays within the tile minus two insets of 3 and the overlay, and never exceeds
  // half the 150-point height.
  EXPECT_LE(d.size.height, 150 - 6 - text->transparentOverlay()->frame().size.height);
  EXPECT_LE(d.size.height, 75);
  // Text posts take the menu background colour from the config.
  EXPECT_EQ(text->backgroundColor(), DWConfigManager::sharedManager()->menuColorForSpecifier("background"));

  auto web = DWVideoThumbnailView::initWithFrame({0, 0, 200, 150});
  web->setIsForHomePage(true);
  auto page = std::make_shared<DWChannel>();
  page->setName("About");
  web->setWebPage(page);
  web->layoutIfNeeded();
  // A web page tile brings the title to the front and zeroes the channel, posted and description
  // frames.
  EXPECT_EQ(web->subviews().back(), web->titleLabel());
  EXPECT_EQ(web->channelLabel()->frame(), Rect(0, 0, 0, 0));
  EXPECT_EQ(web->postedLabel()->frame(), Rect(0, 0, 0, 0));
  EXPECT_EQ(web->descriptionLabel()->frame(), Rect(0, 0, 0, 0));
}

TEST_F(DWVideoTileLayoutTest, SizeOfLabelWrapsWithinTheTile) {
  auto t = DWVideoThumbnailView::initWithFrame({0, 0, 100, 90});
  t->descriptionLabel()->setFont(ui::Font::systemFontOfSize(10));
  t->descriptionLabel()->setText("one two three four five six seven eight nine ten eleven twelve");
  // The height of 1 is deliberate: sizeOfLabel must grow the frame in place, keeping its origin
  // and width.
  t->descriptionLabel()->setFrame({5, 6, 50, 1});
  // Within 92 × 45: lines of 11 points, four of them fit.
  const gfx::Size s = t->sizeOfLabel(t->descriptionLabel());
  // 92 × 45 is the 100 × 90 tile less 8 in width and half its height. Four 11-point lines make 44,
  // and a fifth would not fit.
  EXPECT_EQ(s.height, 44);
  EXPECT_LE(s.width, 92);
  EXPECT_EQ(t->descriptionLabel()->frame(), Rect(5, 6, 50, 44));
  t->titleLabel()->setFont(ui::Font::systemFontOfSize(10));
  t->titleLabel()->setText("one two three four five six seven eight nine ten eleven twelve");
  // A title is capped at a third instead: 90 / 3 = 30 leaves room for two 11-point lines, 22.
  EXPECT_EQ(t->sizeOfLabel(t->titleLabel()).height, 22) << "a third of the tile";
}

}  // namespace
