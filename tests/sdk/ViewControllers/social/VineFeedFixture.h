#pragma once
// The Vine feed screen as the menu shows it: the first content screen of
// the menu stand-in, its channel's account and pages served by the local
// stub backend, its videos by the scripted media engine.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "media/ScriptedMediaEngine.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/ViewControllers/social/DWVineViewController.h"
#include "sdk/ViewControllers/social/SocialFeedFixture.h"
#include "support/FormInput.h"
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

class VineFeedTest : public testing_support::SocialFeedTest<DWVineViewController, testing_support::BackendOnly> {
protected:
  void SetUp() override {
    SocialFeedTest::SetUp();
    auto profile = fnd::DeviceProfile::phone();
    profile.screenBounds = {kScreenWidth, 480};
    fnd::Device::setCurrent(profile);
    media = &media::ScriptedMedia::install();
    info = nlohmann::json{{"id", "9001"}, {"name", "Harbour Kitchens"}, {"following", false}, {"loopCount", 1234567},
                          {"thumbnailBig", ""}};
    serveAccountInfo();
    server.setHandler(kSocialContentPath, [this](const devserver::RecordedRequest& r) {
      std::lock_guard lock(mutex);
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
    feed = ui::make<DWVineViewController>();
    feed->setChannel(channel);
  }

  // Posts first .. first + count − 1 as page `page`.
  void servePage(long page, long first, long count) {
    nlohmann::json result = nlohmann::json::array();
    for (long n = first; n < first + count; ++n) result.push_back(vinePost(n));
    std::lock_guard lock(mutex);
    pages[page] = result;
  }
  // Page `page` fails while set (0: none).
  void setFailingPage(long page) {
    std::lock_guard lock(mutex);
    failingPage = page;
  }
  // The feed shown (it loads on its first appearance) and its replies in;
  // the clock stays where it is.
  void show() {
    present(feed);
    settleAll();
  }
  std::vector<devserver::RecordedRequest> contentRequests() const { return server.requestsForPath(kSocialContentPath); }
  std::vector<std::string> requestedPages() const {
    std::vector<std::string> out;
    for (const auto& r : contentRequests()) out.push_back(r.param("pn"));
    return out;
  }
  std::shared_ptr<ui::TableView> table() { return feed->tableView(); }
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
  std::map<long, nlohmann::json> pages;
  long failingPage = 0;
  std::shared_ptr<DWChannel> channel;
};

}  // namespace vine_test
