/*
 * Draws one grid tile for a video, a social post, an RSS item, a web page or an empty channel: a
 * picture filling the tile, a tinted overlay strip and text labels. Each content setter first
 * calls beginContent to start a new content generation. It then fills the labels it has data for
 * and may start a picture load, whose callbacks act only while that generation is current.
 * layoutSubviews restyles the labels from the configuration and then picks the list, banner or
 * home layout; layoutHomeCommon finishes both home cases. Every subview is made lazily and
 * re-attached by its getter, so any getter call can add a view.
 */
#include "sdk/Views/catalogue/DWVideoThumbnailView.h"

#include <algorithm>
#include <cctype>

#include "fnd/NotificationCenter.h"
#include "net/ImageLoading.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWConfigManager.h"

namespace {

constexpr const char* kWebPagePlaceholder = "DWWebHomePageBannerPlaceholder";

// Gives the iPad value or the phone value; for example byDevice(20, 16) is 20 on a pad.
double byDevice(double pad, double phone) { return DWIsPad() ? pad : phone; }

ui::Font lightFont(double size) { return ui::Font::fontWithName("SFUIText-Light", size); }

void postBannerDataIsLoaded() { fnd::NotificationCenter::defaultCenter().post(kDWBannerDataIsLoadedNotification); }

std::string withoutTags(const std::string& html) { return DWStringByStrippingHTML(std::string_view(html)); }

std::string lowercase(std::string s) {
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// One line of the label's text (or `fallback` when it has none) cut to a
// width; an empty text measures nothing.
gfx::Size lineSize(const ui::Label& label, double width, const std::string& fallback = {}) {
  // Example: an empty title with the fallback "Title" measures "Title", so the title always takes
  // one line's height. An empty duration with no fallback gives 0 by 0 and takes no room. The
  // width is capped at the given width, never below 0.
  const std::string& t = label.text().empty() ? fallback : label.text();
  if (t.empty()) return {};
  return {std::min(ui::TextMetrics::widthOfLine(t, label.font()), std::max(0.0, width)), label.font().lineHeight()};
}

void setSize(ui::View& view, gfx::Size size) {
  gfx::Rect f = view.frame();
  f.size = size;
  view.setFrame(f);
}

using dw::config;

}  // namespace

std::shared_ptr<DWVideoThumbnailView> DWVideoThumbnailView::initWithFrame(const gfx::Rect& frame) {
  return std::make_shared<DWVideoThumbnailView>(frame);
}

DWVideoThumbnailView::DWVideoThumbnailView(const gfx::Rect& frame)
    : View(frame) {}

// ---------------------------------------------------------------- views

std::shared_ptr<ui::Label> DWVideoThumbnailView::attach(std::shared_ptr<ui::Label>& label) {
  // Re-adds a label that setEmptyItemForChannel removed.
  if (!label->superview()) addSubview(label);
  return label;
}

std::shared_ptr<ui::ImageView> DWVideoThumbnailView::imageView() {
  if (!imageView_) {
    imageView_ = ui::make<ui::ImageView>();
    imageView_->setBackgroundColor(gfx::Color::clearColor());
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    imageView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  }
  if (!imageView_->superview()) addSubview(imageView_);
  return imageView_;
}

std::shared_ptr<ui::View> DWVideoThumbnailView::transparentOverlay() {
  if (!transparentOverlay_) {
    transparentOverlay_ = ui::make<ui::View>();
    transparentOverlay_->setBackgroundColor(gfx::Color::blackColor());
    transparentOverlay_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    // The home alpha is set only when the overlay is first made, so isForHomePage_ must already be
    // set; layout may still override it from the configuration.
    if (isForHomePage_) transparentOverlay_->setAlpha(0.8);
  }
  if (!transparentOverlay_->superview()) addSubview(transparentOverlay_);
  return transparentOverlay_;
}

namespace {
std::shared_ptr<ui::Label> makeLabel(const ui::Font& font, const gfx::Color& color, std::size_t lines) {
  auto label = ui::make<ui::Label>();
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(gfx::Color::clearColor());
  label->setNumberOfLines(lines);
  label->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  return label;
}
}  // namespace

std::shared_ptr<ui::Label> DWVideoThumbnailView::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = makeLabel(ralewayFontWithSize(byDevice(20, 16)), gfx::Color::whiteColor(), 1);
    titleLabel_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    titleLabel_->setAdjustsFontSizeToFitWidth(false);
  }
  return attach(titleLabel_);
}

std::shared_ptr<ui::Label> DWVideoThumbnailView::descriptionLabel() {
  if (!descriptionLabel_) descriptionLabel_ = makeLabel(ralewayFontWithSize(byDevice(17, 13)), gfx::Color::whiteColor(), 0);
  return attach(descriptionLabel_);
}

std::shared_ptr<ui::Label> DWVideoThumbnailView::channelLabel() {
  if (!channelLabel_) {
    channelLabel_ = makeLabel(ralewayBoldFontWithSize(byDevice(20, 12)), gfx::Color::whiteColor(), 0);
    channelLabel_->setHidden(true);
  }
  return attach(channelLabel_);
}

std::shared_ptr<ui::Label> DWVideoThumbnailView::postedLabel() {
  if (!postedLabel_) {
    postedLabel_ = makeLabel(lightFont(byDevice(16, 12)),
                             isForHomePage_ ? gfx::Color::lightGrayColor() : gfx::Color::whiteColor(), 1);
    postedLabel_->setAlpha(0.75);
    postedLabel_->sizeToFit();
  }
  return attach(postedLabel_);
}

std::shared_ptr<ui::Label> DWVideoThumbnailView::durationLabel() {
  if (!durationLabel_) {
    durationLabel_ = makeLabel(lightFont(byDevice(16, 12)), gfx::Color::whiteColor(), 1);
    durationLabel_->setTextAlignment(ui::TextAlignment::Right);
    durationLabel_->setAlpha(0.75);
    durationLabel_->sizeToFit();
    durationLabel_->setHidden(true);
  }
  return attach(durationLabel_);
}

ui::Font DWVideoThumbnailView::ralewayFontWithSize(double size) { return ui::Font::fontWithName("SFUIText-Regular", size); }

ui::Font DWVideoThumbnailView::ralewayBoldFontWithSize(double size) { return ui::Font::fontWithName("SFUIText-Bold", size); }

std::shared_ptr<gfx::Image> DWVideoThumbnailView::homePagePlaceholderForSocial(const std::string& type) const {
  // Matched without regard to case, so "Twitter" gives "DWTwitterHomePageBannerPlaceholder" on a
  // banner and "DWTwitterHomePagePlaceholder" elsewhere; an unknown type gives null.
  static const std::pair<const char*, const char*> networks[] = {
      {"facebook", "Facebook"}, {"twitter", "Twitter"}, {"tumblr", "Tumblr"}, {"instagram", "Instagram"}, {"vines", "Vine"}};
  const std::string key = lowercase(type);
  for (const auto& [type, name] : networks)
    if (key == type)
      return DWGetImageFromBundle(std::string("DW") + name + (isForBanner_ ? "HomePageBannerPlaceholder" : "HomePagePlaceholder"));
  return nullptr;
}

// ---------------------------------------------------------------- content

void DWVideoThumbnailView::beginContent() {
  // Advances the content token before cancelling, so callbacks of a load already under way find
  // themselves stale.
  content_.invalidate();
  if (imageView_) net::cancelImageRequestOperation(imageView_);
}

void DWVideoThumbnailView::loadPicture(const std::string& address,
                                       std::function<void(DWVideoThumbnailView&, std::shared_ptr<gfx::Image>)> done) {
  std::weak_ptr<View> weak = weak_from_this();
  const auto content = content_.current();
  // Returns the view only if it still exists and still shows the content the load was started for.
  auto still = [weak, content]() -> std::shared_ptr<DWVideoThumbnailView> {
    auto self = std::static_pointer_cast<DWVideoThumbnailView>(weak.lock());
    return self && self->content_.isCurrent(content) ? self : nullptr;
  };
  net::setImageWithURLRequest(
      imageView(), net::imageRequestWithURL(address), nullptr,
      [still, done](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&, std::shared_ptr<gfx::Image> image) {
        if (auto self = still()) done(*self, std::move(image));
      },
      [still](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&, const fnd::Error&) {
        // A failed load of current content still posts, so the notification goes out whether or
        // not the picture arrived.
        if (still()) postBannerDataIsLoaded();
      });
}

void DWVideoThumbnailView::setVideo(std::shared_ptr<DWVideo> video) {
  if (video == video_) return;
  beginContent();
  video_ = std::move(video);
  imageView()->setFrame(frame());
  setBackgroundColor(config()->videoColorForSpecifier("background"));
  imageView()->setBackgroundColor(gfx::Color::clearColor());
  // A null video leaves the labels as they were; only the colours and the picture frame change.
  if (!video_) return;
  const DWVideo& v = *video_;
  if (v.thumbnail()) {
    loadPicture(*v.thumbnail(), [](DWVideoThumbnailView& self, std::shared_ptr<gfx::Image> image) {
      if (image) {
        self.imageView()->setImage(DWGetImageByTrimmingBlackBars(image));
        self.setNeedsLayout();
      }
      postBannerDataIsLoaded();
    });
  }
  transparentOverlay();
  if (!IsEmpty(v.title())) titleLabel()->setText(*v.title());
  if (!IsEmpty(v.publishDate())) postedLabel()->setText(DWRelativeTimeFromDate(v.publishDate()));
  if (!IsEmpty(v.duration())) {
    const std::string duration = DWFormattedTimeFromTimeInterval(*v.duration());
    durationLabel()->setText(duration);
    durationLabel()->sizeToFit();
    // Appends the duration to the posted line after a bullet, giving relative date, bullet,
    // duration.
    postedLabel()->setText(postedLabel()->text() + " \u2022 " + duration);
  }
  postedLabel()->sizeToFit();
  if (!IsEmpty(v.channelName())) channelLabel()->setText(*v.channelName());
}

void DWVideoThumbnailView::setSocialItem(std::shared_ptr<DWSocialItem> item) {
  if (item == socialItem_) return;
  beginContent();
  socialItem_ = std::move(item);
  if (!socialItem_) return;
  const DWSocialItem& post = *socialItem_;
  // Reported: the picture came from the cache during the load call (and was
  // reported then), or there is none to wait for (reported below).
  bool pending = false, reported = false;
  if (const DWPostMedia* first = post.firstMedia()) {
    const std::string& address = first->fullImage.empty() ? first->thumb : first->fullImage;
    if (!address.empty()) {
      loadPicture(address, [](DWVideoThumbnailView& self, std::shared_ptr<gfx::Image> image) {
        if (image) {
          self.imageView()->setImage(image);
          self.setNeedsLayout();
        }
        postBannerDataIsLoaded();
      });
      // A load still running posts from its callback; one already finished during the call has
      // posted already.
      pending = imageView()->remoteLoad() != nullptr;
      reported = !pending;
    }
  }
  // Home tiles without a picture show the network's placeholder until a running load replaces it.
  if (!imageView()->image() && isForHomePage_) imageView()->setImage(homePagePlaceholderForSocial(post.type()));
  // The case with no media or no address: the notification is posted here, at once.
  if (!pending && !reported) postBannerDataIsLoaded();
  transparentOverlay();
  if (!post.title().empty()) titleLabel()->setText(withoutTags(post.title()));
  if (!post.createDate().empty()) {
    postedLabel()->setText(DWRelativeTimeFromGMTText(post.createDate()));
    postedLabel()->sizeToFit();
  }
  // Shows the channel name, or the network type when the post has none.
  if (!post.type().empty()) channelLabel()->setText(IsEmpty(post.channelName()) ? post.type() : *post.channelName());
  if (!post.socDescription().empty()) descriptionLabel()->setText(withoutTags(post.socDescription()));
}

void DWVideoThumbnailView::setRssItem(std::shared_ptr<DW_RSSItem> item) {
  if (item == rssItem_) return;
  beginContent();
  rssItem_ = std::move(item);
  if (!rssItem_) return;
  const DW_RSSItem& rss = *rssItem_;
  transparentOverlay();
  if (!rss.title().empty()) titleLabel()->setText(rss.title());
  if (!rss.rssDescription().empty()) descriptionLabel()->setText(rss.rssDescription());
  if (!rss.addedDate().empty()) {
    postedLabel()->setText(DWRelativeTimeFromGMTText(rss.addedDate()));
    postedLabel()->sizeToFit();
  }
  // Always set, to "RSS" when the item has no channel name.
  channelLabel()->setText(IsEmpty(rss.channelName()) ? std::string("RSS") : *rss.channelName());
}

void DWVideoThumbnailView::setWebPage(std::shared_ptr<DWChannel> page) {
  if (page == webPage_) return;
  beginContent();
  webPage_ = std::move(page);
  if (!webPage_) return;
  if (!IsEmpty(webPage_->name())) titleLabel()->setText(*webPage_->name());
  // Web pages use this fixed colour instead of the configured video background.
  setBackgroundColor(gfx::Color::rgba8(171, 171, 166, 255));
  imageView()->setFrame(frame());
  imageView()->setBackgroundColor(gfx::Color::clearColor());
  imageView()->setImage(DWGetImageFromBundle(kWebPagePlaceholder));
  transparentOverlay();
}

void DWVideoThumbnailView::setEmptyItemForChannel(const std::shared_ptr<DWChannel>& channel) {
  beginContent();
  // Iterates over a copy because each removal changes subviews(); the getters re-attach any view
  // asked for later.
  for (const auto& subview : std::vector<std::shared_ptr<View>>(subviews())) subview->removeFromSuperview();
  if (channel && !IsEmpty(channel->name())) channelLabel()->setText(*channel->name());
  // Makes layoutHomeTile centre the channel name and stop there.
  isEmpty_ = true;
}

// ---------------------------------------------------------------- layout

gfx::Size DWVideoThumbnailView::sizeOfLabel(const std::shared_ptr<ui::Label>& label) {
  // Example: a 300 by 200 tile measures the description within 292 by 100 and other labels within
  // 292 by about 66.7; only the frame's height is changed.
  const gfx::Size box{bounds().size.width - 8, bounds().size.height / (label == descriptionLabel_ ? 2 : 3)};
  const gfx::Size size = ui::TextMetrics::boundingRectWithSize(label->text(), label->font(), box).size;
  gfx::Rect f = label->frame();
  f.size.height = size.height;
  label->setFrame(f);
  return size;
}

void DWVideoThumbnailView::layoutSubviews() {
  View::layoutSubviews();
  auto cfg = config();
  // Fonts, colours and the picture's frame come first on every pass; the
  // views are touched in this order (title, duration, posted, overlay,
  // channel, image), which decides the stacking of views an empty slot let go.
  titleLabel()->setFont(ralewayFontWithSize(byDevice(20, 16)));
  durationLabel()->setFont(lightFont(byDevice(16, 12)));
  postedLabel()->setFont(lightFont(byDevice(16, 12)));
  transparentOverlay()->setBackgroundColor(cfg->videoListColorForSpecifier("background"));
  const gfx::Color textColor = cfg->videoListColorForSpecifier("text");
  titleLabel()->setTextColor(textColor);
  postedLabel()->setTextColor(textColor);
  durationLabel()->setTextColor(textColor);
  channelLabel()->setTextColor(textColor);
  const long long opacity = cfg->videoListOpacity();
  // An opacity of 1 or more overrides the overlay's alpha; below 1 the overlay keeps the alpha it
  // had.
  if (opacity >= 1) transparentOverlay()->setAlpha(static_cast<double>(opacity));
  const double W = bounds().size.width, H = bounds().size.height;
  imageView()->setFrame({0, 0, W, H});
  // Restored on each pass, since layoutHomeCommon may have hidden the duration on a small tile.
  durationLabel()->setAlpha(1);
  postedLabel()->setAlpha(1);
  // Padding is 6 on a pad, 4 on a phone tile up to 160 wide, and 3 on a wider phone tile.
  const double p = DWIsPad() ? 6 : (W <= 160 ? 4 : 3);

  if (!isForHomePage_) {
    layoutListTile(p);
  } else if (isForBanner_) {
    layoutBanner(p);
    layoutHomeCommon(p);
  } else {
    // An empty home tile stops once its channel is placed, skipping the common pass and the
    // closing superclass layout.
    if (!layoutHomeTile(p)) return;
    layoutHomeCommon(p);
  }
  View::layoutSubviews();
}

void DWVideoThumbnailView::layoutListTile(double p) {
  const double W = bounds().size.width, H = bounds().size.height;
  if (W <= 160) {
    titleLabel()->setFont(ralewayFontWithSize(10));
    durationLabel()->setFont(ralewayFontWithSize(10));
    postedLabel()->setFont(ralewayFontWithSize(10));
    // Tiles 160 wide or less use 10-point fonts and 1-point padding.
    p = 1;
  }
  const bool narrow = W < 160;
  // Leaves room for the like square: 25 points on narrow tiles and 40 otherwise, which is 1.25
  // times the cell's 20- or 32-point button.
  const gfx::Size t = lineSize(*titleLabel(), W - 8 - (narrow ? 25 : 40), "Title");
  const gfx::Size d = lineSize(*durationLabel(), W - 8);
  const gfx::Size q = lineSize(*postedLabel(), W - 8);
  // Height of the caption strip. Example: p 3 with a 19-point title and a 14-point duration gives
  // 9 + 19 + 14 + 7 = 49; an empty duration measures 0 and shrinks the strip.
  const double caption = 3 * p + t.height + d.height + 7;
  // The picture fills only the space above the strip and is clipped there.
  imageView()->setFrame({0, 0, W, H - caption});
  imageView()->setClipsToBounds(true);
  transparentOverlay()->setFrame({0, H - caption, W, caption});
  titleLabel()->setFrame({p, H - caption + p, t.width, t.height});
  const double line = titleLabel()->frame().maxY() + p;
  postedLabel()->setFrame({p, line, q.width, q.height});
  // Right-aligns the duration 2p plus 29 or 44 points from the right edge. That is the width the
  // like square takes in DWVideoCollectionViewCell: 1.25 times 20 or 32, plus its 4-point inset.
  // Both use the same 160-point threshold.
  const double right = W - 2 * p - (narrow ? 29 : 44);
  durationLabel()->setFrame({right - d.width, line, d.width, d.height});
}

void DWVideoThumbnailView::layoutBanner(double p) {
  const double W = bounds().size.width, H = bounds().size.height;
  titleLabel()->setFont(ralewayFontWithSize(byDevice(28, 16)));
  postedLabel()->setFont(lightFont(byDevice(20, 12)));
  descriptionLabel()->setFont(ralewayFontWithSize(byDevice(20, 14)));
  transparentOverlay()->setHidden(false);
  const gfx::Size t = lineSize(*titleLabel(), W - 8, "Title");
  const gfx::Size c = lineSize(*channelLabel(), W - 8);
  const gfx::Size q = lineSize(*postedLabel(), W - 8);
  // The banner strip is 6p plus the title and channel lines. The title sits 3p below the strip's
  // top; the date and the right-aligned channel share the next line.
  const double caption = 6 * p + t.height + c.height;
  transparentOverlay()->setFrame({0, H - caption, W, caption});
  titleLabel()->setFrame({p, H - caption + 3 * p, t.width, t.height});
  const double line = titleLabel()->frame().maxY() + p;
  postedLabel()->setFrame({2 * p, line, q.width, q.height});
  channelLabel()->setFrame({W - 2 * p - c.width, line, c.width, c.height});
}

bool DWVideoThumbnailView::layoutHomeTile(double p) {
  const double W = bounds().size.width, H = bounds().size.height;
  transparentOverlay()->setHidden(false);
  const gfx::Size t = lineSize(*titleLabel(), W - 8, "Title");
  const gfx::Size c = lineSize(*channelLabel(), W - 8);
  const gfx::Size q = lineSize(*postedLabel(), W - 8);
  (void)q;
  // The home strip puts the channel line above the title, with p above the pair and p below it.
  const double caption = 2 * p + t.height + c.height;
  transparentOverlay()->setFrame({0, H - caption, W, caption});
  auto centreChannel = [&] {
    auto channel = channelLabel();
    setSize(*channel, lineSize(*channel, W - 8));
    // Centres the channel name vertically in the strip, p from the left edge, at its one-line
    // size.
    channel->setCenter({p + channel->frame().size.width / 2, transparentOverlay()->frame().midY()});
  };
  if (isEmpty_) {
    centreChannel();
    bringSubviewToFront(channelLabel());
    return false;
  }
  channelLabel()->setFrame({p, H - caption + p, c.width, c.height});
  titleLabel()->setFrame({p, channelLabel()->frame().maxY(), t.width, t.height});
  // Home tiles collapse the posted line.
  postedLabel()->setFrame({0, 0, 0, 0});
  // With no title, the channel is centred in the strip instead of sitting above an empty line.
  if (titleLabel()->text().empty()) centreChannel();
  return true;
}

void DWVideoThumbnailView::layoutHomeCommon(double p) {
  const double W = bounds().size.width, H = bounds().size.height;
  // Web pages keep only the title, raised above the placeholder.
  if (webPage_) {
    descriptionLabel()->setFrame({0, 0, 0, 0});
    postedLabel()->setFrame({0, 0, 0, 0});
    channelLabel()->setFrame({0, 0, 0, 0});
    bringSubviewToFront(titleLabel());
  }
  // Text-only social posts and RSS items get menu colours and the description at the top left.
  const bool textPost = socialItem_ && socialItem_->subtype() == "TEXT";
  if (textPost || rssItem_) {
    auto cfg = config();
    setBackgroundColor(cfg->menuColorForSpecifier("background"));
    descriptionLabel()->setTextColor(cfg->menuColorForSpecifier("channel_text"));
    const gfx::Size size = sizeOfLabel(descriptionLabel());
    // The height is capped to the space above the strip: for H 200, p 3 and a 40-point strip, at
    // most 154.
    descriptionLabel()->setFrame(
        {p, p, size.width, std::min(size.height, H - 2 * p - transparentOverlay()->frame().size.height)});
  }
  if (W <= 160) {
    // Small home tiles hide the duration through its alpha, which layoutSubviews restores at the
    // start of the next pass.
    durationLabel()->setAlpha(0);
    postedLabel()->setFont(ralewayFontWithSize(10));
    titleLabel()->setFont(ralewayFontWithSize(14));
    descriptionLabel()->setFont(ralewayFontWithSize(13));
  }
}
