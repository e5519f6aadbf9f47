// The demo channel with its ads on, at the console: a tap on a playing ad
// opens its click-through and pauses it; the ad's play button lets the
// person go on, the ad plays to its end and what it stood before goes on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DemoConsoleFixture.h"
#include "adsdk/DWInterstitialView.h"
#include "adsdk/DWPrerollView.h"
#include "ui/Application.h"

namespace {

class AdClickThroughConsoleTest : public testing_support::DemoConsoleTest {
protected:
  void beforeLaunch() override { demo.setAdsEnabled(true); }
  // As channel-app's console: the key window, which is the interstitial's
  // own while one is shown.
  std::shared_ptr<ui::Window> consoleWindow() override {
    if (auto key = ui::Application::shared()->keyWindow()) return key;
    return delegate->window();
  }
  void SetUp() override {
    DemoConsoleTest::SetUp();
    if (!HasFatalFailure()) enterAsGuest();
  }

  // "tap X Y" at the middle of the ad's view, as a person aims at it.
  template <class AdView>
  std::string tapOnTheAd(const std::shared_ptr<ui::Window>& window) {
    auto found = window ? window->descendantsOfType<AdView>() : std::vector<std::shared_ptr<AdView>>{};
    EXPECT_EQ(found.size(), 1u);
    if (found.empty()) return {};
    auto ad = found.front();
    const gfx::Rect r = ad->convertRectToView(ad->bounds(), window.get());
    return run("tap " + std::to_string(std::lround(r.midX())) + " " + std::to_string(std::lround(r.midY())));
  }

  static bool has(const std::string& answer, const std::string& text) {
    return answer.find(text) != std::string::npos;
  }
};

// The player waits behind its pre-roll with Back disabled: once the ad has
// paused for its click-through, its play button is the way on.
TEST_F(AdClickThroughConsoleTest, APrerollPausedByItsClickThroughPlaysOnFromItsPlayButtonThenTheVideo) {
  run("select 1002");
  run("tap Wellerman at the Anchor Inn");  // the first video streamed plays without one
  run("back");
  const std::string opened = run("tap Drunken Sailor, Slow and Low");
  ASSERT_TRUE(has(opened, "pre-roll ad: playing")) << opened;
  run("wait 2");

  const std::string tapped = tapOnTheAd<DWPrerollView>(delegate->window());
  EXPECT_TRUE(has(tapped, "opened outside: " + demo.adServer().url(devserver::AdServer::kClickPath) + "\n"))
      << tapped;
  EXPECT_TRUE(has(tapped, "pre-roll ad: paused ")) << tapped;
  EXPECT_TRUE(has(tapped, "[play]")) << tapped;
  EXPECT_TRUE(has(tapped, "[Back (disabled)]")) << tapped;
  // Nothing else brings it back on this host.
  const std::string waited = run("wait 5");
  EXPECT_TRUE(has(waited, "pre-roll ad: paused ")) << waited;
  EXPECT_TRUE(has(waited, "[play]")) << waited;

  const std::string resumed = run("tap play");
  EXPECT_TRUE(has(resumed, "pre-roll ad: playing ")) << resumed;
  EXPECT_FALSE(has(resumed, "[play]")) << resumed;
  EXPECT_FALSE(has(resumed, "opened outside:")) << resumed;

  // The ad plays to its end and goes; the video plays and Back is back.
  const std::string video = run("wait 10 player: playing");
  EXPECT_FALSE(has(video, "error:")) << video;
  EXPECT_FALSE(has(video, "pre-roll ad:")) << video;
  EXPECT_TRUE(has(video, "== Drunken Sailor, Slow and Low ==\n[Back]  ")) << video;
}

// Every third video chosen on a channel page comes after an interstitial,
// which covers the whole application: paused by its click-through, it too
// goes on from its play button, and the chosen video follows it.
TEST_F(AdClickThroughConsoleTest, AnInterstitialPausedByItsClickThroughPlaysOnFromItsPlayButton) {
  run("select 1002");
  run("tap Wellerman at the Anchor Inn");
  run("back");
  run("tap Wellerman at the Anchor Inn");
  run("wait 10 player: playing");  // after its pre-roll
  run("back");
  const std::string shown = run("tap Wellerman at the Anchor Inn");
  ASSERT_TRUE(has(shown, "interstitial ad: playing")) << shown;
  run("wait 2");

  const std::string tapped = tapOnTheAd<DWInterstitialView>(ui::Application::shared()->keyWindow());
  EXPECT_TRUE(has(tapped, "opened outside: ")) << tapped;
  EXPECT_TRUE(has(tapped, "interstitial ad: paused ")) << tapped;
  EXPECT_TRUE(has(tapped, "[play]")) << tapped;
  const std::string waited = run("wait 5");
  EXPECT_TRUE(has(waited, "interstitial ad: paused ")) << waited;

  const std::string resumed = run("tap play");
  EXPECT_TRUE(has(resumed, "interstitial ad: playing ")) << resumed;
  EXPECT_FALSE(has(resumed, "[play]")) << resumed;

  // It ends and goes; the chosen video opens.
  const std::string after = run("wait 15 == Wellerman at the Anchor Inn ==");
  EXPECT_FALSE(has(after, "error:")) << after;
  EXPECT_FALSE(has(after, "interstitial ad:")) << after;
}

}  // namespace

namespace {

// Every video after the first plays a pre-roll first: the first one
// opened a second time too, right after it was left.
TEST_F(AdClickThroughConsoleTest, TheFirstVideoOpenedAgainPlaysAPrerollFirst) {
  run("select 1002");
  const std::string first = run("tap Wellerman at the Anchor Inn");
  EXPECT_FALSE(has(first, "pre-roll ad:")) << first;
  EXPECT_TRUE(has(first, "player: playing")) << first;
  run("back");
  const std::string again = run("tap Wellerman at the Anchor Inn");
  EXPECT_TRUE(has(again, "pre-roll ad: playing")) << again;
}

}  // namespace
