/*
 * Drives the settings list from two fixed row tables, which set each cell's text and action and,
 * for section 1, the icon names and the build-description key that decides row height. Helpers ask
 * the user manager, config manager and Twitter core whether each switch is on and each network
 * linked. The table and version line are built lazily, then framed on each layout above any banner
 * ad. Link and unlink methods change the account and reload the rows; notification handlers and
 * login callbacks hold the controller weakly, so a reply after it is destroyed skips the reload.
 */
#include "sdk/ViewControllers/accounts/DWSettingsViewController.h"

#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/Text.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/accounts/DWAccountScreens.h"
#include "sdk/ViewControllers/social/DWInstagramLoginViewController.h"
#include "ui/AlertView.h"
#include "ui/Switch.h"

namespace {

// `action` is set on the cell and matched by the state helpers below; `network` builds icon names
// and, lowercased, is the key looked up in the build description.
struct Row {
  const char* title;
  const char* action;
  const char* network;  // the icons' and the build description's name; null for player rows
};

// An entry's index is its row number within the section, as rowAt reads it.
constexpr Row kPlayerRows[] = {{"AUTOPLAY", kDWSettingsAutoplay, nullptr},
                               {"CONTINUOUS PLAY", kDWSettingsContinuousPlay, nullptr},
                               {"SHOW LOCATION", kDWSettingsShowLocation, nullptr}};
constexpr Row kAccountRows[] = {{"TWITTER", kDWSettingsTwitter, "Twitter"},
                                {"FACEBOOK", kDWSettingsFacebook, "Facebook"},
                                {"INSTAGRAM", kDWSettingsInstagram, "Instagram"},
                                {"TUMBLR", kDWSettingsTumblr, "Tumblr"},
                                {"VINE", kDWSettingsVine, "Vine"}};
constexpr long kShownPlayerRows = 2;  // "SHOW LOCATION" is never on screen

// Null for any section but 0 and 1 or a row outside its array, e.g. section 1 row 5; callers then
// keep the default height and styling.
const Row* rowAt(ui::IndexPath path) {
  if (path.section == 0 && path.row >= 0 && path.row < 3) return &kPlayerRows[path.row];
  if (path.section == 1 && path.row >= 0 && path.row < 5) return &kAccountRows[path.row];
  return nullptr;
}

// Any action that is neither autoplay nor continuous play is answered as the show-location
// setting.
bool playerSettingIsOn(const std::string& action) {
  auto user = DWUserManager::sharedManager();
  if (action == kDWSettingsAutoplay) return user->settingAutoplayIsOn();
  if (action == kDWSettingsContinuousPlay) return user->settingContinuousPlayIsOn();
  return user->settingShowLocationIsOn();
}

// Any action not matched above, in practice Vine, counts as linked when the stored Vine key is not
// empty.
bool accountIsLinked(const std::string& action) {
  auto user = DWUserManager::sharedManager();
  if (action == kDWSettingsTwitter) return DWTwitterCore::sharedManager()->isAuthorized();
  if (action == kDWSettingsFacebook) return user->facebookSessionIsOpen();
  if (action == kDWSettingsInstagram) return user->instagramAccessToken().has_value();
  if (action == kDWSettingsTumblr) return DWConfigManager::sharedManager()->tumblrIsAuthenticated();
  return !IsEmpty(user->vineKey());
}

gfx::Color settingsColor(const std::string& specifier) {
  return DWConfigManager::sharedManager()->settingsColorForSpecifier(specifier);
}

// Header and cell background: the configured background shifted four shades, so rows stand apart
// from the table behind them.
gfx::Color shadedBackground() {
  auto config = DWConfigManager::sharedManager();
  return config->shiftFourShadesWithColor(config->settingsColorForSpecifier("background"));
}

// A "Log in" question: "Cancel" does nothing, "Log in" runs `logIn`.
void askToLogIn(const std::string& title, std::function<void()> logIn) {
  // The callback owns `logIn`; any button other than the cancel one runs it.
  ui::AlertView::make(title, "Do you want to log in now?", std::string("Cancel"), {"Log in"},
                      [logIn = std::move(logIn)](ui::AlertView& alert, long index) {
                        if (index != alert.cancelButtonIndex()) logIn();
                      })
      ->show();
}

}  // namespace

DWSettingsViewController::DWSettingsViewController() { setTitle("Settings"); }

// Removes the observers added in viewDidLoad; their handlers also hold only a weak pointer, so a
// notification reaching a dying controller calls nothing.
DWSettingsViewController::~DWSettingsViewController() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

// With five parts, "1.2.3.4.5": the last is dropped, the suffix becomes "-3-4", and "1" and "2"
// are joined with a dot, giving "v 1.2-3-4".
std::string DWSettingsViewController::versionText(const std::string& bundleVersion) {
  auto parts = fnd::split(bundleVersion, ".");
  if (parts.size() < 4) return {};
  parts.pop_back();
  const std::string suffix = "-" + parts[parts.size() - 2] + "-" + parts[parts.size() - 1];
  parts.resize(parts.size() - 2);
  std::string head;
  for (const auto& part : parts) head += (head.empty() ? "" : ".") + part;
  return "v " + head + suffix;
}

// Player rows, Tumblr, Vine and rejected positions keep 44. "Twitter" is looked up as "twitter"; a
// description or entry that is not a JSON object also gives 0.
double DWSettingsViewController::rowHeight(ui::IndexPath path) {
  const Row* row = rowAt(path);
  if (!row || path.section != 1 || path.row > 2) return kRowHeight;
  const auto& info = DWConfigManager::sharedManager()->getBuildInfo();
  std::string network = row->network;
  for (auto& c : network) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto keys = info.is_object() ? info.find(network) : info.end();
  if (keys == info.end() || !keys->is_object()) return 0;
  const auto id = keys->find("app_id");
  const auto secret = keys->find("app_secret");
  if (id == keys->end() || IsEmpty(*id) || secret == keys->end() || IsEmpty(*secret)) return 0;
  return kRowHeight;
}

// --- views ------------------------------------------------------------------------------

const std::shared_ptr<ui::TableView>& DWSettingsViewController::tableView() {
  // Created once with an empty frame, which viewDidLayoutSubviews sets.
  if (!tableView_) {
    tableView_ = ui::make<ui::TableView>(gfx::Rect());
    tableView_->setBackgroundColor(settingsColor("background"));
    tableView_->setSeparatorColor(settingsColor("background"));
    tableView_->setSeparatorInset(gfx::EdgeInsets());
    // shared_from_this needs the controller already owned by a shared_ptr; the delegate is handed
    // over as a weak pointer.
    auto self = std::static_pointer_cast<DWSettingsViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(std::static_pointer_cast<ui::TableViewDelegate>(self)));
    view()->addSubview(tableView_);
  }
  return tableView_;
}

const std::shared_ptr<ui::Label>& DWSettingsViewController::verLabel() {
  // Sized from the view's height at creation and the device's screen width; later layouts move
  // only its y. A missing CFBundleVersion passes "" to versionText.
  if (!verLabel_) {
    const double height = view()->bounds().height();
    verLabel_ = ui::make<ui::Label>(
        gfx::Rect(0, height - kVersionLineHeight, fnd::Device::current().screenBounds.width, kVersionLineHeight));
    verLabel_->setTextAlignment(ui::TextAlignment::Center);
    verLabel_->setFont(ui::Font::systemFontOfSize(13));
    verLabel_->setTextColor(settingsColor("text"));
    verLabel_->setText(versionText(fnd::Bundle::main()->infoString("CFBundleVersion").value_or("")));
    view()->addSubview(verLabel_);
  }
  return verLabel_;
}

const std::shared_ptr<DWVineLoginViewController>& DWSettingsViewController::vineLoginViewController() {
  if (!vineLoginViewController_) vineLoginViewController_ = ui::make<DWVineLoginViewController>();
  // The login screen is made once and kept, but its delegate is set again on every call.
  vineLoginViewController_->setDelegate(
      std::dynamic_pointer_cast<DWVineLoginViewControllerDelegate>(shared_from_this()));
  return vineLoginViewController_;
}

void DWSettingsViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  view()->setBackgroundColor(settingsColor("background"));
  // The list is laid out below a shown bar by its own frame.
  setAutomaticallyAdjustsScrollViewInsets(false);
  tableView();
  verLabel();
  auto& center = fnd::NotificationCenter::defaultCenter();
  std::weak_ptr<DWSettingsViewController> weak =
      std::static_pointer_cast<DWSettingsViewController>(shared_from_this());
  // Wraps a member function in a handler that first locks the weak pointer, so nothing runs once
  // the controller is gone.
  auto on = [weak](void (DWSettingsViewController::*method)()) {
    return [weak, method](const fnd::Notification&) {
      if (auto self = weak.lock()) ((*self).*method)();
    };
  };
  center.addObserver(this, DWConfigManager::kInstagramDidLoginNotification,
                     on(&DWSettingsViewController::reloadInstagramItem));
  center.addObserver(this, kDWTwitterAccountLoggedIn, on(&DWSettingsViewController::reloadTwitterItem));
  center.addObserver(this, kDWTwitterAccountLoggedOut, on(&DWSettingsViewController::twDidLogout));
}

void DWSettingsViewController::viewWillAppear(bool animated) {
  DWViewController::viewWillAppear(animated);
  reloadTable();
}

void DWSettingsViewController::viewDidLayoutSubviews() {
  DWViewController::viewDidLayoutSubviews();
  auto container = DWRootContentContainer();
  auto banner = container ? container->adView() : nullptr;
  // The banner counts only when banner ads are enabled and the root container has one. Example: a
  // 568-high view, top bar ending at 64 and a 50-high banner give a 434-high table and a version
  // line at y 498.
  const double b =
      DWConfigManager::sharedManager()->areBannerAdsEnabled() && banner ? banner->frame().height() : 0;
  const auto bounds = view()->bounds();
  const double top = DWTopBarBottom(*this);
  tableView()->setFrame(gfx::Rect(0, top, bounds.width(), bounds.height() - top - b - kVersionLineHeight));
  auto line = verLabel();
  gfx::Rect frame = line->frame();
  frame.origin.y = bounds.height() - b - frame.height();
  line->setFrame(frame);
}

// --- the table --------------------------------------------------------------------------

long DWSettingsViewController::tableViewNumberOfRowsInSection(ui::TableView&, long section) {
  // Reporting two player rows keeps "SHOW LOCATION" at index 2 from ever being asked for; all five
  // networks are always reported, hidden ones by height 0.
  if (section == 0) return kShownPlayerRows;
  if (section == 1) return 5;
  return 0;
}

std::shared_ptr<ui::View> DWSettingsViewController::tableViewViewForHeaderInSection(ui::TableView&, long section) {
  auto header = ui::make<ui::View>(gfx::Rect(0, 0, view()->bounds().width(), kHeaderHeight));
  header->setBackgroundColor(shadedBackground());
  if (section != 0 && section != 1) return header;
  // Zero-sized until sizeToFit, then centered in the 38-high header while staying 10 points from
  // the left.
  auto label = ui::make<ui::Label>(gfx::Rect(10, 0, 0, 0));
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setFont(ui::Font::boldSystemFontOfSize(14));
  label->setText(section == 0 ? "Video Player" : "Accounts");
  label->setTextColor(settingsColor("text"));
  label->setBackgroundColor(gfx::Color::clearColor());
  label->sizeToFit();
  label->setCenter(gfx::Point(label->center().x, kHeaderHeight / 2));
  header->addSubview(label);
  return header;
}

std::shared_ptr<ui::TableViewCell> DWSettingsViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         ui::IndexPath path) {
  // A reused cell may still hold an earlier player row's switch; switches are collected first and
  // removed after the loop, so subviews is not changed while it is walked.
  auto cell = std::dynamic_pointer_cast<DWSettingsCell>(table.dequeueReusableCellWithIdentifier("DWSettingsCell"));
  if (!cell) cell = DWSettingsCell::initWithStyle(ui::TableViewCellStyle::Default, "DWSettingsCell");
  auto content = cell->contentView();
  std::vector<std::shared_ptr<ui::View>> switches;
  for (const auto& subview : content->subviews())
    if (std::dynamic_pointer_cast<ui::Switch>(subview)) switches.push_back(subview);
  for (const auto& old : switches) old->removeFromSuperview();

  if (const Row* row = rowAt(path)) {
    cell->setActionType(row->action);
    cell->textLabel()->setText(row->title);
    if (path.section == 0) {
      // A cell last used for an account row still carries its icons, so both are cleared.
      cell->stateImageView()->setImage(nullptr);
      cell->imageView()->setImage(nullptr);
      // A new switch each time, set to the current value, 10 points in from the table's right edge
      // and centered in the content height.
      auto toggle = ui::make<ui::Switch>();
      toggle->setOn(playerSettingIsOn(row->action));
      const auto size = toggle->frame().size;
      toggle->setFrame(gfx::Rect(table.bounds().width() - size.width - 10,
                                 (content->bounds().height() - size.height) / 2, size.width, size.height));
      content->addSubview(toggle);
    } else {
      // E.g. unlinked Instagram gives "DWSettingsInstagramInactive.png"; the state image and its
      // accessibility label follow the same flag.
      const bool linked = accountIsLinked(row->action);
      cell->imageView()->setImage(
          DWGetImageFromBundle(std::string("DWSettings") + row->network + (linked ? "Active.png" : "Inactive.png")));
      cell->stateImageView()->setImage(
          DWGetImageFromBundle(linked ? "DWSettingsConnected.png" : "DWSettingsConnect.png"));
      cell->stateImageView()->setAccessibilityLabel(linked ? "linked" : "not linked");
    }
  }
  // Every cell, even one rowAt rejects, gets this controller as delegate, its index path and the
  // shared font, color and background.
  cell->setDelegate(std::dynamic_pointer_cast<DWSettingsCellDelegate>(shared_from_this()));
  cell->setMyIndexPath(path);
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(12));
  cell->textLabel()->setTextColor(settingsColor("text"));
  cell->setBackgroundColor(shadedBackground());
  return cell;
}

void DWSettingsViewController::reloadTable() {
  // The guard keeps a login notification or callback arriving before the view loads from building
  // the table through the lazy getter.
  if (isViewLoaded()) tableView()->reloadData();
}

void DWSettingsViewController::reloadRowAtIndexPath(ui::IndexPath path) {
  if (isViewLoaded()) tableView()->reloadRowsAtIndexPaths({path}, ui::TableViewRowAnimation::None);
}

void DWSettingsViewController::reloadInstagramItem() { reloadTable(); }

void DWSettingsViewController::reloadTwitterItem() {
  DWShowSelfDismissingAlert("Logged In", "You have logged in with Twitter", kLinkAlertSeconds);
  reloadTable();
}

void DWSettingsViewController::twDidLogout() {
  DWShowSelfDismissingAlert("Logged Out", "You have logged out with Twitter", kLinkAlertSeconds);
}

// --- Facebook ---------------------------------------------------------------------------

void DWSettingsViewController::facebookLogIn() {
  std::weak_ptr<DWSettingsViewController> weak =
      std::static_pointer_cast<DWSettingsViewController>(shared_from_this());
  // The root container's flag and the menu reload happen even if this screen is gone; the table
  // reload and the dismissal of a presented controller need it alive. Failures are only logged.
  DWUserManager::sharedManager()->facebookLoginWithSuccess(
      [weak](const std::optional<fnd::Dictionary>&) {
        const std::string title = DWWelcomeTitle(DWUserManager::sharedManager()->userProfile());
        if (auto container = DWRootContentContainer()) container->setNeedToBackToLastController(true);
        fnd::NotificationCenter::defaultCenter().post(kDWNotificationReloadMenu);
        auto self = weak.lock();
        if (self) {
          self->reloadTable();
          if (self->presentedViewController()) self->dismissViewControllerAnimated(true);
        }
        DWShowWelcomeAlert(title);
      },
      [](const std::optional<fnd::Dictionary>& report) {
        DWLog("Facebook Login - Failure : %s", DWDescribeFacebookFailure(report).c_str());
      });
}

void DWSettingsViewController::facebookLogOut() {
  auto user = DWUserManager::sharedManager();
  // Set before any check, so the flag holds even when nothing else happens.
  user->setNeedToStayAtSettingsPage(true);
  if (!user->isUserLoggedIn() && !DWConfigManager::sharedManager()->disableLogin()) return;
  // An unset login type does not equal an engaged "FACEBOOK", so only a Facebook sign-in asks to
  // sign out of the whole app.
  if (user->getLoginType() == std::optional<std::string>("FACEBOOK")) {
    std::weak_ptr<DWSettingsViewController> weak =
        std::static_pointer_cast<DWSettingsViewController>(shared_from_this());
    ui::AlertView::make("Logout", "You will be signed out from the app. Do you want to proceed?",
                        std::string("Cancel"), {"Sign Out"},
                        [weak](ui::AlertView& alert, long index) {
                          if (index == alert.cancelButtonIndex()) return;
                          if (auto self = weak.lock()) self->signOutOfFacebookAccount();
                        })
        ->show();
    return;
  }
  // Any other login only closes the Facebook session and stays signed in.
  user->deactivateFacebookSession();
  reloadTable();
}

void DWSettingsViewController::signOutOfFacebookAccount() {
  auto container = DWRootContentContainer();
  bool menuBuilt = false;
  if (container) {
    container->setNeedToBackToLastController(true);
    // Read before logout; the menu reload below is posted only when it was true.
    menuBuilt = container->hasStoredResponse();
  }
  DWUserManager::sharedManager()->logout();
  reloadTable();
  // The menu builds itself again from the reply it was built from.
  if (menuBuilt) fnd::NotificationCenter::defaultCenter().post(kDWNotificationReloadMenu);
  DWShowSelfDismissingAlert("Signed Out", "You have been successfully signed out", kSignedOutAlertSeconds);
}

// --- Instagram and Vine -------------------------------------------------------------------

void DWSettingsViewController::instagramLogIn() {
  // A stored token means linked, so a tap unlinks; with no Instagram client configured the tap
  // does nothing.
  if (DWUserManager::sharedManager()->instagramAccessToken()) {
    if (auto client = DWConfigManager::sharedManager()->instagram()) client->logout();
    return;
  }
  askToLogIn("Instagram Login", [] { DWInstagramLoginViewController::init()->connectInstagram(); });
}

void DWSettingsViewController::vineAutorization() {
  // An empty key means unlinked, so a tap asks and then shows the kept Vine login screen; a linked
  // account is logged out at once, with no question.
  if (IsEmpty(DWUserManager::sharedManager()->vineKey())) {
    std::weak_ptr<DWSettingsViewController> weak =
        std::static_pointer_cast<DWSettingsViewController>(shared_from_this());
    askToLogIn("Vine Login", [weak] {
      if (auto self = weak.lock()) self->vineLoginViewController()->show();
    });
    return;
  }
  DWUserManager::sharedManager()->vineLogout();
  reloadTable();
}

void DWSettingsViewController::tumblrLogIn() {
  // A new login screen each tap, holding this controller weakly; tumblrLoginComplete reloads the
  // rows.
  auto login = DWTumblrLoginViewController::init();
  login->setDelegate(std::weak_ptr<DWTumblrLoginViewControllerDelegate>(
      std::static_pointer_cast<DWSettingsViewController>(shared_from_this())));
  login->connectTumblr();
}

void DWSettingsViewController::tumblrLoginComplete() { reloadTable(); }

void DWSettingsViewController::vineLoginWithUsername(const std::string& username, const std::string& password) {
  auto client = DWBuilderClient::sharedClient();
  // Without a shared builder client the call returns with no alert.
  if (!client) return;
  std::weak_ptr<DWSettingsViewController> weak =
      std::static_pointer_cast<DWSettingsViewController>(shared_from_this());
  client->vineLogin(
      username, password,
      [weak](const nlohmann::json&) {
        if (auto self = weak.lock()) self->reloadTable();
        DWShowSelfDismissingAlert("", "Login Successfully", kLinkAlertSeconds);
      },
      DWAlertingConnectionFailures([](const fnd::Error& error) {
        // Only this exact description gets the wrong-credentials message; any other error is shown
        // after a generic prefix.
        if (error.localizedDescription == "Not Valid Credentials") {
          ui::AlertView::make("", "That Email or Password is incorrect", std::string("OK"))->show();
          return;
        }
        ui::AlertView::make("Vine login Error", "Cannot login to Vine. Error occured : " + error.localizedDescription,
                            std::string("OK"))
            ->show();
      }));
}
