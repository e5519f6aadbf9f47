#pragma once
// The Instagram client: made from an application's client id, it takes the
// access token from the login redirect ("ig<client id>://authorize#
// access_token=...") and tells its session delegate how the login went. The
// token is held in memory only; whoever keeps it across launches stores it.
#include <memory>
#include <optional>
#include <string>

namespace social {

class InstagramSessionDelegate {
public:
  virtual ~InstagramSessionDelegate() = default;
  virtual void igDidLogin() {}
  virtual void igDidNotLogin(bool /*cancelled*/) {}
  virtual void igDidLogout() {}
  virtual void igSessionInvalidated() {}
};

// Receives the replies of requests made through the client (none yet).
class InstagramRequestDelegate {
public:
  virtual ~InstagramRequestDelegate() = default;
};

class Instagram {
public:
  Instagram(std::string clientId, std::weak_ptr<InstagramSessionDelegate> sessionDelegate,
            std::weak_ptr<InstagramRequestDelegate> requestDelegate = {});

  const std::string& clientId() const { return clientId_; }
  std::shared_ptr<InstagramSessionDelegate> sessionDelegate() const { return sessionDelegate_.lock(); }
  void setSessionDelegate(std::weak_ptr<InstagramSessionDelegate> delegate) { sessionDelegate_ = std::move(delegate); }

  const std::optional<std::string>& accessToken() const { return accessToken_; }
  void setAccessToken(std::optional<std::string> token) { accessToken_ = std::move(token); }
  bool isSessionValid() const { return accessToken_ && !accessToken_->empty(); }

  // The address the login page sends the user back to: "ig<client id>://authorize".
  std::string redirectURI() const;

  // Handles the login redirect: YES when `url` is this client's redirect.
  // With an "access_token" (in the fragment or the query) the token is kept
  // and the delegate hears igDidLogin; otherwise igDidNotLogin, cancelled
  // when the "error" is "access_denied".
  bool handleOpenURL(const std::string& url);

  // Forgets the token and tells the delegate (igDidLogout).
  void logout();

private:
  std::string clientId_;
  std::weak_ptr<InstagramSessionDelegate> sessionDelegate_;
  std::weak_ptr<InstagramRequestDelegate> requestDelegate_;
  std::optional<std::string> accessToken_;
};

}  // namespace social
