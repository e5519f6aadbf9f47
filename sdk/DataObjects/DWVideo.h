/*
 * Holds one catalogue video as independent fields. Each getter returns a const reference to the
 * stored value, and each setter replaces it by moving its argument in, so no setter checks or
 * normalises anything. Missing data stays nullopt rather than an empty text or a zero, so callers
 * can tell an absent key from a zero count. The two factories fill these fields from backend JSON
 * or YouTube-format JSON and hand the result out through a shared_ptr. The three flags are plain
 * bools that start false, so for them "unknown" and false look the same.
 */
#pragma once
// A video of the catalogue, as the backend delivers it. A plain value record:
// every property is read and written freely by the screens and services.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/Clock.h"

class DWVideo {
public:
  // Every object property empty (nullopt) and every flag false.
  DWVideo() = default;

  // A video from one backend entry. A key is used only when it is present and
  // of the expected kind; "url" and "thumbnail" get every "http://" turned into
  // "https://".
  static std::shared_ptr<DWVideo> initWithEntry(const nlohmann::json& entry);
  // A video from one video in the YouTube data format.
  static std::shared_ptr<DWVideo> initWithYoutubeData(const nlohmann::json& data);

  // The class name and address, then every property with its value.
  std::string description() const;

  // Each getter returns a reference into this object: it stays valid only while the video lives,
  // and a later call to the matching setter changes what it refers to.
  const std::optional<std::string>& videoID() const { return videoID_; }
  // Each setter takes the optional by value and moves it in, so passing std::nullopt clears the
  // field and passing a temporary copies nothing.
  void setVideoID(std::optional<std::string> value) { videoID_ = std::move(value); }
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> value) { title_ = std::move(value); }
  const std::optional<std::string>& url() const { return url_; }
  void setUrl(std::optional<std::string> value) { url_ = std::move(value); }
  const std::optional<std::string>& thumbnail() const { return thumbnail_; }
  void setThumbnail(std::optional<std::string> value) { thumbnail_ = std::move(value); }
  const std::optional<std::string>& videoDescription() const { return videoDescription_; }
  void setVideoDescription(std::optional<std::string> value) { videoDescription_ = std::move(value); }
  const std::optional<std::string>& embed() const { return embed_; }
  void setEmbed(std::optional<std::string> value) { embed_ = std::move(value); }
  const std::optional<std::string>& membed() const { return membed_; }
  void setMembed(std::optional<std::string> value) { membed_ = std::move(value); }
  // Both dates are held as fnd::Date values, not as the backend's text.
  const std::optional<fnd::Date>& publishDate() const { return publishDate_; }
  void setPublishDate(std::optional<fnd::Date> value) { publishDate_ = std::move(value); }
  const std::optional<fnd::Date>& added() const { return added_; }
  void setAdded(std::optional<fnd::Date> value) { added_ = std::move(value); }
  // The counts are doubles wrapped in optional, so nullopt (count not delivered) stays distinct
  // from a delivered 0.
  const std::optional<double>& views() const { return views_; }
  void setViews(std::optional<double> value) { views_ = std::move(value); }
  const std::optional<double>& likes() const { return likes_; }
  void setLikes(std::optional<double> value) { likes_ = std::move(value); }
  const std::optional<double>& dislikes() const { return dislikes_; }
  void setDislikes(std::optional<double> value) { dislikes_ = std::move(value); }
  const std::optional<double>& comments() const { return comments_; }
  void setComments(std::optional<double> value) { comments_ = std::move(value); }
  const std::optional<std::string>& etc() const { return etc_; }
  void setEtc(std::optional<std::string> value) { etc_ = std::move(value); }
  const std::optional<std::string>& remoteId() const { return remoteId_; }
  void setRemoteId(std::optional<std::string> value) { remoteId_ = std::move(value); }
  const std::optional<std::string>& remoteStatus() const { return remoteStatus_; }
  void setRemoteStatus(std::optional<std::string> value) { remoteStatus_ = std::move(value); }
  const std::optional<std::string>& sourceType() const { return sourceType_; }
  void setSourceType(std::optional<std::string> value) { sourceType_ = std::move(value); }
  const std::optional<double>& duration() const { return duration_; }
  void setDuration(std::optional<double> value) { duration_ = std::move(value); }
  const std::optional<std::string>& shareURL() const { return shareURL_; }
  void setShareURL(std::optional<std::string> value) { shareURL_ = std::move(value); }
  // Unlike the optional fields, a bool cannot record that the value was never delivered: that case
  // reads as false.
  bool featured() const { return featured_; }
  void setFeatured(bool value) { featured_ = value; }
  bool isWatchLater() const { return isWatchLater_; }
  void setIsWatchLater(bool value) { isWatchLater_ = value; }
  const std::optional<std::string>& channelName() const { return channelName_; }
  void setChannelName(std::optional<std::string> value) { channelName_ = std::move(value); }
  const std::optional<std::string>& channelImage() const { return channelImage_; }
  void setChannelImage(std::optional<std::string> value) { channelImage_ = std::move(value); }
  const std::optional<double>& channelTotalSubscribers() const { return channelTotalSubscribers_; }
  void setChannelTotalSubscribers(std::optional<double> value) { channelTotalSubscribers_ = std::move(value); }
  const std::optional<double>& channelTotalViews() const { return channelTotalViews_; }
  void setChannelTotalViews(std::optional<double> value) { channelTotalViews_ = std::move(value); }
  bool isFromYoutubeLink() const { return isFromYoutubeLink_; }
  void setIsFromYoutubeLink(bool value) { isFromYoutubeLink_ = value; }

private:
  // The defaulted constructor leaves every optional member empty, because std::optional
  // default-constructs to nullopt.
  std::optional<std::string> videoID_;
  std::optional<std::string> title_;
  std::optional<std::string> url_;
  std::optional<std::string> thumbnail_;
  std::optional<std::string> videoDescription_;
  std::optional<std::string> embed_;
  std::optional<std::string> membed_;
  std::optional<fnd::Date> publishDate_;
  std::optional<fnd::Date> added_;
  std::optional<double> views_;
  std::optional<double> likes_;
  std::optional<double> dislikes_;
  std::optional<double> comments_;
  std::optional<std::string> etc_;
  std::optional<std::string> remoteId_;
  std::optional<std::string> remoteStatus_;
  std::optional<std::string> sourceType_;
  std::optional<double> duration_;
  std::optional<std::string> shareURL_;
  // Only the three bools need initialisers: without them, a default-initialised DWVideo would
  // leave these flags indeterminate.
  bool featured_ = false;
  bool isWatchLater_ = false;
  std::optional<std::string> channelName_;
  std::optional<std::string> channelImage_;
  std::optional<double> channelTotalSubscribers_;
  std::optional<double> channelTotalViews_;
  bool isFromYoutubeLink_ = false;

};
