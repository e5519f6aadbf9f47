// The configuration chain of the channel application: build description and
// ad configuration, channel groups, home page, logo, re-login from the stored
// credentials, login screen and menu build, then the curtain rule.
//
// A failed build-description request, or a failed groups request that ends
// the chain, is not left silent: the "Connection Error" alert is shown (the
// setup alert when a setting the backend client needs is missing), the host
// hears what failed ("DWLaunchStoppedNotification"), and the whole chain is
// fetched again when the user taps the alert's "OK", when a network-status
// monitor reports a connection or at the next activation, whichever comes
// first. The groups the menu is built from, when the chain went on without
// them, are asked for again in the same way. However many requests of the
// chain fail together, the user has one "Connection Error" to dismiss.
#include <variant>

#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/RunLoop.h"
#include "fnd/UserDefaults.h"
#include "net/ImageLoading.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/APIClients/DWStartProblems.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/DataObjects/DWMenuHeaderImages.h"
#include "sdk/DriftWellBuilderSDK.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/Window.h"

namespace {

// Seconds the welcome-back alert stays on screen; it is narrowed to float when passed to
// showAlertAndDismiss.
constexpr double kWelcomeAlertSeconds = 1.75;
// Used for both a downloaded and an already stored logo, so the saved data is always re-encoded at
// this quality.
constexpr double kLogoJPEGQuality = 0.5;

// True when channels are unset or empty; this decides whether the groups must be fetched before
// home or the logo.
bool hasNoChannels(const DWConfigManager& config) { return !config.channels() || config.channels()->empty(); }

// A number id such as 42 becomes "42", and a text stays as it is, without the quotes that dump()
// would add.
std::string idText(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

}  // namespace

void DriftWellBuilderSDK::loadImage(const std::string& address, double timeout,
                                    std::function<void(std::shared_ptr<gfx::Image>)> done) {
  net::URLRequest request;
  request.url = address;
  request.timeoutInterval = timeout;
  net::loadImageWithURLRequest(
      request,
      [done](std::shared_ptr<gfx::Image> image, const std::optional<fnd::Error>& error) {
        // Errors are only logged: done is called in every case, possibly with a null image, so
        // callers must handle null.
        if (error) DWLog("image load failed: %s", error->localizedDescription.c_str());
        done(std::move(image));
      },
      /*scale=*/1);
}

// ===== Build description ===========================================================

void DriftWellBuilderSDK::getBuildInfo() {
  auto client = DWBuilderClient::sharedClient();
  // Without a client, the failure path runs at once. A settings error from DWClientSettingsError
  // is preferred, so the setup alert rather than the connection alert is shown; otherwise a
  // generic builder API error is used.
  if (!client) {
    configurationFetchFailed(DWClientSettingsError().value_or(
        DWBuilderAPIErrorWithDescription("the backend client could not be made", DWBuilderApiError)));
    return;
  }
  // Cleared before the requests go out, so a retry trigger arriving during them does nothing and a
  // new failure can set it again.
  configurationRetryPending_ = false;
  // The callbacks hold only a weak reference: if the SDK object is gone when a reply arrives, the
  // reply is dropped.
  std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
  client->getBuildInfowithSuccess(
      [weak](const nlohmann::json& reply) {
        if (auto self = weak.lock()) self->buildDescriptionReceived(reply);
      },
      [weak](const fnd::Error& error) {
        DWLog("build description failed: %s", error.localizedDescription.c_str());
        if (auto self = weak.lock()) self->configurationFetchFailed(error);
      });
  // Requested alongside the build description and independent of it: its failure is only alerted,
  // and it neither marks a retry nor stops the chain.
  client->getAdConfigWithSuccess(
      [](const nlohmann::json& reply) {
        auto config = DWConfigManager::sharedManager();
        config->setConfigInfo(reply);
        config->setDWIOConfigWithInfo(reply);
      },
      DWAlertingConnectionFailures([](const fnd::Error&) {}));
}

void DriftWellBuilderSDK::buildDescriptionReceived(const nlohmann::json& reply) {
  auto config = DWConfigManager::sharedManager();
  config->setBuildInfo(reply);
  // Any corrected style other than 0 selects the light status bar.
  ui::Application::shared()->setStatusBarStyle(correctedStatusBarStyle() == 0 ? ui::StatusBarStyle::Default
                                                                              : ui::StatusBarStyle::LightContent);

  auto container = menuContainer();
  // Without a menu container the chain stops here: the build info and status bar are applied, but
  // no home, logo, login or menu step runs.
  if (!container) return;

  // The contains check must come before operator[], because on a const json operator[] with a
  // missing key is undefined behaviour.
  if (reply.is_object() && reply.contains("menuHeaderImages") && !IsEmpty(reply["menuHeaderImages"])) {
    container->setMenuHeaderDict(DWMenuHeaderImages(reply["menuHeaderImages"]));
    container->loadMenuHeader();
  }
  container->setSlideMenuButton();

  std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
  std::weak_ptr<DW_QXSlideOutNavigationController> weakContainer = container;
  if (config->homeEnabled()) {
    container->setHomeViewController(std::make_shared<DWHomeViewController>());
    homePageIsLoaded_ = false;
    // Starts the home request and then the logo load; shared by the immediate path and the path
    // that waits for the groups.
    auto startHome = [weak, weakContainer] {
      auto self = weak.lock();
      if (!self) return;
      if (auto c = weakContainer.lock()) {
        if (auto home = c->homeViewController()) home->getHome();
      }
      self->loadLogoImage();
    };
    // Home needs channels first. With none stored, the groups are fetched, and their failure ends
    // the chain through configurationFetchFailed.
    if (hasNoChannels(*config)) {
      requestGroupsThen(startHome, [weak](const fnd::Error& error) {
        if (auto self = weak.lock()) self->configurationFetchFailed(error);
      });
    } else {
      startHome();
    }
  } else if (!hasNoChannels(*config)) {
    loadLogoImage();
  } else {
    // Without home, a groups failure is not fatal: the logo and home background still load, so the
    // chain still reaches login.
    requestGroupsThen(
        [weak] {
          if (auto self = weak.lock()) self->loadLogoImage();
        },
        [weak](const fnd::Error&) {
          auto self = weak.lock();
          if (!self) return;
          self->loadLogoImage();
          self->loadHomeBackground();
        });
  }
}

void DriftWellBuilderSDK::requestGroupsThen(Block then, std::function<void(const fnd::Error&)> onFailure) {
  auto client = DWBuilderClient::sharedClient();
  // Without a client neither callback runs, so the chain stops silently here.
  if (!client) return;
  std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
  client->getGroupsWithSuccess(
      [weak, then](const nlohmann::json& reply) {
        auto self = weak.lock();
        if (!self) return;
        // Keeping the reply lets setupForiPhone build the menu later without a second groups
        // request.
        self->storedSetupMenuResponse_ = reply;
        DWConfigManager::sharedManager()->setChannelsWithData(reply);
        if (then) then();
      },
      DWAlertingConnectionFailures([onFailure](const fnd::Error& error) {
        DWLog("channel groups failed: %s", error.localizedDescription.c_str());
        if (onFailure) onFailure(error);
      }));
}

void DriftWellBuilderSDK::configurationFetchFailed(const fnd::Error& error) {
  // Set before any alert; retryConfigurationIfPending refetches only while this is true, so of
  // several triggers only the first starts a new chain.
  configurationRetryPending_ = true;
  if (DWIsSettingsError(error)) {
    // Trying again at once would only fail again.
    showSetupAlert("OK", nullptr);
  } else {
    // The alert in sight already (the groups' own, or the ad configuration's)
    // takes the retry; "OK" fetches again whatever the failure was.
    std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
    DWShowConnectionErrorAlert([weak] {
      if (auto self = weak.lock()) self->retryConfigurationIfPending();
    });
  }
  // The host is told of the stop in both cases, settings error or not.
  launchStopped(DWStartFailureText(DWStartService::Builder, error));
}

void DriftWellBuilderSDK::retryConfigurationIfPending() {
  if (!configurationRetryPending_) return;
  // Cleared before getBuildInfo, so a second trigger (for example "OK" after a network report)
  // cannot start a duplicate chain.
  configurationRetryPending_ = false;
  DWLog("fetching the build description again");
  getBuildInfo();
}

void DriftWellBuilderSDK::loadHomeBackground() {
  auto background = DWConfigManager::sharedManager()->getBackgroundForScreen("background_screen", "appleTvBackground");
  // No background is configured: nothing is loaded and the loaded notification is not posted.
  if (std::holds_alternative<std::monostate>(background)) return;
  if (const auto* address = std::get_if<std::string>(&background)) {
    if (address->empty()) return;
    // Always from the network: a picture kept from an earlier launch does not stand in.
    auto request = net::imageRequestWithURL(*address);
    // A 30-second limit for the background download.
    request.timeoutInterval = 30;
    request.cachePolicy = net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    // Kept in a member so the image view outlives this call.
    homeBackgroundView_ = std::make_shared<ui::ImageView>();
    net::setImageWithURLRequest(
        homeBackgroundView_, request, nullptr,
        [](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&, std::shared_ptr<gfx::Image> image) {
          // A missing image posts nothing and leaves the stored background unchanged.
          if (!image) return;
          DWConfigManager::sharedManager()->setHomeBackgroundImage(image);
          fnd::NotificationCenter::defaultCenter().post(kDWNotificationHomeBackgroundIsLoaded);
        },
        [](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&, const fnd::Error& error) {
          DWLog("home background not loaded: %s", error.localizedDescription.c_str());
        });
    return;
  }
  // A background that is neither monostate nor an address text posts the loaded notification at
  // once, without a download.
  fnd::NotificationCenter::defaultCenter().post(kDWNotificationHomeBackgroundIsLoaded);
}

// ===== Logo =====================================================================

std::string DriftWellBuilderSDK::logoFileNameForURL(const std::string& url) {
  // An empty address gives an empty name, which loadLogoImage treats as "nothing stored".
  if (url.empty()) return {};
  return DWConfigManager::storedImageNameForAddress(url);
}

void DriftWellBuilderSDK::loadLogoImage() {
  logoImageIsLoaded_ = false;
  auto config = DWConfigManager::sharedManager();
  auto url = config->logoImageUrl();
  // Only an address that is present but empty removes the saved logo data; a missing address keeps
  // it.
  if (url && url->empty()) {
    auto defaults = fnd::UserDefaults::standard();
    defaults->removeObjectForKey(DWConfigManager::kLogoImageDataKey);
    defaults->synchronize();
  }
  std::string name = logoFileNameForURL(url.value_or(""));
  auto stored = name.empty() ? nullptr : config->getImageByName(name);

  std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
  auto finish = [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->logoImageIsLoaded_ = true;
    self->tryLogin();
  };
  // Downloads only when an address is set and no stored image matches it. A failed download still
  // calls finish, so the chain goes on to login.
  if (!IsEmpty(url) && !stored) {
    loadImage(*url, 60, [finish](std::shared_ptr<gfx::Image> image) {
      if (image) DWConfigManager::sharedManager()->saveLogoImageData(image->jpegData(kLogoJPEGQuality));
      finish();
    });
    return;
  }
  // A stored image is saved again as the current logo data; with no address and nothing stored,
  // finish runs directly.
  if (stored) config->saveLogoImageData(stored->jpegData(kLogoJPEGQuality));
  finish();
}

// ===== Re-login ===================================================================

bool DriftWellBuilderSDK::isValidLoginReply(const nlohmann::json& reply) {
  // Both "id" and "loginKey" must be present and non-empty.
  for (const char* key : {"id", "loginKey"}) {
    const nlohmann::json* value = fnd::jsonValue(reply, key);
    if (!value || IsEmpty(*value)) return false;
  }
  // Response code 10015 or 10020 rejects the reply even when both keys are present.
  if (auto code = fnd::jsonNumber(reply, "responseCode"); code && (*code == 10015 || *code == 10020)) return false;
  return true;
}

void DriftWellBuilderSDK::tryLogin() {
  std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
  Block emailAttempt = [weak] {
    if (auto self = weak.lock()) self->emailLoginAttempt();
  };
  // With the Facebook login type, Facebook is tried first, and on failure the e-mail attempt runs
  // instead.
  if (DWUserManager::sharedManager()->getLoginType() == std::optional<std::string>("FACEBOOK")) {
    tryLoginFacebookWithFailure(emailAttempt);
  } else {
    emailAttempt();
  }
}

void DriftWellBuilderSDK::emailLoginAttempt() {
  auto user = DWUserManager::sharedManager();
  // Every early exit still calls finishLoginStep, so the menu and curtain step runs whether or not
  // a login happens.
  if (user->isUserLoggedIn()) return finishLoginStep();
  std::string email = user->getEmail();
  std::string password = user->getPassword();
  auto uid = DWAnalyticsManager::sharedManager()->uniqueIdentifier();
  auto client = DWBuilderClient::sharedClient();
  // No request without e-mail, password, analytics identifier and client, or with a Facebook login
  // type; the e-mail fallback after a failed Facebook attempt therefore ends here.
  if (email.empty() || password.empty() || IsEmpty(uid) ||
      user->getLoginType() == std::optional<std::string>("FACEBOOK") || !client) {
    return finishLoginStep();
  }
  std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
  client->loginWithEmail(
      email, password,
      [weak](const nlohmann::json& reply) {
        auto self = weak.lock();
        if (!self) return;
        DWLog("login reply: %s", fnd::jsonShape(reply).c_str());
        if (!isValidLoginReply(reply)) {
          DWLog("ERROR!!!! WRONG DATA FROM API!!!!");
          return self->finishLoginStep();
        }
        auto user = DWUserManager::sharedManager();
        // The text forms feed the profile request, while loginSucceededWithId receives the raw id
        // value.
        std::string loginID = idText(reply["id"]);
        std::string loginKey = idText(reply["loginKey"]);
        user->loginSucceededWithId(reply["id"], loginKey);
        // With a profile already stored, the welcome is shown at once and no profile is fetched.
        if (user->haveUserProfile()) {
          self->didLogin();
          return self->finishLoginStep();
        }
        auto client = DWBuilderClient::sharedClient();
        if (!client) return self->finishLoginStep();
        client->getUserWithUserLoginId(
            loginID, loginKey,
            [weak](const nlohmann::json& profile) {
              auto self = weak.lock();
              if (!self) return;
              // The profile is stored before didLogin, so the welcome alert can read the first
              // name from it.
              DWUserManager::sharedManager()->storeUserProfile(DWUserProfile(profile));
              self->didLogin();
              self->finishLoginStep();
            },
            DWAlertingConnectionFailures([weak](const fnd::Error& error) {
              DWLog("profile request failed: %s", error.localizedDescription.c_str());
              if (auto self = weak.lock()) self->finishLoginStep();
            }));
      },
      DWAlertingConnectionFailures([weak](const fnd::Error& error) {
        DWLog("login failed: %s", error.localizedDescription.c_str());
        if (auto self = weak.lock()) self->finishLoginStep();
      }));
}

void DriftWellBuilderSDK::finishLoginStep() {
  // Ends every login path: the login screen and menu are set up first, then the curtain rule is
  // applied.
  setupForiPhone();
  applyCurtainRule();
}

void DriftWellBuilderSDK::finishedFacebookLogin(const fnd::Notification&) {
  // The pending Facebook re-login wait is invalidated before the login step finishes.
  facebookReloginWait_.invalidate();
  finishLoginStep();
}

void DriftWellBuilderSDK::didLogin() {
  // The menu reload is requested before the welcome alert appears.
  fnd::NotificationCenter::defaultCenter().post(kDWNotificationReloadMenu);
  std::string firstName = DWUserManager::sharedManager()->getUserValueByKey("firstName");
  auto alert = ui::AlertView::make("Welcome Back, " + firstName, "You have been logged in.");
  alert->show();
  showAlertAndDismiss(alert, static_cast<float>(kWelcomeAlertSeconds));
}

void DriftWellBuilderSDK::setupForiPhone() {
  auto container = menuContainer();
  if (!container) return;

  // The login screen is shown only to a logged-out user, and only when sign-up is not hidden.
  if (!DWUserManager::sharedManager()->isUserLoggedIn() && !DWConfigManager::sharedManager()->hideSignUp()) {
    container->showLoginScreen();
  }

  // With no stored groups reply, the groups are requested now, and the menu is built in that
  // request's reply instead.
  if (IsEmpty(storedSetupMenuResponse_)) return requestMenuGroups();
  std::weak_ptr<DW_QXSlideOutNavigationController> weakContainer = container;
  // The build plan is computed on the calling thread; only the reload runs on the main thread. The
  // container is held weakly, so a container that is gone by then is skipped.
  fnd::dispatchMain([weakContainer, plan = DW_QXPlanMenuBuild(storedSetupMenuResponse_)] {
    if (auto c = weakContainer.lock()) c->reloadMenuWithResponse(plan);
  });
}

void DriftWellBuilderSDK::requestMenuGroups() {
  auto container = menuContainer();
  auto client = DWBuilderClient::sharedClient();
  if (!container || !client) return;
  // Cleared as the request starts, so a retry trigger arriving during it does nothing.
  menuGroupsRetryPending_ = false;
  std::weak_ptr<DW_QXSlideOutNavigationController> weakContainer = container;
  std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
  client->getGroupsWithSuccess(
      [weak, weakContainer](const nlohmann::json& reply) {
        auto self = weak.lock();
        if (!self) return;
        self->storedSetupMenuResponse_ = reply;
        self->menuGroupsRetryPending_ = false;
        auto config = DWConfigManager::sharedManager();
        // Channels are set only when none are stored, so this reply does not overwrite channels
        // that requestGroupsThen already set.
        if (hasNoChannels(*config)) config->setChannelsWithData(reply);
        fnd::dispatchMain([weakContainer, plan = DW_QXPlanMenuBuild(reply)] {
          if (auto c = weakContainer.lock()) c->reloadMenuWithResponse(plan);
        });
      },
      [weak](const fnd::Error& error) {
        DWLog("channel groups failed: %s", error.localizedDescription.c_str());
        if (auto self = weak.lock()) self->menuGroupsFetchFailed();
      });
}

void DriftWellBuilderSDK::menuGroupsFetchFailed() {
  // Another request of the groups has answered meanwhile.
  if (!IsEmpty(storedSetupMenuResponse_)) return;
  // A menu without its channels leaves nothing to do but quit: whatever the
  // failure, the user is told, and "OK" asks for the groups again (as does
  // the next network report or activation, whichever comes first).
  menuGroupsRetryPending_ = true;
  std::weak_ptr<DriftWellBuilderSDK> weak = weak_from_this();
  DWShowConnectionErrorAlert([weak] {
    if (auto self = weak.lock()) self->retryMenuGroupsIfPending();
  });
}

void DriftWellBuilderSDK::retryMenuGroupsIfPending() {
  if (!menuGroupsRetryPending_) return;
  menuGroupsRetryPending_ = false;
  // A groups reply that arrived meanwhile makes the retry unnecessary; the pending flag is still
  // cleared above.
  if (!IsEmpty(storedSetupMenuResponse_)) return;
  DWLog("fetching the channel groups again");
  requestMenuGroups();
}
