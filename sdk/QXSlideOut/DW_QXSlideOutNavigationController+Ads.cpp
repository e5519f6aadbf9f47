// The menu container: the interstitial gate of menu selections and the
// banner's delegate.
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"

#include <algorithm>

#include "fnd/Log.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"

namespace {

// Posted by reEnableView once the container has its touches back.
constexpr const char* kDismissInterstitial = "com.rodidiv.dwiossdk.dismissinterstitial";
// Posted to ask an observer to present an interstitial; the container then waits with touches
// disabled until reEnableView is called.
constexpr const char* kShowInterstitial = "ShowDWIOInterstitialAd";

using dw::center;
using dw::config;

}  // namespace

void DW_QXSlideOutNavigationController::askToShowInterstitialAds() {
  auto cfg = config();
  if (cfg->interstitialAdsEnabled() && cfg->dwioInterstitialViewCountReached()) {
    // The container's own request: whatever the menu's state, its end gives
    // the touches back.
    waitingForInterstitial_ = true;
    view()->setUserInteractionEnabled(false);
    center().post(kShowInterstitial);
    return;
  }
  interstitialComplete_ = true;
  // This branch runs when no interstitial is due. The pending selection is cleared before it is
  // replayed, so the replayed call starts with no stored path.
  auto path = selectedIndexPath_;
  selectedIndexPath_.reset();
  if (path) tableViewDidSelectRowAtIndexPath(*path);
}

void DW_QXSlideOutNavigationController::reEnableView(const fnd::Notification& notification) {
  // Ends of interstitials that other screens asked for are ignored while the
  // menu is closed; the container's own pending request is always finished.
  if (!menuVisible_ && !waitingForInterstitial_) return;
  DWLog("reEnableView %s", notification.name.c_str());
  waitingForInterstitial_ = false;
  // viewIfLoaded does not force the view to load just to re-enable it.
  if (auto v = viewIfLoaded()) v->setUserInteractionEnabled(true);
  center().post(kDismissInterstitial);
  if (selectedIndexPath_) {
    interstitialComplete_ = true;
    auto path = *selectedIndexPath_;
    selectedIndexPath_.reset();
    tableViewDidSelectRowAtIndexPath(path);
  }
}

std::shared_ptr<ui::ViewController> DW_QXSlideOutNavigationController::bannerTopScreen() const {
  return contentController_ ? contentController_->topViewController() : nullptr;
}

void DW_QXSlideOutNavigationController::relayoutPlayerAboveBanner() {
  if (auto player = std::dynamic_pointer_cast<DWVideoViewController>(bannerTopScreen()))
    player->updateContentViewWithTabIndex(player->selectedTabIndex());
}

void DW_QXSlideOutNavigationController::adViewDidReceiveAd(ads::BannerView& banner) {
  auto top = bannerTopScreen();
  auto topView = top ? top->view() : nullptr;
  // Only the banner held in adView_ is laid out, and only while a top screen has a view to
  // measure.
  if (!adView_ || adView_.get() != &banner || !topView) return;
  const double W = topView->bounds().size.width, H = topView->bounds().size.height;
  // The banner above its backing strip, both above the content they sit in.
  if (backAdView_)
    if (auto super = backAdView_->superview()) super->bringSubviewToFront(backAdView_);
  if (auto super = adView_->superview()) super->bringSubviewToFront(adView_);

  const gfx::Size content = banner.adSize();
  const double w = content.width, h = content.height;
  // The transform is reset first so that the bounds, and the frame read below, describe the
  // unscaled banner.
  adView_->setTransform(gfx::AffineTransform::identity());
  auto bounds = adView_->bounds();
  bounds.size = gfx::Size(w, h);
  adView_->setBounds(bounds);
  // A banner wider than the screen is scaled down evenly; for example, 320 into 300 gives 0.9375.
  // A narrower one is shifted so its left edge sits at (W - w) / 2, for example 27.5 for 320 in
  // 375.
  if (w > W) {
    const float factor = static_cast<float>(W / w);
    adView_->setTransform(gfx::AffineTransform::scale(factor, factor));
  } else {
    const auto f = adView_->frame();
    const auto c = adView_->center();
    adView_->setCenter(gfx::Point(c.x + (W * 0.5 - f.size.width * 0.5) - f.origin.x, c.y));
  }
  {
    // The bottom edge on the content's, the top edge of the tab bar.
    const auto f = adView_->frame();
    const auto c = adView_->center();
    adView_->setCenter(gfx::Point(c.x, c.y + H - (f.origin.y + f.size.height)));
  }

  if (backAdView_) {
    auto back = backAdView_->frame();
    // The strip spans the screen and is 49 points shorter than the banner, never negative: a
    // 90-point banner gives a 41-point strip, and a 50-point banner gives 1.
    back.size = gfx::Size(mainScreenBounds().size.width, std::max(0.0, adView_->frame().size.height - 49));
    backAdView_->setFrame(back);
    backAdView_->layer().setPosition(gfx::Point(0, adView_->layer().position().y));
    // Shown only for a visible banner taller than one point; it is not hidden here otherwise.
    if (adView_->frame().size.height > 1 && !adView_->isHidden()) backAdView_->setHidden(false);
  }
  relayoutPlayerAboveBanner();
}

void DW_QXSlideOutNavigationController::adViewDidFailToReceiveAdWithError(ads::BannerView& banner,
                                                                         const fnd::Error& error) {
  DWLog("banner failed: %s", error.localizedDescription.c_str());
  // A failed banner collapses to zero size, its strip is emptied and hidden, and then the player
  // screen is laid out again.
  if (adView_ && adView_.get() == &banner) {
    auto b = adView_->bounds();
    b.size = gfx::Size(0, 0);
    adView_->setBounds(b);
  }
  if (backAdView_) {
    backAdView_->setFrame(gfx::Rect());
    backAdView_->setHidden(true);
  }
  relayoutPlayerAboveBanner();
}

void DW_QXSlideOutNavigationController::adViewDidDismissScreen(ads::BannerView&) { rotateToPortrate(); }

// Screens the banner presents go over the content's top screen; null is returned when there is no
// content controller.
std::shared_ptr<ui::ViewController> DW_QXSlideOutNavigationController::viewControllerForPresentingModalView(
    ads::BannerView&) {
  return bannerTopScreen();
}
