// The Facebook sign-in of the user session: opening the Facebook session,
// turning the Facebook user into a builder-backend account, the profile
// photo, closing, the error alerts and the publish permission.
//
// Every call of facebookLoginWithSuccess / facebookRequestPublishPermission-
// WithSuccess ends in exactly one of its two callbacks. The state handler of
// a session keeps running after the call has been answered (a later close
// still reaches the failure step, which may sign a silently re-logged
// Facebook user out and consumes needToStayAtSettingsPage), but it never
// reports to the caller a second time.
#include <utility>

#include "facebook/AppCall.h"
#include "facebook/ErrorUtility.h"
#include "facebook/Request.h"
#include "facebook/Session.h"
#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/RunLoop.h"
#include "fnd/UserDefaults.h"
#include "gfx/Image.h"
#include "net/ImageLoading.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWFacebookAlerts.h"
#include "sdk/Managers/DWFacebookBackend.h"
#include "sdk/Managers/DWFacebookRegistration.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace {

using nlohmann::json;

// Values compared with getLoginType(). A FACEBOOK account is signed out by a failed session, and a
// DIRECT (e-mail) account is answered with its stored profile when the session opens.
constexpr const char* kLoginTypeFacebook = "FACEBOOK";
constexpr const char* kLoginTypeDirect = "DIRECT";
// Recorded through setFacebookLoginType each time a session reaches the open state.
constexpr const char* kFacebookLoginTypeBuiltin = "builtin";
// Defaults key read by facebookSetUserWithDict for the notification token. A missing value is sent
// as "".
constexpr const char* kPushTokenKey = "com.rodidiv.pushnotficationkey";
// Both publish flows request this permission and check it with hasGranted.
constexpr const char* kPublishActions = "publish_actions";

// The first open and reopenForPublishing share this list. A function-local static builds the
// vector once, on first use.
const std::vector<std::string>& readPermissions() {
  static const std::vector<std::string> permissions = {"public_profile", "email"};
  return permissions;
}

// One call's two callbacks, of which exactly one runs once.
struct Call {
  // Either callback may be empty. The answer is consumed anyway, and nothing is called.
  DWUserManager::FacebookCallback success;
  DWUserManager::FacebookCallback failure;
  // Set by the first claim(). After that, succeed and fail do nothing.
  bool answered = false;

  // Returns true only the first time. registerFacebookUser claims first so it can sign out before
  // it reports. failureStep claims without calling anything, which silences the call.
  bool claim() {
    if (answered) return false;
    answered = true;
    return true;
  }
  void succeed(const std::optional<fnd::Dictionary>& result) {
    if (claim() && success) success(result);
  }
  void fail(const fnd::Dictionary& result) {
    if (claim() && failure) failure(result);
  }
};
using CallPtr = std::shared_ptr<Call>;

// Shared ownership lets every handler of one flow see the same answered flag. The Call lives until
// the last pending handler is gone.
CallPtr makeCall(DWUserManager::FacebookCallback success, DWUserManager::FacebookCallback failure) {
  auto call = std::make_shared<Call>();
  call->success = std::move(success);
  call->failure = std::move(failure);
  return call;
}

fnd::Dictionary errorReport(const std::string& text) {
  fnd::Dictionary d;
  d.set("error", text);
  return d;
}

// Stores the Error object itself, not its text. reportText reads either form.
fnd::Dictionary errorReport(const fnd::Error& error) {
  fnd::Dictionary d;
  d.set("error", error);
  return d;
}

// A failure report the user has already been shown in the session's own alert.
fnd::Dictionary shownReport(fnd::Dictionary report) {
  // facebookFailureWasShown reads this key back, so callers can skip their own alert.
  report.set(DWUserManager::kFacebookAlertShownKey, true);
  return report;
}

// The failure text of a report: the error's description, a text as it is,
// "Not authorized" when no "error" came.
std::string reportText(const fnd::Dictionary& report) {
  // Examples: an Error gives its localizedDescription. The empty string that stateChanged sends
  // for a close without error stays "". Only a dictionary with no "error" at all, as
  // facebookLoginWithSuccess sends, yields "Not authorized".
  if (auto* error = report.get<fnd::Error>("error")) return error->localizedDescription;
  if (auto* text = report.get<std::string>("error")) return *text;
  return "Not authorized";
}

void showAlert(const DWFacebookAlert& alert, const std::string& button) {
  ui::AlertView::make(alert.title, alert.message, button)->show();
}

// Shows the alert the error calls for, if any; true when one was shown.
bool showErrorAlert(const fnd::Error& error) {
  // An empty optional means the error calls for no alert, and the report stays unmarked.
  auto alert = DWFacebookErrorAlert(error);
  if (alert) showAlert(*alert, "OK");
  return alert.has_value();
}

void postNotification(const char* name) { fnd::NotificationCenter::defaultCenter().post(name); }

// Tells the menu container (the root screen of the application's window)
// that the next menu rebuild keeps the current screen.
void keepCurrentScreenOnMenuRebuild() {
  // When there is no root container, nothing is set and the rebuild behaves as usual.
  if (auto menu = DWRootContentContainer()) menu->setNeedToBackToLastController(true);
}

// --- Sign-in steps ---------------------------------------------------------------------

void failureStep(const std::shared_ptr<DWUserManager>& self, const CallPtr& call,
                 const std::shared_ptr<fb::Session>& session, const fnd::Dictionary& report) {
  // Ends a failed sign-in. For a Facebook account it clears the token, and during a silent
  // re-login (UI disallowed) it also signs the user out. It then either drops the report for the
  // settings screen or passes it on. The report is rebuilt from its text, so the caller always
  // receives a string error.
  const std::string text = reportText(report);
  DWLog("Facebook sign-in failed: error: %s", text.c_str());
  if (self->getLoginType() == kLoginTypeFacebook) {
    // The session that reported (the active one in every flow of the application).
    session->closeAndClearTokenInformation();
    if (self->isUIDisallowed()) self->logout();
  }
  // The flag is one-shot and is cleared here by the first failure that sees it.
  if (self->needToStayAtSettingsPage()) {
    self->setNeedToStayAtSettingsPage(false);
    call->claim();  // the settings screen asked not to hear it
    return;
  }
  // Example: an Error "x" that was already alerted reaches the caller as {"error": "x", shown:
  // true}.
  call->fail(DWUserManager::facebookFailureWasShown(report) ? shownReport(errorReport(text)) : errorReport(text));
}

// The Facebook identity of a signed-in user: login type, Facebook ids and the
// registration's token and secret; the sign-in is no longer busy.
void keepFacebookIdentity(DWUserManager& self, const json& user, const json& info) {
  // The email field becomes the Facebook user ID and "id" becomes the account ID. The token and
  // secret come from the registration dictionary, not from Facebook.
  self.setLoginType(std::string(kLoginTypeFacebook));
  self.setFacebookUserID(fnd::jsonString(user, "email"));
  self.setFacebookAccountID(fnd::jsonString(user, "id"));
  self.setFacebookToken(fnd::jsonString(info, DWBuilderApiKeySourceToken));
  self.setFacebookSecret(fnd::jsonString(info, DWBuilderApiKeySourceSecret));
  self.setIsFacebookBusy(false);
}

// Builds the registration dictionary, then takes one of two paths. With login disabled, the
// identity is kept locally. Otherwise the user is registered with the builder backend and answered
// with its reply under "response".
void registerFacebookUser(const std::shared_ptr<DWUserManager>& self, const CallPtr& call, const json& user) {
  const json info = self->facebookSetUserWithDict(user);
  if (DWConfigManager::sharedManager()->disableLogin()) {
    // Login is off for the channel: the identity is kept on the device only.
    self->setEmail(fnd::jsonString(user, "email"));
    keepFacebookIdentity(*self, user, info);
    postNotification(DWUserManager::kFinishedLoginFacebookNotification);
    // This path answers with no result dictionary at all.
    call->succeed(std::nullopt);
    return;
  }
  auto backend = DWFacebookBackend::shared();
  std::weak_ptr<DWUserManager> weak = self;
  // If the manager is gone when the reply comes, the call is never answered.
  auto success = [weak, call, user, info](const json& reply) {
    auto self = weak.lock();
    if (!self) return;
    self->storeUser(user, info, reply);
    self->fillInNamesLater(info);
    fnd::Dictionary result;
    result.set("response", reply);
    call->succeed(result);
  };
  auto failure = [weak, call](const fnd::Error& error) {
    auto self = weak.lock();
    if (!self) return;
    // The caller hears this failure, not the close that logout() causes.
    const bool report = call->claim();
    self->logout();
    // The report is built from text, so facebookFailureWasShown is false for backend failures.
    if (report && call->failure) call->failure(errorReport(error.localizedDescription));
  };
  // With no registration function, the same failure path runs at once: the user is signed out and
  // the caller hears the error.
  if (!backend->registerUserWithInfo) {
    failure(fnd::Error("com.rodidiv.builderapierror", 3, "The builder backend is not available"));
    return;
  }
  backend->registerUserWithInfo(info, success, DWAlertingConnectionFailures(failure));
}

// Runs for every session that opens. A direct account is answered at once. Any other account
// fetches "me" and registers with the result.
void openedStep(const std::shared_ptr<DWUserManager>& self, const CallPtr& call) {
  self->setFacebookLoginType(std::string(kFacebookLoginTypeBuiltin));
  DWLog("Facebook Login Type set to %s", kFacebookLoginTypeBuiltin);
  if (self->getLoginType() == kLoginTypeDirect) {
    // An e-mail account stays as it is; the session serves the Facebook features.
    fnd::Dictionary result;
    // With no stored profile, the answer carries the entry of an empty DWUserProfile.
    result.set("response", self->userProfile().value_or(DWUserProfile()).entry());
    call->succeed(result);
    return;
  }
  std::weak_ptr<DWUserManager> weak = self;
  fb::Request::startForMeWithCompletionHandler(
      [weak, call](const std::shared_ptr<fb::RequestConnection>&, const json& result,
                   const std::optional<fnd::Error>& error) {
        auto self = weak.lock();
        if (!self) return;
        // A failed "me" still registers, with what does not come from Facebook.
        if (error) DWLog("Facebook me request failed: %s", error->localizedDescription.c_str());
        // On error a null JSON is registered, so facebookSetUserWithDict builds the dictionary
        // from the context alone.
        registerFacebookUser(self, call, error ? json() : result);
      });
}

// Routes each reported state. Open without error continues the sign-in. Closed and
// ClosedLoginFailed fail it. Any other state fails it only when it carries an error, and is
// otherwise ignored.
void stateChanged(const std::weak_ptr<DWUserManager>& weak, const CallPtr& call,
                  const std::shared_ptr<fb::Session>& session, fb::SessionState state,
                  const std::optional<fnd::Error>& error) {
  auto self = weak.lock();
  if (!self) return;
  if (state == fb::SessionState::Open && !error) {
    openedStep(self, call);
    return;
  }
  if (state == fb::SessionState::ClosedLoginFailed || state == fb::SessionState::Closed) {
    session->closeAndClearTokenInformation();
    // One failure report, carrying the error when there is one.
    auto report = error ? errorReport(*error) : errorReport(std::string());
    // The alert is shown before failureStep, so the report can carry the shown flag. The flag is
    // set only when an error existed and produced an alert.
    if (error && showErrorAlert(*error)) report = shownReport(std::move(report));
    failureStep(self, call, session, report);
    return;
  }
  if (error) {
    // An Open state that carries an error also lands here, and is treated as a failure.
    const bool shown = showErrorAlert(*error);
    session->closeAndClearTokenInformation();
    failureStep(self, call, session, shown ? shownReport(errorReport(*error)) : errorReport(*error));
  }
}

// --- Publish permission ------------------------------------------------------------------

void permissionStep(const std::weak_ptr<DWUserManager>& weak, const CallPtr& call) {
  // Needs an open active session. If publish_actions is already granted it answers at once.
  // Otherwise the user must tap Authorize before anything is asked of Facebook.
  auto session = fb::Session::activeSession();
  if (!session->isOpen()) {
    call->fail(errorReport(std::string("No opened session found")));
    return;
  }
  if (session->hasGranted(kPublishActions)) {
    fnd::Dictionary result;
    result.set("status", std::string("Publish Permission Were Present"));
    call->succeed(result);
    return;
  }
  // With no configured name, the alert is built with "".
  const auto name = DWConfigManager::sharedManager()->applicationName().value_or("");
  const auto alert = DWFacebookAuthorizationAlert(name);
  ui::AlertView::make(alert.title, alert.message, std::string("Cancel"), {"Authorize"},
                      [weak, call](ui::AlertView& view, long index) {
                        if (index == view.cancelButtonIndex()) {
                          // The report holds an Error, so reportText gives its
                          // localizedDescription, "Auth canceled".
                          call->fail(errorReport(fnd::Error("FB", 111, "Auth canceled", {{"reason", "Auth canceled"}})));
                          return;
                        }
                        // The session is fetched again at tap time, not reused from the check
                        // above.
                        auto session = fb::Session::activeSession();
                        session->requestNewPublishPermissions(
                            {kPublishActions}, fb::DefaultAudience::Friends,
                            [call](const std::shared_ptr<fb::Session>& s, const std::optional<fnd::Error>& error) {
                              if (error) {
                                call->fail(errorReport(*error));
                                return;
                              }
                              if (s->hasGranted(kPublishActions)) {
                                fnd::Dictionary result;
                                result.set("status", std::string("Publish Permission Granted"));
                                call->succeed(result);
                                return;
                              }
                              // A refusal that comes without an error is alerted here, and the
                              // report is marked as shown.
                              showAlert(DWFacebookPermissionNotGrantedAlert(), "OK!");
                              call->fail(shownReport(errorReport(std::string("Publish Permission Not Granted"))));
                            });
                      })
      ->show();
}

// After the token had to be renewed: read permissions again, then publish.
void reopenForPublishing(const std::weak_ptr<DWUserManager>& weak, const CallPtr& call,
                         const std::shared_ptr<fb::Session>& session) {
  // Chains read permissions, then publish permissions, then permissionStep. permissionStep then
  // either finds the grant or shows the authorize alert. An error or a closed session at either
  // stage fails the call.
  session->requestNewReadPermissions(readPermissions(), [weak, call](const std::shared_ptr<fb::Session>& s,
                                                                     const std::optional<fnd::Error>& error) {
    if (error || !s->isOpen()) {
      if (error) call->fail(errorReport(*error));
      else call->fail(errorReport(std::string("No opened session found")));
      return;
    }
    s->requestNewPublishPermissions(
        {kPublishActions}, fb::DefaultAudience::Everyone,
        [weak, call](const std::shared_ptr<fb::Session>& s, const std::optional<fnd::Error>& error) {
          if (error || !s->isOpen()) {
            if (error) call->fail(errorReport(*error));
            else call->fail(errorReport(std::string("No opened session found")));
            return;
          }
          permissionStep(weak, call);
        });
  });
}

}  // namespace

// --- Sign-in --------------------------------------------------------------------------------

bool DWUserManager::facebookFailureWasShown(const std::optional<fnd::Dictionary>& report) {
  // A missing report, a missing key and a stored false all give false.
  if (!report) return false;
  const bool* shown = report->get<bool>(kFacebookAlertShownKey);
  return shown && *shown;
}

void DWUserManager::facebookLoginWithSuccess(FacebookCallback success, FacebookCallback failure) {
  auto call = makeCall(std::move(success), std::move(failure));
  auto active = fb::Session::activeSession();
  if (active->isOpen()) {
    // A second tap signs out of Facebook.
    active->closeAndClearTokenInformation();
    // This is reported as a failure with plain text and no shown flag.
    call->fail(errorReport(std::string("Signed out of Facebook")));
    return;
  }
  std::weak_ptr<DWUserManager> weak = weak_from_this();
  // Without login UI, only a cached token can open the session.
  const bool allowLoginUI = !isUIDisallowed();
  fb::Session::openActiveSessionWithReadPermissions(
      readPermissions(), allowLoginUI,
      [weak, call](const std::shared_ptr<fb::Session>& session, fb::SessionState state,
                   const std::optional<fnd::Error>& error) { stateChanged(weak, call, session, state, error); });
  // Checked after the open call returns. The answered test skips this when the state handler has
  // already answered. An empty report makes reportText give "Not authorized".
  auto session = fb::Session::activeSession();
  if (!call->answered && !session->isOpen() && session->state() != fb::SessionState::CreatedOpening) {
    // Nothing to open without the login page: no state will ever be reported.
    failureStep(shared_from_this(), call, session, fnd::Dictionary());
  }
}

nlohmann::json DWUserManager::facebookSetUserWithDict(const nlohmann::json& user) {
  // The uuid stays at its default when the backend has no uniqueIdentifier function. The token is
  // the active session's, which can be "" when none is open.
  DWFacebookRegistrationContext context;
  context.accessToken = facebookAccessToken();
  context.isPad = fnd::Device::isPad();
  context.deviceName = fnd::Device::current().name;
  if (auto backend = DWFacebookBackend::shared(); backend->uniqueIdentifier) context.uuid = backend->uniqueIdentifier();
  context.notificationToken = fnd::UserDefaults::standard()->stringForKey(kPushTokenKey).value_or("");
  json info = DWFacebookRegistrationDictionary(user, context);
  // The profile and the token stay out of the log: only what the
  // registration holds is logged.
  DWLog("User Info:\n%s", fnd::jsonShape(info).c_str());
  return info;
}

void DWUserManager::storeUser(const nlohmann::json& user, const nlohmann::json& info, const nlohmann::json& reply) {
  // A reply without "id" stores a null id, and getId then returns "".
  const json id = fnd::jsonValue(reply, "id") ? reply["id"] : json();
  const auto loginKey = fnd::jsonString(reply, "loginKey");
  // Runs only when the backend supplies the function. A missing login key is sent as "".
  if (auto backend = DWFacebookBackend::shared(); backend->fetchUserProfile)
    backend->fetchUserProfile(id, loginKey.value_or(""));
  // The id and login key are stored, and their notification posted, before the email and Facebook
  // identity are written below.
  loginSucceededWithId(id, loginKey);
  setEmail(fnd::jsonString(info, DWBuilderApiKeyEmail));
  keepFacebookIdentity(*this, user, info);
  // Asynchronous. The photo arrives after the finish notification has been posted.
  facebookFetchProfilePhoto();
  postNotification(kFinishedLoginFacebookNotification);
}

std::string DWUserManager::registerFacebookAppErrorMessage() const {
  const auto name = DWConfigManager::sharedManager()->applicationName().value_or("");
  // With no application name the text reads "Please allow  to use …", with a double space.
  return "Please allow " + name + " to use your Facebook credentials in your device settings.";
}

// --- Session queries and control ----------------------------------------------------------

bool DWUserManager::facebookSessionIsOpen() const { return fb::Session::activeSession()->isOpen(); }

std::string DWUserManager::facebookAccessToken() const { return fb::Session::activeSession()->accessToken(); }

void DWUserManager::facebookHandleDidBecomeActive() { fb::AppCall::handleDidBecomeActive(); }

void DWUserManager::handleBackToLogin() { fb::Session::activeSession()->handleDidBecomeActive(); }

void DWUserManager::fbResync() {
  // The platform keeps no system Facebook accounts: there is nothing to renew.
  DWLog("No system Facebook account to renew");
}

void DWUserManager::fallbackAuthentication() {
  // Removes only the session's observation of this one notification name.
  fnd::NotificationCenter::defaultCenter().removeObserver(fb::Session::activeSession().get(),
                                                          "DWUserManagerRequireWritePermissions");
}

void DWUserManager::deactivateFacebookSession() {
  // Clears every Facebook value. An account whose login type is FACEBOOK is also logged out and
  // its type removed. Other account types keep their login.
  auto session = fb::Session::activeSession();
  if (session->isOpen()) session->closeAndClearTokenInformation();
  DWLog("DEACTIVATING FACEBOOK");
  setFacebookUserID(std::nullopt);
  setFacebookAccountID(std::nullopt);
  setFacebookLoginType(std::nullopt);
  setFacebookToken(std::nullopt);
  setFacebookSecret(std::nullopt);
  setWorkaroundOneTimeRunFlag(false);
  setIsFacebookBusy(false);
  if (getLoginType() == kLoginTypeFacebook) {
    logout();
    setLoginType(std::nullopt);
  }
  setFacebookLoginType(std::nullopt);
}

void DWUserManager::cleanFacebookInfo() {
  // Unlike deactivateFacebookSession, keeps the Facebook user and account IDs and the login type,
  // and never logs out.
  auto session = fb::Session::activeSession();
  if (session->isOpen()) session->closeAndClearTokenInformation();
  setFacebookToken(std::nullopt);
  setFacebookSecret(std::nullopt);
  setWorkaroundOneTimeRunFlag(false);
  setIsFacebookBusy(false);
  setFacebookLoginType(std::nullopt);
}

// --- Photo --------------------------------------------------------------------------------

void DWUserManager::facebookProfilePhotoWithSuccess(FacebookCallback success, FacebookCallback failure) {
  auto call = makeCall(std::move(success), std::move(failure));
  auto session = fb::Session::activeSession();
  // With no open session the request is sent without one.
  fb::Request(session->isOpen() ? session : nullptr, "me?fields=picture.type(large)")
      .startWithCompletionHandler([call](const std::shared_ptr<fb::RequestConnection>&, const json& result,
                                         const std::optional<fnd::Error>& error) {
        if (error) {
          // The report carries text only, never the Error.
          call->fail(errorReport(error->localizedDescription));
          return;
        }
        fnd::Dictionary reply;
        // The whole graph reply is passed on under "result".
        reply.set("result", result);
        call->succeed(reply);
      });
}

void DWUserManager::facebookFetchProfilePhoto() {
  // Failures are ignored. The URL is read from picture.data.url, and a missing or empty URL stops
  // here.
  std::weak_ptr<DWUserManager> weak = weak_from_this();
  facebookProfilePhotoWithSuccess(
      [weak](const std::optional<fnd::Dictionary>& reply) {
        const json* result = reply ? reply->get<json>("result") : nullptr;
        if (!result) return;
        auto picture = fnd::jsonObject(*result, "picture");
        auto data = picture ? fnd::jsonObject(*picture, "data") : std::nullopt;
        auto url = data ? fnd::jsonString(*data, "url") : std::nullopt;
        if (!url || url->empty()) return;
        net::URLRequest request;
        request.url = *url;
        // Kept at its pixel size (scale 1), as the menu shows it.
        auto loaded = [weak](std::shared_ptr<gfx::Image> image, const std::optional<fnd::Error>&) {
          auto self = weak.lock();
          if (!self || !image) return;
          // Held in memory only; logout resets it.
          self->setFacebookProfilePhoto(image);
          keepCurrentScreenOnMenuRebuild();
          postNotification(kReloadMenuNotification);
        };
        net::loadImageWithURLRequest(request, std::move(loaded), 1.0);
      },
      [](const std::optional<fnd::Dictionary>&) {});
}

// --- Publish permission -------------------------------------------------------------------

void DWUserManager::facebookRequestPublishPermissionWithSuccess(FacebookCallback success, FacebookCallback failure) {
  auto call = makeCall(std::move(success), std::move(failure));
  std::weak_ptr<DWUserManager> weak = weak_from_this();
  if (facebookSessionIsOpen()) {
    auto session = fb::Session::activeSession();
    session->refreshPermissions([weak, call](const std::shared_ptr<fb::Session>& s, const std::vector<std::string>&,
                                             const std::optional<fnd::Error>& error) {
      auto self = weak.lock();
      if (!self) return;
      DWLog("Facebook session %s, refresh error: %s", fb::sessionStateName(s->state()),
            error ? error->localizedDescription.c_str() : "none");
      // Only an error in the reopen-session category takes the reopen path. Any other error still
      // continues to permissionStep.
      if (error && fb::ErrorUtility::errorCategoryForError(*error) == fb::ErrorCategory::AuthenticationReopenSession) {
        self->setWorkaroundOneTimeRunFlag(false);
        reopenForPublishing(weak, call, s);
        return;
      }
      DWLog("\n\nREQ_PUB_PERM - Everything seems to be ok, launching permission request - publishing sequence.");
      permissionStep(weak, call);
    });
    return;
  }
  DWLog("Facebook session is closed (%s)", fb::sessionStateName(fb::Session::activeSession()->state()));
  // Sign in first; the caller hears the outcome of the whole sequence once.
  facebookLoginWithSuccess([weak, call](const std::optional<fnd::Dictionary>&) { permissionStep(weak, call); },
                           [call](const std::optional<fnd::Dictionary>&) {
                             call->fail(errorReport(std::string("session is closed")));
                           });
}

void DWUserManager::fillInNamesLater(const json& info) {
  std::weak_ptr<DWUserManager> weak = weak_from_this();
  // Runs 0.35 s later on the main run loop. It fills the first and last name only where the stored
  // profile has them empty. For example, an empty first name with "A" in info becomes "A". A key
  // missing from info passes null, which setUserValue ignores.
  fnd::RunLoop::main().postAfter(0.35, [weak, info] {
    auto self = weak.lock();
    if (!self) return;
    for (const char* key : {DWBuilderApiKeyFirstName, DWBuilderApiKeyLastName}) {
      if (self->getUserValueByKey(key).empty()) {
        const json* value = fnd::jsonValue(info, key);
        self->setUserValue(value ? *value : json(), key);
      }
    }
  });
}
