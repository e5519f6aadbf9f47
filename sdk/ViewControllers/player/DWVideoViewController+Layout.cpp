// The player screen's layout: the video band in its four cases (portrait,
// portrait full screen, a pad held sideways, landscape full screen), the
// information area under it, rotations, and the forced turn of a screen
// opened on a phone held sideways.
#include <algorithm>
#include <numbers>

#include "fnd/Device.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace {

using dw::config;
using dw::post;
ui::InterfaceOrientation statusBar() { return ui::Application::shared()->statusBarOrientation(); }
// Returns true only for the raw values 3 and 4. It is checked against lastOrientation_, which
// positionVideoInfo stores as the long form of the status-bar orientation.
bool isLandscapeValue(long orientation) { return orientation == 3 || orientation == 4; }

}  // namespace

// ===== Orientations ===============================================================================

// While a forced turn is pending the interface stays upright (the view is
// turned by its own transform); otherwise portrait and both landscapes.
unsigned DWVideoViewController::supportedInterfaceOrientations() {
  // needToForceRotate_ is cleared only by the portrait case of
  // layoutForDeviceOrientationOnAppearance and by orientationChanged. After that the mask widens
  // to every orientation except upside down.
  if (needToForceRotate_) return ui::InterfaceOrientationMask::Portrait;
  return ui::InterfaceOrientationMask::AllButUpsideDown;
}

// ===== Layout passes ==============================================================================

void DWVideoViewController::viewDidLayoutSubviews() {
  DWViewController::viewDidLayoutSubviews();
  // willRotateToInterfaceOrientation sets this flag and calls setNeedsLayout. Ordinary layout
  // passes return here, so only a pass that follows a rotation runs the full layout.
  if (!needToLayoutEverything_) return;
  // The flag is cleared before layoutEverything runs. Any layout pass caused by the frames set
  // inside it then finds the flag false and does not lay everything out a second time.
  needToLayoutEverything_ = false;
  layoutEverything();
}

// The ratio is the movie player's natural width over its height, but only after the session has
// reported a start and both sides are positive. Otherwise it is kDefaultAspectRatio, which also
// avoids dividing by zero. For example, 1280x720 gives about 1.78, so a 320-wide band is 180 tall.
double DWVideoViewController::aspectRatio() {
  if (session_.startReported() && player_) {
    const auto size = player_->naturalSize();
    if (size.width > 0 && size.height > 0) return size.width / size.height;
  }
  return kDefaultAspectRatio;
}

// In portrait, only the full-screen flag matters. In landscape, PadLandscape is chosen only for a
// pad that is not full screen, so a phone held sideways always gets LandscapeFullscreen. For
// example, a pad in a landscape orientation with fullscreen false gives PadLandscape.
DWVideoViewController::BandLayout DWVideoViewController::bandLayoutFor(bool pad, ui::InterfaceOrientation orientation,
                                                                       bool fullscreen) {
  if (!ui::isLandscape(orientation)) return fullscreen ? BandLayout::PortraitFullscreen : BandLayout::Portrait;
  return pad && !fullscreen ? BandLayout::PadLandscape : BandLayout::LandscapeFullscreen;
}

void DWVideoViewController::resignActiveInput() {
  // activeInput_ may be null. The keyboard is dismissed only when the field actually holds it.
  if (activeInput_ && activeInput_->isFirstResponder()) activeInput_->resignFirstResponder();
}

void DWVideoViewController::coverTabBarInFullScreen(BandLayout band) {
  auto container = DWRootContentContainer();
  auto nav = navigationController();
  // The tab-bar cover is changed only when this screen's navigation controller is the root
  // container's current content. Any other arrangement is left as it is.
  if (!container || !nav || container->contentController() != nav) return;
  // The content covers the tab bar for the two full-screen bands and uncovers it for the portrait
  // and pad-inset bands.
  container->letContentCoverTabBar(band == BandLayout::PortraitFullscreen || band == BandLayout::LandscapeFullscreen);
}

void DWVideoViewController::layoutEverything() {
  // Nothing is laid out until the view exists. Rotation and preroll code may call this before
  // that.
  if (!isViewLoaded()) return;
  auto v = view();
  auto playerView = activePlayerView();
  auto backing = blackBackingForPlayer();
  // The band follows the status-bar orientation and isIPadFullscreen_, not the device orientation.
  // This matters while a forced turn keeps the status bar set by hand.
  const BandLayout band = bandLayoutFor(DWIsPad(), statusBar(), isIPadFullscreen_);
  // The screen takes its size for the layout first.
  coverTabBarInFullScreen(band);
  const gfx::Rect bounds = v->bounds();
  const double W = bounds.width();
  const double r = aspectRatio();
  const bool banners = config()->areBannerAdsEnabled();
  switch (band) {
    case BandLayout::Portrait: {
      // On a phone with system version 8 or later, while a platform pre-roll controller exists,
      // the band is 20 points taller. For example, W=320 and r=16/9 give a height of 180, or 200
      // during that pre-roll.
      const double e = !DWIsPad() && fnd::Device::systemVersionNumber() >= 8.0 && iAdPrerollController_ ? 20 : 0;
      // The band starts below backgroundHeight_, and its height follows the width divided by the
      // ratio.
      playerView->setFrame(gfx::Rect(0, backgroundHeight_, W, W / r + e));
      // The black backing spans the whole view width at the band's height, so any space beside the
      // video stays black.
      backing->setFrame(gfx::Rect(0, backgroundHeight_, v->frame().width(), playerView->frame().height()));
      setTopControlsVisible(true);
      v->sendSubviewToBack(backing);
      // While the session waits for a pre-roll, the menu stays disabled even in portrait, as
      // lockControls left it.
      if (!session_.isWaitingForPreroll()) post(kDWNotificationEnableMenu);
      if (banners) letAdBannerViewHide(false);
      break;
    }
    case BandLayout::PortraitFullscreen:
      // The full-screen band fills the bounds and runs kFullscreenOverhang further down, pushing
      // the information area below the visible screen.
      playerView->setFrame(gfx::Rect(bounds.minX(), bounds.minY(), W, bounds.height() + kFullscreenOverhang));
      backing->setFrame(playerView->frame());
      // In full screen, the top controls are shown here only when the play control is fully
      // opaque.
      if (controlPlay()->alpha() >= 1) setTopControlsVisible(true);
      // The keyboard is dismissed because the information area it was editing is now off the
      // screen.
      resignActiveInput();
      post(kDWNotificationDisableMenu);
      if (banners) letAdBannerViewHide(true);
      break;
    case BandLayout::PadLandscape: {
      // The inset band's width is the kPadInsetVideoWidth share of the view width, and its height
      // is that width over the ratio. The next line centres it horizontally and keeps its vertical
      // centre.
      const double w = kPadInsetVideoWidth * W;
      playerView->setFrame(gfx::Rect(0, backgroundHeight_, w, w / r));
      playerView->setCenter(gfx::Point(v->center().x, playerView->center().y));
      backing->setFrame(gfx::Rect(0, backgroundHeight_, v->frame().width(), playerView->frame().height()));
      v->sendSubviewToBack(backing);
      if (banners) letAdBannerViewHide(false);
      break;
    }
    case BandLayout::LandscapeFullscreen:
      playerView->setFrame(gfx::Rect(bounds.minX(), bounds.minY(), W, bounds.height() + kFullscreenOverhang));
      // Here the backing starts at the view's origin, not at backgroundHeight_, since the
      // full-screen band starts at the top of the bounds.
      backing->setFrame(gfx::Rect(0, 0, v->frame().width(), playerView->frame().height()));
      resignActiveInput();
      setTopControlsVisible(false);
      if (controlPlay()->alpha() >= 1) setTopControlsVisible(true);
      post(kDWNotificationDisableMenu);
      if (banners) letAdBannerViewHide(true);
      break;
  }
  // 1-3. What lies over the band takes its place.
  if (iAdPrerollController_) iAdPrerollController_->view()->setFrame(playerView->frame());
  if (thumb_) {
    thumb_->setFrame(playerView->frame());
    // The play button is centred on the thumbnail only when both views exist.
    if (videoPlayButton_) videoPlayButton_->setCenter(thumb_->center());
  }
  if (activityIndicatorView_) {
    // The spinner is sized to fit before it is centred, so it keeps its natural size in every
    // band.
    activityIndicatorView_->sizeToFit();
    activityIndicatorView_->setCenter(playerView->center());
  }
  // 4, 5.
  finishLayout();
  if (usesYouTubeBackEnd() && ytPlayer_)
    ytPlayer_->setPlayerSize(ytPlayer_->frame().width(), ytPlayer_->frame().height());
  // The backing is sent to the back again last, so it stays behind any view that finishLayout or
  // the overlays above added or raised.
  v->sendSubviewToBack(backing);
}

// Controls come first, then the information area, which reads the band's frame already set by
// layoutEverything. The search view is placed last, and only while its results show.
void DWVideoViewController::finishLayout() {
  positionControls();
  positionVideoInfo();
  if (usesYouTubeBackEnd() && ytPlayer_)
    ytPlayer_->setPlayerSize(ytPlayer_->frame().width(), ytPlayer_->frame().height());
  if (isSearchResultsShowing()) positionSearchView();
}

// The information area under the band (below the visible screen in the
// full-screen layouts). While a field has the keyboard the area keeps the
// place the keyboard gave it; only its contents are laid out.
void DWVideoViewController::positionVideoInfo() {
  auto v = view();
  auto container = infoContainerView();
  auto tabs = tabView();
  for (const auto& shown : std::vector<std::shared_ptr<ui::View>>{contentView(), tabs, titleLabel(), postedLabel(),
                                                                  viewsLabel(), likesLabel(), container})
    shown->setAlpha(1);
  const double top = activePlayerView()->frame().maxY();
  const gfx::Rect bounds = v->bounds();
  if (!(activeInput_ && activeInput_->isFirstResponder())) {
    // The area is as tall as the bounds on a pad in full screen, and otherwise takes what is left
    // below the band, never below 0. For example, bounds 568 high with a band ending at 244 leave
    // 324.
    const double height = DWIsPad() && isIPadFullscreen_ ? bounds.height() : bounds.height() - top;
    container->setFrame(gfx::Rect(0, top, bounds.width(), std::max(0.0, height)));
  }
  // The space between the title row and the next rows is 20 on a pad and 5 on a phone.
  const double gap = DWIsPad() ? 20 : 5;
  const double w = container->bounds().width();
  auto title = titleLabel();
  title->setFrame(gfx::Rect(5, 5, w - 10, 30));
  // Setting a frame and then calling sizeToFit keeps the left and top inset of 5 but gives the
  // title its text's height. The rows below are placed from the title's bottom edge.
  title->sizeToFit();
  auto posted = postedLabel();
  posted->setFrame(gfx::Rect(5, gap + title->frame().maxY(), (bounds.width() - 15) / 3, 25));
  posted->sizeToFit();
  auto likes = likesLabel();
  likes->setFrame(gfx::Rect(posted->frame().maxX() + 5, gap + title->frame().maxY(), posted->frame().maxX() + 10, 25));
  likes->sizeToFit();
  auto views = viewsLabel();
  // The views label is sized first so its width is known. It is then right-aligned 5 from the
  // edge; for example, width 320 and a label 60 wide give x=255.
  views->sizeToFit();
  views->setFrame(gfx::Rect(bounds.width() - 5 - views->frame().width(), gap + title->frame().maxY(),
                            views->frame().width(), 25));
  views->sizeToFit();
  const bool link = video_->isFromYoutubeLink();
  // For a video from a YouTube link, the tabs are hidden and get zero height, so the content view
  // starts right under the posted row.
  tabs->setHidden(link);
  tabs->setFrame(gfx::Rect(0, gap + posted->frame().maxY(), w, link ? 0 : (DWIsPad() ? 50 : 30)));
  auto content = contentView();
  if (fnd::Device::systemVersionNumber() >= 7) content->setTintColor(config()->videoColorForSpecifier("background"));
  // The content view fills the rest of the container below the tabs, clamped at 0 when the tabs
  // reach past the container's height.
  content->setFrame(gfx::Rect(0, tabs->frame().maxY(), w, std::max(0.0, container->bounds().height() - tabs->frame().maxY())));
  updateContentViewWithTabIndex(tabs->currentTabIndex());
  const auto orientation = statusBar();
  if (!ui::isLandscape(orientation)) {
    if (isSearchResultsShowing()) {
      v->bringSubviewToFront(searchFieldContainerView_);
      v->bringSubviewToFront(searchTableView_);
    }
    // A phone back from landscape shows the description again.
    if (isLandscapeValue(lastOrientation_) && !DWIsPad()) initializeTabView();
  } else if (!DWIsPad() && isSearchResultsShowing()) {
    hideSearchView();
  }
  // The orientation is stored only after the comparison above, so the next pass compares against
  // this one.
  lastOrientation_ = static_cast<long>(orientation);
  // The flag is cleared before pullBackCurtain, so the curtain is pulled back only on the first
  // layout pass.
  if (isFirstTimeInView_) {
    isFirstTimeInView_ = false;
    pullBackCurtain();
  }
}

// Alpha 0 goes to the same seven views that positionVideoInfo restores to 1, so they stay hidden
// from the start of a rotation until the next full layout.
void DWVideoViewController::hideStuff() {
  for (const auto& hidden : std::vector<std::shared_ptr<ui::View>>{contentView(), tabView(), titleLabel(), postedLabel(),
                                                                   viewsLabel(), likesLabel(), infoContainerView()})
    hidden->setAlpha(0);
  setControlsInvisible();
}

// ===== Rotation ===================================================================================

void DWVideoViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation to, double) {
  resignActiveInput();
  if (moreVideosViewController_) moreVideosViewController_->view()->setAlpha(0);
  // The flag set here is consumed by the viewDidLayoutSubviews pass that setNeedsLayout schedules
  // below.
  needToLayoutEverything_ = true;
  hideStuff();
  // A phone turning sideways hides the banner and the full-screen button and disables the menu. A
  // pad, or a turn to portrait, shows the button and enables the menu, and shows the banner unless
  // the pad is in full screen.
  if (ui::isLandscape(to) && !DWIsPad()) {
    letAdBannerViewHide(true);
    controlFullscreen()->setHidden(true);
    post(kDWNotificationDisableMenu);
  } else {
    controlFullscreen()->setHidden(false);
    post(kDWNotificationEnableMenu);
    if (!isIPadFullscreen_) letAdBannerViewHide(false);
  }
  view()->setNeedsLayout();
}

// A phone held sideways when the screen appears: the full-screen layout,
// turned by the view's own transform while the interface stays upright.
void DWVideoViewController::layoutForDeviceOrientationOnAppearance() {
  // Only phones get the forced turn; a pad keeps its normal rotation.
  if (DWIsPad()) return;
  auto app = ui::Application::shared();
  switch (fnd::Device::current().orientation) {
    case fnd::DeviceOrientation::LandscapeLeft:
      // The status bar is set to the opposite landscape name from the device orientation, and the
      // view is turned by a quarter turn. The other landscape case mirrors both.
      app->setStatusBarOrientation(ui::InterfaceOrientation::LandscapeRight, false);
      enterFullscreenIPad();
      view()->setTransform(gfx::AffineTransform::rotation(std::numbers::pi / 2));
      break;
    case fnd::DeviceOrientation::LandscapeRight:
      app->setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft, false);
      enterFullscreenIPad();
      view()->setTransform(gfx::AffineTransform::rotation(-std::numbers::pi / 2));
      break;
    // A phone held upright undoes any earlier forced turn: it leaves full screen, resets the
    // transform and status bar, and clears needToForceRotate_.
    case fnd::DeviceOrientation::Portrait:
      exitFullscreenIPad();
      view()->setTransform(gfx::AffineTransform::identity());
      app->setStatusBarOrientation(ui::InterfaceOrientation::Portrait, false);
      needToForceRotate_ = false;
      break;
    // Face-up, face-down and unknown orientations change nothing.
    default:
      break;
  }
  // The observer is removed before it is added, so repeated appearances leave one registration
  // that reacts to the next device turn.
  fnd::NotificationCenter::defaultCenter().removeObserver(this, fnd::kDeviceOrientationDidChangeNotification);
  observe(fnd::kDeviceOrientationDidChangeNotification, &DWVideoViewController::orientationChanged);
}

// The first turn of the device after an appearance ends the forced turn:
// the interface is upright again and rotates normally from then on.
void DWVideoViewController::orientationChanged(const fnd::Notification&) {
  // The observer is removed first, so only the first turn after an appearance reaches this method.
  fnd::NotificationCenter::defaultCenter().removeObserver(this, fnd::kDeviceOrientationDidChangeNotification);
  auto app = ui::Application::shared();
  app->setStatusBarOrientation(ui::InterfaceOrientation::Portrait, false);
  auto v = view();
  v->setTransform(gfx::AffineTransform::identity());
  const auto screen = fnd::Device::current().screenBounds;
  // Once the transform is identity, the frame can be set straight to the screen size.
  v->setFrame(gfx::Rect(0, 0, screen.width, screen.height));
  exitFullscreenIPad();
  needToForceRotate_ = false;
  layoutEverything();
  // The banner is hidden only when the status bar still reports a landscape orientation.
  letAdBannerViewHide(ui::isLandscape(statusBar()));
}
