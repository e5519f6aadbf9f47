// The home page's header: an image in the navigation bar or a title text in
// place of the plain title "Home", chosen by the home reply. The image is
// fetched off the main loop; the bar takes it when it arrives, unless the
// page has left the screen or asked for another header since.
#include <cmath>

#include "fnd/Device.h"
#include "fnd/Json.h"
#include "net/ImageLoading.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWImageFunctions.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "ui/Application.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {

// Chooses and shows the home page's header from the home reply. It shows the plain title when no
// header type is given, loads an image into the content navigation bar, or sets a text label as
// the title view. Each image request takes a ticket from headerRequest_, and a loaded image is
// applied only while that ticket is still current. A newer request or removeImageFromNavigationBar
// therefore makes older loads drop their result.
constexpr double kHeaderImageHeight = 44;
// Side of the clear image put in the bar, in points; at scale 2 it is 72 pixels.
constexpr int kBlankBarImageSide = 36;

gfx::Color headerBackground() { return DWConfigManager::sharedManager()->headerColorForSpecifier("background"); }

// The bar of the menu's content screens (the page's own while it is not in
// the menu).
std::shared_ptr<ui::NavigationBar> contentBar(ui::ViewController& page) {
  // The root container's content bar is preferred whenever one exists.
  if (auto container = DWRootContentContainer())
    if (auto nav = container->contentController()) return nav->navigationBar();
  auto nav = page.navigationController();
  return nav ? nav->navigationBar() : nullptr;
}

void applyCorrectedStatusBarStyle() {
  const int style = DWStatusBarStyleForHeaderColor(DWConfigManager::sharedManager()->headerColorForSpecifier("background"));
  // Style 0 for the header colour gives the default bar style; any other value gives light
  // content.
  ui::Application::shared()->setStatusBarStyle(style == 0 ? ui::StatusBarStyle::Default
                                                          : ui::StatusBarStyle::LightContent);
}

}  // namespace

std::string DWHomeViewController::headerImageKey() {
  const auto device = fnd::Device::current();
  // Pads pick by scale: 2.0 gives 1536x88 and any other scale 768x44; every other device asks for
  // 640x88.
  if (device.idiom == fnd::DeviceIdiom::Pad) return device.scale == 2.0 ? "1536x88" : "768x44";
  return "640x88";
}

void DWHomeViewController::setHeaderWithContent(const DWHomePage& reply) {
  const auto& type = reply.headerType;
  // A missing or empty type leaves the plain title.
  if (!type || type->empty()) {
    setTitle("Home");
    return;
  }
  const auto& images = reply.headerImage;
  // Only the first image header is taken: once headerLogoUrl_ holds an address, later image
  // replies fall through to the text branch.
  if (*type == "image" && !images.empty() && !headerLogoUrl_) {
    const auto found = images.find(headerImageKey());
    // A missing key or an empty address still reaches setHeaderViewWithImage, as an empty string
    // that clears the bar image.
    const auto address = found == images.end() ? std::nullopt : found->second;
    if (address && !address->empty()) headerLogoUrl_ = address;
    setHeaderViewWithImage(address.value_or(""));
    return;
  }
  const auto& text = reply.headerText;
  // A missing or empty text changes nothing.
  if (text && !text->empty()) {
    headerTitle_ = text;
    setHeaderViewWithTitle(*text);
  }
}

void DWHomeViewController::setHeaderViewWithImage(const std::string& address) {
  // Taking the ticket first makes any load still in flight stale.
  const DWReplyGuard::Ticket request = headerRequest_.next();
  setTitle("");
  headerLogoLabel()->setText("");
  auto bar = contentBar(*this);
  if (bar) bar->setBackgroundColor(headerBackground());
  // Runs either at once for an empty address, or from the load callback after its weak and ticket
  // checks pass.
  auto apply = [this](const std::shared_ptr<gfx::Image>& image) {
    auto bar = contentBar(*this);
    if (!bar) return;
    if (!image) {
      removeImageFromNavigationBar();
    } else {
      bar->setBackgroundImage(imageForNavigationBar(image), ui::BarMetrics::Default);
    }
    applyCorrectedStatusBarStyle();
  };
  // With no address the bar image is removed at once and nothing is loaded.
  if (address.empty()) return apply(nullptr);
  std::weak_ptr<DWHomeViewController> weak = self();
  net::loadImageWithURLRequest(net::imageRequestWithURL(address),
                               [weak, request, apply](std::shared_ptr<gfx::Image> image, const std::optional<fnd::Error>&) {
                                 auto home = weak.lock();
                                 // A header asked for later, or the page gone from the screen, wins.
                                 if (!home || !home->headerRequest_.isCurrent(request)) return;
                                 apply(image);
                               });
}

void DWHomeViewController::setHeaderViewWithTitle(const std::string& title) {
  auto label = headerLogoLabel();
  label->setText(title);
  label->sizeToFit();
  navigationItem()->setTitleView(label);
}

std::shared_ptr<gfx::Image> DWHomeViewController::imageForNavigationBar(const std::shared_ptr<gfx::Image>& image) {
  // Scaled and cropped to the view's width and the 44-point bar height.
  auto scaled = DWImageByScalingAndCroppingForSize(image, {view()->bounds().width(), kHeaderImageHeight});
  // On system 7 and later the result is passed through DWImageWithColoredArea with the header
  // background colour.
  if (fnd::Device::systemVersionNumber() >= 7.0) return DWImageWithColoredArea(scaled, headerBackground());
  return scaled;
}

void DWHomeViewController::removeImageFromNavigationBar() {
  // A later header request must not bring an image back.
  headerRequest_.invalidate();
  auto bar = contentBar(*this);
  if (!bar) return;
  const double scale = fnd::Device::current().scale;
  // Rounded to whole pixels: scale 3 gives 108.
  const int side = static_cast<int>(std::lround(kBlankBarImageSide * scale));
  bar->setBackgroundImage(gfx::Image::make(side, side, gfx::Color::clearColor(), scale), ui::BarMetrics::Default);
  bar->setBackgroundColor(headerBackground());
}

std::shared_ptr<ui::Label> DWHomeViewController::headerLogoLabel() {
  if (!headerLogoLabel_) {
    headerLogoLabel_ = ui::make<ui::Label>(gfx::Rect{});
    headerLogoLabel_->setTextColor(DWConfigManager::sharedManager()->headerColorForSpecifier("text"));
    // Below system 7 the label also gets a clear background.
    if (fnd::Device::systemVersionNumber() < 7.0) headerLogoLabel_->setBackgroundColor(gfx::Color::clearColor());
  }
  return headerLogoLabel_;
}

std::shared_ptr<ui::ImageView> DWHomeViewController::headerLogoView() {
  if (!headerLogoView_) headerLogoView_ = ui::make<ui::ImageView>(gfx::Rect{});
  return headerLogoView_;
}
