#pragma once
// A window whose root is a stand-in of the menu container: a navigation
// controller for the content screens and the banner slots the base screen
// fills. Screens are pushed without animation, so appearances run at once.
// Its content fills the whole window; MenuContainerHarness has the real
// container instead, whose content ends on its tab bar, above the window's
// bottom, for what depends on where a screen lies in the window.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/BannerView.h"
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "sdk/Routing/DWContentContainer.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace testing_support {

class FakeMenuContainer : public ui::ViewController, public DWContentContainer, public ads::BannerViewDelegate {
public:
  std::shared_ptr<ui::NavigationController> nav = ui::make<ui::NavigationController>();
  std::shared_ptr<ads::BannerView> ad;
  std::shared_ptr<ui::View> back;
  int receivedAds = 0;
  bool aboutToShowLogin = false;
  bool backToLastController = false;
  std::optional<fnd::Dictionary> routingInfo;
  bool menuBuilt = false;
  int loginScreensShown = 0;
  int portraitRotations = 0;
  std::vector<std::pair<std::shared_ptr<DWChannel>, std::shared_ptr<DWVideo>>> channelSwitches;

  void viewDidLoad() override {
    addChildViewController(nav);
    nav->view()->setFrame(view()->bounds());
    view()->addSubview(nav->view());
  }
  std::shared_ptr<ui::NavigationController> contentController() const override { return nav; }
  std::shared_ptr<ads::BannerView> adView() const override { return ad; }
  void setAdView(std::shared_ptr<ads::BannerView> a) override { ad = std::move(a); }
  std::shared_ptr<ui::View> backAdView() const override { return back; }
  void setBackAdView(std::shared_ptr<ui::View> b) override { back = std::move(b); }
  void adViewDidReceiveAd(ads::BannerView&) override { ++receivedAds; }
  bool getAboutToShowLogin() const override { return aboutToShowLogin; }
  void setAboutToShowLogin(bool v) override { aboutToShowLogin = v; }
  bool needToBackToLastController() const override { return backToLastController; }
  void setNeedToBackToLastController(bool v) override { backToLastController = v; }
  const std::optional<fnd::Dictionary>& tempRoutingInfo() const override { return routingInfo; }
  void setTempRoutingInfo(std::optional<fnd::Dictionary> info) override { routingInfo = std::move(info); }
  bool hasStoredResponse() const override { return menuBuilt; }
  void showLoginScreen() override { ++loginScreensShown; }
  void switchToSelectedChannelWithVideo(const std::shared_ptr<DWChannel>& channel,
                                        const std::shared_ptr<DWVideo>& video) override {
    channelSwitches.emplace_back(channel, video);
  }
  void rotateToPortrate() override { ++portraitRotations; }
  bool contentCoversTabBar = false;
  void letContentCoverTabBar(bool cover) override { contentCoversTabBar = cover; }
  struct YouTubeLink {
    std::string link, title, description;
  };
  std::vector<YouTubeLink> youTubeLinks;
  void showYoutubeVideoFromUrl(const std::string& link, const std::string& title,
                               const std::string& description) override {
    youTubeLinks.push_back({link, title, description});
  }
  void updateProfileIconWithImage(std::shared_ptr<gfx::Image> image) override { profileIcons.push_back(std::move(image)); }
  std::vector<std::shared_ptr<gfx::Image>> profileIcons;
};

struct HarnessAppDelegate : ui::ApplicationDelegate {
  std::shared_ptr<ui::Window> appWindow;
  std::shared_ptr<ui::Window> window() override { return appWindow; }
};

struct ScreenHarness {
  std::shared_ptr<HarnessAppDelegate> appDelegate = std::make_shared<HarnessAppDelegate>();
  std::shared_ptr<ui::Window> window = ui::make<ui::Window>(gfx::Rect(0, 0, 320, 480));
  std::shared_ptr<FakeMenuContainer> menu = ui::make<FakeMenuContainer>();

  explicit ScreenHarness(const std::shared_ptr<ui::ViewController>& first) {
    appDelegate->appWindow = window;
    ui::Application::shared()->setDelegate(appDelegate);
    menu->nav->setViewControllers({first}, false);
    window->setRootViewController(menu);
    window->makeKeyAndVisible();
  }
  void push(const std::shared_ptr<ui::ViewController>& vc) { menu->nav->pushViewController(vc, false); }
  void pop() { menu->nav->popViewControllerAnimated(false); }
};

// The real menu container, set up as the facade makes it, as the root of a
// window the size of the device's screen: `first` is the screen of its
// content navigation controller, which ends on the tab bar's top edge.
struct MenuContainerHarness {
  std::shared_ptr<HarnessAppDelegate> appDelegate = std::make_shared<HarnessAppDelegate>();
  std::shared_ptr<ui::Window> window = ui::make<ui::Window>();
  std::shared_ptr<DW_QXSlideOutNavigationController> menu = DW_QXSlideOutNavigationController::slideOutNavigation();

  explicit MenuContainerHarness(const std::shared_ptr<ui::ViewController>& first) {
    appDelegate->appWindow = window;
    ui::Application::shared()->setDelegate(appDelegate);
    menu->setupMenu();
    window->setRootViewController(menu);
    window->makeKeyAndVisible();
    menu->contentController()->setViewControllers({first}, false);
    window->layoutIfNeeded();
  }
  ~MenuContainerHarness() { window->setRootViewController(nullptr); }
  MenuContainerHarness(const MenuContainerHarness&) = delete;
  MenuContainerHarness& operator=(const MenuContainerHarness&) = delete;

  std::shared_ptr<ui::NavigationController> nav() const { return menu->contentController(); }
  void push(const std::shared_ptr<ui::ViewController>& vc) { nav()->pushViewController(vc, false); }
  void pop() { nav()->popViewControllerAnimated(false); }
  // The top edge of the keyboard, in the window, while it is up.
  double keyboardTop() const { return window->bounds().height() - ui::kKeyboardHeight; }
  // A view's frame in the window.
  gfx::Rect inWindow(const ui::View& view) const {
    auto parent = view.superview();
    return parent ? parent->convertRectToView(view.frame(), nullptr) : view.frame();
  }
};

}  // namespace testing_support
