#pragma once
// A player screen in a window on a phone, with the stub server as builder
// backend, analytics host and every video site, and scripted media behind
// the movie player: media is ready at once and 60 s long unless a test
// scripts its address. Every request a player makes by itself is answered
// (its comments, its MORE VIDEOS lists: empty unless a test says more), so
// that no failure of work the test did not start reaches it.
#include <memory>
#include <string>
#include <vector>

#include "fnd/NotificationCenter.h"
#include "media/ScriptedMediaEngine.h"
#include "sdk/Extractors/ExtractionTestSupport.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/ViewControllers/player/testing/DWVideoViewControllerTestPeer.h"
#include "support/ScreenHarness.h"

namespace player_test {

using devserver::Reply;

inline constexpr const char* kGenerate = "/dwbbuilder/client/urlapi/generate";
inline constexpr const char* kFetch = "/dwbbuilder/client/urlapi/fetchURL";
inline constexpr const char* kCommentList = "/dwbbuilder/client/user/comment/list";
inline constexpr const char* kChannelVideos = "/dwbbuilder/client/api/get_channelvideos";
inline constexpr const char* kFeaturedVideos = "/dwbbuilder/client/api/get_featured_videos";
inline constexpr const char* kLatestVideos = "/dwbbuilder/client/api/get_videos";

// A player that counts the steps to the next video (continuous play).
class CountingPlayer : public DWVideoViewController {
public:
  static std::shared_ptr<CountingPlayer> make(std::shared_ptr<DWVideo> video) {
    auto p = std::make_shared<CountingPlayer>();
    p->setUpWithVideo(std::move(video));
    return p;
  }
  void goToNextVideo(ui::Control* sender) override {
    ++nextSteps;
    DWVideoViewController::goToNextVideo(sender);
  }
  int nextSteps = 0;
};

class PlayerTest : public testing_support::ExtractionTest {
protected:
  void SetUp() override {
    ExtractionTest::SetUp();
    media = &media::ScriptedMedia::install();
    auto& s = server;
    s.setReply(analytics("session/start"), Reply::text("S-1"));
    s.setReply(analytics("session/end"), Reply::text("OK"));
    s.setReply(analytics("video/end"), Reply::text("OK"));
    s.setJSONReply(kCommentList, {{"status", "SUCCESS"}, {"comments", nlohmann::json::array()}});
    for (const char* list : {kChannelVideos, kFeaturedVideos, kLatestVideos})
      s.setJSONReply(list, {{"status", "SUCCESS"}, {"data", nlohmann::json::array()}, {"total", 0}});
    s.setHandler(analytics("video/play"), [this](const devserver::RecordedRequest&) {
      if (failPlayReports) return Reply::text("", 500);
      return Reply::text("PLAY-" + std::to_string(++plays));
    });
    DWAnalyticsManager::sharedManager()->setUniqueIdentifier(std::string("UID-1"));
    DWAnalyticsManager::sharedManager()->setSessionID(std::string("S-0"));
    setAutoplay(true);
    // A phone whose screen is the harness window.
    auto phone = fnd::DeviceProfile::phone();
    phone.screenBounds = {320, 480};
    fnd::Device::setCurrent(phone);
    auto& nc = fnd::NotificationCenter::defaultCenter();
    for (const char* name : {kDWNotificationEnableMenu, kDWNotificationDisableMenu, "ShowDWIOPrerollAd",
                             kDWHomeViewNeedsToBeRotated, kDWDismissPrerollNotification})
      nc.addObserver(this, name, [this](const fnd::Notification& n) { posted.push_back(n); });
    root = ui::make<ui::ViewController>();
    harness = std::make_unique<testing_support::ScreenHarness>(root);
  }
  void TearDown() override {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    harness.reset();
    root.reset();
    ExtractionTest::TearDown();
  }

  static std::string analytics(const std::string& call) { return "/analytics/metric/" + call; }
  static void setAutoplay(bool on) { DWUserManager::sharedManager()->setAutoplayOn(on); }
  static void setContinuousPlay(bool on) { DWUserManager::sharedManager()->setContinuousPlayOn(on); }
  static std::shared_ptr<DWConfigManager> config() { return DWConfigManager::sharedManager(); }

  std::string media_url(const std::string& name) const { return server.baseURL() + "/media/" + name; }

  // A video with a stored address played as it stands ("mp4").
  std::shared_ptr<DWVideo> storedVideo(const std::string& id = "7", const std::string& type = "mp4") {
    auto v = std::make_shared<DWVideo>();
    v->setVideoID(id);
    v->setTitle("Video " + id);
    v->setSourceType(type);
    v->setUrl(media_url(id + ".mp4"));
    v->setRemoteId("r" + id);
    return v;
  }
  // A video the backend resolves.
  std::shared_ptr<DWVideo> resolvedVideo(const std::string& type = "youtube", const std::string& remote = "abc_DEF-123") {
    auto v = std::make_shared<DWVideo>();
    v->setVideoID("v-" + remote);
    v->setTitle("Resolved " + remote);
    v->setSourceType(type);
    v->setRemoteId(remote);
    v->setDuration(90);
    return v;
  }
  // The backend names this address for every video.
  void backendAnswers(const std::string& address) {
    server.setReply(kGenerate, Reply::text("<html><body>stream page</body></html>", 200, "text/html"));
    server.setJSONReply(kFetch, {{"status", "SUCCESS"}, {"data", {{{"url", address}}}}});
  }
  void backendRefuses() {
    server.setReply(kGenerate, Reply::text("<html><body>stream page</body></html>", 200, "text/html"));
    server.setJSONReply(kFetch, {{"status", "ERROR"}, {"error_details", "Video not found"}});
  }
  // YouTube's video-info endpoint knows the video.
  void youtubeKnows(const std::string& remote, const std::string& address) {
    sites->setYoutubeVideo(remote, {{"medium", address}}, "", "90");
  }

  std::shared_ptr<DWVideoViewController> open(const std::shared_ptr<DWVideo>& video,
                                              std::shared_ptr<DWChannel> channel = nullptr) {
    auto player = DWVideoViewController::initWithVideo(video);
    player->setChannel(std::move(channel));
    harness->push(player);
    runUntilIdle();
    return player;
  }
  // The failure text shows over the video band.
  static bool showsFailure(const std::shared_ptr<DWVideoViewController>& p) {
    auto label = DWVideoViewControllerTestPeer::playbackFailedLabel(*p);
    return label && label->superview() == p->view();
  }
  std::size_t reported(const std::string& call) const { return server.requestsForPath(analytics(call)).size(); }
  // Waits until the network and the workers are idle and their results ran.
  void idle() {
    ASSERT_TRUE(settle());
    runUntilIdle();
  }
  std::size_t postedCount(const std::string& name) const {
    std::size_t n = 0;
    for (const auto& p : posted)
      if (p.name == name) ++n;
    return n;
  }
  static media::MoviePlaybackState state(const std::shared_ptr<DWVideoViewController>& p) {
    return p->player()->playbackState();
  }
  static bool spinning(const std::shared_ptr<DWVideoViewController>& p) {
    auto s = DWVideoViewControllerTestPeer::existingActivityIndicatorView(*p);
    return s && s->superview() && s->isAnimating();
  }

  media::ScriptedMedia* media = nullptr;
  std::shared_ptr<ui::ViewController> root;
  std::unique_ptr<testing_support::ScreenHarness> harness;
  std::vector<fnd::Notification> posted;
  std::atomic<int> plays{0};
  std::atomic<bool> failPlayReports{false};
};

}  // namespace player_test
