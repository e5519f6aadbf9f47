#pragma once
// What the home page tests share: the builder backend as a local stub with
// the home reply and its rows' replies, the configured channels, the page in
// a window under a stand-in of the menu container, and a count of the
// completion notices.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/NotificationCenter.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "support/ScreenHarness.h"

namespace testing_support {

class HomeTest : public BackendTest {
protected:
  static constexpr const char* kBuilder = "/dwbbuilder/client/";

  void SetUp() override {
    BackendTest::SetUp();
    // A phone whose screen is the test window (320 × 480).
    auto phone = fnd::DeviceProfile::phone();
    phone.screenBounds = {320, 480};
    fnd::Device::setCurrent(phone);
    fnd::NotificationCenter::defaultCenter().addObserver(this, kDWHomeLoadingCompletedNotification,
                                                         [this](const fnd::Notification&) { ++notices; });
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, kDWHomePageItemSelectedNotification,
        [this](const fnd::Notification& n) { selected.push_back(n.objectAs<DWChannel>()); });
    // Nothing configured answers with an empty list.
    replyList("api/get_featured_videos", {});
    replyList("api/get_recent_videos", {});
    home = ui::make<DWHomeViewController>();
  }

  // A builder endpoint's reply (the envelope's status added).
  void reply(const std::string& endpoint, nlohmann::json body) {
    body["status"] = "SUCCESS";
    server.setJSONReply(kBuilder + endpoint, body);
  }
  void refuse(const std::string& endpoint, const std::string& details) {
    server.setJSONReply(kBuilder + endpoint, {{"status", "ERROR"}, {"error_details", details}});
  }
  // A paged video list with the ids given.
  void replyList(const std::string& endpoint, const std::vector<int>& ids, long total = -1) {
    reply(endpoint, {{"data", videoEntries(ids)}, {"total", total < 0 ? static_cast<long>(ids.size()) : total}});
  }
  std::shared_ptr<devserver::HeldReplies> hold(const std::string& endpoint) { return server.holdReplies(kBuilder + endpoint); }
  std::size_t requestsTo(const std::string& endpoint) const {
    return server.requestsForPath(kBuilder + endpoint).size();
  }
  std::vector<devserver::RecordedRequest> requestsFor(const std::string& endpoint) const {
    return server.requestsForPath(kBuilder + endpoint);
  }

  static nlohmann::json videoEntries(const std::vector<int>& ids) {
    nlohmann::json out = nlohmann::json::array();
    for (int id : ids) out.push_back({{"id", id}, {"title", "Video " + std::to_string(id)}});
    return out;
  }
  static nlohmann::json row(const nlohmann::json& id, const std::string& type, const std::string& name = "Row") {
    return {{"channelId", id}, {"channelName", name}, {"contentType", type}, {"subType", ""}};
  }
  static std::shared_ptr<DWChannel> channel(const std::string& id, const std::string& type,
                                            const std::string& action = "", const std::string& url = "") {
    auto c = std::make_shared<DWChannel>();
    c->setChannelID(id);
    c->setName("Channel " + id);
    c->setChannelType(type);
    if (!action.empty()) c->setPageAction(action);
    if (!url.empty()) c->setPageContentUrl(url);
    return c;
  }
  static void configure(std::vector<std::shared_ptr<DWChannel>> channels) {
    DWConfigManager::sharedManager()->setChannels(std::move(channels));
  }

  // Loads the page and waits until the network is quiet.
  void load() {
    home->getHome();
    ASSERT_TRUE(settle());
  }
  // The page on screen, as the menu shows it.
  ScreenHarness& show() {
    if (!harness) harness = std::make_unique<ScreenHarness>(home);
    runUntilIdle();
    return *harness;
  }

  std::shared_ptr<DWHomeViewController> home;
  std::unique_ptr<ScreenHarness> harness;
  int notices = 0;
  std::vector<std::shared_ptr<DWChannel>> selected;
};

}  // namespace testing_support
