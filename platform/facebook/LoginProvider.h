#pragma once
// What stands where Facebook's own login page would appear: the application
// may configure a provider (tests script one) that is asked whenever a
// session opens with the login page allowed or asks for more permissions
// (without one, the client shows its own web page: WebLoginViewController).
// It answers once, on any thread, with a LoginResult.
#include <functional>
#include <string>
#include <vector>

namespace fb {

enum class DefaultAudience { None, OnlyMe, Friends, Everyone };

struct LoginRequest {
  enum class Kind { Open, ReadPermissions, PublishPermissions };
  Kind kind = Kind::Open;
  std::string appID;  // the Info setting "FacebookAppID"
  std::vector<std::string> permissions;
  DefaultAudience audience = DefaultAudience::None;  // publish requests only
  std::string userID;  // permission requests: the user of the open session
  // A fresh random value for each login: a page that answers through an
  // address (AwaitingURL) gives it back as "state", and only the answer that
  // carries the state of the login under way is taken.
  std::string state;
};

struct LoginResult {
  enum class Outcome {
    Granted,      // the user logged in / answered the permission page
    Cancelled,    // the user closed the page
    Failed,       // the login failed (message: the text for the user, may be empty)
    AwaitingURL,  // the page went to another app; the answer comes through AppCall::handleOpenURL
                  // ("fb<app id>://authorize" with the request's state)
  };
  Outcome outcome = Outcome::Cancelled;
  std::string accessToken;   // Granted: the (new) token; empty keeps the session's token
  double expiresIn = 0;      // seconds; 0 for a token without expiry
  std::string userID;
  std::vector<std::string> grantedPermissions;  // Granted: what the user allowed
  std::vector<std::string> declinedPermissions;
  std::string message;

  static LoginResult granted(std::string token, std::vector<std::string> permissions, std::string userID = {},
                             double expiresIn = 0) {
    LoginResult r;
    r.outcome = Outcome::Granted;
    r.accessToken = std::move(token);
    r.grantedPermissions = std::move(permissions);
    r.userID = std::move(userID);
    r.expiresIn = expiresIn;
    return r;
  }
  static LoginResult cancelled() { return LoginResult{}; }
  static LoginResult failed(std::string message = {}) {
    LoginResult r;
    r.outcome = Outcome::Failed;
    r.message = std::move(message);
    return r;
  }
  static LoginResult awaitingURL() {
    LoginResult r;
    r.outcome = Outcome::AwaitingURL;
    return r;
  }
};

using LoginCompletion = std::function<void(LoginResult)>;
using LoginProvider = std::function<void(const LoginRequest&, LoginCompletion)>;

}  // namespace fb
