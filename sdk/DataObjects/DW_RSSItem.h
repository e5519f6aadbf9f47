#pragma once
// One article of an RSS channel. Every text field holds the entry's text, or
// a number sent in its place in its decimal form; anything else, and a
// missing value, leaves it empty. "thumbnails" keeps the texts of its array;
// "builderComments" is a count (0 when missing). The dates stay texts.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/DataObjects/DWFeedAccount.h"

// Nil (a missing key), null, or a text, array or object without elements.
bool IsItemEmpty(const nlohmann::json* obj);

class DW_RSSItem {
public:
  DW_RSSItem() = default;

  // "id", "title", "description", "content", "thumbnail", "added",
  // "publishdate", "updateDate" and "url" as texts; "thumbnails" and
  // "builderComments" as above.
  static std::shared_ptr<DW_RSSItem> initWithInfoDict(const nlohmann::json& info);

  // The entry as delivered.
  const nlohmann::json& originalDict() const { return originalDict_; }
  void setOriginalDict(nlohmann::json value) { originalDict_ = std::move(value); }
  // The content id the comment requests name the article by.
  const std::string& itemID() const { return itemID_; }
  void setItemID(std::string value) { itemID_ = std::move(value); }
  const std::string& title() const { return title_; }
  void setTitle(std::string value) { title_ = std::move(value); }
  const std::string& rssDescription() const { return rssDescription_; }
  void setRssDescription(std::string value) { rssDescription_ = std::move(value); }
  // The article's HTML.
  const std::string& content() const { return content_; }
  void setContent(std::string value) { content_ = std::move(value); }
  const std::vector<std::string>& thumbnailsArray() const { return thumbnailsArray_; }
  void setThumbnailsArray(std::vector<std::string> value) { thumbnailsArray_ = std::move(value); }
  const std::string& thumbnail() const { return thumbnail_; }
  void setThumbnail(std::string value) { thumbnail_ = std::move(value); }
  const std::string& addedDate() const { return addedDate_; }
  void setAddedDate(std::string value) { addedDate_ = std::move(value); }
  // As the backend writes it ("2016-05-01T12:30:00").
  const std::string& publishDate() const { return publishDate_; }
  void setPublishDate(std::string value) { publishDate_ = std::move(value); }
  const std::string& updateDate() const { return updateDate_; }
  void setUpdateDate(std::string value) { updateDate_ = std::move(value); }
  // The article's address.
  const std::string& url() const { return url_; }
  void setUrl(std::string value) { url_ = std::move(value); }
  const DWCount& builderComments() const { return builderComments_; }
  void setBuilderComments(DWCount value) { builderComments_ = std::move(value); }
  const std::optional<std::string>& channelName() const { return channelName_; }
  void setChannelName(std::optional<std::string> value) { channelName_ = std::move(value); }

private:
  nlohmann::json originalDict_;
  std::string itemID_;
  std::string title_;
  std::string rssDescription_;
  std::string content_;
  std::vector<std::string> thumbnailsArray_;
  std::string thumbnail_;
  std::string addedDate_;
  std::string publishDate_;
  std::string updateDate_;
  std::string url_;
  DWCount builderComments_ = DWCount::of(0);
  std::optional<std::string> channelName_;
};
