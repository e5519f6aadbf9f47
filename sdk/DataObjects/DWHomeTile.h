#pragma once
// One tile record of the home page: a tile of the grid of home rows, or the
// data of the home banner. It carries what the tile shows by its "type":
//
//   "VIDEO"         a video of a channel row (or of a video banner)
//   a feed item's "subType", "VIDEO" becoming "VIDEOFEED" ("PICTURE",
//                   "TEXT", "LINK" ...): a post of a feed row
//   "RSS"           an article of an RSS row
//   "PAGE"          a configured web-page channel
//   "EMPTY"         a tile its row could not fill (with the row's channel,
//                   or none for a page row without a configured channel)
//
// "content" is the video or the item's entry; "channel" the row's (or the
// banner's) channel. A feed post or an article is made from its entry each
// time a cell shows it, as the feed screens make theirs.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/DataObjects/DW_RSSItem.h"

struct DWHomeTile {
  static constexpr const char* kVideo = "VIDEO";
  static constexpr const char* kVideoFeed = "VIDEOFEED";
  static constexpr const char* kRSS = "RSS";
  static constexpr const char* kPage = "PAGE";
  static constexpr const char* kEmpty = "EMPTY";

  // None: a feed item whose "subType" is null (or not a text), or a record
  // that holds nothing at all.
  std::optional<std::string> type;
  std::shared_ptr<DWVideo> video;
  // The feed item's or the article's entry.
  std::optional<nlohmann::json> item;
  std::shared_ptr<DWChannel> channel;

  static DWHomeTile forVideo(std::shared_ptr<DWVideo> video, std::shared_ptr<DWChannel> channel);
  // A feed item: its "subType" with "VIDEO" read as "VIDEOFEED", any other
  // value kept (null gives no type). An item without "subType" gives a
  // record that holds nothing: no type, no item, no channel.
  static DWHomeTile forFeedItem(const nlohmann::json& item, std::shared_ptr<DWChannel> channel);
  static DWHomeTile forRSSItem(const nlohmann::json& item, std::shared_ptr<DWChannel> channel);
  // A web page: the configured channel, or an empty tile without channel.
  static DWHomeTile forPage(std::shared_ptr<DWChannel> configured);
  static DWHomeTile empty(std::shared_ptr<DWChannel> channel);

  bool is(const char* t) const { return type && *type == t; }
  // A feed post the tile shows as a social item.
  bool isSocialPost() const;

  // A new feed post or article made from the item's entry (an empty entry
  // when the tile holds none).
  std::shared_ptr<DWSocialItem> makeSocialItem() const;
  std::shared_ptr<DW_RSSItem> makeRSSItem() const;
};
