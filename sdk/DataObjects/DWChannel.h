/*
 * Declares a channel's properties as optionals with getter and setter pairs, plus an order that is
 * a plain integer defaulting to 0. initWithEntry fills the properties from JSON, and description()
 * prints them.
 */
#pragma once
// A channel: one entry of the channel groups, which opens a video list, a
// social or RSS feed, a web page or another screen.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class DWChannel {
public:
  // Unlike initWithEntry, this leaves totalCount as nullopt, not 0.
  DWChannel() = default;

  // A channel from one child entry of the channel groups reply.
  static std::shared_ptr<DWChannel> initWithEntry(const nlohmann::json& entry);

  // Lists the properties in a fixed order, from channelID to totalCount.
  std::string description() const;

  const std::optional<std::string>& channelID() const { return channelID_; }
  void setChannelID(std::optional<std::string> value) { channelID_ = std::move(value); }
  const std::optional<std::string>& channelType() const { return channelType_; }
  void setChannelType(std::optional<std::string> value) { channelType_ = std::move(value); }
  const std::optional<std::string>& subtype() const { return subtype_; }
  void setSubtype(std::optional<std::string> value) { subtype_ = std::move(value); }
  const std::optional<std::string>& name() const { return name_; }
  void setName(std::optional<std::string> value) { name_ = std::move(value); }
  // Order has no absent state: a missing "order", a text "order" and an order of 0 all read as 0.
  long long order() const { return order_; }
  void setOrder(long long value) { order_ = value; }
  const std::optional<std::string>& pageAction() const { return pageAction_; }
  void setPageAction(std::optional<std::string> value) { pageAction_ = std::move(value); }
  const std::optional<std::string>& pageContentUrl() const { return pageContentUrl_; }
  // Stores the value as given; spaces are stripped only by initWithEntry.
  void setPageContentUrl(std::optional<std::string> value) { pageContentUrl_ = std::move(value); }
  const std::optional<double>& totalCount() const { return totalCount_; }
  // The only numeric property kept as an optional; callers must handle nullopt on default-built
  // channels.
  void setTotalCount(std::optional<double> value) { totalCount_ = std::move(value); }

private:
  std::optional<std::string> channelID_;
  std::optional<std::string> channelType_;
  std::optional<std::string> subtype_;
  std::optional<std::string> name_;
  long long order_ = 0;
  std::optional<std::string> pageAction_;
  std::optional<std::string> pageContentUrl_;
  std::optional<double> totalCount_;

};
