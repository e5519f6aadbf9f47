/*
 * Tests an animated image view on the platform clock, using a three-frame image with unequal frame
 * delays and reading the current frame through a test peer. The view plays only while it is in a
 * window, holds its frame when taken out, and drops the animation when it is given a still image.
 */
#include "ui/AnimatedImageView.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"
#include "ui/Window.h"
#include "ui/testing/AnimatedImageViewTestPeer.h"

namespace {

class AnimatedImageViewTest : public testing_support::PlatformTest {};

// Three frames told apart by their colour, shown 0.125, 0.375 and 0.25 s.
std::shared_ptr<gfx::Image> threeFrames() {
  return gfx::Image::animatedImage({gfx::Image::make(2, 2, gfx::Color::redColor()),
                                    gfx::Image::make(2, 2, gfx::Color::greenColor()),
                                    gfx::Image::make(2, 2, gfx::Color::blueColor())},
                                   {0.125, 0.375, 0.25});
}

TEST_F(AnimatedImageViewTest, FramesChangeAfterTheirOwnDelaysOnThePlatformClock) {
  auto window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  auto view = ui::make<ui::AnimatedImageView>(gfx::Rect(0, 0, 20, 20));
  window->addSubview(view);
  auto gif = threeFrames();
  view->setAnimatedImage(gif);
  EXPECT_EQ(view->animatedImage(), gif);
  EXPECT_TRUE(ui::AnimatedImageViewTestPeer::isPlaying(*view));
  // Each step moves the clock and names the frame expected after it: the second 0.0625 reaches
  // frame 0's 0.125 delay, frame 1 lasts 0.375 until time 0.5, frame 2 lasts 0.25 until 0.75,
  // where the animation wraps to frame 0, and 0.125 later frame 1 shows again.
  const struct {
    double step;
    std::size_t frame;
  } steps[] = {{0.0625, 0}, {0.0625, 1}, {0.25, 1}, {0.125, 2}, {0.25, 0}, {0.125, 1}};
  for (const auto& s : steps) {
    advance(s.step);
    EXPECT_EQ(ui::AnimatedImageViewTestPeer::currentFrameIndex(*view), s.frame) << "after " << s.step;
    // The displayed image is the frame's own image from the animation.
    EXPECT_EQ(view->displayedImage(), gif->images()[s.frame]);
  }
}

TEST_F(AnimatedImageViewTest, OutOfItsWindowTheViewHoldsItsFrame) {
  auto window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  auto view = ui::make<ui::AnimatedImageView>();
  view->setAnimatedImage(threeFrames());
  // Without a window the view does not play, so a second of clock leaves it on frame 0.
  EXPECT_FALSE(ui::AnimatedImageViewTestPeer::isPlaying(*view));
  advance(1);
  EXPECT_EQ(ui::AnimatedImageViewTestPeer::currentFrameIndex(*view), 0u);
  window->addSubview(view);
  // Timing starts when the view joins the window: frame 0's 0.125 s from then brings frame 1.
  advance(0.125);
  EXPECT_EQ(ui::AnimatedImageViewTestPeer::currentFrameIndex(*view), 1u);
  view->removeFromSuperview();
  // Out of the window, five seconds leave frame 1; back in it, frame 1's full 0.375 s is needed to
  // reach frame 2.
  advance(5);
  EXPECT_EQ(ui::AnimatedImageViewTestPeer::currentFrameIndex(*view), 1u);
  window->addSubview(view);
  advance(0.375);
  EXPECT_EQ(ui::AnimatedImageViewTestPeer::currentFrameIndex(*view), 2u);
}

TEST_F(AnimatedImageViewTest, AStillPictureEndsTheAnimation) {
  auto window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  auto view = ui::make<ui::AnimatedImageView>();
  window->addSubview(view);
  view->setAnimatedImage(threeFrames());
  advance(0.125);
  auto still = gfx::Image::make(3, 3);
  // A still image set through setImage clears the animated image and stops the playing.
  view->setImage(still);
  EXPECT_FALSE(view->animatedImage());
  EXPECT_FALSE(ui::AnimatedImageViewTestPeer::isPlaying(*view));
  EXPECT_EQ(view->displayedImage(), still);
  // A still picture given as the animated one is shown as it is.
  view->setAnimatedImage(still);
  EXPECT_FALSE(view->animatedImage());
  EXPECT_EQ(view->image(), still);
  // With no animation, moving the clock changes no frame.
  advance(1);
  EXPECT_EQ(ui::AnimatedImageViewTestPeer::currentFrameIndex(*view), 0u);
}

}  // namespace
