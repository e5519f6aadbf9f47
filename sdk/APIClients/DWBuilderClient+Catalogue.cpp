// Catalogue and configuration endpoints: build description, groups, ad
// configuration, home, video lists, video details, search, channels, project
// settings, and the device search index of channel videos.
#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/SearchableIndex.h"
#include "fnd/RunLoop.h"
#include "net/Fetch.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/APIClients/DWClientSession.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWVideo.h"

namespace {

using Videos = std::vector<std::shared_ptr<DWVideo>>;

// Returns the videos under `key` in a reply. A missing key or a non-array value gives an empty
// list. Entries that DWVideo::initWithEntry turns down are skipped, so the list can be shorter
// than the array.
Videos videosFrom(const nlohmann::json& reply, const char* key) {
  Videos out;
  auto it = reply.find(key);
  if (it == reply.end() || !it->is_array()) return out;
  for (const auto& entry : *it)
    if (auto v = DWVideo::initWithEntry(entry)) out.push_back(v);
  return out;
}

// The failure block of a call with a soft failure: a builder error whose
// description is exactly `text` becomes the empty success value.
DWBuilderClient::Failure softFailure(const std::string& text, std::function<void()> emptySuccess,
                                     DWBuilderClient::Failure failure) {
  // The lambda keeps its own copies of the text and both callbacks. The text must match in
  // DWBuilderAPIErrorDomain: "No Videos Found" from any other domain still goes to `failure`. A
  // null callback on either path is skipped.
  return [text, emptySuccess, failure](const fnd::Error& error) {
    if (error.domain == DWBuilderAPIErrorDomain && error.localizedDescription == text) {
      if (emptySuccess) emptySuccess();
    } else if (failure) {
      failure(error);
    }
  };
}

// `total` is copied as it stands, of whatever JSON type, and is JSON null when the reply has no
// "total". The videos come from "data".
DWVideoPage pageFrom(const nlohmann::json& reply) {
  DWVideoPage page;
  const nlohmann::json* total = fnd::jsonValue(reply, "total");
  page.total = total ? *total : nlohmann::json(nullptr);
  page.videos = videosFrom(reply, "data");
  return page;
}

}  // namespace

// This is a plain GET with no parameters, and the reply goes unchanged to `success`. The endpoints
// below follow the same pattern and differ only in path and query.
DWBuilderClient::Operation DWBuilderClient::getBuildInfowithSuccess(Success success, Failure failure) {
  return enqueueDWBuilderRequestOperationWithMethod("GET", "api/get_build_info", nlohmann::json::object(),
                                                    std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getGroupsWithSuccess(Success success, Failure failure) {
  // The group list is asked for with "api" set to "2", sent as a string.
  return enqueueDWBuilderRequestOperationWithMethod("GET", "groups/get", {{"api", "2"}}, std::move(success),
                                                    std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getAdConfigWithSuccess(Success success, Failure failure) {
  return enqueueDWBuilderRequestOperationWithMethod("GET", "api/get_adConfig_v2", nlohmann::json::object(),
                                                    std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getHomewithSuccess(Success success, Failure failure) {
  return enqueueDWBuilderRequestOperationWithMethod("GET", "api/get_home", nlohmann::json::object(),
                                                    std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getFeatureVideosWithPage(long page, Success success, Failure failure) {
  // Featured videos are fixed at ten per page, with "rpp" sent as a string while the page number
  // goes as a number.
  return enqueueDWBuilderRequestOperationWithMethod("GET", "api/get_featured_videos", {{"p", page}, {"rpp", "10"}},
                                                    std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getRecentVideosWithPage(long page, Success success, Failure failure) {
  return enqueueDWBuilderRequestOperationWithMethod("GET", "api/get_recent_videos", {{"p", page}}, std::move(success),
                                                    std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getVideosWithPage(long page, Success success, Failure failure) {
  return enqueueDWBuilderRequestOperationWithMethod("GET", "api/get_videos", {{"p", page}}, std::move(success),
                                                    std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getChannelVideosWithChannelIDPageSuccessFailure(
    const std::string& channelID, long page, std::function<void(const DWVideoPage&)> success, Failure failure) {
  // Pages hold 24 videos. When a user is logged in, the request also carries the user id, the
  // login key and "api" "2".
  nlohmann::json p = {{"channel_id", channelID}, {"p", page}, {"rpp", 24}};
  auto user = DWCurrentClientSession();
  if (user->isUserLoggedIn()) {
    p["user_id"] = user->userID();
    p["login_key"] = user->loginKey();
    p["api"] = "2";
  }
  // The reply closure holds only a weak pointer, so a pending request does not keep the client
  // alive. If the client is gone when the reply comes, the page is not indexed, but `success`
  // still runs.
  std::weak_ptr<DWBuilderClient> weak = std::static_pointer_cast<DWBuilderClient>(shared_from_this());
  return enqueueDWBuilderRequestOperationWithMethod(
      "GET", "api/get_channelvideos", p,
      [weak, success](const nlohmann::json& reply) {
        DWVideoPage page = pageFrom(reply);
        // Every page that succeeds is sent to the device search index before the caller sees it.
        if (auto self = weak.lock()) self->addVideosToSpotlight(*page.videos);
        if (success) success(page);
      },
      softFailure("No Videos Found", [success] { if (success) success(DWVideoPage{}); }, failure));
}

DWBuilderClient::Operation DWBuilderClient::getChannelVideosWithChannelIDPageItemsPerPageSuccessFailure(
    const std::string& channelID, long page, long itemsPerPage, std::function<void(const DWVideoPage&)> success,
    Failure failure) {
  // Unlike the call above, the caller sets the page size. Only the user id is added for a
  // logged-in user, and pages are not indexed.
  nlohmann::json p = {{"channel_id", channelID}, {"p", page}, {"rpp", itemsPerPage}};
  auto user = DWCurrentClientSession();
  if (user->isUserLoggedIn()) p["user_id"] = user->userID();
  return enqueueDWBuilderRequestOperationWithMethod(
      "GET", "api/get_channelvideos", p,
      [success](const nlohmann::json& reply) {
        if (success) success(pageFrom(reply));
      },
      softFailure("No Videos Found", [success] { if (success) success(DWVideoPage{}); }, failure));
}

DWBuilderClient::Operation DWBuilderClient::getVideoDetailsWithVideoID(
    const std::string& videoID, std::function<void(const std::shared_ptr<DWVideo>&)> success, Failure failure) {
  return enqueueDWBuilderRequestOperationWithMethod(
      "GET", "api/get_video", {{"i", videoID}},
      [success](const nlohmann::json& reply) {
        // The whole reply is treated as one video entry. `success` gets an empty pointer when
        // initWithEntry refuses it.
        if (success) success(DWVideo::initWithEntry(reply));
      },
      std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::searchVideosWithQuery(
    const std::string& query, std::function<void(const std::vector<std::shared_ptr<DWVideo>>&)> success,
    Failure failure) {
  return enqueueDWBuilderRequestOperationWithMethod(
      "GET", "api/search", {{"query", query}},
      [success](const nlohmann::json& reply) {
        if (success) success(videosFrom(reply, "data"));
      },
      softFailure("No Entry Found", [success] { if (success) success({}); }, failure));
}

DWBuilderClient::Operation DWBuilderClient::getChannelswithSuccess(
    std::function<void(const std::vector<std::shared_ptr<DWChannel>>&)> success, Failure failure) {
  return enqueueDWBuilderRequestOperationWithMethod(
      "GET", "api/getChannels", nlohmann::json::object(),
      [success](const nlohmann::json& reply) {
        std::vector<std::shared_ptr<DWChannel>> channels;
        // A missing or non-array "channels" gives an empty vector, and channels that initWithEntry
        // refuses are dropped. `success` is still called in both cases.
        if (const nlohmann::json* list = fnd::jsonValue(reply, "channels"); list && list->is_array())
          for (const auto& entry : *list)
            if (auto c = DWChannel::initWithEntry(entry)) channels.push_back(c);
        if (success) success(channels);
      },
      std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getProjectSettingsWithSuccess(Success success, Failure failure) {
  return enqueueDWBuilderRequestOperationWithMethod("GET", "api/get_project_properties", nlohmann::json::object(),
                                                    std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::getProjectSettingsForAppID(const std::string& appID,
                                                                       const std::string& appKey, Success success,
                                                                       Failure failure) {
  // This reads the same endpoint as getProjectSettingsWithSuccess, but it is sent through the
  // app-id path with the given id and key, not the client's own.
  return enqueueDWBuilderRequestOperationForAppID(appID, appKey, "GET", "api/get_project_properties",
                                                  nlohmann::json::object(), std::move(success), std::move(failure));
}

DWBuilderClient::Operation DWBuilderClient::reportFailedVideoWithVideoID(const std::string&, const std::string&,
                                                                         Success, Failure) {
  return nullptr;
}

void DWBuilderClient::addVideosToSpotlight(const std::vector<std::shared_ptr<DWVideo>>& videos) {
  // On a system version below 9.0 nothing is indexed. Otherwise each non-null video becomes one
  // searchable item, and the index is written once after all thumbnail fetches have finished.
  if (fnd::Device::systemVersionNumber() < 9.0) return;
  auto bundle = fnd::Bundle::main();
  // An Info value that is missing becomes an empty string in every item.
  const std::string bundleID = bundle->infoString("CFBundleIdentifier").value_or("");
  const std::string displayName = bundle->infoString("CFBundleDisplayName").value_or("");

  // The records are read here, on the main loop; only plain copies go on.
  struct Batch {
    // The items are filled in place: each thumbnail reply writes into its item by position.
    std::vector<fnd::SearchableItem> items;
    // This counts the thumbnail fetches still outstanding. When it reaches zero, `store` runs.
    std::size_t thumbnailsPending = 0;
  };
  // The batch is shared so that it lives until the last fetch callback has run.
  auto batch = std::make_shared<Batch>();
  std::vector<std::pair<std::size_t, std::string>> thumbnails;
  for (const auto& video : videos) {
    if (!video) continue;
    fnd::SearchableItem item;
    item.contentType = "video.driftwellmedia";
    item.title = video->title().value_or("");
    item.contentDescription = video->videoDescription().value_or("");
    item.keywords = {"driftwell", displayName};
    item.uniqueIdentifier = video->videoID().value_or("");
    item.domainIdentifier = bundleID;
    // The recorded position is the item count before the push, which is the index this item is
    // about to take. Example: the third kept video has a thumbnail, so the pair is (2, address).
    if (auto thumbnail = video->thumbnail(); thumbnail && !thumbnail->empty())
      thumbnails.emplace_back(batch->items.size(), *thumbnail);
    batch->items.push_back(std::move(item));
  }

  // The index is a file: it is written on a worker once every thumbnail has
  // come back (or failed).
  auto index = fnd::SearchableIndex::defaultSearchableIndex();
  // `store` moves the items out of the batch. It must run only once, after every thumbnail fetch
  // has finished.
  auto store = [batch, index] {
    fnd::BackgroundQueue::global().async([items = std::move(batch->items), index] {
      index->indexSearchableItems(items, [&index](const std::optional<fnd::Error>& error) {
        if (error)
          DWLogFailure("cannot update the search index %s: %s", index->file().c_str(),
                       error->localizedDescription.c_str());
      });
    });
  };
  // The count is set before any fetch starts, so an early reply cannot bring it to zero while
  // other fetches are still waiting to be issued.
  batch->thumbnailsPending = thumbnails.size();
  // When no video has a thumbnail, the index is written at once.
  if (thumbnails.empty()) return store();
  for (const auto& [at, address] : thumbnails) {
    net::URLRequest request;
    request.url = address;
    request.timeoutInterval = 20;
    net::fetch(std::move(request), [batch, at = at, store](const net::FetchResult& result) {
      // A failed fetch leaves the item without thumbnail data but still counts down, so one
      // failure does not hold up the write. Example: with 3 fetches the count goes 3→2→1→0, and
      // the store runs on the third reply, whatever order the replies come in.
      if (result.succeeded()) batch->items[at].thumbnailData = result.body;
      if (--batch->thumbnailsPending == 0) store();
    });
  }
}
