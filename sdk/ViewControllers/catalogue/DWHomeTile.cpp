/*
 * Builds home tiles from a video, a feed post, an RSS item or a configured channel, each tagged
 * with a type string and, where there is one, its source JSON. It also turns a JSON id in string,
 * integer or float form into text.
 */
#include "sdk/ViewControllers/catalogue/DWHomeTile.h"

#include "fnd/Json.h"

DWHomeTile DWHomeTile::forVideo(std::shared_ptr<DWVideo> video, std::shared_ptr<DWChannel> channel) {
  return {kVideo, std::move(video), std::nullopt, std::move(channel)};
}

DWHomeTile DWHomeTile::forFeedItem(const nlohmann::json& item, std::shared_ptr<DWChannel> channel) {
  // A feed item with no subType gives a default-constructed tile.
  if (!fnd::jsonHas(item, "subType")) return {};
  std::optional<std::string> type = fnd::jsonString(item, "subType");
  // A feed post whose subType equals kVideo is retagged kVideoFeed. isSocialPost counts that tag
  // among social posts, unlike the kVideo tag of a catalogue video tile.
  if (type == std::optional<std::string>(kVideo)) type = kVideoFeed;
  return {std::move(type), nullptr, item, std::move(channel)};
}

DWHomeTile DWHomeTile::forRSSItem(const nlohmann::json& item, std::shared_ptr<DWChannel> channel) {
  return {kRSS, nullptr, item, std::move(channel)};
}

DWHomeTile DWHomeTile::forPage(std::shared_ptr<DWChannel> configured) {
  // A page tile with no configured channel becomes an empty tile.
  if (!configured) return {kEmpty, nullptr, std::nullopt, nullptr};
  return {kPage, nullptr, std::nullopt, std::move(configured)};
}

DWHomeTile DWHomeTile::empty(std::shared_ptr<DWChannel> channel) {
  return {kEmpty, nullptr, std::nullopt, std::move(channel)};
}

bool DWHomeTile::isSocialPost() const {
  return is("PICTURE") || is("TEXT") || is(kVideoFeed) || is("LINK");
}

std::optional<std::string> DWHomeIDText(const nlohmann::json& id) {
  if (id.is_string()) return id.get<std::string>();
  if (id.is_number_integer()) return id.dump();
  if (id.is_number_float()) {
    const double value = id.get<double>();
    // A float that holds a whole number prints with no fraction: 42.0 gives "42", while 42.5 keeps
    // its JSON text. Any other JSON kind gives none.
    if (value == static_cast<double>(static_cast<long long>(value))) return std::to_string(static_cast<long long>(value));
    return id.dump();
  }
  return std::nullopt;
}
