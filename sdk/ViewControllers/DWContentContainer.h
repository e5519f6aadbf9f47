#pragma once
// What the screens and cells need of the menu container (the window's root
// view controller): the navigation controller that shows the content
// screens, the banner view with its back view that travel with the content
// screen on top, and the login screen with the routing back after it. The
// menu container implements it (and is the banner's delegate).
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
  // After the next login, go back to the screen shown before it.
  virtual void setNeedToBackToLastController(bool value) = 0;
  // A login screen is about to be shown (screens skip their reloads).
  virtual void setAboutToShowLogin(bool value) = 0;
  virtual void showLoginScreen() = 0;
};

// The menu container at the root of the application delegate's window, or
// null when there is none.
std::shared_ptr<DWContentContainer> DWApplicationContentContainer();
