// The menu container: rotation and orientation.
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"

#include "fnd/Device.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/QXSlideOut/DW_QXMenuScreens.h"
#include "sdk/QXSlideOut/DW_QXSlideOutGlobals.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "sdk/ViewControllers/catalogue/DWWatchLaterViewController.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace {

using dw::config;

}  // namespace

// Decides from the top screen of the content stack: a player is held to portrait while a login is
// about to be shown and otherwise answers for itself, and the watch-later or channel screen (as
// DW_QXIsExactly tests them) gets every orientation on a pad. Anything else, including an empty
// stack, is portrait either way up.
unsigned DW_QXSlideOutNavigationController::supportedInterfaceOrientations() {
  constexpr unsigned kPortraitBoth = ui::InterfaceOrientationMask::Portrait | ui::InterfaceOrientationMask::PortraitUpsideDown;
  auto top = contentController_ ? contentController_->topViewController() : nullptr;
  auto player = std::dynamic_pointer_cast<DWVideoViewController>(top);
  // aboutToShowLogin_ is set by presentWhileAboutToShowLogin and cleared kLoginFlagDelay after
  // that presentation completes, so a player under the login screen cannot turn during it.
  if (player && aboutToShowLogin_) return kPortraitBoth;
  if (player) return player->supportedInterfaceOrientations();
  const bool wide = DW_QXIsExactly<DWWatchLaterViewController>(top) || DW_QXIsExactly<DWChannelViewController>(top);
  // The banner is repositioned each time the orientations are asked for, so it follows the
  // rotation that the answer allows.
  if (DWIsPad() && wide && config()->areBannerAdsEnabled()) placeBannerForAnyOrientation();
  if (DWIsPad() && wide) return ui::InterfaceOrientationMask::All;
  return kPortraitBoth;
}

// Moves the root container's banner, not this controller's own. For example, with w = 768 and a
// 320-wide adView_, x = 384 - 160 = 224. The y is the height of the root's banner screen.
void DW_QXSlideOutNavigationController::placeBannerForAnyOrientation() {
  auto root = std::dynamic_pointer_cast<DW_QXSlideOutNavigationController>(windowRoot());
  // windowRoot falls back to this controller, so this only returns when the root container is some
  // other type.
  if (!root) return;
  auto rootTop = root->bannerTopScreen();
  auto top = bannerTopScreen();
  if (!rootTop || !top || !root->adView_) return;
  const float h = static_cast<float>(rootTop->view()->bounds().size.height);
  const double w = top->view()->bounds().size.width;
  // Centred, its bottom edge on the content's (the tab bar's top edge); the
  // strip across the width.
  const double bannerWidth = adView_ ? adView_->bounds().size.width : 0;
  const gfx::Point position(w * 0.5 - bannerWidth * 0.5, h);
  root->adView_->layer().setPosition(position);
  // The backing strip starts at x 0 on the banner's y and is stretched to the full content width.
  if (backAdView_) {
    backAdView_->layer().setPosition(gfx::Point(0, position.y));
    auto b = backAdView_->bounds();
    b.size.width = w;
    backAdView_->setBounds(b);
  }
}

void DW_QXSlideOutNavigationController::willRotateToInterfaceOrientation(ui::InterfaceOrientation o, double duration) {
  // Only the content stack is told of the rotation. The menu table is laid out later, in
  // didRotateFromInterfaceOrientation.
  if (contentController_) contentController_->willRotateToInterfaceOrientation(o, duration);
}

void DW_QXSlideOutNavigationController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation, double) {
  // Refits the current screen's bar to the bar height of the new orientation.
  if (auto current = currentViewController())
    if (auto nav = current->navigationController()) nav->navigationBar()->sizeToFit();
}

// Sizes the table from T down to B above the bottom of the screen height for that orientation. For
// example, with H = 1024, T = 20 and B = 44, portrait gives 1024 - 20 - 44 = 960.
void DW_QXSlideOutNavigationController::layoutMenuForOrientation(ui::InterfaceOrientation orientation) {
  if (!tableView_) return;
  const gfx::Rect screen = mainScreenBounds();
  const double W = screen.size.width, H = screen.size.height;
  const double T = DW_QXSlideOutGlobals::floatOption(options(), QXOptionsTableOffestY).value_or(0);
  const double B = QXOptionsTableMenuStickyHeight;
  // From iOS 8 the screen bounds already follow the orientation, so landscape keeps H. Before that
  // the landscape height is the portrait width.
  const double L = DWIOSVersionIsAtLeast(8) ? H : W;
  const double base = ui::isLandscape(orientation) ? L : H;
  tableView_->setFrame(gfx::Rect(0, T, W, base - T - B));
  if (bottomView_) {
    auto f = bottomView_->frame();
    // Puts the bottom view's lower edge at the table's bottom plus B, so it fills the sticky strip
    // under the table.
    f.origin.y = tableView_->frame().origin.y + tableView_->frame().size.height + B - f.size.height;
    bottomView_->setFrame(f);
  }
}

void DW_QXSlideOutNavigationController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) {
  if (DWIsPad()) {
    // from is the old orientation, so having left either portrait means the device is now
    // landscape.
    const bool nowLandscape = from == ui::InterfaceOrientation::Portrait ||
                              from == ui::InterfaceOrientation::PortraitUpsideDown;
    layoutMenuForOrientation(nowLandscape ? ui::InterfaceOrientation::LandscapeLeft : ui::InterfaceOrientation::Portrait);
  }
  // Runs on every device, after the pad relayout. setMenuScrollingEnabled only acts on a table
  // whose rows fit.
  setMenuScrollingEnabled(!DW_QXSlideOutGlobals::boolOption(options(), QXOptionsDisableMenuScroll).value_or(false));
}

void DW_QXSlideOutNavigationController::rotateToPortrate() {
  auto app = ui::Application::shared();
  // Does nothing when the status bar is already portrait.
  if (!ui::isLandscape(app->statusBarOrientation())) return;
  app->setStatusBarOrientation(ui::InterfaceOrientation::Portrait, true);
  auto device = fnd::Device::current();
  device.orientation = fnd::DeviceOrientation::Portrait;
  fnd::Device::setCurrent(device);
  app->setStatusBarOrientation(ui::InterfaceOrientation::Portrait, false);
  if (auto v = viewIfLoaded()) {
    // Clears any rotation transform left on the view and stretches it to the key window, so the
    // view matches the portrait status bar.
    v->setTransform(gfx::AffineTransform::identity());
    if (auto w = app->keyWindow()) v->setFrame(gfx::Rect(0, 0, w->bounds().size.width, w->bounds().size.height));
  }
}
