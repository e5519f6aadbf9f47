/*
 * Tests the shared audio session, the volume view and the slider through their public calls and
 * test peers. The session accepts only known categories and returns to its default after
 * fnd::resetProcessState. The volume view sizes itself to what it shows and turns a tap on its
 * route button into a route picker request. The slider follows a synthetic pan and clamps values
 * set from code. The view tests put their views in a key, visible window before sending synthetic
 * touches.
 */
#include <gtest/gtest.h>

#include "fnd/ProcessState.h"
#include "media/AudioSession.h"
#include "media/VolumeView.h"
#include "media/testing/AudioSessionTestPeer.h"
#include "media/testing/VolumeViewTestPeer.h"
#include "support/PlatformTest.h"
#include "ui/testing/Synthetic.h"
#include "ui/Window.h"

namespace {

class AudioAndRouteTest : public testing_support::PlatformTest {};

TEST_F(AudioAndRouteTest, TheAudioSessionKeepsKnownCategoriesOnly) {
  auto session = media::AudioSession::sharedInstance();
  // A fresh process state starts in the solo ambient category, which the test peer reads directly.
  EXPECT_EQ(media::AudioSessionTestPeer::category(*session), media::kAudioSessionCategorySoloAmbient);
  EXPECT_TRUE(session->setCategory(media::kAudioSessionCategoryPlayback));
  fnd::Error error;
  // An unknown category name is refused with error code -50, and the check after it shows the
  // earlier Playback category is kept.
  EXPECT_FALSE(session->setCategory("Loud", &error));
  EXPECT_EQ(error.code, -50);
  EXPECT_EQ(media::AudioSessionTestPeer::category(*media::AudioSession::sharedInstance()), media::kAudioSessionCategoryPlayback);
  // Resetting process state drops the category set above, so sharedInstance() afterwards reports
  // solo ambient again.
  fnd::resetProcessState();
  EXPECT_EQ(media::AudioSessionTestPeer::category(*media::AudioSession::sharedInstance()), media::kAudioSessionCategorySoloAmbient);
}

TEST_F(AudioAndRouteTest, TheVolumeViewShowsWhatIsAskedAndItsRouteButtonTakesAnImage) {
  auto volume = ui::make<media::VolumeView>();
  // A new volume view showing slider and route button measures 146 by 31; with the slider hidden,
  // sizeToFit shrinks it to the route button's 28 by 28.
  EXPECT_EQ(volume->frame().size, gfx::Size(146, 31));
  volume->setShowsVolumeSlider(false);
  volume->sizeToFit();
  EXPECT_EQ(volume->frame().size, gfx::Size(28, 28));
  // The route button is the first button among the subviews.
  std::shared_ptr<ui::Button> first;
  for (const auto& v : volume->subviews())
    if ((first = std::dynamic_pointer_cast<ui::Button>(v))) break;
  // The first Button found in subviews must be the very object the test peer calls the route
  // button.
  ASSERT_EQ(first, media::VolumeViewTestPeer::routeButton(*volume));
  ASSERT_TRUE(first->currentImage());
  EXPECT_EQ(first->currentImage()->size(), gfx::Size(20, 20));
  auto tinted = gfx::Image::make(20, 20, gfx::Color::redColor());
  volume->setRouteButtonImage(tinted, ui::ControlState::Normal);
  EXPECT_EQ(volume->routeButtonImageForState(ui::ControlState::Normal), tinted);

  // The tap needs the view in a key, visible window and laid out, so that point 14,14, the centre
  // of the 28 by 28 frame, lands on the route button.
  auto window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  window->addSubview(volume);
  volume->layoutIfNeeded();
  ui::testing::tap(volume, gfx::Point(14, 14));
  // One tap gives exactly one route picker request, as counted by the test peer.
  EXPECT_EQ(media::VolumeViewTestPeer::routePickerRequests(*volume), 1);
}

TEST_F(AudioAndRouteTest, ASliderFollowsTheFingerAndClampsCodeValues) {
  auto window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  window->makeKeyAndVisible();
  auto slider = ui::make<ui::Slider>(gfx::Rect(10, 10, 200, 31));
  window->addSubview(slider);
  std::vector<std::string> events;
  slider->addTarget(nullptr, [&](ui::Control&) { events.push_back("down"); }, ui::ControlEvents::TouchDown);
  slider->addTarget(nullptr, [&](ui::Control&) { events.push_back("changed"); }, ui::ControlEvents::ValueChanged);
  slider->addTarget(nullptr, [&](ui::Control&) { events.push_back("up"); },
                    ui::ControlEvents::TouchUpInside | ui::ControlEvents::TouchUpOutside);
  // A pan across the 200-point-wide slider from x 0 to x 150 in 3 steps ends at 150 / 200 = 0.75.
  ui::testing::pan(slider, gfx::Point(0, 15), gfx::Point(150, 15), 3);
  EXPECT_DOUBLE_EQ(slider->value(), 0.75);
  // The events must open with touch down, close with a touch up and include at least one value
  // change in between.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), "down");
  EXPECT_EQ(events.back(), "up");
  EXPECT_NE(std::find(events.begin(), events.end(), "changed"), events.end());

  // Values set from code stay in 0...1: 7 gives 1, NaN leaves the value at 1, and -1 gives 0.
  slider->setValue(7);
  EXPECT_EQ(slider->value(), 1);
  slider->setValue(std::nan(""));
  EXPECT_EQ(slider->value(), 1);
  slider->setValue(-1);
  EXPECT_EQ(slider->value(), 0);
}

}  // namespace
