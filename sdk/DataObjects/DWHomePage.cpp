/*
 * Turns a home-page reply into a DWHomePage. It reads two image address maps, one DWHomeRow per
 * child entry, and a few texts. Banner settings come, optionally, from a JSON text embedded under
 * "homeJSON". It also wraps a project-settings reply as {"result": ...} and reads a video-list
 * reply into videos plus a total. Ids go through identifierText; other texts go through
 * readFields.
 */
#include "sdk/DataObjects/DWHomePage.h"

#include "fnd/Json.h"
#include "sdk/Common/DWPagedList.h"
#include "sdk/DataObjects/DWRecordReading.h"

using dw::records::identifierText;
using dw::records::readFields;

namespace {

DWHomeImageAddresses homeImageAddresses(const nlohmann::json& reply, const char* key) {
  DWHomeImageAddresses addresses;
  if (auto images = fnd::jsonObject(reply, key))
    for (const auto& [size, address] : images->items()) addresses[size] = fnd::jsonString(*images, size);
  return addresses;
}

}  // namespace

DWHomeRow::DWHomeRow(const nlohmann::json& entry) : channelId(identifierText(entry, "channelId")) {
  readFields<DWHomeRow>(*this, entry,
                        {{"channelName", &DWHomeRow::channelName},
                         {"contentType", &DWHomeRow::contentType},
                         {"subType", &DWHomeRow::subType}});
}

DWHomeBannerSettings::DWHomeBannerSettings(const nlohmann::json& banner)
    : source(identifierText(banner, "source")),
      sourceChannel(identifierText(banner, "source_channel")),
      directSource(identifierText(banner, "direct_source")),
      directSourceChannel(identifierText(banner, "direct_source_channel")) {
  readFields<DWHomeBannerSettings>(*this, banner,
                                   {{"status", &DWHomeBannerSettings::status},
                                    {"type", &DWHomeBannerSettings::type},
                                    {"source_type", &DWHomeBannerSettings::sourceType},
                                    {"direct_type", &DWHomeBannerSettings::directType},
                                    {"direct_source_type", &DWHomeBannerSettings::directSourceType}});
}

DWHomePage::DWHomePage(const nlohmann::json& reply)
    : landingImage(homeImageAddresses(reply, "landingImage")), headerImage(homeImageAddresses(reply, "headerImage")) {
  if (auto children = fnd::jsonArray(reply, "children"))
    for (const auto& entry : *children) rows.emplace_back(entry);
  // Runs before the early returns below, so these texts are read even when "homeJSON" is absent or
  // fails to parse.
  readFields<DWHomePage>(*this, reply,
                         {{"thumb", &DWHomePage::thumb},
                          {"headerType", &DWHomePage::headerType},
                          {"headerText", &DWHomePage::headerText}});
  const auto text = fnd::jsonString(reply, "homeJSON");
  // A missing, non-text or empty "homeJSON" leaves the banner unset, as does a parse failure or a
  // non-object result.
  if (!text || text->empty()) return;
  const auto parsed = dictionaryFromJSONString(*text);
  if (!parsed || !parsed->is_object()) return;
  // Only the "banner" object inside the embedded text is used; its other keys are ignored.
  if (auto settings = fnd::jsonObject(*parsed, "banner")) banner = DWHomeBannerSettings(*settings);
}

std::optional<nlohmann::json> DWHomePage::dictionaryFromJSONString(const std::string& text) {
  // Empty text is rejected before parsing.
  if (text.empty()) return std::nullopt;
  return fnd::parseJson(text);
}

std::optional<nlohmann::json> DWHomePage::getProjectSettingsData(const std::optional<nlohmann::json>& reply) {
  // A missing, null or {} reply gives nullopt. Any other reply gives a wrapped result, for example
  // {"result":"[1]"} becomes {"result":[1]}.
  if (!reply || reply->is_null() || (reply->is_object() && reply->empty())) return std::nullopt;
  const auto result = fnd::jsonString(*reply, "result");
  auto parsed = dictionaryFromJSONString(result.value_or(""));
  // A missing or unparsable "result" text becomes an empty object, never null.
  return nlohmann::json{{"result", parsed ? *parsed : nlohmann::json::object()}};
}

DWHomeVideoList::DWHomeVideoList(const nlohmann::json& reply) {
  if (auto data = fnd::jsonArray(reply, "data")) {
    // Taken from the raw array before failed videos are dropped, so it can be true while videos
    // stays empty.
    hasEntries = !data->empty();
    for (const auto& entry : *data)
      if (auto video = DWVideo::initWithEntry(entry)) videos.push_back(video);
  }
  const nlohmann::json* total = fnd::jsonValue(reply, "total");
  // A missing "total" passes nullopt, leaving totalFrom to decide the value.
  this->total = DWPageRequests::totalFrom(total ? std::optional<nlohmann::json>(*total) : std::nullopt);
}
