/*
 * Builds the RSS feed's table header: a cover strip across the top, a coloured info band below it,
 * the feed's square icon over both, and the feed title beside the icon. Each of the four subviews
 * comes from a getter that makes it on first use and adds it back when it lies in no view, so
 * setup and layoutSubviews can rely on every member being present. configureViewWithData takes the
 * icon and cover from images DWConfigManager has cached under a name derived from their address.
 * Otherwise it loads them over the network and caches them when they arrive.
 */
#include "sdk/Views/social/DW_RSSTableHeaderView.h"

#include "fnd/Crypto.h"
#include "fnd/Device.h"
#include "net/ImageLoading.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWConfigManager.h"
#include "ui/Font.h"

namespace {

constexpr const char* kDefaultIconName = "DWRSSFeedIcon";

bool padIdiom() { return fnd::Device::isPad(); }

// Every icon, whether from the bundle, the cache or the network, is scaled and cropped to the
// iconSize square (140 or 70).
std::shared_ptr<gfx::Image> scaledIcon(const std::shared_ptr<gfx::Image>& image) {
  const double s = DW_RSSTableHeaderView::iconSize();
  return DWImageByScalingAndCroppingForSize(image, gfx::Size(s, s));
}

std::shared_ptr<gfx::Image> defaultIcon() { return scaledIcon(DWGetImageFromBundle(kDefaultIconName)); }

}  // namespace

double DW_RSSTableHeaderView::headerHeight() { return padIdiom() ? 220 : 110; }
double DW_RSSTableHeaderView::iconSize() { return padIdiom() ? 140 : 70; }

std::shared_ptr<DW_RSSTableHeaderView> DW_RSSTableHeaderView::initWithFrame(const gfx::Rect& frame) {
  return ui::make<DW_RSSTableHeaderView>(frame);
}

DW_RSSTableHeaderView::DW_RSSTableHeaderView(const gfx::Rect& frame) { setFrame(frame); }

std::string DW_RSSTableHeaderView::imageNameFromPath(const std::string& path) {
  // The same address always yields the same cache name, which is how a later configure finds an
  // image that a load saved.
  return "rss_" + fnd::sha256Hex(path) + ".png";
}

void DW_RSSTableHeaderView::addIfLoose(const std::shared_ptr<ui::View>& view) {
  if (!view->superview()) addSubview(view);
}

const std::shared_ptr<ui::ImageView>& DW_RSSTableHeaderView::coverImage() {
  if (!coverImage_) {
    coverImage_ = ui::make<ui::ImageView>();
    // A provisional colour; configureViewWithData overwrites it with the feed's background colour
    // or with this same default.
    coverImage_->setBackgroundColor(DWConfigManager::sharedManager()->videoColorForSpecifier("background"));
  }
  addIfLoose(coverImage_);
  return coverImage_;
}

const std::shared_ptr<ui::View>& DW_RSSTableHeaderView::infoBackground() {
  if (!infoBackground_) {
    infoBackground_ = ui::make<ui::View>();
    infoBackground_->setBackgroundColor(DWConfigManager::sharedManager()->headerColorForSpecifier("background"));
    infoBackground_->setAlpha(1);
  }
  addIfLoose(infoBackground_);
  return infoBackground_;
}

const std::shared_ptr<ui::ImageView>& DW_RSSTableHeaderView::thumbnail() {
  if (!thumbnail_) {
    thumbnail_ = ui::make<ui::ImageView>();
    thumbnail_->setContentMode(ui::ContentMode::ScaleAspectFit);
    thumbnail_->setBackgroundColor(gfx::Color::clearColor());
  }
  addIfLoose(thumbnail_);
  return thumbnail_;
}

const std::shared_ptr<ui::Label>& DW_RSSTableHeaderView::nameLabel() {
  if (!nameLabel_) {
    nameLabel_ = ui::make<ui::Label>();
    nameLabel_->setFont(ui::Font::boldSystemFontOfSize(padIdiom() ? 30 : 14));
    nameLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    nameLabel_->setNumberOfLines(0);
    nameLabel_->setText("");
    nameLabel_->setBackgroundColor(gfx::Color::clearColor());
    // The title's colour is derived from the header background colour, read once when the label is
    // made.
    nameLabel_->setTextColor(
        DWTextColorFromBackgroundColor(DWConfigManager::sharedManager()->headerColorForSpecifier("background")));
  }
  addIfLoose(nameLabel_);
  return nameLabel_;
}

void DW_RSSTableHeaderView::setup() {
  // The views are added in this order on first use, so the info band, added last, lies above the
  // label and icon; layoutSubviews therefore brings those two to the front.
  nameLabel();
  thumbnail();
  coverImage();
  infoBackground();
}

void DW_RSSTableHeaderView::setThumbnailImage(const std::shared_ptr<gfx::Image>& image) {
  thumbnail()->setImage(image);
}

void DW_RSSTableHeaderView::configureViewWithData(const DW_RSSFeedSettings& data) {
  setup();
  nameLabel_->setText(data.title());
  // The size from sizeToFit lasts only until the next layoutSubviews, which sets the label's frame
  // outright.
  nameLabel_->sizeToFit();

  // An absent icon uses the bundled default and carries on; a cached icon is shown scaled; any
  // other address is loaded.
  const std::string icon = data.icon().value_or("");
  if (!data.icon()) {
    setThumbnailImage(defaultIcon());
  } else if (icon.empty()) {
    // An empty icon address leaves the cover as it was.
    setThumbnailImage(defaultIcon());
    // Returning here skips the background colour as well as the cover.
    return;
  } else if (auto cached = DWConfigManager::sharedManager()->getImageByName(imageNameFromPath(icon))) {
    setThumbnailImage(scaledIcon(cached));
  } else {
    loadIcon(icon);
  }

  const std::string cover = data.backgroundImage().value_or("");
  // A cover is used only for the "image" background type, and a cached cover is shown unscaled,
  // unlike the icon.
  if (!cover.empty() && data.backgroundType() == "image") {
    if (auto cached = DWConfigManager::sharedManager()->getImageByName(imageNameFromPath(cover)))
      coverImage_->setImage(cached);
    else
      loadCover(cover);
  }

  const std::string colour = data.backgroundColor().value_or("");
  auto config = DWConfigManager::sharedManager();
  // The feed's colour passes through correctedHexColorForColor before conversion; an empty colour
  // falls back to the configured default.
  coverImage_->setBackgroundColor(colour.empty() ? config->videoColorForSpecifier("background")
                                                 : colorWithHexString(config->correctedHexColorForColor(colour)));
}

void DW_RSSTableHeaderView::loadIcon(const std::string& address) {
  // Weak, so a header dropped before the reply is neither kept alive nor updated; thumbnail_
  // already exists because configureViewWithData calls setup first.
  std::weak_ptr<DW_RSSTableHeaderView> weak = std::static_pointer_cast<DW_RSSTableHeaderView>(shared_from_this());
  const std::string name = imageNameFromPath(address);
  net::setImageWithURLRequest(
      thumbnail_, net::imageRequestWithURL(address), nullptr,
      [weak, name](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&,
                   std::shared_ptr<gfx::Image> image) {
        auto self = weak.lock();
        if (!self) return;
        // A success without an image shows the default icon and saves nothing. A real image is
        // saved already scaled, and the cache path later scales it again to the same square.
        auto scaled = image ? scaledIcon(image) : defaultIcon();
        self->setThumbnailImage(scaled);
        if (image) DWConfigManager::sharedManager()->saveImage(scaled, name);
      },
      [weak](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&, const fnd::Error&) {
        // A failed load shows the default icon.
        if (auto self = weak.lock()) self->setThumbnailImage(defaultIcon());
      });
}

void DW_RSSTableHeaderView::loadCover(const std::string& address) {
  std::weak_ptr<DW_RSSTableHeaderView> weak = std::static_pointer_cast<DW_RSSTableHeaderView>(shared_from_this());
  const std::string name = imageNameFromPath(address);
  net::setImageWithURLRequest(
      coverImage_, net::imageRequestWithURL(address), nullptr,
      [weak, name](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&,
                   std::shared_ptr<gfx::Image> image) {
        auto self = weak.lock();
        // With no failure handler passed, a failed load leaves the cover's previous image, or its
        // background colour, showing.
        if (!self || !image) return;
        self->coverImage_->setImage(image);
        DWConfigManager::sharedManager()->saveImage(image, name);
      },
      nullptr);
}

void DW_RSSTableHeaderView::layoutSubviews() {
  View::layoutSubviews();
  // setup runs here too, so layout works even if configureViewWithData never ran.
  setup();
  const double p = padIdiom() ? 10 : 5;
  const double s = iconSize();
  const double w = bounds().width();
  const double h = bounds().height();
  coverImage_->setFrame({0, 0, w, padIdiom() ? 100.0 : 50.0});
  const gfx::Rect cover = coverImage_->frame();
  // The band stops 2p above the bottom. On a phone header of 320 by 110, the cover spans 0–50, the
  // band 50–100, and the icon sits at (20, 40) as a 70-point square, overlapping the cover and
  // reaching below the band.
  infoBackground_->setFrame({0, cover.maxY(), w, h - cover.height() - 2 * p});
  const gfx::Rect info = infoBackground_->frame();
  thumbnail_->setFrame({4 * p, info.midY() - s / 2, s, s});
  const gfx::Rect icon = thumbnail_->frame();
  const double labelHeight = icon.height() / 3;
  // The label is a third of the icon's height, centred on the band, with p on each side. In the
  // phone example it sits at x 95, about 23 tall and 220 wide.
  nameLabel_->setFrame({icon.maxX() + p, info.midY() - labelHeight / 2, w - (icon.maxX() + 2 * p), labelHeight});
  bringSubviewToFront(thumbnail_);
  bringSubviewToFront(nameLabel_);
}
