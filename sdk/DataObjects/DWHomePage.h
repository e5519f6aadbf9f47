#pragma once
// The home reply (api/get_home) as the home page reads it, once, when it
// arrives: its rows, its banner, the banner picture's and the header's
// addresses and its header text. Every value is read with the checked
// readers: a value of another kind counts as missing. Ids come as texts or
// numbers and are kept as texts (a number as its decimal text), so that two
// ids are equal when their texts are.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/DataObjects/DWVideo.h"

// One home row ("children" entry): the source of tiles it names.
struct DWHomeRow {
  DWHomeRow() = default;
  // "channelId" (a text, or a number as its decimal text), "channelName",
  // "contentType" ("CHANNEL", "FEED", "RSS" or "PAGE") and "subType".
  explicit DWHomeRow(const nlohmann::json& entry);

  std::optional<std::string> channelId;
  std::optional<std::string> channelName;
  std::optional<std::string> contentType;
  std::optional<std::string> subType;
};

// The home banner's settings: the "banner" object of the reply's "homeJSON".
struct DWHomeBannerSettings {
  DWHomeBannerSettings() = default;
  explicit DWHomeBannerSettings(const nlohmann::json& banner);

  // "ENABLED" switches the banner on.
  std::optional<std::string> status;
  // "IMAGE", "CHANNEL", "VIDEO"; "NONE" switches the banner off.
  std::optional<std::string> type;
  // A "CHANNEL" banner's channel id, a "VIDEO" banner's video id.
  std::optional<std::string> source;
  // A "CHANNEL" banner's content type.
  std::optional<std::string> sourceType;
  // The channel id of a "VIDEO" banner's video.
  std::optional<std::string> sourceChannel;
  // An "IMAGE" banner's tap: "CHANNEL", "URL" or "VIDEO", with the channel
  // id, the address or the video id, the channel's kind ("PAGE") and the
  // video's channel id.
  std::optional<std::string> directType;
  std::optional<std::string> directSource;
  std::optional<std::string> directSourceType;
  std::optional<std::string> directSourceChannel;
};

// Picture addresses keyed by device size ("1536x1024", "640x88" ...): the
// text under each key, none for a value that is no text.
using DWHomeImageAddresses = std::map<std::string, std::optional<std::string>>;

struct DWHomePage {
  DWHomePage() = default;
  explicit DWHomePage(const nlohmann::json& reply);

  // "children".
  std::vector<DWHomeRow> rows;
  // The image banner's pictures ("landingImage"), and "thumb" for a reply
  // without them.
  DWHomeImageAddresses landingImage;
  std::optional<std::string> thumb;
  // The "banner" object of the "homeJSON" text; none when the text is empty
  // or does not parse, or the banner is no object.
  std::optional<DWHomeBannerSettings> banner;
  // "headerType" ("image" asks for a picture), "headerImage" and "headerText".
  std::optional<std::string> headerType;
  DWHomeImageAddresses headerImage;
  std::optional<std::string> headerText;

  // Empty text: none; otherwise the parsed JSON (none when it does not parse).
  static std::optional<nlohmann::json> dictionaryFromJSONString(const std::string& text);
  // {"result": the parsed "result" text (an empty object when it does not
  // parse)}; none for an empty reply.
  static std::optional<nlohmann::json> getProjectSettingsData(const std::optional<nlohmann::json>& reply);
};

// A featured or recent videos reply: its "data" entries as videos (an entry
// that is no video left out) and its "total".
struct DWHomeVideoList {
  DWHomeVideoList() = default;
  explicit DWHomeVideoList(const nlohmann::json& reply);

  // "data" holds at least one entry.
  bool hasEntries = false;
  std::vector<std::shared_ptr<DWVideo>> videos;
  // A number (cut to a whole number) or a text of digits.
  std::optional<long long> total;
};
