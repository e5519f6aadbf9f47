#pragma once
// The Facebook session: a user's access token with its permissions, and the
// state machine around it.
//
//   Created ──open (login page)──▶ CreatedOpening ──granted──▶ Open
//      │                                 └──cancelled/failed──▶ ClosedLoginFailed
//   CreatedTokenLoaded (a cached token) ──open──▶ Open
//   Open ──more permissions granted──▶ OpenTokenExtended
//   any ──close──▶ Closed
//
// The state handler given at opening stays with the session and hears every
// later change, the final close included; it is dropped once the session has
// closed. The login page is the configured LoginProvider, else the client's
// own web page (WebLoginViewController). The token of an
// open session is cached in the secret store, so that the next process can
// open without showing anything. Everything runs on the main loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "facebook/LoginProvider.h"
#include "fnd/Clock.h"
#include "fnd/Error.h"
#include "fnd/Log.h"

namespace fb {

// The secret-store item holding the token of the last open session.
inline constexpr const char* kTokenCacheKey = "com.facebook.sdk.tokenInformation";

// The longest a token is taken to live: Facebook's long-lived tokens last 60
// days. A login that names a longer or an endless life gets this one, and a
// cached token whose expiry is further away (or no number) is not used, so
// that no token is kept as if it never expired.
inline constexpr double kMaxTokenLifetime = 60.0 * 24 * 3600;

enum class SessionState { Created, CreatedTokenLoaded, CreatedOpening, Open, OpenTokenExtended, ClosedLoginFailed, Closed };

const char* sessionStateName(SessionState state);

struct AccessTokenData {
  std::string accessToken;
  std::string userID;
  std::vector<std::string> permissions;
  std::vector<std::string> declinedPermissions;
  std::optional<fnd::Date> expirationDate;  // none: no expiry

  bool isExpired(fnd::Date now) const { return expirationDate && *expirationDate <= now; }
};

class Session : public std::enable_shared_from_this<Session> {
  friend class SessionTestPeer;
public:
  using StateHandler =
      std::function<void(const std::shared_ptr<Session>&, SessionState, const std::optional<fnd::Error>&)>;
  using CompletionHandler = std::function<void(const std::shared_ptr<Session>&, const std::optional<fnd::Error>&)>;
  using PermissionsHandler = std::function<void(const std::shared_ptr<Session>&, const std::vector<std::string>& granted,
                                                const std::optional<fnd::Error>&)>;

  // A new session asking for `permissions` when it opens; CreatedTokenLoaded
  // when an unexpired token is cached, Created otherwise.
  static std::shared_ptr<Session> make(std::vector<std::string> permissions = {});

  // The session the application works with; made on demand.
  static std::shared_ptr<Session> activeSession();
  // Replaces the active session; a different earlier one is closed (its
  // cached token stays).
  static void setActiveSession(std::shared_ptr<Session> session);
  // Makes a new session and opens it: from a cached token at once, else
  // through the login provider when `allowLoginUI`. Without a cached token and
  // without the login page nothing happens (the handler is never called).
  // True when the session is open on return.
  static bool openActiveSessionWithReadPermissions(const std::vector<std::string>& permissions, bool allowLoginUI,
                                                   StateHandler handler);

  // The login page. Without one, the client's own page shows where the
  // settings name it (WebLoginViewController); otherwise every login fails.
  static void setLoginProvider(LoginProvider provider);
  // The Info setting "FacebookAppID" (empty when absent).
  static std::string appID();

  SessionState state() const { return state_; }
  bool isOpen() const { return state_ == SessionState::Open || state_ == SessionState::OpenTokenExtended; }
  // The token of the session, empty when it has none.
  std::string accessToken() const;
  std::vector<std::string> permissions() const;
  std::vector<std::string> declinedPermissions() const;
  bool hasGranted(const std::string& permission) const;

  // Opens a Created or CreatedTokenLoaded session (see openActiveSession...).
  // Returns true when the session is open on return; false also when it
  // cannot be opened from its state (the handler is then not kept).
  bool openWithBehavior(bool allowLoginUI, StateHandler handler);
  // Ends the session (state Closed); a pending login is dropped. Closing a
  // closed session changes nothing.
  void close();
  // close() and forget the cached token.
  void closeAndClearTokenInformation();

  // Asks the login page for more permissions on an open session. The
  // completion runs once: without error when the page answered (the
  // permissions the user granted are then part of the session, which moves to
  // OpenTokenExtended), with an error when the user cancelled or it failed.
  void requestNewReadPermissions(const std::vector<std::string>& permissions, CompletionHandler completion);
  void requestNewPublishPermissions(const std::vector<std::string>& permissions, DefaultAudience audience,
                                    CompletionHandler completion);
  // Reads the granted permissions from Graph ("me/permissions") and keeps them.
  void refreshPermissions(PermissionsHandler completion);

  // Application hooks (see AppCall).
  void handleDidBecomeActive();
  bool handleOpenURL(const std::string& url);

  explicit Session(std::vector<std::string> permissions);

private:
  struct Pending {
    std::uint64_t id = 0;
    LoginRequest request;
    std::function<void(const LoginResult&)> finish;
    bool awaitingURL = false;
  };

  void transition(SessionState state, std::optional<fnd::Error> error = std::nullopt);
  void startLogin(LoginRequest request, std::function<void(const LoginResult&)> finish);
  void loginAnswered(std::uint64_t id, LoginResult result);
  void openAnswered(const LoginResult& result);
  void requestPermissions(LoginRequest::Kind kind, const std::vector<std::string>& permissions,
                          DefaultAudience audience, CompletionHandler completion);
  void saveToken() const;

  std::vector<std::string> requested_;
  SessionState state_ = SessionState::Created;
  std::optional<AccessTokenData> token_;
  // The token, held as a secret while the session has it.
  fnd::HeldSecret heldToken_;
  StateHandler handler_;
  std::optional<Pending> pending_;
};

}  // namespace fb
