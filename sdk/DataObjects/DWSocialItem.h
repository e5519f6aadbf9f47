#pragma once
// One post of a social feed (Facebook, Twitter, Instagram or Tumblr). Besides
// the post's data it prepares what the feed cells need to lay it out: the
// display sizes of its images and the rendered heights of its HTML title and
// description. Those are measured in hidden web views as soon as the item is
// made; "DWSocialItemLoaded" announces that both are known.
//
// The post's values are read through a table of keys and fields: a text
// field holds the entry's text, or a number sent in its place in its
// decimal form; anything else leaves it empty. The post's "id" is kept in
// each of the readings the networks' screens make of it. The entry itself
// stays as `originalDict`.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "sdk/DataObjects/DWFeedAccount.h"
#include "ui/ImageView.h"
#include "ui/WebView.h"

// One entry of a post's "media".
struct DWPostMedia {
  DWPostMedia() = default;
  // "mediaType", "url", "sourceURL", "title", "description", "thumb" and
  // "fullImage" as texts; "meta" (size key → image address) with its text
  // values; "fullImageSize" when an object of a "width" and a "height" number.
  explicit DWPostMedia(const nlohmann::json& entry);
  // One record per entry of a "media" array that is an object; none for a
  // value that is no array.
  static std::vector<DWPostMedia> listFrom(const nlohmann::json& media);

  std::string mediaType, url, sourceURL, title, description, thumb, fullImage;
  // Size key ("640_480": width and height joined by an underscore) → image address.
  std::map<std::string, std::string> meta;
  // The picture's size in points, once known (from "meta" or a download).
  std::optional<gfx::Size> fullImageSize;

  // The picture a post row shows for the entry: "fullImage" of a picture,
  // "thumb" of a video or a link; empty for any other kind.
  const std::string& pictureAddress() const;

  bool operator==(const DWPostMedia&) const = default;
};

// A post's counters ("stats").
struct DWPostStats {
  DWCount likes;
  DWCount comments;

  bool operator==(const DWPostStats&) const = default;
};

class DWSocialItem : public ui::WebViewDelegate, public std::enable_shared_from_this<DWSocialItem> {
public:
  static constexpr const char* kLoadedNotification = "DWSocialItemLoaded";

  DWSocialItem() = default;
  ~DWSocialItem() override;

  // A new item from one feed entry; starts measuring at once. An item with
  // neither title nor description posts "DWSocialItemLoaded" before returning.
  static std::shared_ptr<DWSocialItem> initWithInfoDict(const nlohmann::json& info);

  bool hasTitle() const;
  bool hasDescription() const;
  // Both title and description are measured (and announced): a screen that
  // waits for its own posts asks each one, whatever other feeds announce.
  bool hasLoadedAllData() const { return allDataLoaded_; }

  // Gives each media entry whose "meta" names its "fullImage" under a size
  // key ("640_480") that size, fitted by sizeFromString.
  void setMediaImageSizes();
  // Downloads the first media image ("thumb", else "fullImage") through the
  // network layer to learn its size (the entry then holds the address that
  // answered and that size), and calls `completion` exactly once on
  // the main loop: at once when there is nothing to download, else after the
  // download (and a second try without what follows ".jpg" or ".png" when
  // nothing came back). Call it on the main loop; the item stays alive until
  // it has completed.
  void preloadImagesWithComplitionHandler(const std::function<void()>& completion);

  // The size of a "W_H" key, scaled to the screen width minus 20 points.
  gfx::Size sizeFromString(const std::string& sizeKey) const;
  gfx::Size correctedPictureSize(gfx::Size size) const;
  // The HTML page a title or description is measured in: the post's HTML,
  // sanitised (xml::sanitizeUntrustedHTML), inside a page of our own style.
  static std::string htmlStringFromString(const std::string& text);
  // The same page before its HTML is sanitised, as web views load it (they
  // sanitise off the main loop).
  static ui::UntrustedHTMLPage htmlPageFromString(const std::string& text);
  // Counts one finished part; at two, posts "DWSocialItemLoaded".
  void checkIsAllDataLoaded();

  // The hidden measuring views, made on first use (a new, unloaded one after
  // the measuring has released the previous).
  std::shared_ptr<ui::WebView> titleWebView();
  std::shared_ptr<ui::WebView> descriptionWebView();
  // Width of the application window minus 20 points, height unchanged.
  static std::shared_ptr<ui::WebView> configureTitleView(std::shared_ptr<ui::WebView> view);
  static std::shared_ptr<ui::WebView> configureDescriptionView(std::shared_ptr<ui::WebView> view);

  // Web-view delegate.
  void webViewDidStartLoad(ui::WebView&) override {}
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void webViewDidFailLoadWithError(ui::WebView& webView, const fnd::Error& error) override;

  // The entry as delivered (an object; empty when the entry was none).
  const nlohmann::json& originalDict() const { return originalDict_; }
  // "title" and "description" (HTML allowed).
  const std::string& title() const { return title_; }
  void setTitle(std::string value) { title_ = std::move(value); }
  const std::string& socDescription() const { return socDescription_; }
  void setSocDescription(std::string value) { socDescription_ = std::move(value); }
  // "type": the network the feed names ("Facebook").
  const std::string& type() const { return type_; }
  void setType(std::string value) { type_ = std::move(value); }
  // "subType": "PICTURE", "VIDEO", "LINK", "TEXT" ...
  const std::string& subtype() const { return subtype_; }
  void setSubtype(std::string value) { subtype_ = std::move(value); }
  // "media", one record per entry that is an object; empty when missing or
  // no array.
  const std::vector<DWPostMedia>& mediaInfoArray() const { return mediaInfoArray_; }
  std::vector<DWPostMedia>& mediaInfoArray() { return mediaInfoArray_; }
  void setMediaInfoArray(std::vector<DWPostMedia> value) { mediaInfoArray_ = std::move(value); }
  // The first media entry, when there is one.
  const DWPostMedia* firstMedia() const { return mediaInfoArray_.empty() ? nullptr : &mediaInfoArray_.front(); }
  // "stats" → "likes" and "comments" as counts.
  const DWPostStats& statsDict() const { return statsDict_; }
  DWPostStats& statsDict() { return statsDict_; }
  void setStatsDict(DWPostStats value) { statsDict_ = std::move(value); }
  // "createdAt" as the feed writes it ("2015-03-12T10:22:33", GMT).
  const std::string& createDate() const { return createDate_; }
  void setCreateDate(std::string value) { createDate_ = std::move(value); }
  // "id" as a text only (none when missing or of another kind): the
  // Facebook screens, and Instagram's notice of a tapped post.
  const std::optional<std::string>& postId() const { return postId_; }
  // "id" as a text, or a JSON integer in its decimal form ("" otherwise):
  // Instagram's like and comments.
  const std::string& instagramPostId() const { return instagramPostId_; }
  // "id" as a text, or a whole number in its decimal form ("" otherwise):
  // Tumblr's like, reblog and comment.
  const std::string& tumblrPostId() const { return tumblrPostId_; }
  // "id" as a text, or the JSON text of a number, flag or non-empty list
  // or object; "" for a missing, null or empty value: Tumblr's comments and
  // its notice of a tapped post.
  const std::string& tumblrDetailId() const { return tumblrDetailId_; }
  // "url" (the post's page) and "source" (where it opens outside), texts.
  std::string url() const { return url_.value_or(""); }
  std::string source() const { return source_.value_or(""); }
  void setSource(std::string value) { source_ = std::move(value); }
  // "key": Tumblr's reblog key, a text or a whole number in its decimal form.
  const std::string& reblogKey() const { return reblogKey_; }
  // "user" → "user", "user_screen_name" and "profile_thumbnail", texts.
  std::string userName() const { return userName_.value_or(""); }
  std::string userScreenName() const { return userScreenName_.value_or(""); }
  std::string profileThumbnail() const { return profileThumbnail_.value_or(""); }
  bool isLiked() const { return isLiked_; }
  void setIsLiked(bool value) { isLiked_ = value; }
  const std::map<std::string, std::shared_ptr<gfx::Image>>& imageDictionary() const { return imageDictionary_; }
  std::map<std::string, std::shared_ptr<gfx::Image>>& imageDictionary() { return imageDictionary_; }
  void setImageDictionary(std::map<std::string, std::shared_ptr<gfx::Image>> value) {
    imageDictionary_ = std::move(value);
  }
  // The height the Tumblr content rows last laid this post's picture out at
  // (one value per post, shared by its content rows); none until a row has.
  const std::optional<double>& fullImageHeight() const { return fullImageHeight_; }
  void setFullImageHeight(std::optional<double> value) { fullImageHeight_ = value; }
  // The author's picture, filled by the screens.
  const std::shared_ptr<ui::ImageView>& profilePicture() const { return profilePicture_; }
  void setProfilePicture(std::shared_ptr<ui::ImageView> view) { profilePicture_ = std::move(view); }
  const std::optional<std::string>& channelName() const { return channelName_; }
  void setChannelName(std::optional<std::string> value) { channelName_ = std::move(value); }
  void setTitleWebView(std::shared_ptr<ui::WebView> view) { titleWebView_ = std::move(view); }
  void setDescriptionWebView(std::shared_ptr<ui::WebView> view) { descriptionWebView_ = std::move(view); }
  double titleWebViewHeight() const { return titleWebViewHeight_; }
  void setTitleWebViewHeight(double value) { titleWebViewHeight_ = value; }
  double descriptionWebViewHeight() const { return descriptionWebViewHeight_; }
  void setDescriptionWebViewHeight(double value) { descriptionWebViewHeight_ = value; }

private:
  void measurePart(bool title);

  nlohmann::json originalDict_ = nlohmann::json::object();
  std::string title_;
  std::string socDescription_;
  std::string type_;
  std::string subtype_;
  std::vector<DWPostMedia> mediaInfoArray_;
  DWPostStats statsDict_;
  std::string createDate_;
  std::optional<std::string> postId_;
  std::string instagramPostId_;
  std::string tumblrPostId_;
  std::string tumblrDetailId_;
  std::optional<std::string> url_;
  std::optional<std::string> source_;
  std::string reblogKey_;
  std::optional<std::string> userName_;
  std::optional<std::string> userScreenName_;
  std::optional<std::string> profileThumbnail_;
  bool isLiked_ = false;
  std::map<std::string, std::shared_ptr<gfx::Image>> imageDictionary_;
  std::optional<double> fullImageHeight_;
  std::shared_ptr<ui::ImageView> profilePicture_ = std::make_shared<ui::ImageView>();
  std::optional<std::string> channelName_;
  std::shared_ptr<ui::WebView> titleWebView_;
  std::shared_ptr<ui::WebView> descriptionWebView_;
  double titleWebViewHeight_ = 0;
  double descriptionWebViewHeight_ = 0;
  std::int32_t loadedParts_ = 0;
  bool allDataLoaded_ = false;
};
