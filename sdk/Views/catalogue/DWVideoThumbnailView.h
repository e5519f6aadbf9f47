#pragma once
// The tile of every video list and of the home page's banner and rows: a
// picture with a caption overlay along its bottom edge (title and posted
// text; a channel-name and a duration label that stay hidden) and a
// description block for text posts and RSS items on the home page.
//
// A tile shows a video, a feed post, an RSS item, a web-page entry of the
// menu, or an empty slot that only names a channel. It keeps every record it
// is given (the layout looks at which ones it holds); giving the record it
// already holds (the same object) changes nothing, so texts a list wrote
// into the labels stay. A field that is empty leaves its label's earlier
// text.
//
// Pictures load through the image-view extension. "BannerDataIsLoaded"
// (object nil) is posted once per picture when it has arrived or failed, and
// at once for a feed post that has no picture to load. A load belongs to the
// content it was started for: once the tile shows other content, the earlier
// picture never appears and reports nothing.
//
// Layout (layoutSubviews): the list tile puts the caption below the picture;
// the banner and the other home tiles lay it over the picture's bottom.
#include <memory>
#include <string>

#include "fnd/Text.h"
#include "gfx/Image.h"
#include "sdk/Common/DWReplyGuard.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/DataObjects/DW_RSSItem.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

inline constexpr const char* kDWBannerDataIsLoadedNotification = "BannerDataIsLoaded";

class DWVideoThumbnailView : public ui::View {
public:
  static std::shared_ptr<DWVideoThumbnailView> initWithFrame(const gfx::Rect& frame);
  explicit DWVideoThumbnailView(const gfx::Rect& frame);

  const std::shared_ptr<DWVideo>& video() const { return video_; }
  void setVideo(std::shared_ptr<DWVideo> video);
  const std::shared_ptr<DWSocialItem>& socialItem() const { return socialItem_; }
  void setSocialItem(std::shared_ptr<DWSocialItem> item);
  const std::shared_ptr<DW_RSSItem>& rssItem() const { return rssItem_; }
  void setRssItem(std::shared_ptr<DW_RSSItem> item);
  const std::shared_ptr<DWChannel>& webPage() const { return webPage_; }
  void setWebPage(std::shared_ptr<DWChannel> page);
  // Turns the tile into an empty slot naming the channel (when one is given).
  void setEmptyItemForChannel(const std::shared_ptr<DWChannel>& channel);

  bool isForHomePage() const { return isForHomePage_; }
  void setIsForHomePage(bool value) { isForHomePage_ = value; }
  bool isForBanner() const { return isForBanner_; }
  void setIsForBanner(bool value) { isForBanner_ = value; }
  // Set by setEmptyItemForChannel, never cleared.
  bool isEmpty() const { return isEmpty_; }

  // The views, each made on first access and attached to the tile whenever
  // it has no superview at that moment.
  std::shared_ptr<ui::ImageView> imageView();
  std::shared_ptr<ui::View> transparentOverlay();
  std::shared_ptr<ui::Label> titleLabel();
  std::shared_ptr<ui::Label> descriptionLabel();
  std::shared_ptr<ui::Label> channelLabel();
  std::shared_ptr<ui::Label> postedLabel();
  std::shared_ptr<ui::Label> durationLabel();

  // The placeholder of a feed network's posts on home tiles ("Facebook",
  // "Twitter", "Tumblr", "Instagram", "Vines", in any letter case), in its
  // banner form on a banner tile; null for any other type.
  std::shared_ptr<gfx::Image> homePagePlaceholderForSocial(const std::string& type) const;
  static ui::Font ralewayFontWithSize(double size);
  static ui::Font ralewayBoldFontWithSize(double size);

  void layoutSubviews() override;
  // The label's text wrapped in its font within W − 8 by H / 2 (the
  // description) or H / 3 (any other label); the label takes that height.
  gfx::Size sizeOfLabel(const std::shared_ptr<ui::Label>& label);

private:
  // A picture load for the content shown now; `done` runs only while the
  // tile still shows that content.
  void loadPicture(const std::string& address, std::function<void(DWVideoThumbnailView&, std::shared_ptr<gfx::Image>)> done);
  // New content: earlier loads lose their claim on the image view.
  void beginContent();
  std::shared_ptr<ui::Label> attach(std::shared_ptr<ui::Label>& label);
  void layoutListTile(double p);
  void layoutBanner(double p);
  bool layoutHomeTile(double p);
  void layoutHomeCommon(double p);

  std::shared_ptr<DWVideo> video_;
  std::shared_ptr<DWSocialItem> socialItem_;
  std::shared_ptr<DW_RSSItem> rssItem_;
  std::shared_ptr<DWChannel> webPage_;
  bool isForHomePage_ = false;
  bool isForBanner_ = false;
  bool isEmpty_ = false;
  // Pictures asked for an earlier content are dropped.
  DWReplyGuard content_;

  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::View> transparentOverlay_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> descriptionLabel_;
  std::shared_ptr<ui::Label> channelLabel_;
  std::shared_ptr<ui::Label> postedLabel_;
  std::shared_ptr<ui::Label> durationLabel_;
};
