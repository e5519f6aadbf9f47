/*
 * Runs the session state machine. A session starts from a token cached in the secret store, or
 * opens through a login that startLogin hands to the configured provider or to the client's web
 * page. Each login answer is posted to the main loop and matched by id against the single pending_
 * slot, so only the latest login of a session can finish. openAnswered and the permission-request
 * callback turn a LoginResult into token changes, saveToken writes them back, and transition
 * reports each state to the kept handler. One process-wide Registry holds the active session, the
 * provider and the login counter.
 */
#include "facebook/Session.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "facebook/Errors.h"
#include "facebook/Request.h"
#include "facebook/WebLoginViewController.h"
#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "fnd/SecretStore.h"
#include "net/QueryString.h"

namespace fb {

namespace {


// Process-wide state: the active session, the login provider, and the counter that gives each
// login its id. Ids keep counting up, so a later login never reuses the id carried by an earlier
// answer still posted.
struct Registry {
  std::shared_ptr<Session> active;
  LoginProvider provider;
  std::uint64_t nextLoginID = 1;
};

std::shared_ptr<Registry> registry() { return fnd::shared<Registry>(); }

// Appends only when absent, so merged permission lists stay free of duplicates.
void addUnique(std::vector<std::string>& list, const std::string& item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Erase-remove: drops every copy of item, not just the first.
void removeItem(std::vector<std::string>& list, const std::string& item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Collects the string entries of the array under key and skips any non-string item; empty when no
// array is there.
std::vector<std::string> stringList(const nlohmann::json& obj, const std::string& key) {
  std::vector<std::string> out;
  if (auto array = fnd::jsonArray(obj, key)) {
    for (const auto& item : *array) {
      if (auto text = fnd::jsonString(item)) out.push_back(*text);
    }
  }
  return out;
}

// Reads back what saveToken wrote. It returns nullopt when the item is missing, is not a JSON
// object, has no token text, or is expired; the session then starts as Created.
std::optional<AccessTokenData> loadCachedToken() {
  auto text = fnd::SecretStore::shared()->get(kTokenCacheKey);
  if (!text) return std::nullopt;
  auto value = fnd::parseJson(*text);
  if (!value || !value->is_object()) return std::nullopt;
  AccessTokenData data;
  data.accessToken = fnd::jsonString(*value, "token").value_or("");
  if (data.accessToken.empty()) return std::nullopt;
  data.userID = fnd::jsonString(*value, "userID").value_or("");
  data.permissions = stringList(*value, "permissions");
  data.declinedPermissions = stringList(*value, "declined");
  // Example: kMaxTokenLifetime is 5,184,000 seconds, so a stored expiry more than 60 days after
  // now is refused.
  const fnd::Date now = fnd::clock()->wallTime();
  if (value->contains("expires")) {
    // An expiry that is not a finite number (an older run wrote "null" for an
    // endless one), or one further away than a token lives, makes the cached
    // token unusable: the user logs in again.
    const auto expiry = fnd::jsonNumber(*value, "expires");
    if (!expiry || !std::isfinite(*expiry) || fnd::Date{*expiry} > now.addingSeconds(kMaxTokenLifetime))
      return std::nullopt;
    data.expirationDate = fnd::Date{*expiry};
  }
  // A token without "expires" never counts as expired here.
  if (data.isExpired(now)) return std::nullopt;
  return data;
}

// The expiry of a token granted now that lives `seconds`: none for 0 (or
// less: a token without expiry), kMaxTokenLifetime for more than that, for
// infinity and for a value that is no number at all.
std::optional<fnd::Date> expiryIn(double seconds) {
  // Example: 3600 gives now + 3600 s, and 10,000,000 gives now + 5,184,000 s. NaN passes the first
  // test because the comparison is false, is not finite, and so also gets 5,184,000 s.
  if (seconds <= 0) return std::nullopt;
  const double life = std::isfinite(seconds) ? std::min(seconds, kMaxTokenLifetime) : kMaxTokenLifetime;
  return fnd::clock()->wallTime().addingSeconds(life);
}

// The "expires_in" of a login's return: whole seconds in decimal digits. A
// number too large to hold is infinite (and so kept at kMaxTokenLifetime);
// nullopt for anything else ("1e400", "-5", "nan", "60s").
std::optional<double> lifetimeOf(const std::string& text) {
  // Only ASCII digits pass, so no sign, exponent, point or suffix gets through, and the
  // 400-character cap bounds what strtod reads. Example: "5183999" gives 5183999.0.
  if (text.empty() || text.size() > 400 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::strtod(text.c_str(), nullptr);
}

// Splits comma-separated scopes and drops empty pieces. Example: "a,,b," yields "a" (0 to 1),
// skips the empty piece at 2, yields "b" (3 to 4), then stops at the end.
std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

// Names for logging; the trailing return covers a value outside the enumerators.
const char* sessionStateName(SessionState state) {
  switch (state) {
    case SessionState::Created: return "Created";
    case SessionState::CreatedTokenLoaded: return "CreatedTokenLoaded";
    case SessionState::CreatedOpening: return "CreatedOpening";
    case SessionState::Open: return "Open";
    case SessionState::OpenTokenExtended: return "OpenTokenExtended";
    case SessionState::ClosedLoginFailed: return "ClosedLoginFailed";
    case SessionState::Closed: return "Closed";
  }
  return "Unknown";
}

// heldToken_ is set from accessToken(), which is empty when nothing valid was cached.
Session::Session(std::vector<std::string> permissions) : requested_(std::move(permissions)) {
  token_ = loadCachedToken();
  heldToken_.set(accessToken());
  if (token_) state_ = SessionState::CreatedTokenLoaded;
}

std::shared_ptr<Session> Session::make(std::vector<std::string> permissions) {
  return std::make_shared<Session>(std::move(permissions));
}

// Makes a fresh session the first time, or after the active one was set to null. It is
// CreatedTokenLoaded when a valid token is cached.
std::shared_ptr<Session> Session::activeSession() {
  auto reg = registry();
  if (!reg->active) reg->active = make();
  return reg->active;
}

// The old session is closed after the swap, so its Closed transition runs when it is no longer
// active. Setting the same session again does not close it.
void Session::setActiveSession(std::shared_ptr<Session> session) {
  auto reg = registry();
  auto old = reg->active;
  reg->active = std::move(session);
  if (old && old != reg->active) old->close();
}

// The constructor has already tried the cache. Without UI only a cached token can open the
// session, so false comes back before it replaces the active one.
bool Session::openActiveSessionWithReadPermissions(const std::vector<std::string>& permissions, bool allowLoginUI,
                                                   StateHandler handler) {
  auto session = make(permissions);
  if (!allowLoginUI && session->state() != SessionState::CreatedTokenLoaded) return false;
  setActiveSession(session);
  return session->openWithBehavior(allowLoginUI, std::move(handler));
}

void Session::setLoginProvider(LoginProvider provider) { registry()->provider = std::move(provider); }

std::string Session::appID() { return fnd::Bundle::main()->infoString("FacebookAppID").value_or(""); }

std::string Session::accessToken() const { return token_ ? token_->accessToken : std::string(); }

// Without a token, reports the permissions the session was made to ask for.
std::vector<std::string> Session::permissions() const { return token_ ? token_->permissions : requested_; }

std::vector<std::string> Session::declinedPermissions() const {
  return token_ ? token_->declinedPermissions : std::vector<std::string>{};
}

bool Session::hasGranted(const std::string& permission) const {
  if (!token_) return false;
  const auto& list = token_->permissions;
  return std::find(list.begin(), list.end(), permission) != list.end();
}

// Writes token, userID, both permission lists and, when set, the expiry in seconds since 1970, in
// the form loadCachedToken reads. With no token nothing is written, so an earlier cached entry
// stays.
void Session::saveToken() const {
  if (!token_) return;
  nlohmann::json value = {{"token", token_->accessToken},
                          {"userID", token_->userID},
                          {"permissions", token_->permissions},
                          {"declined", token_->declinedPermissions}};
  if (token_->expirationDate) value["expires"] = token_->expirationDate->secondsSince1970;
  if (!fnd::jsonIsWritable(value)) {
    DWLog("the session's token is not UTF-8 text; it is not cached");
    return;
  }
  fnd::SecretStore::shared()->set(kTokenCacheKey, fnd::jsonText(value));
}

// The handler is copied before handler_ is cleared on a close. The function being called stays
// alive, and it still hears the closing state.
void Session::transition(SessionState state, std::optional<fnd::Error> error) {
  state_ = state;
  auto handler = handler_;
  const bool closed = state == SessionState::Closed || state == SessionState::ClosedLoginFailed;
  if (closed) handler_ = nullptr;  // a closed session never changes again
  if (handler) handler(shared_from_this(), state, error);
}

// A cached token opens at once and returns true. A Created session with UI starts a login and
// returns false, and the result comes later through openAnswered. Any other case leaves handler_
// untouched and returns false.
bool Session::openWithBehavior(bool allowLoginUI, StateHandler handler) {
  if (state_ == SessionState::CreatedTokenLoaded) {
    handler_ = std::move(handler);
    transition(SessionState::Open);
    return isOpen();
  }
  if (state_ != SessionState::Created || !allowLoginUI) return false;
  handler_ = std::move(handler);
  // Set directly, not through transition, so the handler does not hear CreatedOpening;
  // openAnswered requires this state.
  state_ = SessionState::CreatedOpening;
  LoginRequest request;
  request.kind = LoginRequest::Kind::Open;
  request.appID = appID();
  request.permissions = requested_;
  // Weak capture: a session dropped during the login is not kept alive, and its answer is ignored.
  std::weak_ptr<Session> weak = weak_from_this();
  startLogin(std::move(request), [weak](const LoginResult& result) {
    if (auto self = weak.lock()) self->openAnswered(result);
  });
  return false;
}

void Session::openAnswered(const LoginResult& result) {
  // Acts only while the session is still in CreatedOpening.
  if (state_ != SessionState::CreatedOpening) return;
  switch (result.outcome) {
    case LoginResult::Outcome::Granted: {
      if (result.accessToken.empty()) {
        transition(SessionState::ClosedLoginFailed,
                   makeLoginError(kReasonLoginFailed, "The Facebook login returned no access token"));
        return;
      }
      AccessTokenData data;
      data.accessToken = result.accessToken;
      data.userID = result.userID;
      data.permissions = result.grantedPermissions;
      data.declinedPermissions = result.declinedPermissions;
      data.expirationDate = expiryIn(result.expiresIn);
      token_ = std::move(data);
      heldToken_.set(accessToken());
      // Saved before transition, so a handler that clears the token information removes this new
      // entry rather than having it written afterwards.
      saveToken();
      transition(SessionState::Open);
      return;
    }
    case LoginResult::Outcome::Cancelled:
      transition(SessionState::ClosedLoginFailed,
                 makeLoginError(kReasonUserCancelled, "The user cancelled the Facebook login"));
      return;
    case LoginResult::Outcome::Failed:
    case LoginResult::Outcome::AwaitingURL:
      transition(SessionState::ClosedLoginFailed,
                 makeLoginError(kReasonLoginFailed, "The Facebook login failed", result.message));
      return;
  }
}

// One login is pending per session. A new one replaces pending_, and the old one's answers are
// then dropped by the id check in loginAnswered.
void Session::startLogin(LoginRequest request, std::function<void(const LoginResult&)> finish) {
  auto reg = registry();
  Pending pending;
  pending.id = reg->nextLoginID++;
  // A fresh UUID without dashes becomes the login's state, which handleOpenURL requires to come
  // back in the redirect.
  request.state = fnd::makeUUIDString();
  request.state.erase(std::remove(request.state.begin(), request.state.end(), '-'), request.state.end());
  pending.request = request;
  pending.finish = std::move(finish);
  const std::uint64_t id = pending.id;
  pending_ = std::move(pending);

  std::weak_ptr<Session> weak = weak_from_this();
  // The provider may answer at once, later or from another thread; the answer
  // is taken on the main loop, once.
  LoginCompletion completion = [weak, id](LoginResult result) {
    fnd::RunLoop::main().post([weak, id, result = std::move(result)]() mutable {
      if (auto self = weak.lock()) self->loginAnswered(id, std::move(result));
    });
  };
  if (!reg->provider) {
    // The client's own login page, where the settings name it.
    if (WebLoginViewController::canShow()) {
      WebLoginViewController::show(request, std::move(completion));
      return;
    }
    DWLog("No Facebook login provider is configured, and no login page (\"%s\" and \"FacebookAppID\")",
          WebLoginViewController::kHostSetting);
    // This failure also goes through completion, so it is posted and reaches finish on a later
    // turn of the main loop, never inside the call that started the login.
    completion(LoginResult::failed());
    return;
  }
  // Copied so that the provider may call setLoginProvider while it runs without destroying the
  // function being executed.
  auto provider = reg->provider;
  provider(request, std::move(completion));
}

// An AwaitingURL answer keeps the login pending and marks it. The later redirect (handleOpenURL)
// or a return to the application (handleDidBecomeActive) then finishes it.
void Session::loginAnswered(std::uint64_t id, LoginResult result) {
  if (!pending_ || pending_->id != id) return;  // dropped, or answered already
  if (result.outcome == LoginResult::Outcome::AwaitingURL) {
    pending_->awaitingURL = true;
    return;
  }
  // finish is moved out and pending_ cleared before the call, so finish may start a new login
  // without that login being wiped afterwards.
  auto finish = std::move(pending_->finish);
  pending_.reset();
  finish(result);
}

// pending_ is cleared even on a closed session, so a late login answer is dropped.
void Session::close() {
  pending_.reset();
  if (state_ == SessionState::Closed || state_ == SessionState::ClosedLoginFailed) return;
  transition(SessionState::Closed);
}

// The cache and the in-memory token go before close(), so the Closed handler sees a session
// without a token.
void Session::closeAndClearTokenInformation() {
  fnd::SecretStore::shared()->remove(kTokenCacheKey);
  token_.reset();
  heldToken_.clear();
  close();
}

void Session::requestNewReadPermissions(const std::vector<std::string>& permissions, CompletionHandler completion) {
  requestPermissions(LoginRequest::Kind::ReadPermissions, permissions, DefaultAudience::None, std::move(completion));
}

void Session::requestNewPublishPermissions(const std::vector<std::string>& permissions, DefaultAudience audience,
                                           CompletionHandler completion) {
  requestPermissions(LoginRequest::Kind::PublishPermissions, permissions, audience, std::move(completion));
}

// Failures before any login are posted, so completion never runs inside this call; capturing self
// keeps the session alive until then.
void Session::requestPermissions(LoginRequest::Kind kind, const std::vector<std::string>& permissions,
                                 DefaultAudience audience, CompletionHandler completion) {
  auto self = shared_from_this();
  auto fail = [self, completion](fnd::Error error) {
    fnd::RunLoop::main().post([self, completion, error] {
      if (completion) completion(self, error);
    });
  };
  if (!isOpen()) {
    fail(makeLoginError(kReasonSessionClosed, "The Facebook session is not open"));
    return;
  }
  // Refuses while a login is pending rather than replacing it, which would drop that login's
  // answer.
  if (pending_) {
    fail(makeLoginError(kReasonReauthorizeFailed, "Another Facebook login is in progress"));
    return;
  }
  LoginRequest request;
  request.kind = kind;
  request.appID = appID();
  request.permissions = permissions;
  request.audience = audience;
  request.userID = token_ ? token_->userID : std::string();
  std::weak_ptr<Session> weak = self;
  startLogin(std::move(request), [weak, permissions, completion](const LoginResult& result) {
    auto session = weak.lock();
    if (!session) return;
    // The session may have closed while the page was showing; the completion is then told so
    // instead of getting the result.
    if (!session->isOpen() || !session->token_) {
      if (completion) completion(session, makeLoginError(kReasonSessionClosed, "The Facebook session is not open"));
      return;
    }
    switch (result.outcome) {
      case LoginResult::Outcome::Granted: {
        auto& token = *session->token_;
        // An empty token in the answer keeps the current one, and an expiresIn of 0 or less keeps
        // the current expiry.
        if (!result.accessToken.empty()) token.accessToken = result.accessToken;
        session->heldToken_.set(token.accessToken);
        if (!(result.expiresIn <= 0)) token.expirationDate = expiryIn(result.expiresIn);
        // Each newly granted permission leaves the declined list; afterwards each one asked for
        // but still not granted counts as declined. Example: holding {email} and asking
        // {user_likes, publish_actions} with only user_likes granted gives permissions {email,
        // user_likes} and declined {publish_actions}.
        for (const auto& p : result.grantedPermissions) {
          addUnique(token.permissions, p);
          removeItem(token.declinedPermissions, p);
        }
        for (const auto& p : result.declinedPermissions) addUnique(token.declinedPermissions, p);
        for (const auto& p : permissions) {
          if (!session->hasGranted(p)) addUnique(token.declinedPermissions, p);
        }
        session->saveToken();
        // transition runs even when the state already is OpenTokenExtended, so the handler hears
        // every extension.
        session->transition(SessionState::OpenTokenExtended);
        if (completion) completion(session, std::nullopt);
        return;
      }
      // A cancel or a failure leaves the token and the state as they were.
      case LoginResult::Outcome::Cancelled:
        if (completion)
          completion(session, makeLoginError(kReasonReauthorizeCancelled, "The user cancelled the permission request"));
        return;
      case LoginResult::Outcome::Failed:
      case LoginResult::Outcome::AwaitingURL:
        if (completion)
          completion(session, makeLoginError(kReasonReauthorizeFailed, "The permission request failed", result.message));
        return;
    }
  });
}

// Graph's me/permissions entries pair a "permission" with a "status". Entries missing either are
// skipped, and statuses other than granted or declined are ignored.
void Session::refreshPermissions(PermissionsHandler completion) {
  auto self = shared_from_this();
  if (!isOpen()) {
    fnd::RunLoop::main().post([self, completion] {
      if (completion) completion(self, {}, makeLoginError(kReasonSessionClosed, "The Facebook session is not open"));
    });
    return;
  }
  std::weak_ptr<Session> weak = self;
  Request(self, "me/permissions")
      .startWithCompletionHandler([weak, completion](const std::shared_ptr<RequestConnection>&,
                                                     const nlohmann::json& result,
                                                     const std::optional<fnd::Error>& error) {
        auto session = weak.lock();
        if (!session) return;
        // On a request error the completion gets the permissions the session already held,
        // unchanged.
        if (error) {
          if (completion) completion(session, session->permissions(), error);
          return;
        }
        std::vector<std::string> granted, declined;
        if (auto data = fnd::jsonArray(result, "data")) {
          for (const auto& entry : *data) {
            auto name = fnd::jsonString(entry, "permission");
            auto status = fnd::jsonString(entry, "status");
            if (!name || !status) continue;
            if (*status == "granted") granted.push_back(*name);
            else if (*status == "declined") declined.push_back(*name);
          }
        }
        // The lists are replaced, not merged, and only if the session is still open when the reply
        // comes.
        if (session->isOpen() && session->token_) {
          session->token_->permissions = granted;
          session->token_->declinedPermissions = declined;
          session->saveToken();
        }
        if (completion) completion(session, granted, std::nullopt);
      });
}

void Session::handleDidBecomeActive() {
  // Back in the application without an answer from the login page: the user
  // left it, which counts as a cancel.
  if (!pending_ || !pending_->awaitingURL) return;
  auto finish = std::move(pending_->finish);
  pending_.reset();
  finish(LoginResult::cancelled());
}

bool Session::handleOpenURL(const std::string& url) {
  const std::string id = appID();
  if (id.empty()) return false;
  // Exactly the application's own return address, then its parameters.
  const std::string redirect = "fb" + id + "://authorize";
  if (url.compare(0, redirect.size(), redirect) != 0) return false;
  const std::string_view after = std::string_view(url).substr(redirect.size());
  if (!after.empty() && after.front() != '/' && after.front() != '?' && after.front() != '#') return false;
  // Any application can open this address: only the answer to the login this
  // session started, carrying that login's state, is taken.
  if (!pending_) {
    DWLog("Facebook: a login answer without a login under way is ignored");
    return false;
  }

  // The answer is in the fragment (a grant) or the query (an error).
  const auto items = net::redirectParameters(url, /*plusIsBlank=*/false, net::RepeatedName::KeepLast);
  const auto state = items.find("state");
  if (state == items.end() || pending_->request.state.empty() || state->second != pending_->request.state) {
    DWLog("Facebook: a login answer without the state of the login under way is ignored");
    return false;
  }

  LoginResult result;
  // A non-empty access_token makes the answer a grant, whatever error items it also carries.
  if (auto token = items.find("access_token"); token != items.end() && !token->second.empty()) {
    result.outcome = LoginResult::Outcome::Granted;
    result.accessToken = token->second;
    if (auto it = items.find("expires_in"); it != items.end()) {
      // A life that is not whole seconds in digits refuses the answer.
      const auto lifetime = lifetimeOf(it->second);
      // The refusal finishes the login as failed and still returns true, since the URL was this
      // login's answer.
      if (!lifetime) {
        DWLog("Facebook: a login answer with an unreadable expires_in is refused");
        result = LoginResult::failed();
        auto finish = std::move(pending_->finish);
        pending_.reset();
        finish(result);
        return true;
      }
      result.expiresIn = *lifetime;
    }
    if (auto it = items.find("user_id"); it != items.end()) result.userID = it->second;
    // Without granted_scopes, the permissions asked for are taken as granted.
    if (auto it = items.find("granted_scopes"); it != items.end()) result.grantedPermissions = splitList(it->second);
    else result.grantedPermissions = pending_->request.permissions;
    if (auto it = items.find("denied_scopes"); it != items.end()) result.declinedPermissions = splitList(it->second);
  } else if (auto reason = items.find("error_reason"); reason != items.end() && reason->second == "user_denied") {
    result = LoginResult::cancelled();
  } else if (auto error = items.find("error"); error != items.end() && error->second == "access_denied") {
    result = LoginResult::cancelled();
  } else {
    auto description = items.find("error_description");
    result = LoginResult::failed(description != items.end() ? description->second : std::string());
  }
  auto finish = std::move(pending_->finish);
  pending_.reset();
  finish(result);
  return true;
}

}  // namespace fb
