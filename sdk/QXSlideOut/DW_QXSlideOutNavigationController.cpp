// The menu container's life: creation and observers, the menu model and its
// options, the view tree, the profile icon. The other subjects have their
// own files: +Building (the menu from the channel groups), +Table (the menu
// table), +Routing (content switching and routes), +Sliding (opening,
// closing, dragging), +Rotation, +BottomBar (bottom bar, tab bar, menu
// header and button) and +Ads (banner and interstitial gate).
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"

#include "fnd/Device.h"
#include "fnd/ProcessState.h"
#include "gfx/Image.h"
#include "net/Errors.h"
#include "net/ImageLoading.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/QXSlideOut/DW_QXSlideOutGlobals.h"
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"
#include "sdk/ViewControllers/accounts/DWProfileEditViewController.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"

namespace {

// One name routes to switchToSearch; the other three are observed in viewDidLoad and all lead to
// reEnableView.
constexpr const char* kSwitchToSearch = "DWNotificationSwitchToSearch";
constexpr const char* kInterstitialComplete = "com.rodidiv.dwiossdk.interstitialcomplete";
constexpr const char* kInterstitialClosed = "com.rodidiv.dwiossdk.interstitialclosed";
constexpr const char* kInterstitialError = "InterstitialShowVideoError";

using dw::center;
using dw::config;
using dw::user;

// One translucent strip shared by every container. The first container to load creates it, and
// every later one adds this same view to its root. The reset handler registered in viewDidLoad
// releases it.
std::shared_ptr<ui::View> g_statusBarBack;

}  // namespace

// Only this factory registers the notification observers. Containers from initWithMenuItems or
// slideOutNavigationWithMenuItems get none until registerObservers is called.
std::shared_ptr<DW_QXSlideOutNavigationController> DW_QXSlideOutNavigationController::slideOutNavigation() {
  auto c = std::make_shared<DW_QXSlideOutNavigationController>();
  c->registerObservers();
  return c;
}

std::shared_ptr<DW_QXSlideOutNavigationController> DW_QXSlideOutNavigationController::initWithMenuItems(
    std::vector<DW_QXMenuSection> items) {
  auto c = std::make_shared<DW_QXSlideOutNavigationController>();
  c->menuItems_.setSections(std::move(items));
  return c;
}

std::shared_ptr<DW_QXSlideOutNavigationController> DW_QXSlideOutNavigationController::slideOutNavigationWithMenuItems(
    std::vector<DW_QXMenuSection> items) {
  return initWithMenuItems(std::move(items));
}

// Null when the root view controller is not a container of this type.
std::shared_ptr<DW_QXSlideOutNavigationController> DW_QXSlideOutNavigationController::rootContainer() {
  return std::dynamic_pointer_cast<DW_QXSlideOutNavigationController>(DWRootViewController());
}

gfx::Rect DW_QXSlideOutNavigationController::mainScreenBounds() {
  const auto size = fnd::Device::current().screenBounds;
  return gfx::Rect(0, 0, size.width, size.height);
}

// True only when watch-later is enabled and logins are not disabled. This decides the last
// header's height and which bottom cell gets the home highlight.
bool DW_QXSlideOutNavigationController::hasWatchLaterSection() {
  return config()->watchLaterEnabled() && !config()->disableLogin();
}

DW_QXSlideOutNavigationController::DW_QXSlideOutNavigationController() {
  commonInitialization();
}

DW_QXSlideOutNavigationController::~DW_QXSlideOutNavigationController() {
  // Removes every observer owned by this container, those from registerObservers as well as from
  // viewDidLoad. Their lambdas capture raw this, so they must be gone before the object is.
  center().removeObserver(this);
}

void DW_QXSlideOutNavigationController::commonInitialization() {
  menuVisible_ = false;
  accessibilityDelegate_.reset();
  viewHasBeenShownOnce_ = false;
  // -1 means no starting screen; viewDidLoad switches only for tags of 0 or more.
  startingControllerTag_ = -1;
  // The factory loadView calls to make the content navigation controller.
  navigationControllerClass_ = [] { return std::make_shared<ui::NavigationController>(); };
  // Keeps a loader that was set before initialization.
  if (!imageLoader_) imageLoader_ = defaultImageLoader();
}

DW_QXSlideOutNavigationController::ImageLoader DW_QXSlideOutNavigationController::defaultImageLoader() {
  // Pictures come over HTTP on worker threads; the callback runs on the main loop.
  return [](const std::string& address, std::function<void(std::shared_ptr<gfx::Image>)> done) {
    net::URLRequest request;
    request.url = address;
    net::loadImageWithURLRequest(
        request,
        [done](std::shared_ptr<gfx::Image> image, const std::optional<fnd::Error>& error) {
          // A reply that is no picture is still a success: an empty image.
          if (error && error->domain == net::kURLErrorDomain && error->code == net::kURLErrorCannotParseResponse)
            image = std::make_shared<gfx::Image>();
          // Errors other than an unparsable response are passed through unchanged, with whatever
          // image the loader supplied.
          done(std::move(image));
        },
        /*scale=*/1);
  };
}

void DW_QXSlideOutNavigationController::registerObservers() {
  // Registered once for the container's life, however often the menu is rebuilt.
  if (observersRegistered_) return;
  observersRegistered_ = true;
  auto& c = center();
  // Each handler captures raw this; the destructor's removeObserver keeps them from firing after
  // destruction.
  c.addObserver(this, kDWNotificationReloadMenu, [this](const fnd::Notification&) { reloadMenuWithStoredResponse(); });
  c.addObserver(this, kSwitchToSearch, [this](const fnd::Notification&) { switchToSearch(); });
  c.addObserver(this, kDWNotificationDisableMenu, [this](const fnd::Notification&) { disableMenu(); });
  c.addObserver(this, kDWNotificationEnableMenu, [this](const fnd::Notification&) { enableMenu(); });
  c.addObserver(this, kDWUserImageUpdatedNotification, [this](const fnd::Notification&) { updateProfileIcon(); });
  c.addObserver(this, kDWHomePageItemSelectedNotification,
                [this](const fnd::Notification& n) { switchToSelectedChannel(n); });
  c.addObserver(this, kDWHomeViewNeedsToBeRotated, [this](const fnd::Notification&) { rotateToPortrate(); });
}

std::shared_ptr<ui::View> DW_QXSlideOutNavigationController::statusBarBack() { return g_statusBarBack; }

void DW_QXSlideOutNavigationController::setMenuItems(std::optional<std::vector<DW_QXMenuSection>> items) {
  // A nullopt list empties the menu to zero sections.
  menuItems_.setSections(items ? std::move(*items) : std::vector<DW_QXMenuSection>{});
  // Pictures still loading for the rows of the old model belong to no row now.
  buildGeneration_.invalidate();
  reloadTableView();
}

void DW_QXSlideOutNavigationController::addSectionWithTitle(const std::optional<std::string>& title) {
  // The header height defaults to 30 when the options don't set one.
  addSectionWithTitleAndHeaderClassNameWithHeight(
      title, std::nullopt, DW_QXSlideOutGlobals::floatOption(options(), QXOptionsHeaderHeight).value_or(30));
}

void DW_QXSlideOutNavigationController::addSectionWithTitleAndHeaderClassNameWithHeight(
    const std::optional<std::string>& title, const std::optional<std::string>& headerClass, double height) {
  menuItems_.addSection(title, headerClass, height);
}

void DW_QXSlideOutNavigationController::addViewController(std::shared_ptr<ui::ViewController> vc, std::int32_t tag,
                                                          const std::string& title, DW_QXMenuIcon icon,
                                                          bool needTrimm, std::size_t section, Block before,
                                                          Block after) {
  // before runs before the screen is switched to vc, and after runs once the menu has been asked
  // to hide; see tableViewDidSelectRowAtIndexPath.
  DW_QXMenuEntry e;
  e.controller = std::move(vc);
  e.tag = tag;
  e.title = title;
  e.icon = std::move(icon);
  e.needTrimm = needTrimm;
  e.before = std::move(before);
  e.after = std::move(after);
  menuItems_.addEntry(std::move(e), section);
}

void DW_QXSlideOutNavigationController::addAction(Block action, std::int32_t tag, const std::string& title,
                                                  DW_QXMenuIcon icon, bool needTrimm, std::size_t section) {
  // An action is stored in before with isAction set. Selecting it runs the block and closes the
  // menu without changing content.
  DW_QXMenuEntry e;
  e.before = std::move(action);
  e.isAction = true;
  e.tag = tag;
  e.title = title;
  e.icon = std::move(icon);
  e.needTrimm = needTrimm;
  menuItems_.addEntry(std::move(e), section);
}

void DW_QXSlideOutNavigationController::addViewControllerToLastSection(std::shared_ptr<ui::ViewController> vc,
                                                                       std::int32_t tag, const std::string& title,
                                                                       DW_QXMenuIcon icon, bool needTrimm,
                                                                       Block before, Block after) {
  // With no sections there is no last section, so the entry is dropped without notice.
  if (menuItems_.empty()) return;
  addViewController(std::move(vc), tag, title, std::move(icon), needTrimm, menuItems_.numberOfSections() - 1,
                    std::move(before), std::move(after));
}

void DW_QXSlideOutNavigationController::addActionToLastSection(Block action, std::int32_t tag,
                                                               const std::string& title, DW_QXMenuIcon icon,
                                                               bool needTrimm) {
  if (menuItems_.empty()) return;
  addAction(std::move(action), tag, title, std::move(icon), needTrimm, menuItems_.numberOfSections() - 1);
}

void DW_QXSlideOutNavigationController::setBadgeValue(const std::optional<std::string>& badge, std::int32_t tag) {
  // Passes the badge and tag to the model, then rebuilds the table so the cells show the new badge
  // text.
  menuItems_.setBadgeValue(badge, tag);
  reloadTableView();
}

fnd::Dictionary& DW_QXSlideOutNavigationController::options() {
  // Built lazily as a new dictionary from the defaults, so later setSlideoutOptions calls don't
  // alter the defaults. An already created table is handed the new dictionary.
  if (!options_) {
    options_ = std::make_shared<fnd::Dictionary>(DW_QXSlideOutGlobals::defaultOptions());
    if (tableView_) tableView_->setOptions(options_);
  }
  return *options_;
}

void DW_QXSlideOutNavigationController::setSlideoutOptions(const fnd::Dictionary& extra) {
  auto& o = options();
  // Overlays the given keys and keeps the others. Nothing reloads here; row looks pick up the
  // change at the next resolveRowLooks.
  for (const auto& [key, value] : extra.values()) o.set(key, value);
}

void DW_QXSlideOutNavigationController::resetOptions() {
  // Dropping options_ makes the next options() call, reached through refreshMenu or any later
  // read, start again from the defaults.
  options_.reset();
  refreshMenu();
}

void DW_QXSlideOutNavigationController::updateProfileIconWithImage(std::shared_ptr<gfx::Image> image) {
  // Row {0, 0} is used as the profile row. A null or empty image falls back to the bundled avatar.
  if (auto* e = menuItems_.entryAt({0, 0}))
    e->icon = (image && !image->isEmpty()) ? image : DWGetImageFromBundle("DWMenuAvatar.png");
  refreshMenu();
}

void DW_QXSlideOutNavigationController::updateProfileIcon() {
  // Without a user photo the icon is cleared rather than set to the avatar. decorateCell still
  // shows the photo on a logged-in "Profile" row.
  if (auto* e = menuItems_.entryAt({0, 0})) {
    auto photo = user()->getUserPhoto();
    if (photo)
      e->icon = photo;
    else
      e->icon = std::monostate{};
  }
  reloadTableView();
}

// Driven by the disable and enable menu notifications registered above.
void DW_QXSlideOutNavigationController::disableMenu() { isPanningDisabled_ = true; }
void DW_QXSlideOutNavigationController::enableMenu() { isPanningDisabled_ = false; }

// Stacks the menu table at the back, the darkening view above it (starting transparent), and the
// content on top.
void DW_QXSlideOutNavigationController::loadView() {
  const gfx::Rect screen = mainScreenBounds();
  const double W = screen.size.width, H = screen.size.height;
  auto& o = options();
  const double T = DW_QXSlideOutGlobals::floatOption(o, QXOptionsTableOffestY).value_or(0);
  const double B = QXOptionsTableMenuStickyHeight;

  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, W, H));
  root->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsBackground));

  // The table starts T below the top and stops B above the bottom. Example: on a 667-high screen
  // with T = 20 and B = 50 it is 597 high.
  tableView_ = std::make_shared<DW_QXTableView>(gfx::Rect(0, T, W, H - T - B));
  tableView_->setAccessibilityIdentifier("Menu_table");
  tableView_->setOptions(options_);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setScrollsToTop(false);
  tableView_->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsBackground));
  tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin | ui::Autoresizing::FlexibleHeight |
                                  ui::Autoresizing::FlexibleBottomMargin);

  darkView_ = std::make_shared<ui::View>(gfx::Rect(0, 0, W, H));
  darkView_->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsAnimationDarkenColor));
  darkView_->setAlpha(0);

  // Uses the factory when set, and falls back to a plain navigation controller when it is unset or
  // returns null.
  contentController_ = navigationControllerClass_ ? navigationControllerClass_() : nullptr;
  if (!contentController_) contentController_ = std::make_shared<ui::NavigationController>();
  contentController_->initWithNavigationBarClass(navigationBarClass_, navigationToolbarClass_);
  addChildViewController(contentController_);
  // shared_from_this needs the container to be owned by a shared_ptr, as every factory above
  // ensures.
  contentController_->setDelegate(std::static_pointer_cast<DW_QXSlideOutNavigationController>(shared_from_this()));
  auto content = contentController_->view();
  // Above the tab bar (viewDidLoad adds it).
  content->setFrame(gfx::Rect(0, 0, W, H - kTabBarTop));
  if (DW_QXSlideOutGlobals::boolOption(o, QXOptionsEnableShadow).value_or(false)) {
    content->layer().setShadowColor(gfx::Color::blackColor());
    content->layer().setShadowOffset(gfx::Size(-6, 0));
    content->layer().setShadowOpacity(0.4);
    content->setClipsToBounds(false);
  }

  // The overlay copies the content frame but is not added here; it carries the tap and pan
  // recognizers set up in viewDidLoad.
  overlayView_ = std::make_shared<ui::View>(content->frame());
  overlayView_->setUserInteractionEnabled(true);
  overlayView_->setBackgroundColor(gfx::Color::clearColor());

  root->addSubview(tableView_);
  root->addSubview(darkView_);
  root->addSubview(content);
  setView(root);
}

void DW_QXSlideOutNavigationController::viewDidLoad() {
  auto root = view();
  auto& o = options();
  root->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsBackground));
  tableView_->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsBackground));
  if (!bottomView_) bottomViewInit();
  currentViewController_.reset();
  {
    auto self = std::static_pointer_cast<DW_QXSlideOutNavigationController>(shared_from_this());
    // Weak delegate and data source, so the table does not keep its owner alive.
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  }
  setSlideMenuButton();

  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Gesture handlers hold only a weak reference and do nothing once the container is gone.
  auto self = [weak] { return std::static_pointer_cast<DW_QXSlideOutNavigationController>(weak.lock()); };
  tapGesture_ = std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer&) {
    if (auto c = self()) c->handleTap();
  });
  overlayView_->addGestureRecognizer(tapGesture_);
  panGesture_ = std::make_shared<ui::PanGestureRecognizer>([self](ui::GestureRecognizer& g) {
    if (auto c = self()) c->handlePan(static_cast<ui::PanGestureRecognizer&>(g));
  });
  panGesture_->setMaximumNumberOfTouches(2);
  panGesture_->setDelegate(std::static_pointer_cast<DW_QXSlideOutNavigationController>(shared_from_this()));
  overlayView_->addGestureRecognizer(panGesture_);
  // The same pan recognizer is added to both the overlay and the content view.
  contentController_->view()->addGestureRecognizer(panGesture_);

  // Switches to a starting screen tag that was set before the view loaded.
  if (startingControllerTag_ >= 0) switchToControllerTagged(static_cast<std::int32_t>(startingControllerTag_));

  auto& c = center();
  for (const char* name : {kInterstitialComplete, kInterstitialClosed, kInterstitialError}) {
    // The hasObserver check keeps repeated loads from registering the interstitial observers
    // twice.
    if (!c.hasObserver(this, name))
      c.addObserver(this, name, [this](const fnd::Notification& n) { reEnableView(n); });
  }

  const double W = mainScreenBounds().size.width;
  makeTabBar(W);
  if (!g_statusBarBack) {
    // The static initializer registers the reset handler once per process, however many containers
    // load; after a reset the next load creates a new strip.
    static const bool forgottenOnReset = [] {
      fnd::registerResetHandler([] { g_statusBarBack.reset(); });
      return true;
    }();
    (void)forgottenOnReset;
    // A 20-point strip across the top, black at 45% opacity.
    g_statusBarBack = std::make_shared<ui::View>(gfx::Rect(0, 0, W, 20));
    g_statusBarBack->setBackgroundColor(gfx::Color::blackColor());
    g_statusBarBack->setAlpha(0.45);
  }
  root->addSubview(g_statusBarBack);
}

void DW_QXSlideOutNavigationController::viewWillAppear(bool /*animated*/) {
  auto& o = options();
  // Every appearance sets the root to the cell-background option and the table to the menu
  // background option.
  view()->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsCellBackground));
  if (tableView_) tableView_->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsBackground));
}

void DW_QXSlideOutNavigationController::viewDidLayoutSubviews() {
  layoutContentArea();
  // Menu scrolling stays on unless the option is explicitly true.
  setMenuScrollingEnabled(!DW_QXSlideOutGlobals::boolOption(options(), QXOptionsDisableMenuScroll).value_or(false));
}

void DW_QXSlideOutNavigationController::viewDidUnload() {
  tableView_.reset();
  contentController_.reset();
  // The gestures are detached from the overlay before all the views and recognizers are released;
  // the shared status-bar strip is left as it is.
  if (overlayView_) {
    if (tapGesture_) overlayView_->removeGestureRecognizer(tapGesture_);
    if (panGesture_) overlayView_->removeGestureRecognizer(panGesture_);
  }
  tapGesture_.reset();
  panGesture_.reset();
  overlayView_.reset();
  barButton_.reset();
}
