// The menu container: building the menu from the channel groups (profile,
// home, the group entries with their pictures, watch later, sign in or out,
// stop simulation, settings) and rebuilding it.
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"

#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/RunLoop.h"
#include "fnd/UserDefaults.h"
#include "gfx/Image.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWImageFunctions.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWShortNames.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"
#include "sdk/QXSlideOut/DW_QXMenuScreens.h"
#include "sdk/QXSlideOut/DW_QXSlideOutGlobals.h"
#include "sdk/ViewControllers/accounts/DWProfileEditViewController.h"
#include "sdk/ViewControllers/accounts/DWSettingsViewController.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "sdk/ViewControllers/catalogue/DWWatchLaterViewController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/OpenOutside.h"

namespace {

// Each time this is posted the options are reset; setupMenu registers the observer only once.
constexpr const char* kContentFinishedLoading = "content has finished loading";
constexpr const char* kShowApplication = "ShowApplicationNotification";
// How long the sign-out alert stays before it closes itself.
constexpr double kSignedOutAlertSeconds = 1.5;

using dw::center;
using dw::config;
using dw::user;

}  // namespace

void DW_QXSlideOutNavigationController::setupMenu() {
  if (!center().hasObserver(this, kContentFinishedLoading))
    center().addObserver(this, kContentFinishedLoading, [this](const fnd::Notification&) { resetOptions(); });
  fnd::Dictionary extra;
  extra.set(QXOptionsEnableShadow, true);
  extra.set(QXOptionsHeaderFont, ui::Font::systemFontOfSize(14));
  // Shadow on and a 14-point system header font are passed to setSlideoutOptions before anything
  // is added.
  setSlideoutOptions(extra);
  // Section 0, titled with a single space, holds the profile entry and then home.
  addSectionWithTitle(" ");

  auto u = user();
  if (u->isUserLoggedIn() && !config()->disableLogin()) {
    const std::string title = DW_QXMenuProfileTitle(u->getUserValueByKey("firstName"), u->getUserValueByKey("lastName"));
    std::shared_ptr<gfx::Image> icon;
    // Icon choice: the login's profile photo when the login type is FACEBOOK, else the stored user
    // photo, else the bundle avatar.
    if (u->getLoginType() == std::optional<std::string>("FACEBOOK") && u->getFacebookProfilePhoto())
      icon = u->getFacebookProfilePhoto();
    const auto stored = u->getUserPhoto();
    if (!icon) icon = stored;
    if (!icon) icon = DWGetImageFromBundle("DWMenuAvatar.png");
    // The session stores the photo for later builds; this entry keeps the avatar.
    if (!stored) {
      const auto profile = u->userProfile();
      const std::string thumb = profile ? profile->thumb().value_or("") : "";
      if (!thumb.empty()) u->downloadUserImageWithURL(thumb, [](bool, std::shared_ptr<gfx::Image>) {});
    }
    addViewControllerToLastSection(std::make_shared<DWProfileEditViewController>(), kDWMenuTagProfile, title, icon,
                                   false);
  }
  if (config()->homeEnabled()) {
    if (!homeViewController_) homeViewController_ = std::make_shared<DWHomeViewController>();
    addViewControllerToLastSection(homeViewController_, kDWMenuTagHome, "", DWGetImageFromBundle("DWHome.png"), true);
  }
  // The bottom bar is rebuilt only if it already exists, so its layout matches whether home is now
  // enabled.
  if (bottomView_) bottomViewInit();
}

std::shared_ptr<gfx::Image> DW_QXSlideOutNavigationController::tintedBundleIcon(const std::string& name) {
  return DWImageWithOverlayColor(DWGetImageFromBundle(name),
                                 DW_QXSlideOutGlobals::colorOption(options(), QXOptionsCellFontColor));
}

std::shared_ptr<gfx::Image> DW_QXSlideOutNavigationController::accessoryIcon() {
  const auto tint = DW_QXSlideOutGlobals::colorOption(options(), QXOptionsCellFontColor);
  // The tinted icon is cached and rebuilt only when the cell font colour changes.
  if (!accessoryIcon_ || accessoryIconTint_ != tint) {
    accessoryIcon_ = DWImageWithOverlayColor(DWGetImageFromBundle("DWMenuSignIn.png"), tint);
    accessoryIconTint_ = tint;
  }
  return accessoryIcon_;
}

void DW_QXSlideOutNavigationController::scheduleSwitch(std::int32_t tag) {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The switch runs on a later turn of the main loop, after the current build has returned.
  fnd::RunLoop::main().post([weak, tag] {
    if (auto self = std::static_pointer_cast<DW_QXSlideOutNavigationController>(weak.lock()))
      self->switchToControllerTagged(tag);
  });
}

void DW_QXSlideOutNavigationController::addGroupEntries(const DW_QXMenuBuildPlan& plan) {
  // Invalidating the generation makes thumbnail loads started by an earlier build drop their
  // pictures.
  buildGeneration_.invalidate();
  for (const auto& group : plan.groups) {
    addSectionWithTitle(group.title);
    for (const auto& child : group.children) {
      // Computed for each child; that child's row is the one just appended, numberOfRows - 1.
      const std::size_t section = menuItems_.numberOfSections() - 1;
      if (child.kind == DW_QXMenuChildKind::OutsidePage) {
        const std::string url = child.pageUrl;
        addActionToLastSection(
            [url] {
              // Under UI tests no outside page is opened.
              if (std::getenv("isUITest")) return;
              ui::openOutsideAddress(url);
            },
            child.tag, child.title, tintedBundleIcon(child.iconName), true);
        // An action entry is matched by tag and position alone, so it passes no screen.
        if (!child.thumb.empty()) loadThumbnail(child.thumb, child.tag, section, menuItems_.numberOfRows(section) - 1, nullptr);
        continue;
      }
      if (child.hasScreen()) {
        auto screen = DW_QXMakeGroupScreen(child.kind, std::make_shared<DWChannel>(child.channel));
        if (!screen) {
          // A kind without a screen is logged and gets no entry.
          DWLog("no screen for the menu entry \"%s\"", child.title.c_str());
        } else {
          // The bundle icon stands until the picture (if any) has arrived.
          addViewControllerToLastSection(screen, child.tag, child.title, tintedBundleIcon(child.iconName), true);
          if (!child.thumb.empty())
            loadThumbnail(child.thumb, child.tag, section, menuItems_.numberOfRows(section) - 1, screen);
          // The first screen built becomes the default screen.
          if (!defaultViewController_) defaultViewController_ = screen;
        }
      }
      // Only the first screen-kind child of the whole menu decides the start, even when no screen
      // was built for it; outside-page children never reach here. Its switch is scheduled unless a
      // home screen exists and home is enabled.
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
  const auto generation = buildGeneration_.current();
  imageLoader_(address, [weak, weakScreen, action, tag, section, row, generation](std::shared_ptr<gfx::Image> image) {
    auto self = std::static_pointer_cast<DW_QXSlideOutNavigationController>(weak.lock());
    // The result is dropped when the controller is gone, the picture is null or empty, or the menu
    // has been rebuilt since the load started.
    if (!self || !image || image->isEmpty() || !self->buildGeneration_.isCurrent(generation)) return;
    auto* entry = self->menuItems_.entryAt({section, row});
    // The tag check catches an entry that has moved; a screen entry must also still hold the same
    // screen.
    if (!entry || entry->tag != tag) return;
    if (!action && entry->controller != weakScreen.lock()) return;
    entry->icon = image;
    // The picture replaces the bundle icon, so the entry is no longer marked as one.
    entry->needTrimm = false;
    self->refreshMenu();
  });
}

void DW_QXSlideOutNavigationController::updateMenuWithResponse(const DW_QXMenuBuildPlan& response) {
  // The plan is kept so that reloadMenuWithStoredResponse can rebuild later, for example after
  // sign-out.
  storedResponse_ = response;
  config()->setChannels(response.channels());

  gfx::Color tint = gfx::Color::whiteColor();
  // The tint is white unless the stored build info gives a hex colour; the option is written only
  // when it differs.
  if (auto hex = DW_QXMenuTintHex(config()->storedBuildInfo())) tint = colorWithHexString(*hex);
  if (DW_QXSlideOutGlobals::colorOption(options(), QXOptionsCellFontColor) != std::optional<gfx::Color>(tint))
    options().set(QXOptionsCellFontColor, tint);

  addGroupEntries(*storedResponse_);
  completeMenu();
  // Switches to home unless the container must return to its previous screen.
  if (!needToBackToLastController_) switchToControllerTagged(kDWMenuTagHome);
  refreshMenu();
  if (needToRouteForPushNotification_ && tempRoutingInfo_) tryRoutingAgain();
  config()->finish();
}

void DW_QXSlideOutNavigationController::completeMenu() {
  auto settings = std::make_shared<DWSettingsViewController>();
  auto watchLater = std::make_shared<DWWatchLaterViewController>();
  // Watch later gets its own section before the last one, so it is second to last when shown.
  if (hasWatchLaterSection()) {
    addSectionWithTitle(" ");
    addViewControllerToLastSection(watchLater, kDWMenuTagWatchLater, "Favs", DWGetImageFromBundle("DWMenuWatchLater.png"),
                                   true);
  }
  // The last section holds sign in or out, Stop Simulation and, always last, Settings.
  addSectionWithTitle(" ");
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<DW_QXSlideOutNavigationController>(weak.lock()); };
  if (!config()->disableLogin()) {
    if (user()->isUserLoggedIn()) {
      addActionToLastSection(
          [self] {
            auto c = self();
            if (!c) return;
            // Logging out rebuilds the menu from the stored plan so the sign-in entry replaces
            // this one, then goes home and shows an alert that closes itself.
            user()->logout();
            c->reloadMenuWithStoredResponse();
            c->switchToControllerTagged(kDWMenuTagHome);
            auto alert = ui::AlertView::make("Signed Out", "You have been successfully signed out");
            alert->show();
            alert->closeByItselfAfter(kSignedOutAlertSeconds,
                                      [](ui::AlertView& shown) { shown.dismissWithClickedButtonIndex(-1, true); });
          },
          kDWMenuTagSignOut, "Sign Out", tintedBundleIcon("DWMenuSignOut.png"), false);
    } else {
      // Sign up carries the same tag as Sign Out, so a tag lookup finds whichever of the two is
      // present.
      addActionToLastSection(
          [self] {
            auto c = self();
            // Ignored while a push notification is waiting to be routed.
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
          // Drops the container's observers and marks them unregistered, then clears the user, the
          // channels and the stored defaults before asking for the application screen.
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

void DW_QXSlideOutNavigationController::reloadMenuWithResponse(const DW_QXMenuBuildPlan& response) {
  // The model and the table's item list are emptied before setupMenu starts again from section 0.
  menuItems_.clear();
  setMenuItems(std::nullopt);
  setupMenu();
  updateMenuWithResponse(response);
}

void DW_QXSlideOutNavigationController::reloadMenuWithStoredResponse() {
  // Without a stored plan the menu is rebuilt from an empty one, keeping only the fixed entries.
  reloadMenuWithResponse(storedResponse_.value_or(DW_QXMenuBuildPlan{}));
}

void DW_QXSlideOutNavigationController::refreshMenu() {
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The table reload is posted to the main loop, so each refresh during a build reloads later
  // rather than inline.
  fnd::RunLoop::main().post([weak] {
    if (auto self = weak.lock()) static_cast<DW_QXSlideOutNavigationController&>(*self).reloadTableView();
  });
}
