#pragma once
// The banner-ad stand-in: a 320 × 50 view for an ad unit id that "loads" an
// ad when asked and tells its delegate. There is no ad network behind it:
// every load request is counted, and the outcome is reported by whoever plays
// the network (a test, or the demo) through finishLoading / failLoading.
#include <memory>
#include <string>

#include "fnd/Error.h"
#include "ui/View.h"

namespace ui {
class ViewController;
}

namespace ads {

class BannerView;

class BannerViewDelegate {
public:
  virtual ~BannerViewDelegate() = default;
  virtual void adViewDidReceiveAd(BannerView&) {}
  virtual void adViewDidFailToReceiveAdWithError(BannerView&, const fnd::Error&) {}
  virtual void adViewWillPresentScreen(BannerView&) {}
  virtual void adViewDidDismissScreen(BannerView&) {}
  virtual void adViewWillLeaveApplication(BannerView&) {}
  // The screen that presents the banner's full-screen ad view.
  virtual std::shared_ptr<ui::ViewController> viewControllerForPresentingModalView(BannerView&) { return nullptr; }
};

class BannerView : public ui::View {
  friend class BannerViewTestPeer;
public:
  static constexpr double kWidth = 320;
  static constexpr double kHeight = 50;

  BannerView(std::string adUnitID, gfx::Size size = gfx::Size(kWidth, kHeight));

  gfx::Size adSize() const { return adSize_; }
  std::shared_ptr<BannerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<BannerViewDelegate> d) { delegate_ = std::move(d); }

  // Ads shown in portrait only, whatever the device orientation.
  void lockOrientationToPortrait() { portraitLocked_ = true; }

  // Asks for an ad; the answer comes through finishLoading / failLoading.
  void loadAd() { ++loadRequests_; loading_ = true; }
  bool isLoading() const { return loading_; }
  bool hasAd() const { return hasAd_; }

  // The network's answer (tests, demo): the delegate hears of it.
  void finishLoading();
  void failLoading(const fnd::Error& error);

  std::string dumpDescription() const override;

private:
  std::string adUnitID_;
  gfx::Size adSize_;
  std::weak_ptr<BannerViewDelegate> delegate_;
  bool portraitLocked_ = false;
  bool loading_ = false;
  bool hasAd_ = false;
  int loadRequests_ = 0;
};

}  // namespace ads
