#pragma once
// The slide-out menu container, the window's root view controller for the
// life of the process. It builds the menu from the channel groups, hosts the
// content screen chosen in the menu in its content navigation controller,
// slides the content aside to reveal the menu, routes pushes, searches and
// login returns to their screens, and gates some menu selections behind an
// interstitial ad. Its sources are split by subject: the class's life, model,
// options and view tree in DW_QXSlideOutNavigationController.cpp, the rest in
// DW_QXSlideOutNavigationController+Building, +Table, +Routing, +Sliding,
// +Rotation, +BottomBar and +Ads. Screens and managers reach it through
// DWContentContainer.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/BannerView.h"
#include "fnd/Dictionary.h"
#include "fnd/NotificationCenter.h"
#include "sdk/Common/DWReplyGuard.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWMenuHeaderImages.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"
#include "sdk/QXSlideOut/DW_QXSlideOutMenuModel.h"
#include "sdk/QXSlideOut/DW_QXMenuStyle.h"
#include "sdk/QXSlideOut/DW_QXTableView.h"
#include "sdk/QXSlideOut/DW_QXSlideTableCell.h"
#include "sdk/Routing/DWContentContainer.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class DWHomeViewController;

// Optional accessibility hooks for the menu's cells, headers and button.
class QXSlideOutAccessibilityDelegate {
public:
  virtual ~QXSlideOutAccessibilityDelegate() = default;
  virtual bool respondsToSlideOutCell() const { return false; }
  virtual void applyAccessibilityPropertiesToSlideOutCell(ui::View& /*cell*/, std::int32_t /*tag*/,
                                                          std::size_t /*section*/) {}
  virtual bool respondsToHeaderView() const { return false; }
  virtual void applyAccessibilityPropertiesToHeaderView(ui::View& /*header*/, std::size_t /*section*/) {}
  virtual bool respondsToSlideOutButton() const { return false; }
  virtual void applyAccessibilityPropertiesToSlideOutButton(const std::any& /*button*/) {}
};

class DW_QXSlideOutNavigationController : public ui::ViewController,
                                          public ui::GestureRecognizerDelegate,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public DWContentContainer,
                                          public ads::BannerViewDelegate,
                                          public ui::NavigationControllerDelegate {
  friend class DW_QXSlideOutNavigationControllerTestPeer;
public:
  using Block = std::function<void()>;
  // Sent to the screen switched to; returns false when the screen does not
  // respond to it (then nothing is sent).
  using Perform = std::function<bool(const std::shared_ptr<ui::ViewController>& screen)>;
  // Loads a picture from an address; the callback gets, on the main loop, the
  // image, an empty image when the reply was no picture, or null when the
  // load failed.
  using ImageLoader =
      std::function<void(const std::string& address, std::function<void(std::shared_ptr<gfx::Image>)> done)>;
  // Class objects, as makers: the content controller's class and its bars'.
  using ControllerFactory = std::function<std::shared_ptr<ui::NavigationController>()>;
  using NavigationBarClass = ui::NavigationController::NavigationBarClass;
  using ToolbarClass = ui::NavigationController::ToolbarClass;

  // A new container with the seven observers registered (the facade makes one).
  static std::shared_ptr<DW_QXSlideOutNavigationController> slideOutNavigation();
  // A container over a copy of the given model; no observers.
  static std::shared_ptr<DW_QXSlideOutNavigationController> initWithMenuItems(std::vector<DW_QXMenuSection> items);
  static std::shared_ptr<DW_QXSlideOutNavigationController> slideOutNavigationWithMenuItems(
      std::vector<DW_QXMenuSection> items);
  // The root screen of the application's window (DWRootViewController), when
  // it is a container.
  static std::shared_ptr<DW_QXSlideOutNavigationController> rootContainer();

  DW_QXSlideOutNavigationController();
  ~DW_QXSlideOutNavigationController() override;
  void commonInitialization();

  // --- building -------------------------------------------------------------------
  // The facade reads the channel-groups reply into its plan
  // (DW_QXPlanMenuBuild); the menu is built from, and keeps, the plan.
  void setupMenu();
  void updateMenuWithResponse(const DW_QXMenuBuildPlan& response);
  void completeMenu();
  void reloadMenuWithResponse(const DW_QXMenuBuildPlan& response);
  void reloadMenuWithStoredResponse();
  void refreshMenu();

  // --- model --------------------------------------------------------------------
  const DW_QXSlideOutMenuModel& menuItems() const { return menuItems_; }
  void setMenuItems(std::optional<std::vector<DW_QXMenuSection>> items);
  void addSectionWithTitle(const std::optional<std::string>& title);
  void addSectionWithTitleAndHeaderClassNameWithHeight(const std::optional<std::string>& title,
                                                       const std::optional<std::string>& headerClass, double height);
  void addViewController(std::shared_ptr<ui::ViewController> vc, std::int32_t tag, const std::string& title,
                         DW_QXMenuIcon icon, bool needTrimm, std::size_t section, Block before = {},
                         Block after = {});
  void addAction(Block action, std::int32_t tag, const std::string& title, DW_QXMenuIcon icon, bool needTrimm,
                 std::size_t section);
  void addViewControllerToLastSection(std::shared_ptr<ui::ViewController> vc, std::int32_t tag,
                                      const std::string& title, DW_QXMenuIcon icon, bool needTrimm,
                                      Block before = {}, Block after = {});
  void addActionToLastSection(Block action, std::int32_t tag, const std::string& title, DW_QXMenuIcon icon,
                              bool needTrimm);
  void setBadgeValue(const std::optional<std::string>& badge, std::int32_t tag);

  // --- options ------------------------------------------------------------------
  fnd::Dictionary& options();
  void setOptions(fnd::Dictionary options) { options_ = std::make_shared<fnd::Dictionary>(std::move(options)); }
  void setSlideoutOptions(const fnd::Dictionary& options);
  void resetOptions();
  bool hasOptions() const { return options_ != nullptr; }

  // --- profile icon, panning, help --------------------------------------------------
  void updateProfileIconWithImage(std::shared_ptr<gfx::Image> image) override;
  void updateProfileIcon();
  void disableMenu();
  void enableMenu();
  void showHelpOverlay() {}
  void hideHelpOverlay() {}

  // --- view -------------------------------------------------------------------------
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  void viewDidUnload();
  void menuAction();
  void homeAction();
  void favsAction();
  void searchAction(const void* sender);

  // --- selection --------------------------------------------------------------------
  void tableViewDidSelectRowAtIndexPath(const DW_QXIndexPath& indexPath);
  bool needToHideCell(const DW_QXIndexPath& indexPath) const;
  // The title height h of an entry: its title wrapped in the cell font in a
  // box S - P - 30 wide.
  double titleHeightForEntry(const DW_QXMenuEntry& entry);
  double heightForRowAtIndexPath(const DW_QXIndexPath& indexPath);
  double heightForHeaderInSection(std::size_t section);
  std::optional<std::string> titleForHeaderInSection(std::size_t section) const;
  // The row the menu table shows selected.
  std::optional<DW_QXIndexPath> tableSelectedIndexPath() const;
  void deselectTableRow();
  // The table reloads its data at once.
  void reloadTableView();

  // --- menu table data source and delegate ---------------------------------------------
  long numberOfSectionsInTableView(ui::TableView& table) override;
  long tableViewNumberOfRowsInSection(ui::TableView& table, long section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& table, long section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;
  double tableViewHeightForHeaderInSection(ui::TableView& table, long section) override;
  double tableViewHeightForFooterInSection(ui::TableView&, long) override { return 0; }
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, long section) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override;

  // --- content switching and routing --------------------------------------------------
  void setContentViewController(const std::shared_ptr<ui::ViewController>& vc);
  // The content controller's delegate: a screen of the menu is shown without
  // the navigation bar (its way on is the menu), a page pushed over it with
  // the bar and the back button of the screen under it (the player, which
  // brings its own Back, keeps the bar hidden). A screen shown in the content
  // ends above the tab bar until a full-screen player asks for the window.
  void navigationControllerWillShowViewController(ui::NavigationController& nav, ui::ViewController& vc,
                                                  bool animated) override;
  void setLeftBarButton(std::shared_ptr<ui::BarButtonItem> button);
  void switchToControllerTagged(std::int32_t tag, Perform perform = {}, double delay = 0);
  void switchToSearch();
  std::shared_ptr<ui::ViewController> routeToFirstChannel();
  std::shared_ptr<ui::ViewController> routeToChannelWithId(const std::string& channelId);
  void routeToVideoWithId(const std::string& videoId);
  void tryRoutingAgain();
  void switchToSelectedChannel(const fnd::Notification& notification);
  void switchToSelectedChannelWithVideo(const std::shared_ptr<DWChannel>& channel,
                                        const std::shared_ptr<DWVideo>& video) override;
  void switchToSelectedVideo(const std::shared_ptr<DWVideo>& video, const std::shared_ptr<DWChannel>& channel);
  void showLoginScreen() override;
  void showYoutubeVideo(const std::shared_ptr<DWVideo>& video);
  void showYoutubeVideoFromUrl(const std::string& link, const std::string& title,
                               const std::string& description) override;

  // --- slide mechanics ------------------------------------------------------------------
  void toggleMenu();
  void showSideMenu();
  void hideSideMenu();
  void handleTap();
  void handlePan(ui::PanGestureRecognizer& pan);
  void adjustAnchorPointForGestureRecognizer(ui::PanGestureRecognizer& pan);
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& g, const ui::Touch& touch) override;
  void setMenuScrollingEnabled(bool enabled);

  // --- rotation ---------------------------------------------------------------------------
  unsigned supportedInterfaceOrientations() override;
  bool shouldAutorotate() override { return true; }
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) { return true; }
  bool prefersStatusBarHidden() override { return false; }
  void willRotateToInterfaceOrientation(ui::InterfaceOrientation o, double duration) override;
  void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o, double duration) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
  void rotateToPortrate() override;

  // --- bottom bar, menu header, menu button ----------------------------------------------
  void bottomViewInit();
  void settingsBtnAction();
  void watchLaterBtnAction();
  void homeBtnAction();
  void loadMenuHeader();
  void headerBtnAction();
  void setSlideMenuButton();
  // A new image of the image's size: every opaque pixel becomes the colour.
  static std::shared_ptr<gfx::Image> coloredImage(const std::shared_ptr<gfx::Image>& image, const gfx::Color& color);
  // The build description's header pictures (set by the facade); loadMenuHeader
  // takes menuHeaderUrl from them.
  const std::optional<DWMenuHeaderImages>& menuHeaderDict() const { return menuHeaderDict_; }
  void setMenuHeaderDict(std::optional<DWMenuHeaderImages> d) { menuHeaderDict_ = std::move(d); }
  const std::string& menuHeaderUrl() const { return menuHeaderUrl_; }
  // The bar of four buttons at the foot of the container (menu, home, favourites, search).
  const std::shared_ptr<ui::View>& tabBar() const { return tabBar_; }
  // The bottom bar under the menu and its three buttons (settings, watch
  // later, home), and the header button above the menu.
  const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }
  const std::shared_ptr<ui::View>& bottom1() const { return bottom1_; }
  const std::shared_ptr<ui::View>& bottom2() const { return bottom2_; }
  const std::shared_ptr<ui::View>& bottom3() const { return bottom3_; }
  const std::shared_ptr<ui::Button>& menuHeader() const { return menuHeader_; }
  // The content area ends on the tab bar's top edge, this far above the
  // container's bottom; while covering the bar it reaches the bottom and the
  // bar is hidden.
  static constexpr double kTabBarTop = 49;
  void letContentCoverTabBar(bool cover) override;
  bool contentCoversTabBar() const { return contentCoversTabBar_; }

  // --- banner -----------------------------------------------------------------------------
  std::shared_ptr<ads::BannerView> adView() const override { return adView_; }
  void setAdView(std::shared_ptr<ads::BannerView> adView) override { adView_ = std::move(adView); }
  std::shared_ptr<ui::View> backAdView() const override { return backAdView_; }
  void setBackAdView(std::shared_ptr<ui::View> backAdView) override { backAdView_ = std::move(backAdView); }
  void adViewDidReceiveAd(ads::BannerView& banner) override;
  void adViewDidFailToReceiveAdWithError(ads::BannerView& banner, const fnd::Error& error) override;
  void adViewDidDismissScreen(ads::BannerView& banner) override;
  std::shared_ptr<ui::ViewController> viewControllerForPresentingModalView(ads::BannerView& banner) override;

  // --- interstitial gate --------------------------------------------------------------------
  void askToShowInterstitialAds();
  void reEnableView(const fnd::Notification& notification);

  // --- properties ---------------------------------------------------------------------------
  const std::shared_ptr<DWHomeViewController>& homeViewController() const { return homeViewController_; }
  void setHomeViewController(std::shared_ptr<DWHomeViewController> vc) { homeViewController_ = std::move(vc); }
  bool needToBackToLastController() const override { return needToBackToLastController_; }
  void setNeedToBackToLastController(bool v) override { needToBackToLastController_ = v; }
  const std::optional<fnd::Dictionary>& tempRoutingInfo() const override { return tempRoutingInfo_; }
  void setTempRoutingInfo(std::optional<fnd::Dictionary> info) override { tempRoutingInfo_ = std::move(info); }
  std::shared_ptr<ui::ViewController> currentViewController() const { return currentViewController_.lock(); }
  // The first screen a build made while none was kept yet.
  const std::shared_ptr<ui::ViewController>& defaultViewController() const { return defaultViewController_; }
  // A build has scheduled the switch to its start screen (never cleared).
  bool didAssignStartViewController() const { return didAssignStartViewController_; }
  std::shared_ptr<ui::NavigationController> contentController() const override { return contentController_; }
  // The plan of the channel-groups reply the menu was last built from.
  const std::optional<DW_QXMenuBuildPlan>& storedResponse() const { return storedResponse_; }
  void setStoredResponse(std::optional<DW_QXMenuBuildPlan> r) { storedResponse_ = std::move(r); }
  bool hasStoredResponse() const override { return storedResponse_.has_value(); }
  std::int64_t startingControllerTag() const { return startingControllerTag_; }
  void setStartingControllerTag(std::int64_t tag) { startingControllerTag_ = tag; }
  const ControllerFactory& navigationControllerClass() const { return navigationControllerClass_; }
  void setNavigationControllerClass(ControllerFactory f) { navigationControllerClass_ = std::move(f); }
  // Unset: the kit's own bars.
  const NavigationBarClass& navigationBarClass() const { return navigationBarClass_; }
  void setNavigationBarClass(NavigationBarClass c) { navigationBarClass_ = std::move(c); }
  const ToolbarClass& navigationToolbarClass() const { return navigationToolbarClass_; }
  void setNavigationToolbarClass(ToolbarClass c) { navigationToolbarClass_ = std::move(c); }
  std::shared_ptr<QXSlideOutAccessibilityDelegate> accessibilityDelegate() const { return accessibilityDelegate_.lock(); }
  void setAccessibilityDelegate(std::weak_ptr<QXSlideOutAccessibilityDelegate> d) { accessibilityDelegate_ = std::move(d); }
  bool needToRouteForPushNotification() const { return needToRouteForPushNotification_; }
  void setNeedToRouteForPushNotification(bool v) { needToRouteForPushNotification_ = v; }
  const std::shared_ptr<DW_QXTableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::TapGestureRecognizer>& tapGesture() const { return tapGesture_; }
  const std::shared_ptr<ui::PanGestureRecognizer>& panGesture() const { return panGesture_; }
  // The content's dimming, the view over the content while the menu is open,
  // the content's picture during a slide, and the menu button.
  const std::shared_ptr<ui::View>& darkView() const { return darkView_; }
  const std::shared_ptr<ui::View>& overlayView() const { return overlayView_; }
  const std::shared_ptr<ui::View>& snapshotView() const { return snapshotView_; }
  const std::shared_ptr<ui::BarButtonItem>& barButton() const { return barButton_; }
  bool menuVisible() const { return menuVisible_; }
  void setMenuVisible(bool v) { menuVisible_ = v; }
  bool viewHasBeenShownOnce() const { return viewHasBeenShownOnce_; }
  bool isPanningDisabled() const { return isPanningDisabled_; }
  void setIsPanningDisabled(bool v) { isPanningDisabled_ = v; }
  const std::optional<DW_QXIndexPath>& selectedIndexPath() const { return selectedIndexPath_; }
  void setSelectedIndexPath(std::optional<DW_QXIndexPath> p) { selectedIndexPath_ = p; }
  bool interstitialComplete() const { return interstitialComplete_; }
  void setInterstitialComplete(bool v) { interstitialComplete_ = v; }
  bool getAboutToShowLogin() const override { return aboutToShowLogin_; }
  void setAboutToShowLogin(bool v) override { aboutToShowLogin_ = v; }
  // In preview mode the menu offers "Stop Simulation" (set by the facade).
  bool isSimulator() const { return isSimulator_; }
  void setIsSimulator(bool v) { isSimulator_ = v; }
  // How thumbnails and the header image are fetched (the HTTP client by default).
  void setImageLoader(ImageLoader loader) { imageLoader_ = std::move(loader); }
  // Fetches one video's details (the backend client's video-details request);
  // the callback gets the video, or null on failure, on the main loop.
  using VideoDetailsRequest =
      std::function<void(const std::string& videoId, std::function<void(std::shared_ptr<DWVideo>)> done)>;
  void setVideoDetailsRequest(VideoDetailsRequest r) { videoDetailsRequest_ = std::move(r); }
  // The process-wide strip over the status bar.
  static std::shared_ptr<ui::View> statusBarBack();

private:
  // The main screen's bounds.
  static gfx::Rect mainScreenBounds();
  // The menu has a watch-later entry: watch later is on and logins are not.
  static bool hasWatchLaterSection();
  void registerObservers();
  static ImageLoader defaultImageLoader();
  void makeTabBar(double screenWidth);
  // The content area (and the overlay over it) across the container from its
  // top to the tab bar, or to its bottom while the content covers the bar;
  // the tab bar at the container's foot.
  void layoutContentArea();
  void addGroupEntries(const DW_QXMenuBuildPlan& plan);
  void loadThumbnail(const std::string& address, std::int32_t tag, std::size_t section, std::size_t row,
                     const std::shared_ptr<ui::ViewController>& screen);
  std::shared_ptr<gfx::Image> tintedBundleIcon(const std::string& name);
  // The group rows' accessory icon in the cell font colour, tinted once per colour.
  std::shared_ptr<gfx::Image> accessoryIcon();
  void scheduleSwitch(std::int32_t tag);
  void takeSnapshot(bool aspectFit);
  // Opening and closing: the animation's length and the content's left edge.
  double slideDuration();
  void moveContentTo(double x);
  double slideValue();
  void applyEffects(double slideValue, bool open);
  void recolourBottomBar();
  void layoutMenuForOrientation(ui::InterfaceOrientation orientation);
  void selectFromBar(const DW_QXIndexPath& path);
  void selectTableRow(const DW_QXIndexPath& path, bool animated);
  void decorateCell(DW_QXSlideTableCell* menuCell, ui::TableViewCell& cell, const DW_QXIndexPath& path);
  std::shared_ptr<ui::ViewController> bannerTopScreen() const;
  void relayoutPlayerAboveBanner();
  // On an iPad, the banner of a screen that turns with the device.
  void placeBannerForAnyOrientation();
  void presentWhileAboutToShowLogin(const std::shared_ptr<ui::ViewController>& presenter,
                                    const std::shared_ptr<ui::ViewController>& screen);
  // The window's root view controller (this container when it is not the root).
  std::shared_ptr<ui::ViewController> windowRoot();

  DW_QXSlideOutMenuModel menuItems_;
  std::shared_ptr<fnd::Dictionary> options_;
  std::optional<DW_QXMenuBuildPlan> storedResponse_;
  std::shared_ptr<DWHomeViewController> homeViewController_;
  std::shared_ptr<ui::ViewController> defaultViewController_;
  bool didAssignStartViewController_ = false;
  bool needToBackToLastController_ = false;
  bool needToRouteForPushNotification_ = false;
  std::optional<fnd::Dictionary> tempRoutingInfo_;
  std::int64_t startingControllerTag_ = -1;
  bool isPanningDisabled_ = false;
  bool menuVisible_ = false;
  bool viewHasBeenShownOnce_ = false;
  bool observersRegistered_ = false;
  bool aboutToShowLogin_ = false;
  bool isSimulator_ = false;
  std::weak_ptr<QXSlideOutAccessibilityDelegate> accessibilityDelegate_;
  ControllerFactory navigationControllerClass_;
  NavigationBarClass navigationBarClass_;
  ToolbarClass navigationToolbarClass_;
  std::weak_ptr<ui::ViewController> currentViewController_;
  std::shared_ptr<ui::NavigationController> contentController_;
  std::shared_ptr<DW_QXTableView> tableView_;
  std::shared_ptr<ui::View> darkView_;
  std::shared_ptr<ui::View> overlayView_;
  std::shared_ptr<ui::View> snapshotView_;
  std::shared_ptr<ui::BarButtonItem> barButton_;
  std::shared_ptr<ui::TapGestureRecognizer> tapGesture_;
  std::shared_ptr<ui::PanGestureRecognizer> panGesture_;
  std::optional<DW_QXIndexPath> selectedIndexPath_;
  bool interstitialComplete_ = false;
  bool waitingForInterstitial_ = false;
  bool pausedPlayerForDrag_ = false;
  ImageLoader imageLoader_;
  DWReplyGuard buildGeneration_;
  VideoDetailsRequest videoDetailsRequest_;
  std::shared_ptr<ui::View> bottomView_, bottom1_, bottom2_, bottom3_;
  std::shared_ptr<ui::View> tabBar_;
  bool contentCoversTabBar_ = false;
  std::optional<DWMenuHeaderImages> menuHeaderDict_;
  std::string menuHeaderUrl_;
  std::shared_ptr<ui::Button> menuHeader_;
  std::shared_ptr<ads::BannerView> adView_;
  std::shared_ptr<ui::View> backAdView_;
  std::shared_ptr<gfx::Image> accessoryIcon_;
  std::optional<gfx::Color> accessoryIconTint_;
  // Resolved once per build of the table (reloadTableView); rows as shown.
  struct RowLook {
    bool known = false;
    std::string title;                     // as measured
    const ui::ViewController* controller = nullptr;  // whose kind hides the row
    double titleHeight = 0;
    double height = 0;
    bool hidden = false;
  };
  struct MenuColors {
    gfx::Color groupText, channelText, groupBackground, background;
  };
  const DW_QXMenuStyle& menuStyle();
  void resolveRowLooks();
  const RowLook& rowLook(const DW_QXIndexPath& path);
  std::shared_ptr<const DW_QXMenuStyle> menuStyle_;
  std::vector<std::vector<RowLook>> rowLooks_;
  MenuColors menuColors_;
  double accessoryX_ = 0;
};
