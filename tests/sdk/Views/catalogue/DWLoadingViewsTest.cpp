/*
 * Checks three loading views on the platform test clock: the particle spinner, the full-screen
 * label that puts text under it, and the loading-more strip that plays image frames beside a line
 * of text. The spinner test follows it from construction through start, resize and stop. The two
 * label tests set a frame, force a layout pass and compare centres with values worked out from
 * text metrics. The strip test also advances the virtual clock to see its frames play in order.
 */
#include <gtest/gtest.h>

#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Views/catalogue/DWActivityIndicatorView.h"
#include "sdk/Views/catalogue/DWActivityLabel.h"
#include "sdk/Views/catalogue/DWLoadingActivityLabel.h"
#include "sdk/Views/catalogue/testing/DWActivityIndicatorViewTestPeer.h"
#include "support/PlatformTest.h"
#include "ui/Font.h"
#include "ui/testing/ImageViewTestPeer.h"
#include "ui/testing/LayerNodeTestPeer.h"

namespace {

class DWLoadingViewsTest : public testing_support::PlatformTest {};

TEST_F(DWLoadingViewsTest, SpinnerSizeStateAndEmitter) {
  auto spinner = ui::make<DWActivityIndicatorView>();
  EXPECT_TRUE(spinner->isAnimating());  // born animating
  EXPECT_TRUE(spinner->hidesWhenStopped());
  EXPECT_EQ(spinner->backgroundColor(), gfx::Color::clearColor());
  // The spinner reports 26 × 26 for every offered size tried, zero included.
  for (gfx::Size offered : {gfx::Size(0, 0), gfx::Size(100, 3), gfx::Size(500, 500)})
    EXPECT_EQ(spinner->sizeThatFits(offered), gfx::Size(26, 26));
  spinner->setFrame(gfx::Rect(0, 0, 40, 40));
  spinner->layoutIfNeeded();
  // isAnimating is already true at this point, yet the emitter layer only appears on an explicit
  // startAnimating.
  EXPECT_FALSE(DWActivityIndicatorViewTestPeer::existingEmitterLayer(*spinner));  // none before the first start

  spinner->startAnimating();
  auto layer = DWActivityIndicatorViewTestPeer::existingEmitterLayer(*spinner);
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->frame(), gfx::Rect(0, 0, 40, 40));
  EXPECT_EQ(ui::LayerNodeTestPeer::superlayer(*layer), &spinner->layer());
  EXPECT_EQ(ui::EmitterLayerTestPeer::emitterMode(*layer), ui::EmitterMode::Outline);
  EXPECT_EQ(ui::EmitterLayerTestPeer::emitterShape(*layer), ui::EmitterShape::Line);
  EXPECT_EQ(ui::EmitterLayerTestPeer::renderMode(*layer), ui::EmitterRenderMode::Additive);
  EXPECT_EQ(ui::EmitterLayerTestPeer::emitterSize(*layer), gfx::Size(4, 4));
  ASSERT_EQ(ui::EmitterLayerTestPeer::emitterCells(*layer).size(), 1u);
  const auto& ball = *ui::EmitterLayerTestPeer::emitterCells(*layer)[0];
  EXPECT_EQ(ball.name, "ball");
  EXPECT_EQ(ball.color, DWLeadingColor());
  EXPECT_EQ(ball.birthRate, 1500);
  EXPECT_EQ(ball.lifetime, 0.375);
  EXPECT_EQ(ball.lifetimeRange, 0.325);
  // The particles trace a 26 × 26 circle once a second at an even pace and repeat without end.
  auto circle = std::dynamic_pointer_cast<ui::KeyframeAnimation>(layer->animationForKey("circularAnimation"));
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->keyPath, "emitterPosition");
  EXPECT_EQ(circle->path.kind, ui::Path::Kind::Ellipse);
  EXPECT_EQ(circle->path.rect, gfx::Rect(0, 0, 26, 26));
  EXPECT_EQ(circle->duration, 1.0);
  EXPECT_EQ(circle->calculationMode, ui::AnimationCalculationMode::Paced);
  EXPECT_TRUE(std::isinf(circle->repeatCount));

  // The same emitter layer is refitted to the new bounds on layout; it is not replaced.
  spinner->setFrame(gfx::Rect(0, 0, 60, 60));
  spinner->layoutIfNeeded();
  EXPECT_EQ(layer->frame(), gfx::Rect(0, 0, 60, 60));

  spinner->setHidesWhenStopped(false);
  // Stopping removes the circling animation but leaves the cell's birth rate at 1500. Whether the
  // spinner hides depends only on hidesWhenStopped, and starting again shows it.
  spinner->stopAnimating();
  EXPECT_FALSE(spinner->isAnimating());
  EXPECT_FALSE(spinner->isHidden());
  EXPECT_TRUE(layer->animationKeys().empty());
  EXPECT_EQ(ui::EmitterLayerTestPeer::emitterCells(*layer).at(0)->birthRate, 1500);
  spinner->setHidesWhenStopped(true);
  spinner->stopAnimating();
  EXPECT_TRUE(spinner->isHidden());
  spinner->startAnimating();
  EXPECT_FALSE(spinner->isHidden());
}

TEST_F(DWLoadingViewsTest, FullScreenLabelCentresTextUnderTheSpinner) {
  auto view = DWActivityLabel::initWithText("Loading");
  EXPECT_EQ(view->frame(), gfx::Rect::zero());
  EXPECT_EQ(view->autoresizingMask(), ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  EXPECT_TRUE(view->isAnimating());
  ASSERT_EQ(view->subviews().size(), 2u);
  EXPECT_EQ(view->subviews()[0], view->activityIndicator());
  EXPECT_EQ(view->label()->textColor(), gfx::Color::yellowColor());
  EXPECT_EQ(view->label()->font(), ui::Font::systemFontOfSize(17));

  view->setFrame(gfx::Rect(0, 0, 320, 480));
  view->layoutIfNeeded();
  // The spinner is centred: (320 − 26) / 2 = 147 and (480 − 26) / 2 = 227.
  EXPECT_EQ(view->activityIndicator()->frame(), gfx::Rect(147, 227, 26, 26));
  const gfx::Size text = ui::TextMetrics::sizeWithFont("Loading", ui::Font::systemFontOfSize(17));
  EXPECT_EQ(view->label()->bounds().size, text);
  // The label is sized to its text, centred across, and sits 40 points below the view's centre at
  // 240.
  EXPECT_EQ(view->label()->center(), gfx::Point(160, 280));

  view->setText("Still loading, please wait");
  EXPECT_EQ(view->text(), "Still loading, please wait");
  view->layoutIfNeeded();
  // Longer text widens the label but keeps the same centre.
  EXPECT_EQ(view->label()->center(), gfx::Point(160, 280));
  EXPECT_GT(view->label()->bounds().size.width, text.width);
  view->setIsAnimating(false);
  EXPECT_FALSE(view->isAnimating());
}

TEST_F(DWLoadingViewsTest, LoadingMoreStripCentresImageAndText) {
  auto strip = DWLoadingActivityLabel::initWithText("L O A D I N G");
  EXPECT_EQ(strip->autoresizingMask(), ui::Autoresizing::FlexibleWidth);
  const auto& frames = ui::ImageViewTestPeer::animationImages(*strip->activityIndicator());
  EXPECT_EQ(frames.size(), 11u);
  EXPECT_TRUE(strip->activityIndicator()->image());
  // 0.7333333 s over 11 frames gives about 0.0667 s per frame.
  EXPECT_EQ(ui::ImageViewTestPeer::animationDuration(*strip->activityIndicator()), 0.7333333);
  EXPECT_EQ(ui::ImageViewTestPeer::animationRepeatCount(*strip->activityIndicator()), 0);
  EXPECT_FALSE(strip->isAnimating());  // frames start at the first layout pass
  EXPECT_EQ(strip->label()->font(), ui::Font::fontWithName("Helvetica", 14));

  strip->setFrame(gfx::Rect(0, 416, 320, 64));
  strip->layoutIfNeeded();
  const double t = ui::TextMetrics::widthOfLine("L O A D I N G", ui::Font::fontWithName("Helvetica", 14));
  // The image (21 wide), a 12-point gap and the text are centred as one block 33 + t wide; left is
  // where that block starts.
  const double left = (320 - 21 - 12 - t) / 2;
  EXPECT_EQ(strip->activityIndicator()->bounds().size, gfx::Size(21, 20));
  // The image centre is half its width in, 10.5. The label centre lies past the image and the gap
  // (33), plus half the text width. Both sit at half the strip's 64-point height.
  EXPECT_EQ(strip->activityIndicator()->center(), gfx::Point(left + 10.5, 32));
  EXPECT_EQ(strip->label()->center(), gfx::Point(left + 33 + t / 2, 32));
  EXPECT_TRUE(strip->isAnimating());

  // Stopped frames come back at the next layout pass.
  strip->setIsAnimating(false);
  EXPECT_FALSE(strip->isAnimating());
  strip->setText("");
  strip->layoutIfNeeded();
  EXPECT_TRUE(strip->isAnimating());
  EXPECT_EQ(strip->label()->bounds().size.width, 0);
  // With empty text the block is only 33 wide, so the image centre is (320 − 33) / 2 + 10.5 = 154.
  EXPECT_EQ(strip->activityIndicator()->center(), gfx::Point((320 - 33) / 2.0 + 10.5, 32));

  // The frames play in order on the virtual clock.
  const std::size_t before = ui::ImageViewTestPeer::currentAnimationFrame(*strip->activityIndicator());
  // Three frames' worth of time plus a little, so exactly three frames have passed; the modulo
  // covers wrapping past the last frame.
  advance(0.7333333 / 11 * 3 + 1e-6);
  EXPECT_EQ(ui::ImageViewTestPeer::currentAnimationFrame(*strip->activityIndicator()), (before + 3) % 11);
}

}  // namespace
