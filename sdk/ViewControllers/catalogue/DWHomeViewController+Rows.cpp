// The home page's grid of rows: each configured row (a channel, a feed, an
// RSS source or a web page) is asked for its tiles; rows that cannot fill
// theirs get empty tiles, so the grid always reaches its count.
#include <algorithm>

#include "fnd/Json.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/catalogue/DWHomeGridPlan.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"

namespace {

// Yields an empty string both for a null channel and for a channel without an ID, so the request
// calls below always get a string.
std::string idOf(const std::shared_ptr<DWChannel>& channel) {
  return channel ? channel->channelID().value_or("") : std::string();
}

}  // namespace

// True only when both IDs are present and equal; two absent IDs do not match, so a channel with no
// ID is never found by lookup.
bool DWHomeViewController::channelID(const std::optional<std::string>& id, const std::optional<std::string>& otherID) {
  return id && otherID && *id == *otherID;
}

// Scans the configured channels in order: with last false the first match is returned, with last
// true the scan runs on and the last match wins. Returns null when there is no configured list or
// no match.
std::shared_ptr<DWChannel> DWHomeViewController::configuredChannelWithID(const std::optional<std::string>& id,
                                                                         bool last) {
  const auto& configured = DWConfigManager::sharedManager()->channels();
  if (!configured) return nullptr;
  std::shared_ptr<DWChannel> found;
  for (const auto& channel : *configured) {
    if (!channel || !channelID(channel->channelID(), id)) continue;
    found = channel;
    if (!last) break;
  }
  return found;
}

// Builds a new channel from the row's own fields; it is not looked up among the configured
// channels.
std::shared_ptr<DWChannel> DWHomeViewController::getChannelFromChannalList(const DWHomeRow& row) {
  auto channel = std::make_shared<DWChannel>();
  channel->setChannelID(row.channelId);
  channel->setName(row.channelName);
  channel->setChannelType(row.contentType);
  channel->setSubtype(row.subType);
  return channel;
}

gfx::Size DWHomeViewController::sizeForCollectionViewItem(const ui::CollectionView&) {
  // Every grid tile gets the same size, taken from the cached useful space and whether a banner is
  // shown.
  return DWHomeGridPlan::tileSize(usefullSpace_.size, hasBanner_);
}

void DWHomeViewController::loadChannels() {
  channelsContent_.clear();
  // With no rows, no request will ever fill the grid, so the grid is marked loaded at once and the
  // completion notice is not held back.
  if (channels_.empty()) {
    sendCollectionViewDataIsLoadedNotification();
    return;
  }
  const std::size_t rows = channels_.size();
  // Each asked row is asked for the same number of tiles, and only the first rowsAsked rows are
  // asked, in row order.
  const long tiles = DWHomeGridPlan::tilesPerRow(itemsCount_, rows);
  const std::size_t asked = DWHomeGridPlan::rowsAsked(itemsCount_, rows);
  for (std::size_t i = 0; i < asked; ++i) loadContentFromChannel(getChannelFromChannalList(channels_[i]), tiles);
}

void DWHomeViewController::loadContentFromChannel(const std::shared_ptr<DWChannel>& channel, long count) {
  const std::string type = channel ? channel->channelType().value_or("") : std::string();
  // A PAGE row adds exactly one tile whatever the count. A missing or unknown type adds count
  // empty tiles, so the row still fills its share.
  if (type == "CHANNEL") return loadVideosCount(channel, count);
  if (type == "FEED") return loadMediaFromFeed(channel, count);
  if (type == "RSS") return loadContentFromRSS(channel, count);
  if (type == "PAGE") return fillDataForWebPage(channel);
  fillDeficientDataFromChannel(channel, count, 0);
}

void DWHomeViewController::appendTile(DWHomeTile tile) {
  channelsContent_.push_back(std::move(tile));
  // Equality means the grid is reloaded only at the moment the count is first reached; tiles
  // pushed past it do not trigger it again.
  if (static_cast<long>(channelsContent_.size()) == itemsCount_) completeThumbLoading(*this);
}

void DWHomeViewController::loadVideosCount(const std::shared_ptr<DWChannel>& channel, long count) {
  auto client = DWBuilderClient::sharedClient();
  // Without a client the row is padded with empty tiles at once, so the grid can still reach its
  // count.
  if (!client) return fillDeficientDataFromChannel(channel, count, 0);
  std::weak_ptr<DWHomeViewController> weak = self();
  const LoadID load = homeLoad_.current();
  client->getChannelVideosWithChannelIDPageItemsPerPageSuccessFailure(
      idOf(channel), 1, count,
      [weak, load, channel, count](const DWVideoPage& page) {
        auto home = weak.lock();
        // A reply for a destroyed page or for an earlier load is dropped, so stale tiles never mix
        // into a newer grid.
        if (!home || !home->isCurrentLoad(load)) return;
        const auto& videos = page.videos;
        if (!videos || videos->empty()) return home->fillDeficientDataFromChannel(channel, count, 0);
        // Shows at most count tiles, and none for a negative count. Example: count 4 with 6 videos
        // shows 4, and since 4 is not above 6 no padding follows.
        const std::size_t shown = std::min(videos->size(), static_cast<std::size_t>(std::max(0L, count)));
        for (std::size_t i = 0; i < shown; ++i) home->appendTile(DWHomeTile::forVideo((*videos)[i], channel));
        // The full reply size is passed, not the number shown. Example: count 4 with 2 videos
        // appends 2 tiles and then 2 empty ones.
        home->fillDeficientDataFromChannel(channel, count, static_cast<long>(videos->size()));
      },
      DWAlertingConnectionFailures([weak, load, channel, count](const fnd::Error& error) {
        auto home = weak.lock();
        if (!home || !home->isCurrentLoad(load)) return;
        // The row is padded before the error is shown, so a failing row still lets the grid
        // complete.
        home->fillDeficientDataFromChannel(channel, count, 0);
        home->showError(error);
      }));
}

void DWHomeViewController::loadMediaFromFeed(const std::shared_ptr<DWChannel>& channel, long count) {
  auto client = DWBuilderClient::sharedClient();
  if (!client) return fillDeficientDataFromChannel(channel, count, 0);
  std::weak_ptr<DWHomeViewController> weak = self();
  const LoadID load = homeLoad_.current();
  client->getFeedWithIdPageLimitSuccessFailure(
      idOf(channel), 0, count,
      [weak, load, channel, count](const nlohmann::json& reply) {
        auto home = weak.lock();
        if (!home || !home->isCurrentLoad(load)) return;
        // Items are read from the reply's "result" array; a missing or empty array pads the whole
        // row.
        auto items = fnd::jsonArray(reply, "result");
        if (!items || items->empty()) return home->fillDeficientDataFromChannel(channel, count, 0);
        const std::size_t shown = std::min(items->size(), static_cast<std::size_t>(std::max(0L, count)));
        for (std::size_t i = 0; i < shown; ++i) home->appendTile(DWHomeTile::forFeedItem((*items)[i], channel));
        home->fillDeficientDataFromChannel(channel, count, static_cast<long>(items->size()));
      },
      DWAlertingConnectionFailures([weak, load, channel, count](const fnd::Error&) {
        // Unlike channel videos, a failed feed request only pads the row and shows no error.
        auto home = weak.lock();
        if (home && home->isCurrentLoad(load)) home->fillDeficientDataFromChannel(channel, count, 0);
      }));
}

void DWHomeViewController::loadContentFromRSS(const std::shared_ptr<DWChannel>& channel, long count) {
  auto client = DWBuilderClient::sharedClient();
  if (!client) return fillDeficientDataFromChannel(channel, count, 0);
  std::weak_ptr<DWHomeViewController> weak = self();
  const LoadID load = homeLoad_.current();
  client->getRSSContentWithRSSID(
      idOf(channel), 0, count,
      [weak, load, channel, count](const DWRSSContent& content) {
        auto home = weak.lock();
        if (!home || !home->isCurrentLoad(load)) return;
        const auto& items = content.content;
        // Content that is absent, not an array or empty counts as no items.
        if (!items || !items->is_array() || items->empty())
          return home->fillDeficientDataFromChannel(channel, count, 0);
        const std::size_t shown = std::min(items->size(), static_cast<std::size_t>(std::max(0L, count)));
        for (std::size_t i = 0; i < shown; ++i) home->appendTile(DWHomeTile::forRSSItem((*items)[i], channel));
        home->fillDeficientDataFromChannel(channel, count, static_cast<long>(items->size()));
      },
      DWAlertingConnectionFailures([weak, load, channel, count](const fnd::Error&) {
        auto home = weak.lock();
        if (home && home->isCurrentLoad(load)) home->fillDeficientDataFromChannel(channel, count, 0);
      }));
}

void DWHomeViewController::fillDataForWebPage(const std::shared_ptr<DWChannel>& channel) {
  // The tile uses the last configured channel with the row's ID, not the channel built from the
  // row, so it is null when that ID is not configured.
  appendTile(DWHomeTile::forPage(configuredChannelWithID(channel ? channel->channelID() : std::nullopt, true)));
}

void DWHomeViewController::fillDeficientDataFromChannel(const std::shared_ptr<DWChannel>& channel, long required,
                                                        long present) {
  // Fullness is always measured against the whole grid's count, not against this row's share.
  auto full = [this] { return static_cast<long>(channelsContent_.size()) == itemsCount_; };
  if (required > present) {
    for (long i = present; i < required; ++i) {
      // Empty tiles are pushed directly, not through appendTile, so the grid is reloaded once at
      // the end rather than at each push.
      channelsContent_.push_back(DWHomeTile::empty(channel));
      // Checked after every push so the grid notice goes out the moment the count is reached.
      // Example: count 8, 6 tiles held, required 4, present 2: two empties bring it to 8 and the
      // notice is sent.
      if (full()) sendCollectionViewDataIsLoadedNotification();
    }
  } else if (full()) {
    sendCollectionViewDataIsLoadedNotification();
  }
  if (full()) completeThumbLoading(*this);
}
