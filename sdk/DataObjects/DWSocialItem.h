#pragma once
// One post of a social feed (Facebook, Twitter, Instagram or Tumblr). Besides
// the post's data it prepares what the feed cells need to lay it out: the
// display sizes of its images and the rendered heights of its HTML title and
// description. Those are measured in hidden web views as soon as the item is
// made; "DWSocialItemLoaded" announces that both are known.
//
// Values are kept as the feed delivered them (no kind checks), except the
// media array and the counters, which are empty when missing. A media
// dictionary holds "fullImage", "thumb" and "meta" (size key "W_H" → image
// address); the sizes this record adds under "fullImageSize" are objects
// {"width": w, "height": h} in points.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/WebView.h"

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

  // Adds "fullImageSize" to each media dictionary whose "meta" names its
  // "fullImage" under a size key ("640_480").
  void setMediaImageSizes();
  // Downloads the first media image ("thumb", else "fullImage") through the
  // network layer to learn its size, and calls `completion` exactly once on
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

  const nlohmann::json& originalDict() const { return originalDict_; }
  nlohmann::json& originalDict() { return originalDict_; }
  void setOriginalDict(nlohmann::json value) { originalDict_ = std::move(value); }
  const nlohmann::json& title() const { return title_; }
  void setTitle(nlohmann::json value) { title_ = std::move(value); }
  const nlohmann::json& socDescription() const { return socDescription_; }
  void setSocDescription(nlohmann::json value) { socDescription_ = std::move(value); }
  const nlohmann::json& type() const { return type_; }
  void setType(nlohmann::json value) { type_ = std::move(value); }
  const nlohmann::json& subtype() const { return subtype_; }
  void setSubtype(nlohmann::json value) { subtype_ = std::move(value); }
  // Array of media dictionaries.
  const nlohmann::json& mediaInfoArray() const { return mediaInfoArray_; }
  nlohmann::json& mediaInfoArray() { return mediaInfoArray_; }
  void setMediaInfoArray(nlohmann::json value) { mediaInfoArray_ = std::move(value); }
  const nlohmann::json& statsDict() const { return statsDict_; }
  nlohmann::json& statsDict() { return statsDict_; }
  void setStatsDict(nlohmann::json value) { statsDict_ = std::move(value); }
  const nlohmann::json& createDate() const { return createDate_; }
  void setCreateDate(nlohmann::json value) { createDate_ = std::move(value); }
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
  nlohmann::json title_;
  nlohmann::json socDescription_;
  nlohmann::json type_;
  nlohmann::json subtype_;
  nlohmann::json mediaInfoArray_ = nlohmann::json::array();
  nlohmann::json statsDict_ = nlohmann::json::object();
  nlohmann::json createDate_;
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
