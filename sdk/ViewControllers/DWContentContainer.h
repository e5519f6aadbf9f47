#pragma once
// What the base screen needs of the menu container (the window's root view
// controller): the navigation controller that shows the content screens, and
// the banner view with its back view that travel with the content screen on
// top. The menu container implements it (and is the banner's delegate).
#include <memory>

#include "ads/BannerView.h"
#include "ui/NavigationController.h"
#include "ui/View.h"

class DWContentContainer {
public:
  virtual ~DWContentContainer() = default;

  virtual std::shared_ptr<ui::NavigationController> contentController() const = 0;
  virtual std::shared_ptr<ads::BannerView> adView() const = 0;
  virtual void setAdView(std::shared_ptr<ads::BannerView> adView) = 0;
  virtual std::shared_ptr<ui::View> backAdView() const = 0;
  virtual void setBackAdView(std::shared_ptr<ui::View> backAdView) = 0;
};
