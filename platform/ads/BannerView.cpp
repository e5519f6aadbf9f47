/*
 * Carries out the banner's two load outcomes and its debug text. Both outcomes clear the loading
 * flag before the delegate, if it still lives, is told.
 */
#include "ads/BannerView.h"

namespace ads {

BannerView::BannerView(std::string adUnitID, gfx::Size size)
    : ui::View(gfx::Rect(0, 0, size.width, size.height)), adUnitID_(std::move(adUnitID)), adSize_(size) {}

void BannerView::finishLoading() {
  loading_ = false;
  hasAd_ = true;
  if (auto d = delegate()) d->adViewDidReceiveAd(*this);
}

// A failure leaves hasAd_ as it was, so an ad loaded earlier still counts.
void BannerView::failLoading(const fnd::Error& error) {
  loading_ = false;
  if (auto d = delegate()) d->adViewDidFailToReceiveAdWithError(*this, error);
}

std::string BannerView::dumpDescription() const {
  return "ad unit \"" + adUnitID_ + "\"" + (hasAd_ ? " with ad" : "") + ", " + std::to_string(loadRequests_) +
         " request(s)";
}

}  // namespace ads
