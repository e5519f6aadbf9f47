#pragma once
// The catalogue screens' fixture: the stub backend with channels of videos
// served page by page ("api/get_channelvideos"), the search and the likes
// list, a window with the menu container's stand-in, and helpers to scroll,
// pull and tap.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/Common/DWConnectionFailure.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/Managers/DWConfigManager.h"
#include "support/ScreenHarness.h"
#include "ui/CollectionView.h"
#include "ui/NavigationController.h"

namespace testing_support {

inline constexpr const char* kChannelVideosPath = "/dwbbuilder/client/api/get_channelvideos";
inline constexpr const char* kSearchPath = "/dwbbuilder/client/api/search";
inline constexpr const char* kWatchLaterPath = "/dwbbuilder/client/user/getWatchLaterVideos";

// A video entry; the backend's ids are numbers.
inline nlohmann::json videoEntry(long id, bool liked = false) {
  return {{"id", id}, {"title", "Video " + std::to_string(id)}, {"duration", "95"}, {"isWatchLater", liked ? 1 : 0}};
}

class CatalogueTest : public BackendTest {
protected:
  struct Channel {
    int count = 0;
    // The "total" of each reply; none leaves it out.
    std::optional<nlohmann::json> total;
  };

  void SetUp() override {
    BackendTest::SetUp();
    server.setHandler(kChannelVideosPath, [this](const devserver::RecordedRequest& r) {
      // Channel "7" serves the videos 7000, 7001, ...
    Channel c;
      {
        std::lock_guard lock(mutex);
        auto it = channels.find(r.param("channel_id"));
        if (it == channels.end())
          return devserver::Reply::json({{"status", "ERROR"}, {"error_details", "No Videos Found"}});
        c = it->second;
      }
      const int page = std::max(1, std::atoi(r.param("p").c_str()));
      const int size = std::max(1, std::atoi(r.param("rpp").c_str()));
      nlohmann::json data = nlohmann::json::array();
      for (int i = (page - 1) * size; i < c.count && i < page * size; ++i)
        data.push_back(videoEntry(std::atol(r.param("channel_id").c_str()) * 1000 + i));
      nlohmann::json reply = {{"status", "SUCCESS"}, {"data", data}};
      if (c.total) reply["total"] = *c.total;
      return devserver::Reply::json(reply);
    });
  }

  void setChannel(const std::string& id, int count, std::optional<nlohmann::json> total) {
    std::lock_guard lock(mutex);
    channels[id] = Channel{count, std::move(total)};
  }

  static std::shared_ptr<DWChannel> channel(const std::string& id, const std::string& name = "News") {
    auto c = std::make_shared<DWChannel>();
    c->setChannelID(id);
    c->setName(name);
    return c;
  }

  // The backend's search: a query of n letters finds n - 1 videos (9000,
  // 9001, ...); "zzz" and the empty query find nothing ("No Entry Found");
  // "boom" is refused ("Server error"); "down" gets no readable answer.
  void serveSearch() {
    server.setHandler(kSearchPath, [](const devserver::RecordedRequest& r) {
      const std::string q = r.param("query");
      if (q == "down") return devserver::Reply::json(nlohmann::json::object(), 503);
      if (q == "boom") return devserver::Reply::json({{"status", "ERROR"}, {"error_details", "Server error"}});
      if (q == "zzz" || q.empty())
        return devserver::Reply::json({{"status", "ERROR"}, {"error_details", "No Entry Found"}});
      nlohmann::json data = nlohmann::json::array();
      for (long i = 0; i < static_cast<long>(q.size()) - 1; ++i) data.push_back(videoEntry(9000 + i));
      return devserver::Reply::json({{"status", "SUCCESS"}, {"data", data}});
    });
  }

  std::vector<devserver::RecordedRequest> pageRequests() const { return server.requestsForPath(kChannelVideosPath); }

  // Waits until the network is idle and what it handed back has run.
  void waitForReplies() { ASSERT_TRUE(settle()); runUntilIdle(); }

  // Scrolls a grid to the end of its content (laid out first).
  static void scrollToEnd(ui::CollectionView& grid) {
    grid.layoutIfNeeded();
    const double y = std::max(0.0, grid.contentSize().height - grid.bounds().height());
    grid.setContentOffset({0, y});
  }
  // A pull far enough down to start the refresh control.
  static void pull(ui::ScrollView& grid) {
    grid.beginDragging();
    grid.dragBy({0, -80});
    grid.endDragging({0, 0});
  }

  std::mutex mutex;
  std::map<std::string, Channel> channels;
};

}  // namespace testing_support
