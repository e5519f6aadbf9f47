#pragma once
// The base of the content screens: header colours and a "Back" button, portrait
// on appearing, the cast button and cast sheet while a receiver is connected,
// the full-screen loading view and the loading-more strip, a pull-to-refresh
// control made on first use, an error hook, and the banner ad of the menu
// container placed over the content screen on top half a second after a
// screen has appeared.
#include <memory>
#include <string>

#include "cast/CastDevice.h"
#include "cast/DeviceManager.h"
#include "fnd/Error.h"
#include "ui/ActionSheet.h"
#include "ui/BarButtonItem.h"
#include "ui/RefreshControl.h"
#include "ui/View.h"
#include "ui/ViewController.h"

class DWViewController : public ui::ViewController,
                         public ui::ActionSheetDelegate,
                         public cast::DeviceManagerDelegate {
public:
  static constexpr long kChromecastButtonTag = 100;
  static constexpr double kBannerPlacementDelay = 0.5;
  static constexpr double kLoadingMoreStripHeight = 64;

  DWViewController();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void didReceiveMemoryWarning() override;
  bool shouldAutorotate() override { return false; }

  virtual bool shouldRotateToPortrait() { return true; }
  void rotateToPortrait();
  void setNavigationBarColor();

  // Loading overlays.
  void showLoading(bool show);
  void showLoadingMore(bool show);
  virtual std::string titleForLoading() { return "L O A D I N G"; }
  // The loading view shown in the overlay; its setter manages the overlay.
  const std::shared_ptr<ui::View>& loadingView() const { return loadingView_; }
  void setLoadingView(std::shared_ptr<ui::View> view);
  void addToOverlayView(const std::shared_ptr<ui::View>& view);
  void resetOverlayView();
  // The overlay that holds the loading view; null while nothing is shown.
  const std::shared_ptr<ui::View>& tableOverlayView() const { return tableOverlayView_; }
  void setTableOverlayView(std::shared_ptr<ui::View> v) { tableOverlayView_ = std::move(v); }
  // The loading-more strip is shown.
  bool showingMore() const { return showingMore_; }
  void setShowingMore(bool s) { showingMore_ = s; }

  // Does nothing here; screens that want an error alert override it.
  virtual void showError(const fnd::Error& error);

  std::shared_ptr<ui::RefreshControl> refreshControl();
  void setRefreshControl(std::shared_ptr<ui::RefreshControl> c) { refreshControl_ = std::move(c); }
  bool refreshing() const { return refreshing_; }
  void setRefreshing(bool r) { refreshing_ = r; }
  bool goToDetails() const { return goToDetails_; }
  void setGoToDetails(bool g) { goToDetails_ = g; }

  // Cast.
  const std::shared_ptr<ui::BarButtonItem>& chromecastBtn() const { return chromecastBtn_; }
  void setChromecastBtn(std::shared_ptr<ui::BarButtonItem> b) { chromecastBtn_ = std::move(b); }
  void removeChromecastButton();
  void chromecastBtnAction();
  virtual void updateStatsFromDevice();
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long buttonIndex) override;
  void deviceManagerDidDisconnectFromApplicationWithError(cast::DeviceManager& manager,
                                                          const fnd::Error& error) override;

  void scrollViewDidScrollToTop() {}

  // The cast sheet's title for the connected device: "Casting to %@" in the
  // application's strings, the device's name in place of "%@".
  static std::string castingTitleForDevice(const cast::Device& device);

  // The banner placement of an appearance (scheduled by viewDidAppear); acts
  // on the menu container and the content screen on top when it runs.
  static void placeBannerOnTopContentScreen();

protected:
  // Puts the screen's pull-to-refresh control on its list; a pull calls the
  // screen's reload (the control holds the screen weakly).
  template <class Screen>
  void addPullToRefresh(ui::View& list, void (Screen::*reload)()) {
    std::weak_ptr<Screen> weak = std::static_pointer_cast<Screen>(shared_from_this());
    auto control = refreshControl();
    control->addTarget(
        this,
        [weak, reload](ui::Control&) {
          if (auto screen = weak.lock()) ((*screen).*reload)();
        },
        ui::ControlEvents::ValueChanged);
    list.addSubview(control);
  }

  // Login screens return NO: their appearance leaves the banner where it is.
  virtual bool placesBannerOnAppearing() const { return true; }
  // The home page returns NO: it keeps its own header background.
  virtual bool resetsContentHeaderBackground() const { return true; }

private:
  void updateChromecastButton();

  std::shared_ptr<ui::RefreshControl> refreshControl_;
  bool refreshing_ = false;
  bool goToDetails_ = false;
  std::shared_ptr<ui::BarButtonItem> chromecastBtn_;
  std::shared_ptr<ui::View> loadingView_;
  std::shared_ptr<ui::View> tableOverlayView_;
  bool showingMore_ = false;
};
