#pragma once
// What the backend clients read of the application's state and hand back to
// it: the signed-in user and the credentials of the linked networks, the
// analytics identifier, the menu's channels, and the Facebook device login's
// code, token and account. The clients sit below the managers that own this
// state, so they reach it through this interface only; the first of those
// managers made installs their implementation (the one place is
// DWSharedManager in sdk/Managers/DWManagerClientSession.h). Before that, and after a reset
// until a manager is made again, the clients read this class itself: no
// user, no credentials, and what they hand back is dropped.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

class DWClientSession {
public:
  virtual ~DWClientSession() = default;

  // --- The signed-in user
  virtual bool isUserLoggedIn() const { return false; }
  // The user's id and login key, "" when none is stored.
  virtual std::string userID() const { return {}; }
  virtual std::string loginKey() const { return {}; }
  // The identifier the analytics backend handed out, "" before it did.
  virtual std::string analyticsID() const { return {}; }

  // --- The linked networks' credentials
  virtual std::string facebookToken() const { return {}; }
  virtual std::string facebookSecret() const { return {}; }
  virtual std::optional<std::string> instagramAccessToken() const { return {}; }
  virtual std::optional<nlohmann::json> tumblrAccessTokens() const { return {}; }
  virtual std::optional<std::pair<std::string, std::string>> twitterAccessToken() const { return {}; }
  virtual std::optional<std::string> vineKey() const { return {}; }
  // A Vine login the backend accepted: the key it handed out (kept when
  // present) and the login itself.
  virtual void vineLoggedIn(const std::string& /*userName*/, const std::string& /*password*/,
                            const std::optional<std::string>& /*key*/) {}

  // --- The build description
  // The subtype of the menu channel whose id is `channelID`, "" for none.
  virtual std::string channelSubtype(const std::string& /*channelID*/) const { return {}; }
  // The stored build description's Facebook application id, "" for none.
  virtual std::string facebookAppID() const { return {}; }
  virtual bool loginDisabled() const { return false; }

  // --- The Facebook device login and the backend account made from its token
  virtual std::string facebookDeviceLoginCode() const { return {}; }
  virtual void setFacebookDeviceLoginCode(const std::string& /*code*/) {}
  virtual void setFacebookToken(const std::string& /*token*/) {}
  // The registration dictionary made from a Facebook profile and its token.
  virtual nlohmann::json facebookAccountInfo(const nlohmann::json& /*profile*/, const std::string& /*token*/) {
    return nlohmann::json::object();
  }
  // The backend registered the account (`reply` carries its id and login key),
  // or refused it; either way the application sets itself up again.
  virtual void facebookAccountRegistered(const nlohmann::json& /*profile*/, const nlohmann::json& /*info*/,
                                         const nlohmann::json& /*reply*/) {}
  virtual void facebookAccountRefused() {}
};

// The installed session, or an empty one while there is none (never null).
// Callable from any thread.
std::shared_ptr<DWClientSession> DWCurrentClientSession();
bool DWHasClientSession();
// Installs the session the clients read (null removes it). The platform's
// reset removes it too.
void DWSetClientSession(std::shared_ptr<DWClientSession> session);
