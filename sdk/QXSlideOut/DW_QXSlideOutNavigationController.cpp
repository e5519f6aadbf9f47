#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"

#include <cmath>

#include "cast/CastState.h"
#include "cast/MediaControlChannel.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "fnd/UserDefaults.h"
#include "gfx/Image.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWImageFunctions.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/QXSlideOut/DW_QXClassRegistry.h"
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"
#include "sdk/QXSlideOut/DW_QXSlideMechanics.h"
#include "sdk/QXSlideOut/DW_QXSlideOutGlobals.h"
#include "sdk/QXSlideOut/DW_QXSlideTableCell.h"
#include "sdk/QXSlideOut/DW_QXSlideTableHeader.h"
#include "sdk/ViewControllers/DWPageViewController.h"
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"
#include "sdk/ViewControllers/accounts/DWProfileEditViewController.h"
#include "sdk/ViewControllers/accounts/DWSettingsViewController.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "sdk/ViewControllers/catalogue/DWWatchLaterViewController.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "sdk/ViewControllers/social/DWFacebookViewController.h"
#include "sdk/ViewControllers/social/DWInstagramViewController.h"
#include "sdk/ViewControllers/social/DWTumblrViewController.h"
#include "sdk/ViewControllers/social/DWTwitterViewController.h"
#include "sdk/ViewControllers/social/DWVineViewController.h"
#include "sdk/ViewControllers/social/DW_RSSViewController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Window.h"
#include "fnd/Json.h"
#include "sdk/Common/DWTextFunctions.h"
#include "sdk/Extractors/DWVideoURLExtractionOperation.h"
#include "ui/Font.h"
#include "net/HTTPRequestOperation.h"
#include "net/OperationQueue.h"

namespace {

constexpr const char* kContentFinishedLoading = "content has finished loading";
constexpr const char* kSwitchToSearch = "DWNotificationSwitchToSearch";
constexpr const char* kInterstitialComplete = "com.rodidiv.dwiossdk.interstitialcomplete";
constexpr const char* kInterstitialClosed = "com.rodidiv.dwiossdk.interstitialclosed";
constexpr const char* kInterstitialError = "InterstitialShowVideoError";
constexpr const char* kDismissInterstitial = "com.rodidiv.dwiossdk.dismissinterstitial";
constexpr const char* kShowInterstitial = "ShowDWIOInterstitialAd";
constexpr const char* kShowApplication = "ShowApplicationNotification";
constexpr double kLoginFlagDelay = 0.3;
constexpr double kSignedOutAlertSeconds = 1.5;

fnd::NotificationCenter& center() { return fnd::NotificationCenter::defaultCenter(); }
std::shared_ptr<DWConfigManager> config() { return DWConfigManager::sharedManager(); }
std::shared_ptr<DWUserManager> user() { return DWUserManager::sharedManager(); }

// The main screen's bounds.
gfx::Rect screenBounds() {
  const auto size = fnd::Device::current().screenBounds;
  return gfx::Rect(0, 0, size.width, size.height);
}

bool hasWatchLaterSection() { return config()->watchLaterEnabled() && !config()->disableLogin(); }

template <class T>
bool isExactly(const std::shared_ptr<ui::ViewController>& vc) {
  return vc && typeid(*vc) == typeid(T);
}

// The channel id of a screen whose exact class is one of Ts, else "-1".
template <class... Ts>
std::string channelIdOf(const std::shared_ptr<ui::ViewController>& vc) {
  std::string id = "-1";
  auto probe = [&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    if (id == "-1" && isExactly<T>(vc)) {
      auto& channel = static_cast<T&>(*vc).channel();
      if (channel && channel->channelID()) id = *channel->channelID();
    }
  };
  (probe(static_cast<Ts*>(nullptr)), ...);
  return id;
}

std::optional<long long> integerValue(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::size_t i = 0;
  if (text[0] == '-' || text[0] == '+') i = 1;
  if (i >= text.size()) return std::nullopt;
  long long v = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    if (v > (std::numeric_limits<long long>::max() - 9) / 10) return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  return text[0] == '-' ? -v : v;
}

bool sameChannelId(const std::string& a, const std::string& b) {
  if (a == b) return true;
  auto x = integerValue(a), y = integerValue(b);
  return x && y && *x == *y;
}

std::shared_ptr<ui::View> g_statusBarBack;

// The address shown by a page screen; nothing for other screens.
std::optional<std::string> pageContentUrlOf(const std::shared_ptr<ui::ViewController>& screen) {
  if (auto page = std::dynamic_pointer_cast<DWPageViewController>(screen)) return page->contentUrl();
  return std::nullopt;
}

// A new screen of class T showing the channel.
template <class T>
std::shared_ptr<ui::ViewController> channelScreen(const std::shared_ptr<DWChannel>& channel) {
  auto screen = std::make_shared<T>();
  screen->setChannel(channel);
  return screen;
}

// The screen of a group entry of the kind; null for kinds without a screen.
std::shared_ptr<ui::ViewController> makeGroupScreen(DW_QXMenuChildKind kind, const std::shared_ptr<DWChannel>& channel) {
  switch (kind) {
    case DW_QXMenuChildKind::Videos: return channelScreen<DWChannelViewController>(channel);
    case DW_QXMenuChildKind::Twitter: return channelScreen<DWTwitterViewController>(channel);
    case DW_QXMenuChildKind::Instagram: return channelScreen<DWInstagramViewController>(channel);
    case DW_QXMenuChildKind::Facebook: return channelScreen<DWFacebookViewController>(channel);
    case DW_QXMenuChildKind::Vines: return channelScreen<DWVineViewController>(channel);
    case DW_QXMenuChildKind::RSS: return channelScreen<DW_RSSViewController>(channel);
    case DW_QXMenuChildKind::Tumblr: {
      auto screen = std::make_shared<DWTumblrViewController>();
      screen->setChannel(channel);
      screen->setNeedReload(true);
      return screen;
    }
    case DW_QXMenuChildKind::InternalPage: {
      auto screen = DWPageViewController::initWithURL(channel->pageContentUrl().value_or(""));
      screen->setChannel(channel);
      return screen;
    }
    default:
      return nullptr;
  }
}

ui::IndexPath toTable(const DW_QXIndexPath& p) {
  return ui::IndexPath{static_cast<long>(p.section), static_cast<long>(p.row)};
}

std::optional<DW_QXIndexPath> fromTable(ui::IndexPath p) {
  if (p.section < 0 || p.row < 0) return std::nullopt;
  return DW_QXIndexPath{static_cast<std::size_t>(p.section), static_cast<std::size_t>(p.row)};
}


}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation

std::shared_ptr<DW_QXSlideOutNavigationController> DW_QXSlideOutNavigationController::slideOutNavigation() {
  auto c = std::make_shared<DW_QXSlideOutNavigationController>();
  c->registerObservers();
  return c;
}

std::shared_ptr<DW_QXSlideOutNavigationController> DW_QXSlideOutNavigationController::slideOutNavigationWithMenuItems(
    std::vector<DW_QXMenuSection> items) {
  auto c = std::make_shared<DW_QXSlideOutNavigationController>();
  c->menuItems_.setSections(std::move(items));
  return c;
}

std::shared_ptr<DW_QXSlideOutNavigationController> DW_QXSlideOutNavigationController::rootContainer() {
  auto window = ui::Application::shared()->keyWindow();
  if (!window) return nullptr;
  return std::dynamic_pointer_cast<DW_QXSlideOutNavigationController>(window->rootViewController());
}

DW_QXSlideOutNavigationController::DW_QXSlideOutNavigationController() {
  commonInitialization();
}

DW_QXSlideOutNavigationController::~DW_QXSlideOutNavigationController() {
  center().removeObserver(this);
}

void DW_QXSlideOutNavigationController::commonInitialization() {
  menuVisible_ = false;
  accessibilityDelegate_.reset();
  viewHasBeenShownOnce_ = false;
  startingControllerTag_ = -1;
  navigationControllerClass_ = [] { return std::make_shared<ui::NavigationController>(); };
  if (!imageLoader_) imageLoader_ = defaultImageLoader();
}

DW_QXSlideOutNavigationController::ImageLoader DW_QXSlideOutNavigationController::defaultImageLoader() {
  // Pictures come over HTTP on worker threads; the callback runs on the main loop.
  auto queue = net::OperationQueue::make(4);
  return [queue](const std::string& address, std::function<void(std::shared_ptr<gfx::Image>)> done) {
    net::URLRequest request;
    request.url = address;
    auto op = net::HTTPRequestOperation::make(request);
    op->setCompletionBlockWithSuccess(
        [done](const net::OperationPtr& operation, const nlohmann::json&) {
          auto image = gfx::Image::imageWithData(operation->responseData());
          done(image && !image->isEmpty() ? image : nullptr);
        },
        [done](const net::OperationPtr&, const fnd::Error&) { done(nullptr); });
    queue->addOperation(op);
  };
}

void DW_QXSlideOutNavigationController::registerObservers() {
  // Registered once for the container's life, however often the menu is rebuilt.
  if (observersRegistered_) return;
  observersRegistered_ = true;
  auto& c = center();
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

// ---------------------------------------------------------------------------------------------
// Model

void DW_QXSlideOutNavigationController::setMenuItems(std::optional<std::vector<DW_QXMenuSection>> items) {
  menuItems_.setSections(items ? std::move(*items) : std::vector<DW_QXMenuSection>{});
  // Pictures still loading for the rows of the old model belong to no row now.
  ++buildGeneration_;
  reloadTableView();
}

std::optional<DW_QXIndexPath> DW_QXSlideOutNavigationController::tableSelectedIndexPath() const {
  if (!tableView_) return std::nullopt;
  auto selected = tableView_->indexPathForSelectedRow();
  return selected ? fromTable(*selected) : std::nullopt;
}

void DW_QXSlideOutNavigationController::deselectTableRow() {
  if (!tableView_) return;
  if (auto selected = tableView_->indexPathForSelectedRow()) tableView_->deselectRowAtIndexPath(*selected, false);
}

void DW_QXSlideOutNavigationController::reloadTableView() {
  if (!tableView_) return;
  // The row selected before stays selected while it still exists.
  const auto selected = tableSelectedIndexPath();
  options();
  tableView_->setOptions(options_);
  resolveRowLooks();
  tableView_->reloadData();
  if (selected && menuItems_.entryAt(*selected))
    tableView_->selectRowAtIndexPath(toTable(*selected), false, ui::TableViewScrollPosition::None);
}

void DW_QXSlideOutNavigationController::selectTableRow(const DW_QXIndexPath& path, bool animated) {
  view();
  if (!tableView_) return;
  // The model may have grown since the table last asked for it.
  bool current = tableView_->numberOfSections() == static_cast<long>(menuItems_.numberOfSections());
  for (std::size_t s = 0; current && s < menuItems_.numberOfSections(); ++s)
    current = tableView_->numberOfRowsInSection(static_cast<long>(s)) == static_cast<long>(menuItems_.numberOfRows(s));
  if (!current) reloadTableView();
  tableView_->selectRowAtIndexPath(toTable(path), animated, ui::TableViewScrollPosition::None);
}

void DW_QXSlideOutNavigationController::addSectionWithTitle(const std::optional<std::string>& title) {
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
  menuItems_.setBadgeValue(badge, tag);
  reloadTableView();
}

// ---------------------------------------------------------------------------------------------
// Options

fnd::Dictionary& DW_QXSlideOutNavigationController::options() {
  if (!options_) {
    options_ = std::make_shared<fnd::Dictionary>(DW_QXSlideOutGlobals::defaultOptions());
    if (tableView_) tableView_->setOptions(options_);
  }
  return *options_;
}

void DW_QXSlideOutNavigationController::setSlideoutOptions(const fnd::Dictionary& extra) {
  auto& o = options();
  for (const auto& [key, value] : extra.values()) o.set(key, value);
}

void DW_QXSlideOutNavigationController::resetOptions() {
  options_.reset();
  refreshMenu();
}

// ---------------------------------------------------------------------------------------------
// Building

void DW_QXSlideOutNavigationController::setupMenu() {
  if (!center().hasObserver(this, kContentFinishedLoading))
    center().addObserver(this, kContentFinishedLoading, [this](const fnd::Notification&) { resetOptions(); });
  fnd::Dictionary extra;
  extra.set(QXOptionsEnableShadow, true);
  extra.set(QXOptionsHeaderFont, ui::Font::systemFontOfSize(14));
  setSlideoutOptions(extra);
  addSectionWithTitle(" ");

  auto u = user();
  if (u->isUserLoggedIn() && !config()->disableLogin()) {
    const std::string title = DW_QXMenuProfileTitle(u->getUserValueByKey("firstName"), u->getUserValueByKey("lastName"));
    std::shared_ptr<gfx::Image> icon;
    if (u->getLoginType() == std::optional<std::string>("FACEBOOK") && u->getFacebookProfilePhoto())
      icon = u->getFacebookProfilePhoto();
    const auto stored = u->getUserPhoto();
    if (!icon) icon = stored;
    if (!icon) icon = DWGetImageFromBundle("DWMenuAvatar.png");
    // The session stores the photo for later builds; this entry keeps the avatar.
    if (!stored) {
      const auto profile = u->userProfile();
      const std::string thumb = profile ? fnd::jsonString(*profile, "thumb").value_or("") : "";
      if (!thumb.empty()) u->downloadUserImageWithURL(thumb, [](bool, std::shared_ptr<gfx::Image>) {});
    }
    addViewControllerToLastSection(std::make_shared<DWProfileEditViewController>(), kDWMenuTagProfile, title, icon,
                                   false);
  }
  if (config()->homeEnabled()) {
    if (!homeViewController_) homeViewController_ = std::make_shared<DWHomeViewController>();
    addViewControllerToLastSection(homeViewController_, kDWMenuTagHome, "", DWGetImageFromBundle("DWHome.png"), true);
  }
  if (bottomView_) bottomViewInit();
}

std::shared_ptr<gfx::Image> DW_QXSlideOutNavigationController::tintedBundleIcon(const std::string& name) {
  return DWImageWithOverlayColor(DWGetImageFromBundle(name),
                                 DW_QXSlideOutGlobals::colorOption(options(), QXOptionsCellFontColor));
}

std::shared_ptr<gfx::Image> DW_QXSlideOutNavigationController::accessoryIcon() {
  const auto tint = DW_QXSlideOutGlobals::colorOption(options(), QXOptionsCellFontColor);
  if (!accessoryIcon_ || accessoryIconTint_ != tint) {
    accessoryIcon_ = DWImageWithOverlayColor(DWGetImageFromBundle("DWMenuSignIn.png"), tint);
    accessoryIconTint_ = tint;
  }
  return accessoryIcon_;
}

void DW_QXSlideOutNavigationController::scheduleSwitch(std::int32_t tag) {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  fnd::RunLoop::main().post([weak, tag] {
    if (auto self = std::static_pointer_cast<DW_QXSlideOutNavigationController>(weak.lock()))
      self->switchToControllerTagged(tag);
  });
}

void DW_QXSlideOutNavigationController::addGroupEntries(const nlohmann::json& response) {
  const auto plan = DW_QXPlanMenuBuild(response);
  ++buildGeneration_;
  for (const auto& group : plan.groups) {
    addSectionWithTitle(group.title);
    for (const auto& child : group.children) {
      const std::size_t section = menuItems_.numberOfSections() - 1;
      if (child.kind == DW_QXMenuChildKind::OutsidePage) {
        const std::string url = child.pageUrl;
        addActionToLastSection(
            [url] {
              if (std::getenv("isUITest")) return;
              ui::Application::shared()->openURL(url);
            },
            child.tag, child.title, tintedBundleIcon(child.iconName), true);
        if (!child.thumb.empty()) loadThumbnail(child.thumb, child.tag, section, menuItems_.numberOfRows(section) - 1, nullptr);
        continue;
      }
      if (child.hasScreen()) {
        auto screen = makeGroupScreen(child.kind, DWChannel::initWithEntry(child.child));
        if (!screen) {
          DWLog("no screen for the menu entry \"%s\"", child.title.c_str());
        } else {
          // The bundle icon stands until the picture (if any) has arrived.
          addViewControllerToLastSection(screen, child.tag, child.title, tintedBundleIcon(child.iconName), true);
          if (!child.thumb.empty())
            loadThumbnail(child.thumb, child.tag, section, menuItems_.numberOfRows(section) - 1, screen);
          if (!defaultViewController_) defaultViewController_ = screen;
        }
      }
      if (!didAssignStartViewController_) {
        didAssignStartViewController_ = true;
        if (!(homeViewController_ && config()->homeEnabled())) scheduleSwitch(child.tag);
      }
    }
  }
}

void DW_QXSlideOutNavigationController::loadThumbnail(const std::string& address, std::int32_t tag,
                                                      std::size_t section, std::size_t row,
                                                      const std::shared_ptr<ui::ViewController>& screen) {
  if (!imageLoader_) return;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  std::weak_ptr<ui::ViewController> weakScreen = screen;
  const bool action = !screen;
  const std::uint64_t generation = buildGeneration_;
  imageLoader_(address, [weak, weakScreen, action, tag, section, row, generation](std::shared_ptr<gfx::Image> image) {
    auto self = std::static_pointer_cast<DW_QXSlideOutNavigationController>(weak.lock());
    if (!self || !image || image->isEmpty() || generation != self->buildGeneration_) return;
    auto* entry = self->menuItems_.entryAt({section, row});
    if (!entry || entry->tag != tag) return;
    if (!action && entry->controller != weakScreen.lock()) return;
    entry->icon = image;
    entry->needTrimm = false;
    self->refreshMenu();
  });
}

void DW_QXSlideOutNavigationController::updateMenuWithResponse(const nlohmann::json& response) {
  storedResponse_ = response;
  config()->setChannelsWithData(response);

  gfx::Color tint = gfx::Color::whiteColor();
  if (auto hex = DW_QXMenuTintHex(config()->storedBuildInfo())) tint = colorWithHexString(*hex);
  if (DW_QXSlideOutGlobals::colorOption(options(), QXOptionsCellFontColor) != std::optional<gfx::Color>(tint))
    options().set(QXOptionsCellFontColor, tint);

  addGroupEntries(response);
  completeMenu();
  if (!needToBackToLastController_) switchToControllerTagged(kDWMenuTagHome);
  refreshMenu();
  if (needToRouteForPushNotification_ && tempRoutingInfo_) tryRoutingAgain();
  config()->finish();
}

void DW_QXSlideOutNavigationController::completeMenu() {
  auto settings = std::make_shared<DWSettingsViewController>();
  auto watchLater = std::make_shared<DWWatchLaterViewController>();
  if (hasWatchLaterSection()) {
    addSectionWithTitle(" ");
    addViewControllerToLastSection(watchLater, kDWMenuTagWatchLater, "Favs", DWGetImageFromBundle("DWMenuWatchLater.png"),
                                   true);
  }
  addSectionWithTitle(" ");
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<DW_QXSlideOutNavigationController>(weak.lock()); };
  if (!config()->disableLogin()) {
    if (user()->isUserLoggedIn()) {
      addActionToLastSection(
          [self] {
            auto c = self();
            if (!c) return;
            user()->logout();
            c->reloadMenuWithStoredResponse();
            c->switchToControllerTagged(kDWMenuTagHome);
            auto alert = ui::AlertView::make("Signed Out", "You have been successfully signed out");
            alert->show();
            fnd::RunLoop::main().postAfter(kSignedOutAlertSeconds,
                                           [alert] { alert->dismissWithClickedButtonIndex(-1, true); });
          },
          kDWMenuTagSignOut, "Sign Out", tintedBundleIcon("DWMenuSignOut.png"), false);
    } else {
      addActionToLastSection(
          [self] {
            auto c = self();
            if (c && !c->needToRouteForPushNotification()) c->showLoginScreen();
          },
          kDWMenuTagSignOut, "Sign up", tintedBundleIcon("DWMenuSignIn.png"), false);
    }
  }
  if (isSimulator_) {
    addActionToLastSection(
        [self] {
          auto c = self();
          if (!c) return;
          center().removeObserver(c.get());
          c->observersRegistered_ = false;
          user()->logout();
          config()->setChannelsWithData(std::nullopt);
          auto defaults = fnd::UserDefaults::standard();
          defaults->removeObjectForKey("showApplication");
          defaults->removePersistentDomain();
          center().post(kShowApplication);
        },
        kDWMenuTagStopSimulation, "Stop Simulation", tintedBundleIcon("DWMenuSignOut.png"), false);
  }
  addViewControllerToLastSection(settings, kDWMenuTagSettings, "Settings", DWGetImageFromBundle("DWMenuSettings.png"),
                                 true);
  refreshMenu();
}

void DW_QXSlideOutNavigationController::reloadMenuWithResponse(const nlohmann::json& response) {
  menuItems_.clear();
  setMenuItems(std::nullopt);
  setupMenu();
  updateMenuWithResponse(response);
}

void DW_QXSlideOutNavigationController::reloadMenuWithStoredResponse() {
  reloadMenuWithResponse(storedResponse_.value_or(nlohmann::json::object()));
}

void DW_QXSlideOutNavigationController::refreshMenu() {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  fnd::RunLoop::main().post([weak] {
    if (auto self = weak.lock()) static_cast<DW_QXSlideOutNavigationController&>(*self).reloadTableView();
  });
}

// ---------------------------------------------------------------------------------------------
// Profile icon, panning

void DW_QXSlideOutNavigationController::updateProfileIconWithImage(std::shared_ptr<gfx::Image> image) {
  if (auto* e = menuItems_.entryAt({0, 0}))
    e->icon = (image && !image->isEmpty()) ? image : DWGetImageFromBundle("DWMenuAvatar.png");
  refreshMenu();
}

void DW_QXSlideOutNavigationController::updateProfileIcon() {
  if (auto* e = menuItems_.entryAt({0, 0})) {
    auto photo = user()->getUserPhoto();
    if (photo)
      e->icon = photo;
    else
      e->icon = std::monostate{};
  }
  reloadTableView();
}

void DW_QXSlideOutNavigationController::disableMenu() { isPanningDisabled_ = true; }
void DW_QXSlideOutNavigationController::enableMenu() { isPanningDisabled_ = false; }

// ---------------------------------------------------------------------------------------------
// View

void DW_QXSlideOutNavigationController::loadView() {
  const gfx::Rect screen = screenBounds();
  const double W = screen.size.width, H = screen.size.height;
  auto& o = options();
  const double T = DW_QXSlideOutGlobals::floatOption(o, QXOptionsTableOffestY).value_or(0);
  const double B = QXOptionsTableMenuStickyHeight;

  auto root = std::make_shared<ui::View>(gfx::Rect(0, 0, W, H));
  root->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsBackground));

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

  contentController_ = navigationControllerClass_ ? navigationControllerClass_() : nullptr;
  if (!contentController_) contentController_ = std::make_shared<ui::NavigationController>();
  addChildViewController(contentController_);
  auto content = contentController_->view();
  content->setFrame(gfx::Rect(0, 0, W, H));
  if (DW_QXSlideOutGlobals::boolOption(o, QXOptionsEnableShadow).value_or(false)) {
    content->layer().setShadowColor(gfx::Color::blackColor());
    content->layer().setShadowOffset(gfx::Size(-6, 0));
    content->layer().setShadowOpacity(0.4);
    content->setClipsToBounds(false);
  }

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
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
  }
  setSlideMenuButton();

  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<DW_QXSlideOutNavigationController>(weak.lock()); };
  tapGesture_ = std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer&) {
    if (auto c = self()) c->handleTap();
  });
  overlayView_->addGestureRecognizer(tapGesture_);
  panGesture_ = std::make_shared<ui::PanGestureRecognizer>([self](ui::GestureRecognizer& g) {
    if (auto c = self()) c->handlePan(static_cast<ui::PanGestureRecognizer&>(g));
  });
  panGesture_->setDelegate(std::static_pointer_cast<DW_QXSlideOutNavigationController>(shared_from_this()));
  overlayView_->addGestureRecognizer(panGesture_);
  contentController_->view()->addGestureRecognizer(panGesture_);

  if (startingControllerTag_ >= 0) switchToControllerTagged(static_cast<std::int32_t>(startingControllerTag_));

  auto& c = center();
  for (const char* name : {kInterstitialComplete, kInterstitialClosed, kInterstitialError}) {
    if (!c.hasObserver(this, name))
      c.addObserver(this, name, [this](const fnd::Notification& n) { reEnableView(n); });
  }

  const double W = screenBounds().size.width;
  makeTabBar(W);
  if (!g_statusBarBack) {
    g_statusBarBack = std::make_shared<ui::View>(gfx::Rect(0, 0, W, 20));
    g_statusBarBack->setBackgroundColor(gfx::Color::blackColor());
    g_statusBarBack->setAlpha(0.45);
    fnd::registerResetHandler([] { g_statusBarBack.reset(); });
  }
  root->addSubview(g_statusBarBack);
}

void DW_QXSlideOutNavigationController::makeTabBar(double screenWidth) {
  auto root = view();
  const double barWidth = screenWidth;
  tabBar_ = std::make_shared<ui::View>(gfx::Rect(0, root->bounds().size.height - 49, barWidth, 50));
  tabBar_->setBackgroundColor(gfx::Color::whiteColor());
  root->addSubview(tabBar_);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<DW_QXSlideOutNavigationController>(weak.lock()); };
  struct Spec {
    double x;
    gfx::EdgeInsets insets;
    const char* image;
    std::function<void(const void*)> action;
  };
  const std::vector<Spec> buttons = {
      {10, gfx::EdgeInsets(16, 13, 16, 13), "menu_menu.png", [self](const void*) { if (auto c = self()) c->menuAction(); }},
      {barWidth / 3 - 11, gfx::EdgeInsets(15, 15, 15, 15), "menu_home.png",
       [self](const void*) { if (auto c = self()) c->homeAction(); }},
      {2 * (barWidth / 3) - 32, gfx::EdgeInsets(13.5, 13.25, 12.75, 13.25), "menu_heart.png",
       [self](const void*) { if (auto c = self()) c->favsAction(); }},
      {barWidth - 54, gfx::EdgeInsets(15, 15, 15, 15), "menu_search.png",
       [self](const void* sender) { if (auto c = self()) c->searchAction(sender); }},
  };
  for (const auto& spec : buttons) {
    auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
    b->setFrame(gfx::Rect(spec.x, 0, 50, 50));
    b->setContentEdgeInsets(spec.insets);
    b->setImage(DWGetImageFromBundle(spec.image));
    auto action = spec.action;
    b->addTarget(this, [action](ui::Control& sender) { action(&sender); }, ui::ControlEvents::TouchUpInside);
    if (std::string(spec.image) == "menu_menu.png") {
      b->setAccessibilityIdentifier("Menu_button");
      b->setAccessibilityLabel("Menu_button");
    }
    tabBar_->addSubview(b);
  }
}

void DW_QXSlideOutNavigationController::viewWillAppear(bool /*animated*/) {
  auto& o = options();
  view()->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsCellBackground));
  if (tableView_) tableView_->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsBackground));
}

void DW_QXSlideOutNavigationController::viewDidLayoutSubviews() {
  setMenuScrollingEnabled(!DW_QXSlideOutGlobals::boolOption(options(), QXOptionsDisableMenuScroll).value_or(false));
}

void DW_QXSlideOutNavigationController::viewDidUnload() {
  tableView_.reset();
  contentController_.reset();
  if (overlayView_) {
    if (tapGesture_) overlayView_->removeGestureRecognizer(tapGesture_);
    if (panGesture_) overlayView_->removeGestureRecognizer(panGesture_);
  }
  tapGesture_.reset();
  panGesture_.reset();
  overlayView_.reset();
  barButton_.reset();
}

void DW_QXSlideOutNavigationController::menuAction() { toggleMenu(); }
void DW_QXSlideOutNavigationController::homeAction() { homeBtnAction(); }
void DW_QXSlideOutNavigationController::favsAction() { watchLaterBtnAction(); }

void DW_QXSlideOutNavigationController::searchAction(const void* sender) {
  if (auto channel = std::dynamic_pointer_cast<DWChannelViewController>(currentViewController()))
    channel->tappedSearchButton(sender);
}

// ---------------------------------------------------------------------------------------------
// Selection and row metrics

bool DW_QXSlideOutNavigationController::needToHideCell(const DW_QXIndexPath& indexPath) const {
  const auto* e = menuItems_.entryAt(indexPath);
  if (!e || !e->controller) return false;
  return std::dynamic_pointer_cast<DWHomeViewController>(e->controller) ||
         std::dynamic_pointer_cast<DWWatchLaterViewController>(e->controller);
}

double DW_QXSlideOutNavigationController::titleHeightForEntry(const DW_QXMenuEntry& entry) {
  return menuStyle().titleHeight(entry.title);
}

const DW_QXMenuStyle& DW_QXSlideOutNavigationController::menuStyle() {
  if (!menuStyle_) menuStyle_ = DW_QXMenuStyle::fromOptions(options());
  return *menuStyle_;
}

// Once per build of the table: the options as typed values and the menu
// colours. Rows are measured as they are shown (the table's estimate is the
// usual row height); a row's look is kept until its entry, or the style its
// title is measured in, changes.
void DW_QXSlideOutNavigationController::resolveRowLooks() {
  auto style = DW_QXMenuStyle::fromOptions(options());
  if (!menuStyle_ || style->titleFont != menuStyle_->titleFont || style->slideValue != menuStyle_->slideValue ||
      style->imagePadding != menuStyle_->imagePadding || style->cellHeight != menuStyle_->cellHeight)
    rowLooks_.clear();
  menuStyle_ = std::move(style);
  accessoryX_ = slideValue();
  auto cfg = config();
  menuColors_ = {cfg->menuColorForSpecifier("group_text"), cfg->menuColorForSpecifier("channel_text"),
                 cfg->menuColorForSpecifier("group_background"), cfg->menuColorForSpecifier("background")};
  if (tableView_) tableView_->setEstimatedRowHeight(menuStyle_->cellHeight);
}

const DW_QXSlideOutNavigationController::RowLook& DW_QXSlideOutNavigationController::rowLook(
    const DW_QXIndexPath& path) {
  const DW_QXMenuEntry& e = *menuItems_.entryAt(path);
  if (!menuStyle_) resolveRowLooks();
  if (rowLooks_.size() <= path.section) rowLooks_.resize(path.section + 1);
  auto& row = rowLooks_[path.section];
  if (row.size() <= path.row) row.resize(path.row + 1);
  RowLook& look = row[path.row];
  if (!look.known || look.title != e.title || look.controller != e.controller.get()) {
    look.known = true;
    look.title = e.title;
    look.controller = e.controller.get();
    look.hidden = needToHideCell(path);
    look.titleHeight = menuStyle_->titleHeight(e.title);
    look.height = look.hidden ? 0 : look.titleHeight - 20 + menuStyle_->cellHeight;
  }
  return look;
}

double DW_QXSlideOutNavigationController::heightForRowAtIndexPath(const DW_QXIndexPath& indexPath) {
  if (!menuItems_.entryAt(indexPath)) return 0;
  return rowLook(indexPath).height;
}

std::optional<std::string> DW_QXSlideOutNavigationController::titleForHeaderInSection(std::size_t section) const {
  if (section >= menuItems_.numberOfSections()) return std::nullopt;
  return menuItems_.sections()[section].title;
}

double DW_QXSlideOutNavigationController::heightForHeaderInSection(std::size_t section) {
  if (section >= menuItems_.numberOfSections()) return 0;
  if (section == 0) return menuHeader_ ? 70 : 0;
  const auto& s = menuItems_.sections()[section];
  if (!s.title) return 0;
  if (section + 1 == menuItems_.numberOfSections() && hasWatchLaterSection()) return 0;
  if (s.title->empty()) return 1;
  return s.headerHeight;
}

void DW_QXSlideOutNavigationController::tableViewDidSelectRowAtIndexPath(const DW_QXIndexPath& indexPath) {
  if (auto media = cast::CastState::current().mediaControlChannel) media->stop();
  const DW_QXMenuEntry* found = menuItems_.entryAt(indexPath);
  if (!found) return;
  const DW_QXMenuEntry e = *found;  // the blocks may rebuild the model
  if (e.controller) {
    for (auto* cell : {&bottom1_, &bottom2_, &bottom3_})
      if (*cell) (*cell)->setBackgroundColor(gfx::Color::clearColor());
  }
  if (auto url = pageContentUrlOf(e.controller); url && DW_QXIsLiveStreamingAddress(*url) && !interstitialComplete_) {
    selectedIndexPath_ = indexPath;
    askToShowInterstitialAds();
    return;
  }
  interstitialComplete_ = false;
  if (e.before) e.before();
  if (e.isAction) {
    hideSideMenu();
    return;
  }
  if (!e.controller) return;
  setContentViewController(e.controller);
  if (DW_QXSlideOutGlobals::boolOption(options(), QXOptionsUseDefaultTitles).value_or(true))
    e.controller->setTitle(e.title);
  hideSideMenu();
  if (e.after) e.after();
  if (std::dynamic_pointer_cast<DWHomeViewController>(e.controller)) {
    rotateToPortrate();
    auto& cell = hasWatchLaterSection() ? bottom3_ : bottom2_;
    if (cell) cell->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(options(), QXOptionsTableMenuStickySelected));
  }
}

// ---------------------------------------------------------------------------------------------
// Content switching and routing

void DW_QXSlideOutNavigationController::setContentViewController(const std::shared_ptr<ui::ViewController>& vc) {
  if (!vc) return;
  if (!contentController_) view();
  contentController_->setViewControllers({vc}, false);
  vc->navigationItem()->setLeftBarButtonItem(barButton_);
  currentViewController_ = vc;
  contentController_->setNavigationBarHidden(true);
}

void DW_QXSlideOutNavigationController::setLeftBarButton(std::shared_ptr<ui::BarButtonItem> button) {
  barButton_ = std::move(button);
  if (barButton_ && !barButton_->hasAction()) {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    barButton_->setAction([weak](ui::BarButtonItem&) {
      if (auto self = weak.lock()) static_cast<DW_QXSlideOutNavigationController&>(*self).toggleMenu();
    });
  }
  if (auto current = currentViewController()) current->navigationItem()->setLeftBarButtonItem(barButton_);
}

void DW_QXSlideOutNavigationController::switchToControllerTagged(std::int32_t tag, Perform perform, double delay) {
  auto path = menuItems_.indexPathForTag(tag);
  if (!path) return;
  auto screen = menuItems_.entryAt(*path)->controller;
  selectTableRow(*path, true);
  tableViewDidSelectRowAtIndexPath(*path);
  if (perform && screen) {
    fnd::RunLoop::main().postAfter(delay, [perform, screen] { perform(screen); });
  }
}

void DW_QXSlideOutNavigationController::switchToSearch() { switchToControllerTagged(kDWMenuTagSearch); }

std::shared_ptr<ui::ViewController> DW_QXSlideOutNavigationController::routeToFirstChannel() {
  for (const auto& s : menuItems_.sections()) {
    for (const auto& e : s.section) {
      if (isExactly<DWChannelViewController>(e.controller)) {
        scheduleSwitch(e.tag);
        return e.controller;
      }
    }
  }
  return nullptr;
}

std::shared_ptr<ui::ViewController> DW_QXSlideOutNavigationController::routeToChannelWithId(
    const std::string& channelId) {
  for (const auto& s : menuItems_.sections()) {
    for (const auto& e : s.section) {
      if (!isExactly<DWChannelViewController>(e.controller)) continue;
      const auto& channel = static_cast<DWChannelViewController&>(*e.controller).channel();
      if (channel && channel->channelID() == channelId) {
        auto screen = e.controller;
        switchToControllerTagged(e.tag);
        needToRouteForPushNotification_ = false;
        tempRoutingInfo_.reset();
        return screen;
      }
    }
  }
  fnd::Dictionary route;
  route.set("type", std::string("CHANNEL"));
  route.set("id", channelId);
  tempRoutingInfo_ = route;
  return nullptr;
}

void DW_QXSlideOutNavigationController::tryRoutingAgain() {
  if (!tempRoutingInfo_) return;
  auto type = tempRoutingInfo_->value<std::string>("type");
  auto id = tempRoutingInfo_->value<std::string>("id");
  if (type == std::optional<std::string>("VIDEO") && id)
    routeToVideoWithId(*id);
  else if (type == std::optional<std::string>("CHANNEL") && id)
    routeToChannelWithId(*id);
}

void DW_QXSlideOutNavigationController::switchToSelectedChannel(const fnd::Notification& notification) {
  auto channel = notification.objectAs<DWChannel>();
  if (!channel) return;
  const std::string wanted = channel->channelID().value_or("");
  std::optional<std::int32_t> tag;
  for (const auto& s : menuItems_.sections()) {
    for (const auto& e : s.section) {
      if (!e.controller) continue;
      const std::string id =
          channelIdOf<DWChannelViewController, DWFacebookViewController, DWTwitterViewController,
                      DWInstagramViewController, DWTumblrViewController, DW_RSSViewController, DWVineViewController,
                      DWPageViewController>(
              e.controller);
      if (sameChannelId(id, wanted)) {
        tag = e.tag;  // a later section replaces an earlier match
        break;
      }
    }
  }
  if (!tag || *tag < 0) return;
  switchToControllerTagged(*tag);
  needToRouteForPushNotification_ = false;
  tempRoutingInfo_.reset();
}

void DW_QXSlideOutNavigationController::switchToSelectedChannelWithVideo(const std::shared_ptr<DWChannel>& channel,
                                                                         const std::shared_ptr<DWVideo>& video) {
  if (!channel) return;
  const std::string wanted = channel->channelID().value_or("");
  for (const auto& s : menuItems_.sections()) {
    for (const auto& e : s.section) {
      if (!e.controller) continue;
      const std::string id = channelIdOf<DWChannelViewController, DWFacebookViewController, DWTwitterViewController,
                                         DWInstagramViewController, DWTumblrViewController>(e.controller);
      if (!sameChannelId(id, wanted)) continue;
      switchToControllerTagged(e.tag, [video](const std::shared_ptr<ui::ViewController>& screen) {
        auto page = std::dynamic_pointer_cast<DWChannelViewController>(screen);
        if (!page) return false;
        page->showVideo(video);
        return true;
      });
      needToRouteForPushNotification_ = false;
      tempRoutingInfo_.reset();
      return;
    }
  }
}

void DW_QXSlideOutNavigationController::presentWhileAboutToShowLogin(const std::shared_ptr<ui::ViewController>& presenter,
                                                                    const std::shared_ptr<ui::ViewController>& screen) {
  // The flag holds until 0.3 s after the presentation has finished.
  aboutToShowLogin_ = true;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  presenter->presentViewController(screen, false, [weak] {
    fnd::RunLoop::main().postAfter(kLoginFlagDelay, [weak] {
      if (auto self = weak.lock()) static_cast<DW_QXSlideOutNavigationController&>(*self).setAboutToShowLogin(false);
    });
  });
}

std::shared_ptr<ui::ViewController> DW_QXSlideOutNavigationController::windowRoot() {
  if (auto root = rootContainer()) return root;
  return shared_from_this();
}

void DW_QXSlideOutNavigationController::switchToSelectedVideoFromChannel(const std::shared_ptr<DWVideo>& video,
                                                                         const std::shared_ptr<DWChannel>& channel) {
  auto player = DWVideoViewController::initWithVideo(video);
  player->setChannel(channel);
  player->setShouldBackToHome(true);
  presentWhileAboutToShowLogin(shared_from_this(), player);
}

void DW_QXSlideOutNavigationController::showLoginScreen() {
  presentWhileAboutToShowLogin(windowRoot(), std::make_shared<DWLoginViewController>());
}

void DW_QXSlideOutNavigationController::showYoutubeVideo(const std::shared_ptr<DWVideo>& video) {
  auto player = DWVideoViewController::initWithVideo(video);
  if (!DWIsPad() && fnd::Device::current().orientation != fnd::DeviceOrientation::Portrait)
    player->setNeedToForceRotate(true);
  windowRoot()->presentViewController(player, true);
}

void DW_QXSlideOutNavigationController::routeToVideoWithId(const std::string& videoId) {
  auto top = contentController_ ? contentController_->topViewController() : nullptr;
  if (!top) {
    fnd::Dictionary route;
    route.set("type", std::string("VIDEO"));
    route.set("id", videoId);
    tempRoutingInfo_ = route;
    return;
  }
  tempRoutingInfo_.reset();
  needToRouteForPushNotification_ = false;
  if (!videoDetailsRequest_) {
    DWLog("video details cannot be requested: no backend client is set");
    return;
  }
  std::weak_ptr<ui::ViewController> weakTop = top;
  videoDetailsRequest_(videoId, [weakTop](std::shared_ptr<DWVideo> video) {
    auto top = weakTop.lock();
    if (!video || !top) return;
    if (auto channel = std::dynamic_pointer_cast<DWChannelViewController>(top)) channel->setGoToDetails(true);
    if (auto player = std::dynamic_pointer_cast<DWVideoViewController>(top)) {
      player->stopAll();
      player->player()->setContentURL(std::nullopt);
      player->resetWithVideo(video);
    } else if (auto nav = top->navigationController()) {
      nav->pushViewController(DWVideoViewController::initWithVideo(video), true);
    }
    auto topMost = rootContainer() ? std::static_pointer_cast<ui::ViewController>(rootContainer()) : nullptr;
    while (topMost && topMost->presentedViewController()) topMost = topMost->presentedViewController();
    if (std::dynamic_pointer_cast<DWLoginViewController>(topMost)) topMost->dismissViewControllerAnimated(true);
  });
}

void DW_QXSlideOutNavigationController::showYoutubeVideoFromUrlWithTitleDescription(const std::string& link,
                                                                                    const std::string& title,
                                                                                    const std::string& description) {
  auto openWithSystem = [link] {
    auto app = ui::Application::shared();
    if (app->canOpenURL(link)) app->openURL(link);
  };
  if (!DW_QXIsVideoSiteLink(link)) {
    openWithSystem();
    return;
  }
  const std::string id = DWExtractYoutubeID(link).value_or("");
  auto video = std::make_shared<DWVideo>();
  video->setUrl(link);
  video->setSourceType("YOUTUBE");
  video->setRemoteId(id);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  DWVideoURLExtractionOperation::startExtractionOperationWithDWVideo(
      video, 1, std::nullopt,
      [weak, openWithSystem, link, id, title, description](const fnd::Dictionary& result) {
        if (result.empty()) {
          openWithSystem();
          return;
        }
        auto self = weak.lock();
        if (!self) return;
        auto v = std::make_shared<DWVideo>();
        v->setIsFromYoutubeLink(true);
        v->setUrl(result.value<std::string>(DWVideoURLExtractionOperationVideoURL));
        v->setSourceType("YOUTUBE");
        v->setRemoteId(id);
        v->setTitle(title);
        // The site gives the length as a text of seconds, as the backend does.
        if (auto seconds = result.value<std::string>(DWVideoURLExtractionOperationDuration))
          v->setDuration(DWDecimalNumberFromString(*seconds));
        v->setThumbnail(result.value<std::string>(DWVideoURLExtractionOperationThumbnailURL));
        v->setVideoDescription(description);
        v->setVideoID(id);
        static_cast<DW_QXSlideOutNavigationController&>(*self).showYoutubeVideo(v);
      },
      [openWithSystem](const fnd::Error&) { openWithSystem(); });
}

// ---------------------------------------------------------------------------------------------
// Slide mechanics

double DW_QXSlideOutNavigationController::slideValue() {
  auto s = DW_QXSlideOutGlobals::floatOption(options(), QXOptionsSlideValue);
  return (s && std::isfinite(*s)) ? *s : DW_QXSlideMechanics::kDefaultSlideValue;
}

static DW_QXAnimationSettings animationSettings(const fnd::Dictionary& o) {
  DW_QXAnimationSettings a;
  a.shrink = DW_QXSlideOutGlobals::boolOption(o, QXOptionsAnimationShrink).value_or(true);
  a.shrinkValue = DW_QXSlideOutGlobals::floatOption(o, QXOptionsAnimationShrinkValue).value_or(0.3f);
  a.darken = DW_QXSlideOutGlobals::boolOption(o, QXOptionsAnimationDarken).value_or(true);
  a.darkenValue = DW_QXSlideOutGlobals::floatOption(o, QXOptionsAnimationDarkenValue).value_or(0.7f);
  a.slide = DW_QXSlideOutGlobals::boolOption(o, QXOptionsAnimationSlide).value_or(false);
  a.slidePercentage = DW_QXSlideOutGlobals::floatOption(o, QXOptionsAnimationSlidePercentage).value_or(0.3f);
  return a;
}

void DW_QXSlideOutNavigationController::applyEffects(double S, bool open) {
  const auto a = animationSettings(options());
  const auto e = open ? DW_QXSlideMechanics::openEffects(a) : DW_QXSlideMechanics::closedEffects(S, a);
  if (e.tableScale) tableView_->setTransform(gfx::AffineTransform::scale(*e.tableScale, *e.tableScale));
  if (e.darkAlpha) darkView_->setAlpha(*e.darkAlpha);
  if (e.tableX) {
    auto f = tableView_->frame();
    f.origin.x = *e.tableX;
    tableView_->setFrame(f);
  }
}

void DW_QXSlideOutNavigationController::toggleMenu() {
  if (menuVisible_)
    hideSideMenu();
  else
    showSideMenu();
}

void DW_QXSlideOutNavigationController::takeSnapshot(bool aspectFit) {
  auto content = contentController_->view();
  snapshotView_ = std::make_shared<ui::View>(content->bounds());
  if (aspectFit) snapshotView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  content->addSubview(snapshotView_);
  if (auto w = ui::Application::shared()->keyWindow()) w->setWindowLevel(ui::WindowLevel::StatusBar + 1);
}

double DW_QXSlideOutNavigationController::slideDuration() {
  return DW_QXSlideOutGlobals::floatOption(options(), QXOptionsSlideoutTime).value_or(0.15f);
}

void DW_QXSlideOutNavigationController::moveContentTo(double x) {
  auto content = contentController_->view();
  auto f = content->frame();
  f.origin.x = x;
  content->setFrame(f);
}

void DW_QXSlideOutNavigationController::showSideMenu() {
  view();
  if (g_statusBarBack) g_statusBarBack->setHidden(true);
  recolourBottomBar();
  if (auto home = std::dynamic_pointer_cast<DWHomeViewController>(currentViewController())) home->setTimerCount(-999);
  if (!snapshotView_) takeSnapshot(true);
  const double S = slideValue();
  const double duration = slideDuration();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  ui::View::animate(
      duration, 0, ui::AnimationOptions::None,
      [this, S] {
        applyEffects(S, true);
        moveContentTo(S);
        if (DWIsPad()) layoutMenuForOrientation(ui::Application::shared()->statusBarOrientation());
      },
      [weak](bool) {
        auto self = std::static_pointer_cast<DW_QXSlideOutNavigationController>(weak.lock());
        if (!self || !self->contentController_) return;
        if (self->tableView_) self->tableView_->setScrollsToTop(true);
        self->contentController_->view()->addSubview(self->overlayView_);
        self->menuVisible_ = true;
        if (DW_QXSlideOutGlobals::boolOption(self->options(), QXOptionsSetButtonDone).value_or(false) && self->barButton_)
          self->barButton_->setStyle(ui::BarButtonItemStyle::Done);
      });
}

void DW_QXSlideOutNavigationController::hideSideMenu() {
  view();
  if (g_statusBarBack) g_statusBarBack->setHidden(false);
  if (auto home = std::dynamic_pointer_cast<DWHomeViewController>(currentViewController())) home->setTimerCount(0);
  const double S = slideValue();
  const double duration = slideDuration();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  ui::View::animate(
      duration, 0, ui::AnimationOptions::None,
      [this, S] {
        applyEffects(S, false);
        moveContentTo(0);
      },
      [weak](bool) {
        auto self = std::static_pointer_cast<DW_QXSlideOutNavigationController>(weak.lock());
        if (!self) return;
        if (self->overlayView_) self->overlayView_->removeFromSuperview();
        self->menuVisible_ = false;
        if (self->tableView_) self->tableView_->setScrollsToTop(false);
        if (self->barButton_) self->barButton_->setStyle(ui::BarButtonItemStyle::Plain);
        if (self->snapshotView_) {
          self->snapshotView_->removeFromSuperview();
          self->snapshotView_.reset();
          self->pausedPlayerForDrag_ = false;
          if (auto w = ui::Application::shared()->keyWindow()) w->setWindowLevel(ui::WindowLevel::Normal);
        }
      });
}

void DW_QXSlideOutNavigationController::handleTap() { hideSideMenu(); }

void DW_QXSlideOutNavigationController::adjustAnchorPointForGestureRecognizer(ui::PanGestureRecognizer& pan) {
  if (pan.state() != ui::GestureState::Began) return;
  auto v = contentController_->view();
  auto super = v->superview();
  const gfx::Point p = pan.locationInView(v.get());
  const gfx::Point q = pan.locationInView(super.get());
  const gfx::Rect b = v->bounds();
  if (b.size.width > 0 && b.size.height > 0) v->layer().setAnchorPoint(gfx::Point(p.x / b.size.width, p.y / b.size.height));
  v->setCenter(q);
}

void DW_QXSlideOutNavigationController::handlePan(ui::PanGestureRecognizer& pan) {
  if (isPanningDisabled_) return;
  if (g_statusBarBack && !g_statusBarBack->isHidden()) g_statusBarBack->setHidden(true);
  adjustAnchorPointForGestureRecognizer(pan);
  auto v = contentController_->view();
  auto super = v->superview();
  const auto state = pan.state();
  if (state == ui::GestureState::Began || state == ui::GestureState::Changed) {
    if (!snapshotView_) {
      takeSnapshot(false);
      if (auto player = std::dynamic_pointer_cast<DWVideoViewController>(contentController_->topViewController())) {
        if (!pausedPlayerForDrag_) player->playerPause();
        pausedPlayerForDrag_ = true;
      }
    }
    const gfx::Point t = pan.translationInView(super.get());
    const gfx::Point c = v->center();
    v->setCenter(gfx::Point(c.x + t.x, c.y));
    auto f = v->frame();
    const double clamped = DW_QXSlideMechanics::clampContentX(f.origin.x);
    if (clamped != f.origin.x) {
      f.origin.x = clamped;
      v->setFrame(f);
    }
    pan.setTranslation(gfx::Point(0, 0), super.get());
    const auto a = animationSettings(options());
    const auto e = DW_QXSlideMechanics::dragEffects(v->frame().origin.x,
                                                    DW_QXSlideOutGlobals::floatOption(options(), QXOptionsSlideValue), a);
    if (e.tableScale) tableView_->setTransform(gfx::AffineTransform::scale(*e.tableScale, *e.tableScale));
    if (e.darkAlpha) darkView_->setAlpha(*e.darkAlpha);
    if (e.tableX) {
      auto tf = tableView_->frame();
      tf.origin.x = *e.tableX;
      tableView_->setFrame(tf);
    }
  } else if (state == ui::GestureState::Ended) {
    if (DW_QXSlideMechanics::releaseOpens(v->frame().origin.x, slideValue(), menuVisible_))
      showSideMenu();
    else
      hideSideMenu();
  }
}

bool DW_QXSlideOutNavigationController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch&) {
  return DW_QXSlideOutGlobals::boolOption(options(), QXOptionsEnableGesture).value_or(true);
}

void DW_QXSlideOutNavigationController::setMenuScrollingEnabled(bool enabled) {
  if (!tableView_) return;
  // A table whose rows overflow it always scrolls.
  if (tableView_->contentSize().height < tableView_->frame().size.height) {
    tableView_->setScrollEnabled(enabled);
    tableView_->setAlwaysBounceVertical(enabled);
  }
}

// ---------------------------------------------------------------------------------------------
// Rotation

unsigned DW_QXSlideOutNavigationController::supportedInterfaceOrientations() {
  constexpr unsigned kPortraitBoth = ui::InterfaceOrientationMask::Portrait | ui::InterfaceOrientationMask::PortraitUpsideDown;
  auto top = contentController_ ? contentController_->topViewController() : nullptr;
  auto player = std::dynamic_pointer_cast<DWVideoViewController>(top);
  if (player && aboutToShowLogin_) return kPortraitBoth;
  if (player) return player->supportedInterfaceOrientations();
  const bool wide = isExactly<DWWatchLaterViewController>(top) || isExactly<DWChannelViewController>(top);
  if (DWIsPad() && wide && config()->areBannerAdsEnabled()) placeBannerForAnyOrientation();
  if (DWIsPad() && wide) return ui::InterfaceOrientationMask::All;
  return kPortraitBoth;
}

void DW_QXSlideOutNavigationController::placeBannerForAnyOrientation() {
  auto root = std::dynamic_pointer_cast<DW_QXSlideOutNavigationController>(windowRoot());
  if (!root) return;
  auto rootTop = root->bannerTopScreen();
  auto top = bannerTopScreen();
  if (!rootTop || !top || !root->adView_) return;
  const float h = static_cast<float>(rootTop->view()->bounds().size.height);
  const double w = top->view()->bounds().size.width;
  // Centred, its bottom edge 49 points above the bottom; the strip across the width.
  const double bannerWidth = adView_ ? adView_->bounds().size.width : 0;
  const gfx::Point position(w * 0.5 - bannerWidth * 0.5, h - 49);
  root->adView_->layer().setPosition(position);
  if (backAdView_) {
    backAdView_->layer().setPosition(gfx::Point(0, position.y));
    auto b = backAdView_->bounds();
    b.size.width = w;
    backAdView_->setBounds(b);
  }
}

void DW_QXSlideOutNavigationController::willRotateToInterfaceOrientation(ui::InterfaceOrientation o, double duration) {
  if (contentController_) contentController_->willRotateToInterfaceOrientation(o, duration);
}

void DW_QXSlideOutNavigationController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation, double) {
  if (auto current = currentViewController())
    if (auto nav = current->navigationController()) nav->navigationBar()->sizeToFit();
}

void DW_QXSlideOutNavigationController::layoutMenuForOrientation(ui::InterfaceOrientation orientation) {
  if (!tableView_) return;
  const gfx::Rect screen = screenBounds();
  const double W = screen.size.width, H = screen.size.height;
  const double T = DW_QXSlideOutGlobals::floatOption(options(), QXOptionsTableOffestY).value_or(0);
  const double B = QXOptionsTableMenuStickyHeight;
  const double L = DWIOSVersionIsAtLeast(8) ? H : W;
  const double base = ui::isLandscape(orientation) ? L : H;
  tableView_->setFrame(gfx::Rect(0, T, W, base - T - B));
  if (bottomView_) {
    auto f = bottomView_->frame();
    f.origin.y = tableView_->frame().origin.y + tableView_->frame().size.height + B - f.size.height;
    bottomView_->setFrame(f);
  }
}

void DW_QXSlideOutNavigationController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) {
  if (DWIsPad()) {
    const bool nowLandscape = from == ui::InterfaceOrientation::Portrait ||
                              from == ui::InterfaceOrientation::PortraitUpsideDown;
    layoutMenuForOrientation(nowLandscape ? ui::InterfaceOrientation::LandscapeLeft : ui::InterfaceOrientation::Portrait);
  }
  setMenuScrollingEnabled(!DW_QXSlideOutGlobals::boolOption(options(), QXOptionsDisableMenuScroll).value_or(false));
}

void DW_QXSlideOutNavigationController::rotateToPortrate() {
  auto app = ui::Application::shared();
  if (!ui::isLandscape(app->statusBarOrientation())) return;
  app->setStatusBarOrientation(ui::InterfaceOrientation::Portrait, true);
  auto device = fnd::Device::current();
  device.orientation = fnd::DeviceOrientation::Portrait;
  fnd::Device::setCurrent(device);
  app->setStatusBarOrientation(ui::InterfaceOrientation::Portrait, false);
  if (auto v = viewIfLoaded()) {
    v->setTransform(gfx::AffineTransform::identity());
    if (auto w = app->keyWindow()) v->setFrame(gfx::Rect(0, 0, w->bounds().size.width, w->bounds().size.height));
  }
}

// ---------------------------------------------------------------------------------------------
// Interstitial gate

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
  if (auto v = viewIfLoaded()) v->setUserInteractionEnabled(true);
  center().post(kDismissInterstitial);
  if (selectedIndexPath_) {
    interstitialComplete_ = true;
    auto path = *selectedIndexPath_;
    selectedIndexPath_.reset();
    tableViewDidSelectRowAtIndexPath(path);
  }
}

// ---------------------------------------------------------------------------------------------
// Bottom bar, menu header, menu button

void DW_QXSlideOutNavigationController::bottomViewInit() {
  auto V = view();
  auto& o = options();
  const double S = slideValue();
  const double B = QXOptionsTableMenuStickyHeight;
  if (bottomView_) bottomView_->removeFromSuperview();
  bottomView_ = std::make_shared<ui::View>(gfx::Rect(0, V->bounds().size.height - B, V->bounds().size.width, B));
  V->addSubview(bottomView_);
  bottomView_->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsTableMenuSticky));
  V->sendSubviewToBack(bottomView_);
  if (tableView_) V->sendSubviewToBack(tableView_);

  bottom1_ = std::make_shared<ui::View>(gfx::Rect(0, 0, S, B));
  bottom2_ = std::make_shared<ui::View>(gfx::Rect());
  bottom3_ = std::make_shared<ui::View>(gfx::Rect());

  const bool watchLater = hasWatchLaterSection();
  const bool home = config()->homeEnabled();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto act = [weak](void (DW_QXSlideOutNavigationController::*m)()) {
    return [weak, m](ui::Control&) {
      if (auto self = weak.lock()) (static_cast<DW_QXSlideOutNavigationController&>(*self).*m)();
    };
  };
  auto iconButton = [&](const gfx::Rect& frame, const char* image, void (DW_QXSlideOutNavigationController::*m)()) {
    auto b = ui::Button::buttonWithType(ui::ButtonType::Custom);
    b->setFrame(frame);
    b->setBackgroundImage(DWGetImageFromBundle(image));
    b->addTarget(this, act(m), ui::ControlEvents::TouchUpInside);
    bottomView_->addSubview(b);
    return b;
  };
  auto line = [&](double x) {
    auto l = std::make_shared<ui::View>(gfx::Rect(x, 0, 0.5, B));
    l->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsTableMenuStickySeparator));
    bottomView_->addSubview(l);
  };

  if (!watchLater && !home) {
    auto icon = iconButton(gfx::Rect(35, 15, 40, 40), "DWMenuSettings.png", &DW_QXSlideOutNavigationController::settingsBtnAction);
    icon->setCenter(gfx::Point(S * 0.5 - 50, B * 0.5));
    auto label = ui::Button::buttonWithType(ui::ButtonType::Custom);
    label->setFrame(gfx::Rect(30, 10, 140, 50));
    label->setCenter(gfx::Point(S * 0.5 + 10, B * 0.5));
    label->setTitle("Settings");
    if (auto font = DW_QXSlideOutGlobals::fontOption(o, QXOptionsCellFont)) label->titleLabel()->setFont(*font);
    label->addTarget(this, act(&DW_QXSlideOutNavigationController::settingsBtnAction), ui::ControlEvents::TouchUpInside);
    bottomView_->addSubview(label);
  } else {
    const double y = B * 0.1;
    auto settings = iconButton(gfx::Rect(5 + S / 6 - B / 2, y, 40, 40), "DWMenuSettings.png",
                               &DW_QXSlideOutNavigationController::settingsBtnAction);
    std::shared_ptr<ui::Button> second;
    if (watchLater)
      second = iconButton(gfx::Rect(5 + 2 * (S / 5), y, 40, 40), "DWMenuWatchLater.png",
                          &DW_QXSlideOutNavigationController::watchLaterBtnAction);
    std::shared_ptr<ui::Button> homeButton;
    if (home) {
      homeButton = iconButton(gfx::Rect(5 + 5 * (S / 6) - B / 2, y, 40, 40), "DWMenuHome.png",
                              &DW_QXSlideOutNavigationController::homeBtnAction);
      (watchLater ? bottom3_ : bottom2_)
          ->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsTableMenuStickySelected));
    }
    if (watchLater && home) {
      line(S / 3 - 0.5);
      line(2 * S / 3 - 0.5);
      bottom1_->setFrame(gfx::Rect(0, 0, S / 3 - 0.5, B));
      bottom2_->setFrame(gfx::Rect(S / 3, 0, S / 3, B));
      bottom3_->setFrame(gfx::Rect(2 * S / 3, 0, S / 3, B));
    } else {
      settings->setCenter(gfx::Point(S / 4, B / 2));
      line(S / 2 - 0.5);
      bottom1_->setFrame(gfx::Rect(0, 0, S / 2 - 0.5, B));
      bottom2_->setFrame(gfx::Rect(S / 2, 0, S / 2, B));
      (second ? second : homeButton)->setCenter(gfx::Point(3 * S / 4, B / 2));
    }
  }
  for (auto* cell : {&bottom1_, &bottom2_, &bottom3_}) {
    bottomView_->addSubview(*cell);
    bottomView_->sendSubviewToBack(*cell);
  }
}

void DW_QXSlideOutNavigationController::recolourBottomBar() {
  if (!bottomView_) return;
  auto& o = options();
  bottomView_->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsTableMenuSticky));
  for (const auto& sub : bottomView_->subviews()) {
    if (sub == bottom1_ || sub == bottom2_ || sub == bottom3_) {
      auto bg = sub->backgroundColor();
      if (bg && *bg != gfx::Color::clearColor())
        sub->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsTableMenuStickySelected));
    } else if (sub->frame().size.width == 0.5) {
      sub->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsTableMenuStickySeparator));
    }
  }
}

void DW_QXSlideOutNavigationController::selectFromBar(const DW_QXIndexPath& path) {
  tableViewDidSelectRowAtIndexPath(path);
  deselectTableRow();
}

void DW_QXSlideOutNavigationController::settingsBtnAction() {
  const std::size_t n = menuItems_.numberOfSections();
  if (n > 0) {
    const std::size_t rows = menuItems_.numberOfRows(n - 1);
    selectFromBar({n - 1, rows - 1});  // an empty section gives no row: nothing is selected
  }
  auto selected = DW_QXSlideOutGlobals::colorOption(options(), QXOptionsTableMenuStickySelected);
  if (bottom1_) bottom1_->setBackgroundColor(selected);
  if (bottom2_) bottom2_->setBackgroundColor(gfx::Color::clearColor());
  if (bottom3_) bottom3_->setBackgroundColor(gfx::Color::clearColor());
}

void DW_QXSlideOutNavigationController::watchLaterBtnAction() {
  const std::size_t n = menuItems_.numberOfSections();
  const std::size_t back = config()->disableLogin() ? 1 : 2;
  if (n >= back) {
    const std::size_t s = n - back;
    selectFromBar({s, menuItems_.numberOfRows(s) - 1});
  }
  auto selected = DW_QXSlideOutGlobals::colorOption(options(), QXOptionsTableMenuStickySelected);
  if (bottom2_) bottom2_->setBackgroundColor(selected);
  if (bottom1_) bottom1_->setBackgroundColor(gfx::Color::clearColor());
  if (bottom3_) bottom3_->setBackgroundColor(gfx::Color::clearColor());
}

void DW_QXSlideOutNavigationController::homeBtnAction() {
  if (menuItems_.numberOfSections() > 0) selectFromBar({0, menuItems_.numberOfRows(0) - 1});
  auto selected = DW_QXSlideOutGlobals::colorOption(options(), QXOptionsTableMenuStickySelected);
  if (hasWatchLaterSection()) {
    if (bottom3_) bottom3_->setBackgroundColor(selected);
    if (bottom2_) bottom2_->setBackgroundColor(gfx::Color::clearColor());
  } else if (bottom2_) {
    bottom2_->setBackgroundColor(selected);
  }
  if (bottom1_) bottom1_->setBackgroundColor(gfx::Color::clearColor());
}

void DW_QXSlideOutNavigationController::loadMenuHeader() {
  if (menuHeaderDict_) menuHeaderUrl_ = fnd::jsonString(*menuHeaderDict_, "540x140").value_or("");
  if (IsEmpty(menuHeaderUrl_)) return;
  const std::string name = DW_QXMenuHeaderCacheName(menuHeaderUrl_);
  auto stored = config()->getImageByName(name);
  menuHeader_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  menuHeader_->setFrame(gfx::Rect(0, 0, slideValue(), 70));
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  menuHeader_->addTarget(this, [weak](ui::Control&) {
    if (auto self = weak.lock()) static_cast<DW_QXSlideOutNavigationController&>(*self).headerBtnAction();
  }, ui::ControlEvents::TouchUpInside);
  if (stored) {
    menuHeader_->setBackgroundImage(stored);
    return;
  }
  if (!imageLoader_) return;
  // Loaded off the main loop; the button takes the picture when it arrives.
  std::weak_ptr<ui::Button> weakButton = menuHeader_;
  imageLoader_(menuHeaderUrl_, [weak, weakButton](std::shared_ptr<gfx::Image> image) {
    auto self = std::static_pointer_cast<DW_QXSlideOutNavigationController>(weak.lock());
    if (!self) return;
    if (!image || image->isEmpty()) {
      // Failure: section 0 is laid out again.
      if (!image && self->tableView_) self->tableView_->reloadSections({0}, ui::TableViewRowAnimation::None);
      return;
    }
    if (auto button = weakButton.lock()) button->setBackgroundImage(image);
    config()->saveImage(image, DW_QXMenuHeaderCacheName(self->menuHeaderUrl_));
  });
}

void DW_QXSlideOutNavigationController::headerBtnAction() {
  if (config()->homeEnabled()) homeBtnAction();
}

void DW_QXSlideOutNavigationController::setSlideMenuButton() {
  auto icon = DWImageWithOverlayColor(DW_QXSlideOutGlobals::imageOption(options(), QXOptionsButtonIcon),
                                      config()->headerColorForSpecifier("text"));
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto toggle = [weak] {
    if (auto self = weak.lock()) static_cast<DW_QXSlideOutNavigationController&>(*self).toggleMenu();
  };
  std::any hookArgument;
  if (DW_QXSlideOutGlobals::boolOption(options(), QXOptionsUseBorderedButton).value_or(false)) {
    barButton_ = std::make_shared<ui::BarButtonItem>(icon, ui::BarButtonItemStyle::Plain,
                                                     [toggle](ui::BarButtonItem&) { toggle(); });
    hookArgument = barButton_;
  } else {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setImage(icon);
    button->setFrame(gfx::Rect(0, 0, 44, 44));
    button->addTarget(this, [toggle](ui::Control&) { toggle(); }, ui::ControlEvents::TouchUpInside);
    barButton_ = std::make_shared<ui::BarButtonItem>(std::static_pointer_cast<ui::View>(button));
    hookArgument = button;
  }
  if (auto d = accessibilityDelegate(); d && d->respondsToSlideOutButton())
    d->applyAccessibilityPropertiesToSlideOutButton(hookArgument);
}

std::shared_ptr<gfx::Image> DW_QXSlideOutNavigationController::coloredImage(const std::shared_ptr<gfx::Image>& image,
                                                                            const gfx::Color& color) {
  if (!image) return nullptr;
  auto out = std::make_shared<gfx::Image>(image->pixelWidth(), image->pixelHeight(), 1);
  const auto fill = gfx::Pixel::fromColor(color);
  for (int y = 0; y < image->pixelHeight(); ++y)
    for (int x = 0; x < image->pixelWidth(); ++x) {
      auto p = image->pixel(x, y);
      out->setPixel(x, y, p.a > 0 ? gfx::Pixel{fill.r, fill.g, fill.b, p.a} : gfx::Pixel{0, 0, 0, 0});
    }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Menu table: data source and delegate

long DW_QXSlideOutNavigationController::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<long>(menuItems_.numberOfSections());
}

long DW_QXSlideOutNavigationController::tableViewNumberOfRowsInSection(ui::TableView&, long section) {
  return section < 0 ? 0 : static_cast<long>(menuItems_.numberOfRows(static_cast<std::size_t>(section)));
}

std::optional<std::string> DW_QXSlideOutNavigationController::tableViewTitleForHeaderInSection(ui::TableView&,
                                                                                             long section) {
  return section < 0 ? std::nullopt : titleForHeaderInSection(static_cast<std::size_t>(section));
}

double DW_QXSlideOutNavigationController::tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath ip) {
  auto path = fromTable(ip);
  return path ? heightForRowAtIndexPath(*path) : 0;
}

double DW_QXSlideOutNavigationController::tableViewHeightForHeaderInSection(ui::TableView&, long section) {
  return section < 0 ? 0 : heightForHeaderInSection(static_cast<std::size_t>(section));
}

void DW_QXSlideOutNavigationController::tableViewDidSelectRowAtIndexPath(ui::TableView&, ui::IndexPath ip) {
  if (auto path = fromTable(ip)) tableViewDidSelectRowAtIndexPath(*path);
}

std::shared_ptr<ui::TableViewCell> DW_QXSlideOutNavigationController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath ip) {
  const DW_QXMenuStyle& style = menuStyle();
  const std::string& identifier = style.cellClass;
  auto cell = table.dequeueReusableCellWithIdentifier(identifier);
  const auto path = fromTable(ip);
  const DW_QXMenuEntry* entry = path ? menuItems_.entryAt(*path) : nullptr;
  if (!cell) {
    if (identifier != "DW_QXSlideTableCell")
      cell = DW_QXClassRegistry::shared()->makeCell(identifier, ui::TableViewCellStyle::Default, identifier);
    if (!cell) {
      if (identifier != "DW_QXSlideTableCell") DWLog("no menu cell class named \"%s\"", identifier.c_str());
      cell = std::make_shared<DW_QXSlideTableCell>(ui::TableViewCellStyle::Default, identifier);
    }
    auto selected = std::make_shared<ui::View>(cell->frame());
    // A row's own height is set when the row is decorated.
    auto f = selected->frame();
    f.size.height = style.cellHeight;
    selected->setFrame(f);
    selected->setBackgroundColor(style.selectionBackground);
    cell->setSelectedBackgroundView(selected);
  }
  if (!entry || !path) return cell;
  decorateCell(dynamic_cast<DW_QXSlideTableCell*>(cell.get()), *cell, *path);
  return cell;
}

void DW_QXSlideOutNavigationController::decorateCell(DW_QXSlideTableCell* menuCell, ui::TableViewCell& cell,
                                                     const DW_QXIndexPath& path) {
  const DW_QXMenuEntry& e = *menuItems_.entryAt(path);
  const RowLook& look = rowLook(path);
  const DW_QXMenuStyle& style = *menuStyle_;
  const double S = accessoryX_;
  const double CH = style.cellHeight;
  const double h = look.titleHeight;
  auto content = cell.contentView();

  const bool hidden = look.hidden;
  if (auto selected = cell.selectedBackgroundView()) {
    auto f = selected->frame();
    f.size.height = hidden ? 0 : h - 20 + CH;
    selected->setFrame(f);
  }
  auto removeDecorations = [&content] {
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(content->subviews()))
      if (v->tag() == kDWMenuDecorationTag) v->removeFromSuperview();
  };
  removeDecorations();

  // Accessory icon on the rows of the group sections.
  if (path.section != 0 && path.section + 1 != menuItems_.numberOfSections()) {
    auto accessory = std::make_shared<ui::ImageView>(gfx::Rect(S - 38, (h - 20) * 0.5 + 2, 40, 40));
    accessory->setTag(kDWMenuDecorationTag);
    accessory->setImage(accessoryIcon());
    content->addSubview(accessory);
  }

  // Separator line below the row.
  const bool profile = std::dynamic_pointer_cast<DWProfileEditViewController>(e.controller) != nullptr;
  bool line = profile;
  if (!line && path.row + 1 < menuItems_.numberOfRows(path.section)) {
    const auto& next = menuItems_.entryAt({path.section, path.row + 1})->controller;
    line = !std::dynamic_pointer_cast<DWHomeViewController>(next) && !std::dynamic_pointer_cast<DWSettingsViewController>(next);
  }
  if (line) {
    const bool retina = fnd::Device::current().scale == 2.0;
    const double height = retina ? 0.5 : 1;
    const double y = (retina ? CH - 0.5 : CH - 1) + (h - 20);
    auto separator = std::make_shared<ui::View>(gfx::Rect(0, y, content->frame().size.width, height));
    separator->setTag(kDWMenuDecorationTag);
    separator->setBackgroundColor(style.separator);
    content->addSubview(separator);
  }

  if (auto selected = cell.selectedBackgroundView()) selected->setBackgroundColor(style.selectionBackground);
  if (menuCell) {
    menuCell->setOptions(options_);
    menuCell->setStyle(menuStyle_);
    menuCell->setNeedTrimm(e.needTrimm);
  }
  auto text = cell.textLabel();
  text->setNumberOfLines(0);
  text->setText(e.title);
  if (menuCell) menuCell->setBadgeText(e.badge);

  std::shared_ptr<gfx::Image> icon;
  if (const auto* image = std::get_if<std::shared_ptr<gfx::Image>>(&e.icon))
    icon = *image;
  else if (const auto* name = std::get_if<std::string>(&e.icon); name && !name->empty())
    icon = DWGetImageFromBundle(*name);

  auto u = user();
  if (e.title == "Profile" && u->isUserLoggedIn()) {
    const std::string first = u->getUserValueByKey("firstName"), last = u->getUserValueByKey("lastName");
    text->setText(first.empty() && last.empty() ? u->getEmail() : first + " " + last);
    icon = u->getUserPhoto();
  }
  cell.imageView()->setImage(icon);

  text->setTextColor(profile ? menuColors_.groupText : menuColors_.channelText);
  content->setBackgroundColor(profile ? menuColors_.groupBackground : menuColors_.background);

  if (auto d = accessibilityDelegate(); d && d->respondsToSlideOutCell())
    d->applyAccessibilityPropertiesToSlideOutCell(cell, e.tag, path.section);

  if (hidden) {
    cell.imageView()->setImage(nullptr);
    text->setText("");
    removeDecorations();
  }
  cell.setNeedsLayout();
}

std::shared_ptr<ui::View> DW_QXSlideOutNavigationController::tableViewViewForHeaderInSection(ui::TableView&,
                                                                                            long sectionIndex) {
  if (sectionIndex < 0 || static_cast<std::size_t>(sectionIndex) >= menuItems_.numberOfSections()) return nullptr;
  const auto section = static_cast<std::size_t>(sectionIndex);
  auto& o = options();
  std::string className;
  if (const auto& named = menuItems_.sections()[section].headerClass)
    className = *named;
  else if (auto option = DW_QXSlideOutGlobals::stringOption(o, QXOptionsTableHeaderClass))
    className = *option;
  else
    className = DW_QXSlideOutGlobals::stringOption(DW_QXSlideOutGlobals::defaultOptions(), QXOptionsTableHeaderClass)
                    .value_or("DW_QXSlideTableHeader");
  auto header = DW_QXClassRegistry::shared()->makeView(className);
  if (!header) {
    DWLog("no menu header class named \"%s\"", className.c_str());
    header = std::make_shared<DW_QXSlideTableHeader>();
  }
  if (auto menuHeader = std::dynamic_pointer_cast<DW_QXSlideTableHeader>(header)) {
    menuHeader->setOptions(options_);
    if (menuHeader->titleLabel()) menuHeader->titleLabel()->setText(titleForHeaderInSection(section).value_or(""));
  }
  if (auto d = accessibilityDelegate(); d && d->respondsToHeaderView())
    d->applyAccessibilityPropertiesToHeaderView(*header, section);
  if (section == 0 && menuHeader_) {
    auto back = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 70));
    back->setBackgroundColor(DW_QXSlideOutGlobals::colorOption(o, QXOptionsBackground));
    header->addSubview(back);
    header->addSubview(menuHeader_);
  }
  return header;
}

// ---------------------------------------------------------------------------------------------
// Banner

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
  if (!adView_ || adView_.get() != &banner || !topView) return;
  const double W = topView->bounds().size.width, H = topView->bounds().size.height;
  // The banner above its backing strip, both above the content they sit in.
  if (backAdView_)
    if (auto super = backAdView_->superview()) super->bringSubviewToFront(backAdView_);
  if (auto super = adView_->superview()) super->bringSubviewToFront(adView_);

  const gfx::Size content = banner.adSize();
  const double w = content.width, h = content.height;
  adView_->setTransform(gfx::AffineTransform::identity());
  auto bounds = adView_->bounds();
  bounds.size = gfx::Size(w, h);
  adView_->setBounds(bounds);
  if (w > W) {
    const float factor = static_cast<float>(W / w);
    adView_->setTransform(gfx::AffineTransform::scale(factor, factor));
  } else {
    const auto f = adView_->frame();
    const auto c = adView_->center();
    adView_->setCenter(gfx::Point(c.x + (W * 0.5 - f.size.width * 0.5) - f.origin.x, c.y));
  }
  {
    // The bottom edge 49 points above the bottom of the screen.
    const auto f = adView_->frame();
    const auto c = adView_->center();
    adView_->setCenter(gfx::Point(c.x, c.y + (H - 49) - (f.origin.y + f.size.height)));
  }

  if (backAdView_) {
    auto back = backAdView_->frame();
    back.size = gfx::Size(screenBounds().size.width, std::max(0.0, adView_->frame().size.height - 49));
    backAdView_->setFrame(back);
    backAdView_->layer().setPosition(gfx::Point(0, adView_->layer().position().y));
    if (adView_->frame().size.height > 1 && !adView_->isHidden()) backAdView_->setHidden(false);
  }
  relayoutPlayerAboveBanner();
}

void DW_QXSlideOutNavigationController::adViewDidFailToReceiveAdWithError(ads::BannerView& banner,
                                                                         const fnd::Error& error) {
  DWLog("banner failed: %s", error.localizedDescription.c_str());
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

std::shared_ptr<ui::ViewController> DW_QXSlideOutNavigationController::viewControllerForPresentingModalView(
    ads::BannerView&) {
  return bannerTopScreen();
}
