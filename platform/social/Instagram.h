#pragma once
// The Instagram client: made from an application's client id, it builds the
// address of the login page (implicit grant, with a fresh "state" for each
// login), takes the access token from the login redirect ("ig<client id>://
// authorize#access_token=...&state=...") and tells its session delegate how
// the login went. A redirect counts only with the state of the login under
// way, so an address opened from elsewhere cannot log the user in to an
// account of someone else's. The token is held in memory only; whoever keeps
// it across launches stores it.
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
  friend class InstagramTestPeer;
public:
  Instagram(std::string clientId, std::weak_ptr<InstagramSessionDelegate> sessionDelegate,
            std::weak_ptr<InstagramRequestDelegate> requestDelegate = {});

  std::shared_ptr<InstagramSessionDelegate> sessionDelegate() const { return sessionDelegate_.lock(); }
  void setSessionDelegate(std::weak_ptr<InstagramSessionDelegate> delegate) { sessionDelegate_ = std::move(delegate); }

  const std::optional<std::string>& accessToken() const { return accessToken_; }
  void setAccessToken(std::optional<std::string> token) { accessToken_ = std::move(token); }
  bool isSessionValid() const { return accessToken_ && !accessToken_->empty(); }

  // The address the login page sends the user back to: "ig<client id>://authorize".
  std::string redirectURI() const;

  // Starts a login: a new state (which replaces that of an earlier login)
  // and the address of the login page `authorizePage` ("https://host/oauth/
  // authorize/") asking for a token with the scopes (joined by "+").
  std::string authorizationURL(const std::string& authorizePage, const std::string& scope);
  // Whether `url` is this client's redirect ("ig<client id>://authorize",
  // then the end, "#", "?" or "/").
  bool isRedirectURL(const std::string& url) const;
  // Whether `url` is this client's redirect carrying the pending state.
  bool isRedirectOfPendingLogin(const std::string& url) const;

  // Handles the login redirect: YES when `url` is this client's redirect.
  // Only a redirect with the pending state acts, and ends that login: with
  // an "access_token" (in the fragment or the query) the token is kept and
  // the delegate hears igDidLogin; otherwise igDidNotLogin, cancelled when
  // the "error" is "access_denied". Any other redirect is ignored.
  bool handleOpenURL(const std::string& url);

  // Forgets the token and tells the delegate (igDidLogout).
  void logout();

private:
  std::string clientId_;
  std::weak_ptr<InstagramSessionDelegate> sessionDelegate_;
  std::weak_ptr<InstagramRequestDelegate> requestDelegate_;
  std::optional<std::string> accessToken_;
  std::string pendingState_;
};

}  // namespace social
