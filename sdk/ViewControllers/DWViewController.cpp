/*
 * Holds the behaviour shared by content screens: header colours and a styled back button, portrait
 * forcing, the cast button with its action sheet, banner placement and loading overlays.
 * viewWillAppear applies the colours, clears the content bar's background image, forces portrait
 * and syncs the cast button, as resetsContentHeaderBackground and shouldRotateToPortrait allow.
 * Loading views go into an overlay made beside the screen's view, which is dropped once it is
 * empty. Cast state is the process-wide cast::CastState, which several methods here read and
 * change.
 */
#include "sdk/ViewControllers/DWViewController.h"

#include <algorithm>

#include "ads/BannerView.h"
#include "cast/CastState.h"
#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/RunLoop.h"
#include "net/ImageLoading.h"
#include "net/URLCache.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWCastFunctions.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/Views/catalogue/DWActivityLabel.h"
#include "sdk/Views/catalogue/DWLoadingActivityLabel.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Window.h"

namespace {

// Lets the banner's ad unit id be read whether the config returns a string or an optional one; an
// absent value becomes empty.
[[maybe_unused]] std::string text(const std::string& s) { return s; }
[[maybe_unused]] std::string text(const std::optional<std::string>& s) { return s.value_or(""); }

// Connected only when a device manager exists and reports the connected state.
bool isCastDeviceConnected() {
  auto manager = cast::CastState::current().deviceManager;
  return manager && manager->connectionState() == cast::ConnectionState::Connected;
}

}  // namespace

DWViewController::DWViewController() = default;

void DWViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // The back item set here is what a screen pushed above this one shows for returning to it.
  auto back = std::make_shared<ui::BarButtonItem>("Back", ui::BarButtonItemStyle::Bordered);
  const gfx::Color text = DWConfigManager::sharedManager()->headerColorForSpecifier("text");
  ui::TextAttributes normal;
  normal.foregroundColor = text;
  back->setTitleTextAttributes(normal, ui::ControlState::Normal);
  ui::TextAttributes selected;
  // The selected title is the text colour darkened by 0.6.
  selected.foregroundColor = DWDarkerColorFromColor(text, 0.6f);
  back->setTitleTextAttributes(selected, ui::ControlState::Selected);
  navigationItem()->setBackBarButtonItem(back);
}

void DWViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // 1. Header colours, unless the bar has them already.
  auto nav = navigationController();
  const gfx::Color background = DWConfigManager::sharedManager()->headerColorForSpecifier("background");
  if (fnd::Device::systemVersionNumber() >= 7.0) {
    // From version 7, the bar is recoloured only when its bar tint differs from the configured
    // background. Earlier versions always recolour.
    if (!(nav && nav->navigationBar()->barTintColor() == background)) setNavigationBarColor();
  } else {
    setNavigationBarColor();
  }
  // 2. The content bar's background image goes (the home page keeps its own).
  if (resetsContentHeaderBackground()) {
    if (auto container = DWRootContentContainer())
      if (auto content = container->contentController())
        content->navigationBar()->setBackgroundImage(nullptr, ui::BarMetrics::Default);
  }
  // 3. Portrait.
  if (shouldRotateToPortrait()) rotateToPortrait();
  // 4. The cast button follows the connection.
  updateChromecastButton();
}

void DWViewController::updateChromecastButton() {
  auto manager = cast::CastState::current().deviceManager;
  // Without a connection the button is removed, so it disappears once the device drops.
  if (!isCastDeviceConnected()) {
    removeChromecastButton();
    return;
  }
  // Each update while connected sets this screen as the manager's delegate.
  manager->setDelegate(std::dynamic_pointer_cast<cast::DeviceManagerDelegate>(shared_from_this()));
  auto item = navigationItem();
  const auto& right = item->rightBarButtonItems();
  // The tag keeps the button from being added twice when the screen appears again.
  if (std::any_of(right.begin(), right.end(), [](const auto& b) { return b && b->tag() == kChromecastButtonTag; }))
    return;
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame(gfx::Rect(0, 0, 26, 19));
  button->setBackgroundImage(DWGetImageFromBundle("casting-icon.png"), ui::ControlState::Normal);
  // The tap handler holds the screen weakly and does nothing once it is gone.
  std::weak_ptr<DWViewController> weak = std::static_pointer_cast<DWViewController>(shared_from_this());
  button->addTarget(this, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->chromecastBtnAction();
  }, ui::ControlEvents::TouchUpInside);
  auto barItem = std::make_shared<ui::BarButtonItem>(button);
  barItem->setTag(kChromecastButtonTag);
  chromecastBtn_ = barItem;
  // Appended after the existing right items, in a copy that is then set back as the whole list.
  auto items = right;
  items.push_back(barItem);
  item->setRightBarButtonItems(items);
}

void DWViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  // Nothing is placed when banner ads are off or the screen opts out through
  // placesBannerOnAppearing.
  if (!DWConfigManager::sharedManager()->areBannerAdsEnabled() || !placesBannerOnAppearing()) return;
  // The placement does not refer to this screen: it may be gone by then.
  fnd::RunLoop::main().postAfter(kBannerPlacementDelay, [] { placeBannerOnTopContentScreen(); });
}

void DWViewController::placeBannerOnTopContentScreen() {
  auto root = DWRootViewController();
  // The root screen serves as the container here and, further down, as the banner's delegate.
  auto container = std::dynamic_pointer_cast<DWContentContainer>(root);
  if (!container) return;
  auto banner = container->adView();
  // The banner is made once and kept by the container. Later placements reuse it, load a new ad
  // and detach it from the previous top screen.
  if (!banner) {
    banner = ui::make<ads::BannerView>(text(DWConfigManager::sharedManager()->dwioAdUnitIdBanner()),
                                       gfx::Size(ads::BannerView::kWidth, ads::BannerView::kHeight));
    container->setAdView(banner);
    banner->lockOrientationToPortrait();
    banner->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin |
                                ui::Autoresizing::FlexibleTopMargin);
    banner->setDelegate(std::dynamic_pointer_cast<ads::BannerViewDelegate>(root));
  }
  banner->loadAd();
  if (banner->superview()) banner->removeFromSuperview();

  auto content = container->contentController();
  auto topController = content ? content->topViewController() : nullptr;
  if (!topController) return;
  auto top = topController->view();
  const double w = top->bounds().width();
  // The larger side is used as the height, so the bottom stays at the long edge: bounds of 320 ×
  // 568 give w 320 and h 568.
  const double h = std::max(top->bounds().height(), top->bounds().width());

  auto back = container->backAdView();
  // The backing view is also made once. Its bottom-left anchor goes 160 left of centre, at the
  // bottom.
  if (!back) {
    back = ui::make<ui::View>();
    container->setBackAdView(back);
    back->layer().setAnchorPoint(gfx::Point(0, 1));
    back->layer().setPosition(gfx::Point(w / 2 - 160, h));
    back->setBackgroundColor(gfx::Color::blackColor());
    back->setAlpha(0.5);
    back->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin);
  }
  // Hidden at every placement.
  back->setHidden(true);
  if (back->superview()) back->removeFromSuperview();

  // The back view is added first, so the banner lies above it.
  top->addSubview(back);
  top->addSubview(banner);
  // Centred, its bottom edge on the screen's: the content ends on the top
  // edge of the menu's tab bar, so the banner sits right above the bar.
  banner->layer().setAnchorPoint(gfx::Point(0, 1));
  // Anchor (0, 1) puts the layer's bottom-left corner at the position. With w 375 and a 320-wide
  // banner that corner is at x 27.5, y h.
  banner->layer().setPosition(gfx::Point(w / 2 - banner->bounds().width() / 2, h));
  top->bringSubviewToFront(banner);
}

void DWViewController::didReceiveMemoryWarning() {
  // The URL and image caches are emptied before the base class handles the warning.
  net::URLCache::shared()->removeAllCachedResponses();
  net::ImageCache::shared()->removeAllImages();
  ui::ViewController::didReceiveMemoryWarning();
}

void DWViewController::rotateToPortrait() {
  auto device = fnd::Device::current();
  device.orientation = fnd::DeviceOrientation::Portrait;
  fnd::Device::setCurrent(device);
  ui::Application::shared()->setStatusBarOrientation(ui::InterfaceOrientation::Portrait, false);
}

void DWViewController::setNavigationBarColor() {
  auto config = DWConfigManager::sharedManager();
  const gfx::Color background = config->headerColorForSpecifier("background");
  const gfx::Color text = config->headerColorForSpecifier("text");
  auto nav = navigationController();
  // Without a navigation controller nothing is coloured.
  if (!nav) return;
  auto bar = nav->navigationBar();
  ui::TextAttributes attributes;
  attributes.foregroundColor = text;
  // From version 7 the bar tint carries the background and the tint carries the text colour.
  // Earlier versions put the background into the tint.
  if (fnd::Device::systemVersionNumber() >= 7.0) {
    bar->setBarTintColor(background);
    bar->setTintColor(text);
  } else {
    bar->setTintColor(background);
  }
  bar->setTitleTextAttributes(attributes);
}

// --- loading overlays ---

void DWViewController::showLoading(bool show) {
  if (show) {
    // A full-size, dimmed activity label; setLoadingView replaces any overlay already shown.
    auto label = DWActivityLabel::initWithText("");
    label->setBackgroundColor(gfx::Color::blackColor());
    label->setAlpha(0.7);
    setLoadingView(label);
  } else {
    // The animation stops before the label is detached.
    if (auto label = std::dynamic_pointer_cast<DWActivityLabel>(loadingView_)) label->setIsAnimating(false);
    setLoadingView(nullptr);
  }
}

void DWViewController::showLoadingMore(bool show) {
  if (show) {
    // Repeat calls while the strip is up are ignored. The flag is set before setLoadingView
    // because addToOverlayView sizes the view from it.
    if (showingMore_) return;
    showingMore_ = true;
    auto strip = DWLoadingActivityLabel::initWithText(titleForLoading());
    strip->setBackgroundColor(gfx::Color::white(0.5, 0.5));
    setLoadingView(strip);
  } else {
    if (auto label = std::dynamic_pointer_cast<DWActivityLabel>(loadingView_)) label->setIsAnimating(false);
    setLoadingView(nullptr);
    // Cleared after removal; only the showing path needs the flag during setLoadingView.
    showingMore_ = false;
  }
}

void DWViewController::setLoadingView(std::shared_ptr<ui::View> view) {
  // Setting the same view again does nothing, so it is not removed and added anew.
  if (view == loadingView_) return;
  if (loadingView_) loadingView_->removeFromSuperview();
  loadingView_ = std::move(view);
  if (loadingView_) addToOverlayView(loadingView_);
  else resetOverlayView();
}

void DWViewController::addToOverlayView(const std::shared_ptr<ui::View>& view) {
  auto screenView = this->view();
  // The overlay is made lazily at the screen view's frame. It goes into the screen view's
  // superview only when that superview exists and already lists the screen view.
  if (!tableOverlayView_) {
    tableOverlayView_ = ui::make<ui::View>(screenView->frame());
    tableOverlayView_->setAutoresizesSubviews(true);
    tableOverlayView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    if (auto parent = screenView->superview()) {
      const auto& siblings = parent->subviews();
      if (std::find(siblings.begin(), siblings.end(), screenView) != siblings.end())
        parent->addSubview(tableOverlayView_);
    }
  }
  const gfx::Rect b = tableOverlayView_->bounds();
  // The loading-more strip sits along the overlay's bottom edge, kLoadingMoreStripHeight tall;
  // other loading views fill the overlay.
  if (showingMore_)
    view->setFrame(gfx::Rect(0, b.height() - kLoadingMoreStripHeight, b.width(), kLoadingMoreStripHeight));
  else
    view->setFrame(b);
  view->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  tableOverlayView_->addSubview(view);
}

void DWViewController::resetOverlayView() {
  // The overlay is dropped only when it is empty, so any other view still in it keeps it.
  if (tableOverlayView_ && tableOverlayView_->subviews().empty()) {
    tableOverlayView_->removeFromSuperview();
    tableOverlayView_.reset();
  }
}

void DWViewController::showError(const fnd::Error&) {}

std::shared_ptr<ui::RefreshControl> DWViewController::refreshControl() {
  // Made on first read, with a white title and white tint.
  if (!refreshControl_) {
    refreshControl_ = ui::make<ui::RefreshControl>();
    ui::TextAttributes white;
    white.foregroundColor = gfx::Color::whiteColor();
    refreshControl_->setAttributedTitle(ui::AttributedString("Pull to Refresh", white));
    refreshControl_->setTintColor(gfx::Color::whiteColor());
  }
  return refreshControl_;
}

// --- cast ---

void DWViewController::removeChromecastButton() {
  auto item = navigationItem();
  auto items = item->rightBarButtonItems();
  // Only the first tagged item is removed, and the list is set back even when nothing matched.
  auto it = std::find_if(items.begin(), items.end(),
                         [](const auto& b) { return b && b->tag() == kChromecastButtonTag; });
  if (it != items.end()) items.erase(it);
  item->setRightBarButtonItems(items);
}

void DWViewController::updateStatsFromDevice() {
  auto& state = cast::CastState::current();
  // Media information is refreshed only with a control channel and a connected device; otherwise
  // the earlier value stays.
  if (!state.mediaControlChannel || !isCastDeviceConnected()) return;
  const auto& status = state.mediaControlChannel->mediaStatus();
  // A missing status clears the media information.
  state.mediaInformation = status ? status->mediaInformation : std::nullopt;
}

std::string DWViewController::castingTitleForDevice(const cast::Device& device) {
  std::string title = fnd::Bundle::main()->localizedString("Casting to %@", "Localizable");
  // Only the first "%@" is replaced with the device's friendly name; a string without one is used
  // unchanged.
  if (auto at = title.find("%@"); at != std::string::npos) title.replace(at, 2, device.friendlyName);
  return title;
}

void DWViewController::chromecastBtnAction() {
  // Without a selected device the button has nothing to act on, so it is removed.
  auto device = cast::CastState::current().selectedDevice;
  if (!device) {
    removeChromecastButton();
    return;
  }
  updateStatsFromDevice();
  auto sheet = std::make_shared<ui::ActionSheet>();
  sheet->setTitle(castingTitleForDevice(*device));
  sheet->setDelegate(std::dynamic_pointer_cast<ui::ActionSheetDelegate>(shared_from_this()));
  sheet->addButtonWithTitle(device->friendlyName);
  sheet->addButtonWithTitle("Disconnect");
  sheet->addButtonWithTitle("Cancel");
  // Buttons are 0 for the device name, 1 for Disconnect and 2 for Cancel, the order
  // actionSheetClickedButtonAtIndex relies on.
  sheet->setDestructiveButtonIndex(1);
  sheet->setCancelButtonIndex(2);
  sheet->showInView(view());
}

void DWViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, long buttonIndex) {
  auto& state = cast::CastState::current();
  // With no selected device, the sheet's indexes are read as positions in the scanner's device
  // list. An index outside that list does nothing.
  if (!state.selectedDevice) {
    // A list of receivers: pick one and connect.
    const auto& devices = state.deviceScanner ? state.deviceScanner->devices()
                                              : std::vector<std::shared_ptr<cast::Device>>{};
    if (buttonIndex >= 0 && static_cast<std::size_t>(buttonIndex) < devices.size()) {
      state.selectedDevice = devices[static_cast<std::size_t>(buttonIndex)];
      DWConnectToSelectedCastDevice(std::dynamic_pointer_cast<cast::DeviceManagerDelegate>(shared_from_this()));
    }
    return;
  }
  // Only Disconnect acts; the device name and Cancel just close the sheet.
  if (buttonIndex == 1) {
    if (state.deviceManager) {
      state.deviceManager->leaveApplication();
      // The receiver application is left before the connection is closed.
      state.deviceManager->disconnect();
    }
    removeChromecastButton();
  }
}

void DWViewController::deviceManagerDidDisconnectFromApplicationWithError(cast::DeviceManager& manager,
                                                                         const fnd::Error&) {
  // The app is stopped and the connection closed. The shared selection and control channel are
  // cleared, so the device is gone for every screen.
  manager.stopApplication();
  manager.disconnect();
  auto& state = cast::CastState::current();
  state.selectedDevice.reset();
  state.mediaControlChannel.reset();
  removeChromecastButton();
}
