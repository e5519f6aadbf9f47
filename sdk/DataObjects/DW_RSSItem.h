#pragma once
// One article of an RSS channel. Values are kept as the backend delivered them
// (an "id" sent as a number stays a number); an empty value (missing, null, an
// empty text, array or object) becomes "" (an empty array for "thumbnails",
// the number 0 for "builderComments"). The dates stay texts.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// Nil (a missing key), null, or a text, array or object without elements.
bool IsItemEmpty(const nlohmann::json* obj);

class DW_RSSItem {
  friend class DW_RSSItemTestPeer;
public:
  DW_RSSItem() = default;

  static std::shared_ptr<DW_RSSItem> initWithInfoDict(const nlohmann::json& info);

  const nlohmann::json& originalDict() const { return originalDict_; }
  void setOriginalDict(nlohmann::json value) { originalDict_ = std::move(value); }
  const nlohmann::json& itemID() const { return itemID_; }
  void setItemID(nlohmann::json value) { itemID_ = std::move(value); }
  const nlohmann::json& title() const { return title_; }
  void setTitle(nlohmann::json value) { title_ = std::move(value); }
  const nlohmann::json& rssDescription() const { return rssDescription_; }
  void setRssDescription(nlohmann::json value) { rssDescription_ = std::move(value); }
  const nlohmann::json& content() const { return content_; }
  void setContent(nlohmann::json value) { content_ = std::move(value); }
  void setThumbnailsArray(nlohmann::json value) { thumbnailsArray_ = std::move(value); }
  const nlohmann::json& thumbnail() const { return thumbnail_; }
  void setThumbnail(nlohmann::json value) { thumbnail_ = std::move(value); }
  const nlohmann::json& addedDate() const { return addedDate_; }
  void setAddedDate(nlohmann::json value) { addedDate_ = std::move(value); }
  const nlohmann::json& publishDate() const { return publishDate_; }
  void setPublishDate(nlohmann::json value) { publishDate_ = std::move(value); }
  void setUpdateDate(nlohmann::json value) { updateDate_ = std::move(value); }
  const nlohmann::json& url() const { return url_; }
  void setUrl(nlohmann::json value) { url_ = std::move(value); }
  void setBuilderComments(nlohmann::json value) { builderComments_ = std::move(value); }
  const std::optional<std::string>& channelName() const { return channelName_; }
  void setChannelName(std::optional<std::string> value) { channelName_ = std::move(value); }
private:
  nlohmann::json originalDict_;
  nlohmann::json itemID_;
  nlohmann::json title_;
  nlohmann::json rssDescription_;
  nlohmann::json content_;
  nlohmann::json thumbnailsArray_;
  nlohmann::json thumbnail_;
  nlohmann::json addedDate_;
  nlohmann::json publishDate_;
  nlohmann::json updateDate_;
  nlohmann::json url_;
  nlohmann::json builderComments_;
  std::optional<std::string> channelName_;
};
