/*
 * Checks the home carousel tile: where its title, overlay and gradient sit for a given width and
 * device, the order of its subviews and layers, how the scrolling title handles missing, short and
 * long titles, and how thumbnails load. Each test builds a tile with tile(), gives it a video with
 * setVideo and, where frames matter, calls layoutSubviews itself. Pictures come from the fixture's
 * stub server. The thumbnail tests clear the shared image cache and hold replies back, to check
 * that a late or failed picture never replaces what the tile shows.
 */
#include "sdk/Views/catalogue/DWHomeCollectionViewCell.h"

#include <gtest/gtest.h>

#include "sdk/Views/catalogue/CatalogueViewsFixture.h"
#include "ui/testing/LabelTestPeer.h"
#include "ui/testing/LayerNodeTestPeer.h"
#include "ui/testing/MarqueeLabelTestPeer.h"
#include "ui/testing/ViewTestPeer.h"

namespace {

using testing_support::CatalogueViewsTest;

class DWHomeCollectionViewCellTest : public CatalogueViewsTest {
protected:
  // The default 320 × 231 is the size the layout and dimming checks below expect.
  static std::shared_ptr<DWHomeCollectionViewCell> tile(double width = 320, double height = 231) {
    return ui::make<DWHomeCollectionViewCell>(gfx::Rect(0, 0, width, height));
  }
};

// On a phone the inset is 8 below 161 points wide and 6 from there up; on a tablet it is 12 at
// every width tried. For a phone at 160 the title is Rect(8, 140, 156, 24), since 160 − 8 / 2 =
// 156. The overlay and the gradient fill the bottom 60 points of the 200-point tile, starting at
// 200 − 60 = 140.
TEST_F(DWHomeCollectionViewCellTest, TitleInsetByWidthAndDevice) {
  struct Row {
    const char* name;
    bool pad;
    double width;
    double inset;
  };
  const Row rows[] = {
      {"phone, 160 wide", false, 160, 8},
      {"phone, 161 wide", false, 161, 6},
      {"phone, 375 wide", false, 375, 6},
      {"tablet, 160 wide", true, 160, 12},
      {"tablet, 768 wide", true, 768, 12},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Set before the tile is made, so the row's device holds from construction through layout.
    fnd::Device::setCurrent(r.pad ? fnd::DeviceProfile::pad() : fnd::DeviceProfile::phone());
    auto t = tile(r.width, 200);
    t->setVideo(video("1"));
    t->layoutSubviews();
    // The width loses half the inset, not the whole of it.
    EXPECT_EQ(t->titleLabel()->frame(), gfx::Rect(r.inset, 140, r.width - r.inset / 2, 24));
    EXPECT_EQ(t->transparentOverlay()->frame(), gfx::Rect(0, 140, r.width, 60));
    EXPECT_EQ(t->gradientLayer()->frame(), gfx::Rect(0, 140, r.width, 60));
  }
}

// The image view comes first, so the title and overlay draw over it. The dimming view lives inside
// the image view, not beside it. The gradient is the only sublayer added straight to the tile's
// layer, and it fades from clear to 90% black.
TEST_F(DWHomeCollectionViewCellTest, PartsLieImageTitleOverlayWithTheGradientInTheTilesLayer) {
  auto t = tile();
  t->setVideo(video("1"));
  t->layoutSubviews();
  const auto& subs = t->subviews();
  ASSERT_EQ(subs.size(), 3u);
  EXPECT_EQ(subs[0], t->imageView());
  EXPECT_EQ(subs[1], t->titleLabel());
  EXPECT_EQ(subs[2], t->transparentOverlay());
  EXPECT_EQ(t->blurEffectView()->superview(), t->imageView());
  ASSERT_EQ(ui::SublayerHostTestPeer::sublayers(t->layer()).size(), 1u);
  EXPECT_EQ(ui::SublayerHostTestPeer::sublayers(t->layer())[0], t->gradientLayer());
  EXPECT_EQ(ui::GradientLayerTestPeer::colors(*t->gradientLayer()),
            (std::vector<gfx::Color>{gfx::Color::clearColor(), gfx::Color::blackColor().withAlphaComponent(0.9)}));

  // The title: one white line that scrolls round with a 20-point gap in 15 s.
  auto title = t->titleLabel();
  EXPECT_EQ(title->font().size, 20);
  EXPECT_EQ(title->textColor(), gfx::Color::whiteColor());
  EXPECT_EQ(title->numberOfLines(), 1u);
  EXPECT_EQ(ui::MarqueeLabelTestPeer::trailingBuffer(*title), 20);
  EXPECT_EQ(ui::MarqueeLabelTestPeer::leadingBuffer(*title), 0);
  EXPECT_EQ(ui::MarqueeLabelTestPeer::scrollDuration(*title), 15);
  EXPECT_EQ(ui::MarqueeLabelTestPeer::fadeLength(*title), 10);
  EXPECT_EQ(ui::LabelTestPeer::shadowOffset(*title), gfx::Size(1, 1));
}

// An untitled video gives an empty label, not the previous text. The same tile then takes a short
// title that fits in 320 points and a long one that has to scroll. One second on the virtual clock
// is enough for the scroll to have moved.
TEST_F(DWHomeCollectionViewCellTest, TitlesEmptyShortAndLong) {
  auto t = tile();
  auto untitled = video("1");
  untitled->setTitle(std::nullopt);
  t->setVideo(untitled);
  EXPECT_EQ(t->titleLabel()->text(), "");
  t->layoutSubviews();
  auto v = video("2");
  t->setVideo(v);
  t->layoutSubviews();
  EXPECT_EQ(t->titleLabel()->text(), "Video 2");
  EXPECT_FALSE(t->titleLabel()->labelShouldScroll());
  auto long_ = video("3");
  long_->setTitle("A very long title that cannot possibly fit on a single line of the carousel tile");
  t->setVideo(long_);
  EXPECT_TRUE(t->titleLabel()->labelShouldScroll());
  advance(1);
  EXPECT_GT(t->titleLabel()->scrollOffset(), 0);
}

TEST_F(DWHomeCollectionViewCellTest, OneThumbnailRequestPerVideoObjectWithoutBlackBars) {
  struct Row {
    const char* name;
    const char* path;
    int pixelHeight;
  };
  const Row rows[] = {{"16:9 unchanged", "/16x9.png", 36}, {"4:3 loses its black bars", "/4x3.png", 36}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Cleared for each row, so each picture is fetched again instead of coming from the cache the
    // previous row filled.
    net::ImageCache::shared()->removeAllImages();
    auto t = tile();
    auto v = video("1", url(r.path));
    t->setVideo(v);
    // The second call with the same object must not start another request; the count is checked
    // after the loop.
    t->setVideo(v);
    ASSERT_TRUE(settle());
    auto shown = t->imageView()->image();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelWidth(), 64);
    // The 4:3 picture is 64 × 48. Cropped to 16:9 at width 64, it keeps 64 × 9 / 16 = 36 rows.
    EXPECT_EQ(shown->pixelHeight(), r.pixelHeight);
    EXPECT_EQ(ui::ViewTestPeer::contentMode(*t->imageView()), ui::ContentMode::ScaleAspectFill);
  }
  EXPECT_EQ(requestsFor("/16x9.png"), 1u) << "the same video object asks once";
}

TEST_F(DWHomeCollectionViewCellTest, WithoutThumbnailThePictureStaysAndALateOneNeverLands) {
  auto t = tile();
  auto held = holdPicture("/slow.png", 32, 18);
  t->setVideo(video("1", url("/slow.png")));
  // Waits until the request is held at the server, so the reply really arrives after the tile has
  // moved on.
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  // The tile moves on (the banner tile: a picture set by the page, then a
  // video without thumbnail).
  auto banner = gfx::Image::make(10, 10, gfx::Color::blueColor());
  t->imageView()->setImage(banner);
  auto bannerVideo = video("banner");
  // An empty thumbnail string counts as no thumbnail, so the picture the page set has to stay.
  bannerVideo->setThumbnail("");
  t->setVideo(bannerVideo);
  held->open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(t->imageView()->image(), banner) << "the earlier video's thumbnail does not replace it";

  // A failed thumbnail changes nothing either.
  t->setVideo(video("2", url("/missing.png")));
  ASSERT_TRUE(settle());
  EXPECT_FALSE(t->imageView()->image()) << "cleared while loading, nothing after the failure";
}

// The dimming view starts fully transparent and black. After layout, it and the image view both
// fill the tile's bounds at each of the three sizes, and the image view clips its picture.
TEST_F(DWHomeCollectionViewCellTest, TheDimmingViewCoversThePictureAtAnySize) {
  for (auto size : {gfx::Size(320, 231), gfx::Size(768, 500), gfx::Size(100, 60)}) {
    auto t = tile(size.width, size.height);
    t->setVideo(video("1"));
    EXPECT_EQ(t->blurEffectView()->alpha(), 0);
    EXPECT_EQ(t->blurEffectView()->backgroundColor(), gfx::Color::blackColor());
    t->layoutSubviews();
    EXPECT_EQ(t->blurEffectView()->frame(), gfx::Rect({0, 0}, size));
    EXPECT_EQ(t->imageView()->frame(), gfx::Rect({0, 0}, size));
    EXPECT_TRUE(t->imageView()->clipsToBounds());
  }
}

}  // namespace
