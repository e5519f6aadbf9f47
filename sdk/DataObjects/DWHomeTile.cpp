/*
 * Builds the home page's tile records, one factory per row kind, and reads a tile's kind or turns
 * its stored entry into a feed post or article.
 */
#include "sdk/DataObjects/DWHomeTile.h"

#include "fnd/Json.h"

DWHomeTile DWHomeTile::forVideo(std::shared_ptr<DWVideo> video, std::shared_ptr<DWChannel> channel) {
  return {kVideo, std::move(video), std::nullopt, std::move(channel)};
}

DWHomeTile DWHomeTile::forFeedItem(const nlohmann::json& item, std::shared_ptr<DWChannel> channel) {
  if (!fnd::jsonHas(item, "subType")) return {};
  std::optional<std::string> type = fnd::jsonString(item, "subType");
  // Comparing against an optional built from kVideo keeps a missing subType apart: null gives
  // none, which never equals "VIDEO" and stays none.
  if (type == std::optional<std::string>(kVideo)) type = kVideoFeed;
  return {std::move(type), nullptr, item, std::move(channel)};
}

DWHomeTile DWHomeTile::forRSSItem(const nlohmann::json& item, std::shared_ptr<DWChannel> channel) {
  return {kRSS, nullptr, item, std::move(channel)};
}

DWHomeTile DWHomeTile::forPage(std::shared_ptr<DWChannel> configured) {
  // A null channel gives an EMPTY tile with no channel rather than a PAGE tile.
  if (!configured) return {kEmpty, nullptr, std::nullopt, nullptr};
  return {kPage, nullptr, std::nullopt, std::move(configured)};
}

DWHomeTile DWHomeTile::empty(std::shared_ptr<DWChannel> channel) {
  return {kEmpty, nullptr, std::nullopt, std::move(channel)};
}

bool DWHomeTile::isSocialPost() const {
  return is("PICTURE") || is("TEXT") || is(kVideoFeed) || is("LINK");
}

std::shared_ptr<DWSocialItem> DWHomeTile::makeSocialItem() const {
  // Each call builds a fresh item, and DWSocialItem::initWithInfoDict starts measuring its title
  // and description again.
  return DWSocialItem::initWithInfoDict(item.value_or(nlohmann::json::object()));
}

std::shared_ptr<DW_RSSItem> DWHomeTile::makeRSSItem() const {
  return DW_RSSItem::initWithInfoDict(item.value_or(nlohmann::json::object()));
}
