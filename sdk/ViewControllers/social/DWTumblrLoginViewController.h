#pragma once
// The Tumblr login: the three-legged OAuth 1.0a flow in a web view under a
// bar titled "Tumblr Login" with a Cancel button. The screen asks Tumblr for
// a request token (signed with the application's consumer pair, which the
// Tumblr API client holds), shows the authorize page, catches the browser's
// return to the application's own callback address, reads "oauth_verifier"
// from that address's query, trades it for an access token and hands the
// pair to the configuration store, which keeps it in the secret store. Then
// the screen closes and tells its delegate.
//
// Callers make a new screen for each login: init, setDelegate, connectTumblr.
// The Tumblr web host is the Info setting "DWTumblrWebHost". The page stays on
// that host's site (ui::LoginPageHost): links and redirects to another site
// are refused and logged. A host that is not https (nor a loopback host), or none
// at all, is asked for nothing and shows no page; the user leaves with
// Cancel. Cancel (close) stops the request in flight; any reply that still
// arrives for an earlier step is dropped.
#include <memory>
#include <optional>
#include <string>

#include "fnd/Error.h"
#include "sdk/Common/DWReplyGuard.h"
#include "ui/LoginPageHost.h"
#include "ui/NavigationBar.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"

namespace net {
class HTTPRequestOperation;
}

class DWTumblrLoginViewControllerDelegate {
public:
  virtual ~DWTumblrLoginViewControllerDelegate() = default;
  virtual void tumblrLoginComplete() {}
};

class DWTumblrLoginViewController : public ui::ViewController, public ui::WebViewDelegate {
  friend class DWTumblrLoginViewControllerTestPeer;
public:
  // The address Tumblr sends the browser back to; never loaded.
  static constexpr const char* kCallbackURL = "tumblr://oauth-callback";
  static constexpr const char* kRequestTokenPath = "/oauth/request_token";
  static constexpr const char* kAuthorizePath = "/oauth/authorize";
  static constexpr const char* kAccessTokenPath = "/oauth/access_token";

  // An OAuth token pair from a token reply.
  struct Token {
    std::string key, secret;
  };
  // The pair of a token reply ("oauth_token", "oauth_token_secret"), when it
  // holds both, non-empty.
  static std::optional<Token> parseTokenReply(const std::string& body);
  // For an address that is the callback (same scheme, host and path; no user
  // info, no port), the value of the query's first "oauth_verifier" (empty
  // when it has none), the query read as a form (escaped names and values
  // decoded, "+" a blank); nothing for any other address.
  static std::optional<std::string> callbackVerifier(const std::string& url);
  // The verifier to trade for an access token: only for the callback of the
  // login under way, whose "oauth_token" is that login's request token, with
  // a verifier that is not empty.
  static std::optional<std::string> verifierOfLogin(const std::string& url, const std::string& requestToken);

  static std::shared_ptr<DWTumblrLoginViewController> init();
  DWTumblrLoginViewController() = default;
  ~DWTumblrLoginViewController() override;

  std::shared_ptr<DWTumblrLoginViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DWTumblrLoginViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // Presents the screen (animated) over the window's root screen; once shown,
  // builds the page and asks for the request token.
  void connectTumblr();
  // Dismisses the screen (animated); the delegate is not told.
  void close();

  // The fetchers' outcomes: the reply body of a successful exchange, or the
  // error of a failed one (a transport error or a status outside 2xx).
  void didReceiveRequestToken(const std::string& data);
  void didReceiveAccessToken(const std::string& data);
  void didFailOAuth(const fnd::Error& error);

  static std::string webHost();

  const std::string& clientID() const { return clientID_; }
  const std::string& redirect() const { return redirect_; }
  const std::optional<Token>& requestToken() const { return requestToken_; }
  const std::optional<Token>& accessToken() const { return accessToken_; }
  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<ui::NavigationBar>& toolbar() const { return toolbar_; }

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  bool webViewShouldStartLoadWithRequestNavigationType(ui::WebView& view, const ui::WebRequest& request,
                                                       ui::WebViewNavigationType type) override;

private:
  void buildPage();
  void startRequestToken();
  void removeWebView();
  void cancelRequest();
  // Sends a signed POST to the web host; the outcome comes back to `step`
  // unless another request has started (or the screen has gone) since.
  void sendSigned(const std::string& path, const std::string& token, const std::string& tokenSecret,
                  std::string extraName, std::string extraValue, void (DWTumblrLoginViewController::*step)(const std::string&));

  std::weak_ptr<DWTumblrLoginViewControllerDelegate> delegate_;
  std::string clientID_, secret_;
  std::string redirect_ = kCallbackURL;
  std::optional<Token> requestToken_, accessToken_;
  // The web host, when it can serve a login page (set by startRequestToken).
  std::optional<ui::LoginPageHost> host_;
  std::shared_ptr<ui::NavigationBar> toolbar_;
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<net::HTTPRequestOperation> dataFetcher_;
  DWReplyGuard generation_;
};
