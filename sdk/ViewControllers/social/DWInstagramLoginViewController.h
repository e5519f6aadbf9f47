#pragma once
// The Instagram login: Instagram's login page (implicit grant) in a web view
// under a bar titled "Instagram Login" with a Cancel button. The page sends
// the user back to the application's redirect address with the token; the
// screen hands that address to the configuration store, which keeps the
// token in the secret store and announces the login with
// "DWInstagramDidLoginNotification", upon which every open login screen
// closes. The screen never reads the token itself.
//
// Callers make a new screen for each login and call connectInstagram at once.
// The login page's address is the Info setting "DWInstagramAuthorizeHost"
// (else "DWInstagramAPIHost") with the path "/oauth/authorize/". The page
// stays on that host's site (ui::LoginPageHost): links and redirects to
// another site are refused and logged. A host that is not https (nor a loopback
// host) shows no page at all; the user leaves with Cancel.
#include <memory>
#include <optional>
#include <string>

#include "ui/ActivityIndicatorView.h"
#include "ui/LoginPageHost.h"
#include "ui/NavigationBar.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"

class DWInstagramLoginViewController : public ui::ViewController, public ui::WebViewDelegate {
public:
  static constexpr const char* kScope = "comments+relationships+likes";
  static constexpr const char* kAuthorizePath = "/oauth/authorize/";

  // A new screen, its view made (so it already listens for the login).
  static std::shared_ptr<DWInstagramLoginViewController> init();
  DWInstagramLoginViewController() = default;
  ~DWInstagramLoginViewController() override;

  // Presents the screen over the window's root screen (not animated) and
  // loads the login page once it is shown.
  void connectInstagram();
  // Dismisses the screen (animated); then the web view goes and the screen
  // stops listening.
  void close();

  // The question asked before a like or a follow without a stored token:
  // "Login Required" with "Cancel" (nothing happens) and "Log in" (a new
  // login screen is opened).
  static void askToLogIn();

  // The login page's address without its query: "<host>/oauth/authorize/".
  static std::string authorizePage();

  const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
  const std::shared_ptr<ui::NavigationBar>& toolbar() const { return toolbar_; }
  // The spinner over the web view while a page loads.
  const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }

  void viewDidLoad() override;

  // The redirect catch: the application's redirect goes to the configuration
  // store and is not loaded; any other "ig..." address is refused; pages of
  // the login host load, any other address is refused.
  bool webViewShouldStartLoadWithRequestNavigationType(ui::WebView& view, const ui::WebRequest& request,
                                                       ui::WebViewNavigationType type) override;
  void webViewDidStartLoad(ui::WebView& view) override;
  void webViewDidFinishLoad(ui::WebView& view) override;

private:
  void buildPage();

  std::shared_ptr<ui::NavigationBar> toolbar_;
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
  // The login page's host, when it can serve one (set by buildPage).
  std::optional<ui::LoginPageHost> host_;
};
