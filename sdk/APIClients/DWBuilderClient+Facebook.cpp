// Sign-in to Facebook by device code, the builder account made from its
// token, and the feed post. These calls go straight to the Graph host
// (unsigned, outside the builder queue); every value is escaped into the
// query, and every reply is handled on the main loop.
//
// Device login: the code request, then a token poll at once and every 5
// seconds until Facebook hands out a token, the code's lifetime ("expires_in"
// of the code reply) runs out, the host's code screen (a presented screen
// whose view has the tag 33) goes away, or stopFacebookDeviceLogin() is
// called. The code and the token live in the user session.
#include "facebook/Request.h"
#include "fnd/Bundle.h"
#include "fnd/Clock.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/Text.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/APIClients/DWClientSession.h"
#include "sdk/Routing/DWContentContainer.h"
#include "ui/Application.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

using nlohmann::json;

constexpr const char* kDevicePath = "oauth/device";
constexpr const char* kFeedProfileWhenUnset = "me";

// The reply body read as a JSON object; {} when it is not one.
json bodyObject(const fnd::Data& body) {
  auto parsed = fnd::parseJson(std::string(body.begin(), body.end()));
  return parsed && parsed->is_object() ? *parsed : json::object();
}

// The screen the root screen of the application's window presents, if any.
std::shared_ptr<ui::ViewController> presentedScreen() {
  auto root = DWRootViewController();
  return root ? root->presentedViewController() : nullptr;
}

bool isCodeScreen(const std::shared_ptr<ui::ViewController>& screen) {
  auto view = screen ? screen->viewIfLoaded() : nullptr;
  return view && view->tag() == DWBuilderClient::kFacebookDeviceCodeScreenTag;
}

std::shared_ptr<DWClientSession> fbSession() { return DWCurrentClientSession(); }

// The Facebook application id of the stored build description, else `fallback`.
std::string storedFacebookAppId(const std::string& fallback) {
  std::string id = fbSession()->facebookAppID();
  return id.empty() ? fallback : id;
}

}  // namespace

// --- Device login --------------------------------------------------------------------

void DWBuilderClient::facebookDeviceLoginWithappId(const std::string& appId, Success success, Failure failure) {
  fbSession()->setFacebookDeviceLoginCode("");
  resetFacebookDeviceLogin();  // an earlier login ends here
  std::weak_ptr<DWBuilderClient> weak = std::static_pointer_cast<DWBuilderClient>(shared_from_this());
  fb::Request::sendPlain(
      "POST", std::string(kDevicePath) + "?type=device_code",
      {{"client_id", appId}, {"scope", "public_profile,email"}},
      [weak, appId, success, failure](int, const fnd::Data& body, const std::optional<fnd::Error>& error) {
        auto self = weak.lock();
        if (!self) return;
        if (error) {
          if (failure) failure(*error);
          return;
        }
        const json reply = bodyObject(body);
        fbSession()->setFacebookDeviceLoginCode(fnd::jsonString(reply, "code").value_or(""));
        self->resetFacebookDeviceLogin();  // a login started meanwhile gives way to this one
        auto& login = self->fbDeviceLogin_;
        login.appId = appId;
        if (auto seconds = fnd::jsonNumber(reply, "expires_in"); seconds && *seconds > 0)
          login.deadline = fnd::clock()->monotonic() + *seconds;
        self->fbCheckTimer_ = fnd::Timer::scheduled(kFacebookDevicePollInterval, true, [weak](fnd::Timer& timer) {
          if (auto self = weak.lock()) self->fbCheckDeviceLogin(timer);
          else timer.invalidate();
        });
        self->fbCheckTimer_->fire();
        if (success) success(reply);
      });
}

bool DWBuilderClient::facebookCodeScreenWentAway() {
  const bool shown = isCodeScreen(presentedScreen());
  if (shown) fbDeviceLogin_.sawCodeScreen = true;
  return fbDeviceLogin_.sawCodeScreen && !shown;
}

void DWBuilderClient::fbCheckDeviceLogin(fnd::Timer& timer) {
  auto user = fbSession();
  const std::string code = user->facebookDeviceLoginCode();
  bool endOfLogin = false;
  if (fbDeviceLogin_.deadline && fnd::clock()->monotonic() >= *fbDeviceLogin_.deadline) {
    DWLog("The Facebook device code has expired");
    endOfLogin = true;
  } else if (facebookCodeScreenWentAway()) {
    DWLog("The Facebook device code screen has gone away");
    endOfLogin = true;
  }
  if (endOfLogin) user->setFacebookDeviceLoginCode("");

  if (!endOfLogin && user->facebookToken().empty() && !code.empty()) {
    const auto ticket = fbDeviceLogin_.polls.current();
    std::weak_ptr<DWBuilderClient> weak = std::static_pointer_cast<DWBuilderClient>(shared_from_this());
    fbCheckDeviceLoginWithAppID(
        storedFacebookAppId(fbDeviceLogin_.appId), code,
        [weak, ticket](const json& reply) {
          auto self = weak.lock();
          // A reply that comes after polling has stopped (or a later login has
          // started) is no longer awaited.
          if (!self || !self->fbCheckTimer_ || !self->fbDeviceLogin_.polls.isCurrent(ticket)) return;
          auto token = fnd::jsonString(reply, "access_token");
          if (!token || token->empty()) return;  // not confirmed yet
          fbSession()->setFacebookToken(*token);
          self->stopFacebookDevicePolling();
          fnd::NotificationCenter::defaultCenter().post(kFacebookDeviceLoginNotification);
        },
        [](const fnd::Error& error) { DWLog("Facebook device poll failed: %s", error.localizedDescription.c_str()); });
    return;
  }
  timer.invalidate();
  stopFacebookDevicePolling();
}

void DWBuilderClient::resetFacebookDeviceLogin() {
  if (fbCheckTimer_) fbCheckTimer_->invalidate();
  fbCheckTimer_.reset();
  fbDeviceLogin_.polls.invalidate();
  fbDeviceLogin_.deadline.reset();
  fbDeviceLogin_.sawCodeScreen = false;
}

void DWBuilderClient::stopFacebookDevicePolling() {
  resetFacebookDeviceLogin();
  if (auto screen = presentedScreen(); isCodeScreen(screen)) {
    if (auto presenter = screen->presentingViewController()) presenter->dismissViewControllerAnimated(true);
  }
}

void DWBuilderClient::stopFacebookDeviceLogin() {
  fbSession()->setFacebookDeviceLoginCode("");
  stopFacebookDevicePolling();
}

void DWBuilderClient::fbCheckDeviceLoginWithAppID(const std::string& appId, const std::string& code, Success success,
                                                  Failure failure) {
  fb::Request::sendPlain("POST", std::string(kDevicePath) + "?type=device_token", {{"client_id", appId}, {"code", code}},
                         [success, failure](int, const fnd::Data& body, const std::optional<fnd::Error>& error) {
                           if (error) {
                             if (failure) failure(*error);
                             return;
                           }
                           if (success) success(bodyObject(body));
                         });
}

// --- Builder account from the token --------------------------------------------------------

void DWBuilderClient::tryLoginViaFacebookTV(Failure failure) {
  const std::string token = fbSession()->facebookToken();
  std::weak_ptr<DWBuilderClient> weak = std::static_pointer_cast<DWBuilderClient>(shared_from_this());
  fb::Request::sendPlain(
      "GET", "v2.4/me", {{"fields", "name,picture,id,gender,email,age_range"}, {"access_token", token}},
      [weak, token, failure](int, const fnd::Data& body, const std::optional<fnd::Error>& error) {
        if (error) {
          DWLog("Facebook profile request failed: %s", error->localizedDescription.c_str());
          return;
        }
        auto self = weak.lock();
        if (!self) return;
        const json profile = bodyObject(body);
        const json info = fbSession()->facebookAccountInfo(profile, token);
        if (fbSession()->loginDisabled()) return;
        self->registerUserWithInfo(
            info, [profile, info](const json& reply) { fbSession()->facebookAccountRegistered(profile, info, reply); },
            [failure](const fnd::Error& error) {
              if (failure) failure(error);
              DWLog("Facebook registration failed: %s", error.localizedDescription.c_str());
              fbSession()->facebookAccountRefused();
            });
      });
}

// --- Feed post ---------------------------------------------------------------------------

void DWBuilderClient::facebookPostNative(const std::string& message, Success success, Failure failure) {
  const std::string token = fbSession()->facebookToken();
  if (token.empty()) {
    // Nothing is sent; the caller still hears why.
    if (failure) {
      fnd::RunLoop::main().post([failure] {
        failure(fnd::Error("com.facebook.sdk", 2, "No Facebook token: sign in to Facebook first"));
      });
    }
    return;
  }
  const std::string profile = fnd::Bundle::main()->infoString(kFacebookFeedProfileInfoKey).value_or(kFeedProfileWhenUnset);
  const std::string path = fnd::percentEscape(profile, fnd::kURLUnreservedChars) + "/feed";
  fb::Request::sendPlain("POST", path, {{"message", message}, {"access_token", token}},
                         [success, failure](int, const fnd::Data& body, const std::optional<fnd::Error>& error) {
                           if (error) {
                             if (failure) failure(*error);
                             return;
                           }
                           auto parsed = fnd::parseJson(std::string(body.begin(), body.end()));
                           if (success) success(parsed ? *parsed : json());
                         });
}
