/*
 * Sets up a launched application against a local stub backend on the virtual clock. LaunchTest's
 * SetUp writes the test app key and build ID into the main bundle info, installs test reachability
 * monitors that start every target at Wi-Fi, stubs the analytics and builder replies, and sets a
 * fresh DWAppDelegate, all before a test calls launch(). Tests then change replies with
 * setBuildInfo or the server, call launch, and poll helpers such as menuBuilt or waitForMenu.
 * TargetReachability keeps one status per target; its monitors read that status when started and
 * are pushed each later change made through set.
 */
#pragma once
// A launched application on the virtual clock: the application delegate and
// the facade against the local stub backend (builder and analytics), with test
// network monitors.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include <nlohmann/json.hpp>

#include "app/DWAppDelegate.h"
#include "fnd/Bundle.h"
#include "fnd/NotificationCenter.h"
#include "fnd/RunLoop.h"
#include "fnd/UserDefaults.h"
#include "net/Reachability.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Window.h"
#include "ui/testing/ApplicationDriver.h"

namespace launch_test {

using json = nlohmann::json;
using devserver::Reply;

inline std::string builder(const std::string& p) { return "/dwbbuilder/client/" + p; }
inline std::string analytics(const std::string& p) { return "/analytics/metric/" + p; }

using testing_support::posted;

// One channel entry of a groups reply; every entry built here has order 1.
inline json channelChild(const std::string& name, int id) {
  return json{{"contentType", "CHANNEL"}, {"subType", "VIDEOS"}, {"name", name}, {"contentId", id}, {"order", 1}};
}

// A successful groups reply with a single "Videos" group holding two channels, ids 11 and 12.
inline json groupsReply() {
  return json{{"status", "SUCCESS"},
              {"groups", json::array({json{{"name", "Videos"},
                                           {"children", json::array({channelChild("News", 11),
                                                                     channelChild("Sports", 12)})}}})}};
}

// Test monitors whose status is set per target (the builder host, any
// internet route, the local Wi-Fi); they report on the main loop.
class TargetReachability {
public:
  // owner_ is a reference, so the TargetReachability must outlive every monitor that may still
  // report.
  class Monitor : public net::ReachabilityMonitor, public std::enable_shared_from_this<Monitor> {
  public:
    Monitor(TargetReachability& owner, net::ReachabilityTarget target) : owner_(owner), target_(target) {}
    // The first report is posted to the main loop rather than made at once, so start returns
    // before the callback runs. The weak pointer means a monitor destroyed before the loop runs
    // reports nothing.
    void start(std::function<void(net::ReachabilityStatus)> report) override {
      report_ = std::move(report);
      auto status = owner_.status(target_);
      std::weak_ptr<Monitor> weak = shared_from_this();
      // The status is captured as it was when start was called.
      fnd::dispatchMain([weak, status] {
        if (auto self = weak.lock(); self && self->report_) self->report_(status);
      });
    }
    // Clearing report_ silences later set() calls and also a start report that is still queued.
    void stop() override { report_ = nullptr; }
    std::optional<net::ReachabilityStatus> statusNow() const override { return owner_.status(target_); }
    void deliver(net::ReachabilityStatus status) {
      if (report_) report_(status);
    }
    net::ReachabilityTarget target() const { return target_; }

  private:
    TargetReachability& owner_;
    net::ReachabilityTarget target_;
    std::function<void(net::ReachabilityStatus)> report_;
  };

  // Installs the factory; every target starts at `initial`.
  void install(net::ReachabilityStatus initial) {
    // All three targets are seeded so that status(), which uses at(), finds each of them.
    for (auto t : {net::ReachabilityTarget::Host, net::ReachabilityTarget::Internet,
                   net::ReachabilityTarget::LocalWiFi}) {
      statuses_[t] = initial;
    }
    // The string argument is ignored. Monitors are kept only weakly, so the list never keeps one
    // alive.
    net::setReachabilityMonitorFactory([this](net::ReachabilityTarget target, const std::string&) {
      auto m = std::make_shared<Monitor>(*this, target);
      monitors_.push_back(m);
      return std::shared_ptr<net::ReachabilityMonitor>(m);
    });
  }
  // at() throws std::out_of_range for a target that install did not seed.
  net::ReachabilityStatus status(net::ReachabilityTarget t) const { return statuses_.at(t); }
  // Sets the status of one target's monitors and reports it at once.
  void set(net::ReachabilityTarget target, net::ReachabilityStatus status) {
    // The map is updated first, so statusNow and any monitor started later see the new status.
    // Expired monitors and those of other targets are skipped, and delivery is synchronous.
    statuses_[target] = status;
    for (auto& w : monitors_) {
      if (auto m = w.lock(); m && m->target() == target) m->deliver(status);
    }
  }

private:
  std::map<net::ReachabilityTarget, net::ReachabilityStatus> statuses_;
  std::vector<std::weak_ptr<Monitor>> monitors_;
};

class LaunchTest : public testing_support::BackendTest {
protected:
  void SetUp() override {
    BackendTest::SetUp();
    auto info = fnd::Bundle::main()->infoDictionary();
    // The info dictionary is a copy. It is edited and then installed again, which has to happen
    // before the launch reads the key and build ID.
    info["DWAppBundleKey"] = testing_support::kTestAppKey;
    info["DWAppBundleId"] = testing_support::kTestBuildID;
    fnd::Bundle::setMainInfo(info);
    reachability.install(net::ReachabilityStatus::ReachableViaWiFi);

    server.setReply(analytics("log/register_noid"), Reply::text("UID-1"));
    server.setHandler(analytics("session/start"), [this](const devserver::RecordedRequest&) {
      // Each session start gets a numbered id, "S-1", then "S-2" and so on, counted in sessions.
      return Reply::text("S-" + std::to_string(++sessions));
    });
    for (auto p : {"session/end", "log/updated", "log/event", "log/notification", "log/notification_success"}) {
      server.setReply(analytics(p), Reply::text("OK"));
    }
    // The default build description is empty, so the backend answers {"status":"SUCCESS"} alone.
    setBuildInfo(json::object());
    server.setJSONReply(builder("api/get_adConfig_v2"), json{{"status", "SUCCESS"}});
    server.setJSONReply(builder("groups/get"), groupsReply());
    server.setJSONReply(builder("api/get_video"),
                        json{{"status", "SUCCESS"}, {"video", json{{"id", "V9"}, {"title", "Nine"}}}});

    delegate = std::make_shared<DWAppDelegate>();
    app()->setDelegate(delegate);
    // This is the fixture's own started observer; it raises the observer count on that
    // notification by one.
    center().addObserver(this, DWBuilderAppStartedNotification, [this](const fnd::Notification&) { ++started; });
  }

  static std::shared_ptr<ui::Application> app() { return ui::Application::shared(); }
  static fnd::NotificationCenter& center() { return fnd::NotificationCenter::defaultCenter(); }
  static std::shared_ptr<DriftWellBuilderSDK> sdk() { return DriftWellBuilderSDK::sharedSDK(); }
  static std::shared_ptr<DWConfigManager> config() { return DWConfigManager::sharedManager(); }
  static std::shared_ptr<DWUserManager> user() { return DWUserManager::sharedManager(); }

  // The build description the backend answers (with "status" added).
  void setBuildInfo(json description) {
    // Overwrites any "status" the caller put in the description.
    description["status"] = "SUCCESS";
    server.setJSONReply(builder("api/get_build_info"), description);
  }

  // Process start and activation.
  void launch(const json& options = json::object()) {
    // options reach finishLaunching as the launch options; activation always follows.
    ui::testing::ApplicationDriver::finishLaunching(options);
    ui::testing::ApplicationDriver::becomeActive();
  }

  std::shared_ptr<DW_QXSlideOutNavigationController> container() const {
    auto window = delegate->window();
    // Returns null before the window exists or when its root is not the slide-out container, so
    // polls during launch are harmless.
    return window ? std::dynamic_pointer_cast<DW_QXSlideOutNavigationController>(window->rootViewController())
                  : nullptr;
  }
  // The menu holds the channel entries of the groups reply.
  bool menuBuilt() const {
    auto c = container();
    // Built means the menu has an entry tagged 1000.
    return c && c->menuItems().indexPathForTag(1000).has_value();
  }
  bool waitForMenu() { return runUntil([this] { return menuBuilt(); }, kLaunchWaitSeconds); }

  // The curtain is on the delegate's window.
  bool curtainShown() const {
    auto window = delegate->window();
    if (!window) return false;
    for (const auto& v : window->subviews()) {
      // The curtain is recognised as any direct subview of the window that is an image view with a
      // black background.
      if (std::dynamic_pointer_cast<ui::ImageView>(v) && v->backgroundColor() == gfx::Color::blackColor()) {
        return true;
      }
    }
    return false;
  }

  // Counts the recorded requests whose path matches exactly.
  std::size_t requests(const std::string& path) const { return server.requestsForPath(path).size(); }
  std::shared_ptr<ui::AlertView> visibleAlertTitled(const std::string& title) const {
    // Returns the first visible alert with this title, or null if there is none.
    for (const auto& a : ui::AlertJournal::shared()->visibleAlerts()) {
      if (a->title() == title) return a;
    }
    return nullptr;
  }

  TargetReachability reachability;
  std::shared_ptr<DWAppDelegate> delegate;
  // Incremented by the session/start handler; its value is the number of sessions started so far.
  std::atomic<int> sessions{0};
  // Counts DWBuilderAppStartedNotification posts seen by the observer added in SetUp.
  int started = 0;
};

}  // namespace launch_test
