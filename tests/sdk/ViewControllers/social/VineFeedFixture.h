#pragma once
// The Vine feed screen as the menu shows it: the first content screen of
// the menu stand-in, its channel's account and pages served by the local
// stub backend, its videos by the scripted media engine.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "fnd/Text.h"
#include "media/ScriptedMediaEngine.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/social/DWVineViewController.h"
#include "support/FormInput.h"
#include "support/ScreenHarness.h"
#include "ui/testing/Dialogs.h"

namespace vine_test {

inline std::string builderPath(const std::string& endpoint) { return "/dwbbuilder/client/" + endpoint; }

inline constexpr const char* kFeedID = "77";
inline constexpr double kScreenWidth = 320;
// A post row without description: the screen's width + 160.
inline constexpr double kPostHeight = kScreenWidth + 160;

inline std::string videoOf(long n) { return "https://v.example/videos/p" + std::to_string(n) + ".mp4"; }

// Post n of the feed: "p<n>", 10 × n likes, its video with a query.
inline nlohmann::json vinePost(long n) {
  return {{"id", "p" + std::to_string(n)},
          {"user", {{"user_screen_name", "harbourkitchens"}, {"profile_thumbnail", ""}}},
          {"createdAt", "2025-12-31T21:00:00"},
          {"stats", {{"likes", 10 * n}, {"comments", 1}}},
          {"isLiked", false},
          {"media", {{{"thumb", ""}, {"sourceURL", videoOf(n) + "?versionId=3"}}}}};
}

class VineFeedTest : public testing_support::BackendTest {
protected:
  void SetUp() override {
    BackendTest::SetUp();
    auto profile = fnd::DeviceProfile::phone();
    profile.screenBounds = {kScreenWidth, 480};
    fnd::Device::setCurrent(profile);
    fnd::setCurrentLocaleName(std::string("en_US"));
    media = &media::ScriptedMedia::install();
    account = {{"id", "9001"}, {"name", "Harbour Kitchens"}, {"following", false}, {"loopCount", 1234567},
               {"thumbnailBig", ""}};
    server.setHandler(builderPath("social/getInfo"), [this](const devserver::RecordedRequest&) {
      return devserver::Reply::json({{"status", "SUCCESS"}, {"info", account}});
    });
    server.setHandler(builderPath("social/getContent"), [this](const devserver::RecordedRequest& r) {
      const long page = std::atol(r.param("pn").c_str());
      auto it = pages.find(page);
      if (failingPage == page) return devserver::Reply::json({{"status", "ERROR"}, {"error_details", "Busy"}});
      nlohmann::json result = nlohmann::json::array();
      if (it != pages.end()) result = it->second;
      return devserver::Reply::json({{"status", "SUCCESS"}, {"result", result}});
    });
    channel = std::make_shared<DWChannel>();
    channel->setChannelID(std::string(kFeedID));
    channel->setName(std::string("Harbour Vines"));
    screen = ui::make<DWVineViewController>();
    screen->setChannel(channel);
  }
  void TearDown() override {
    harness.reset();
    screen.reset();
    BackendTest::TearDown();
  }

  // Posts first .. first + count − 1 as page `page`.
  void servePage(long page, long first, long count) {
    nlohmann::json result = nlohmann::json::array();
    for (long n = first; n < first + count; ++n) result.push_back(vinePost(n));
    pages[page] = result;
  }
  // The screen shown (it loads on its first appearance) and its replies in.
  void show() {
    harness.emplace(screen);
    settle();
  }
  std::vector<devserver::RecordedRequest> contentRequests() const {
    return server.requestsForPath(builderPath("social/getContent"));
  }
  std::vector<std::string> requestedPages() const {
    std::vector<std::string> out;
    for (const auto& r : contentRequests()) out.push_back(r.param("pn"));
    return out;
  }
  std::shared_ptr<ui::TableView> table() { return screen->tableView(); }
  // Scrolls the list to the offset and lets it hand out its rows.
  void scrollTo(double y) {
    table()->setContentOffset(gfx::Point(0, y));
    table()->layoutIfNeeded();
  }
  void scrollToEnd() {
    auto t = table();
    scrollTo(std::max(0.0, t->contentSize().height - t->bounds().height()));
  }
  std::shared_ptr<DWVinePostCell> postRow(long row) {
    return std::dynamic_pointer_cast<DWVinePostCell>(table()->cellForRowAtIndexPath({1, row}));
  }
  static std::string topAlertText() { return testing_support::topAlertText(); }
  static void tapAlertButton(const std::string& title) { EXPECT_TRUE(ui::testing::tapAlertButton(title)) << title; }

  media::ScriptedMedia* media = nullptr;
  nlohmann::json account;
  std::map<long, nlohmann::json> pages;
  long failingPage = 0;
  std::shared_ptr<DWChannel> channel;
  std::shared_ptr<DWVineViewController> screen;
  std::optional<testing_support::ScreenHarness> harness;
};

}  // namespace vine_test
