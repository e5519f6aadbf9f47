#pragma once
// What screens and managers need of the menu container, the root screen of
// the application's window for the life of the process: the navigation
// controller that shows the content screens, the banner view with its back
// view that travel with the content screen on top, the login and routing
// state that screens set around a login, and the calls they make on it. The
// menu container (DW_QXSlideOutNavigationController) implements it, so
// screens, views and managers need not include the container itself.
//
// Routing is a small layer of its own, low in sdk/: it knows only the
// platform's screens, so every layer above it may route without reaching up
// into the screens or the menu.
#include <memory>
#include <optional>
#include <string>

#include "ads/BannerView.h"
#include "fnd/Dictionary.h"
#include "gfx/Image.h"
#include "ui/NavigationController.h"
#include "ui/View.h"
#include "ui/ViewController.h"

class DWChannel;
class DWVideo;

class DWContentContainer {
public:
  virtual ~DWContentContainer() = default;

  virtual std::shared_ptr<ui::NavigationController> contentController() const = 0;
  virtual std::shared_ptr<ads::BannerView> adView() const = 0;
  virtual void setAdView(std::shared_ptr<ads::BannerView> adView) = 0;
  virtual std::shared_ptr<ui::View> backAdView() const = 0;
  virtual void setBackAdView(std::shared_ptr<ui::View> backAdView) = 0;

  // YES from just before a login or player screen is presented until 0.3 s
  // after its presentation has finished.
  virtual bool getAboutToShowLogin() const = 0;
  virtual void setAboutToShowLogin(bool value) = 0;
  // YES keeps the next menu build from switching to the home entry.
  virtual bool needToBackToLastController() const = 0;
  virtual void setNeedToBackToLastController(bool value) = 0;
  // The pending route: a push route, or the channel and video to return to
  // after a login.
  virtual const std::optional<fnd::Dictionary>& tempRoutingInfo() const = 0;
  virtual void setTempRoutingInfo(std::optional<fnd::Dictionary> info) = 0;
  // The menu has been built from a channel-groups reply (its storedResponse),
  // so it can build itself again from it.
  virtual bool hasStoredResponse() const = 0;

  virtual void showLoginScreen() = 0;
  // Switches to the channel's menu entry and opens the video there.
  virtual void switchToSelectedChannelWithVideo(const std::shared_ptr<DWChannel>& channel,
                                                const std::shared_ptr<DWVideo>& video) = 0;
  // Forces portrait.
  virtual void rotateToPortrate() = 0;
  // The content area ends above the container's tab bar; a full-screen
  // player lets it cover the bar (the whole window) and gives it back.
  virtual void letContentCoverTabBar(bool cover) = 0;
  // Plays a YouTube page address in the player (opens other links with the system).
  virtual void showYoutubeVideoFromUrl(const std::string& link, const std::string& title,
                                       const std::string& description) = 0;
  // The profile entry's icon: the image, or the menu's avatar for none.
  virtual void updateProfileIconWithImage(std::shared_ptr<gfx::Image> image) = 0;
};

// The root screen of the application's window: the key window (the
// application delegate's window once the launch has shown it), or the
// delegate's window while no window is key.
std::shared_ptr<ui::ViewController> DWRootViewController();
// The root screen followed through the screens it presents: the screen on top.
std::shared_ptr<ui::ViewController> DWTopMostViewController();
// The root screen as the content container, or null when it is none.
std::shared_ptr<DWContentContainer> DWRootContentContainer();
// The height of the banner the root container holds, 0 when it holds none:
// what a list gives up at its end to show the banner below it.
double DWRootBannerHeight();

// What "Log in" does for a screen that wants to come back after the login:
// the menu container remembers to return, marks that a login screen is about
// to show, and shows it (nothing without a container).
void DWShowLoginScreenReturningHere();
