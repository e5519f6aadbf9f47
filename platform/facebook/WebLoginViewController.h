#pragma once
// The Facebook client's own login page, for when the application has set
// no login provider (Session::setLoginProvider): the page "/dialog/oauth" of
// the Info setting "DWFacebookWebHost" in a web view over the application's
// top screen, under a bar titled "Facebook Login" with a Cancel button. The
// page is asked for a token (client_id: the setting "FacebookAppID";
// redirect_uri: the application's own return address "fb<app id>://authorize";
// the login's state and permissions). The page ends the login by going to
// that return address, which the screen hands to the session as a return
// from another application would come (AppCall::handleOpenURL: only the
// answer carrying this login's state is taken); the screen then closes.
// Cancel, a return the session does not take and a page that cannot be
// loaded end the login (cancelled, failed, failed with a text for the user).
//
// The page stays on the host's site (ui::LoginPageHost): a link or a form
// to another site is not followed (the page stays as it is), a redirect
// there ends the login with kLeftTheHostMessage, and each refusal is
// logged. The
// host must be https (http only on a loopback host): otherwise no page is
// shown and the login fails at once with kInsecureHostMessage.
#include <memory>
#include <optional>
#include <string>

#include "facebook/LoginProvider.h"
#include "ui/LoginPageHost.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"

namespace ui {
class NavigationBar;
}  // namespace ui

namespace fb {

class WebLoginViewController : public ui::ViewController, public ui::WebViewDelegate {
public:
  static constexpr const char* kHostSetting = "DWFacebookWebHost";
  static constexpr const char* kTitle = "Facebook Login";
  // The texts for the user of a login the page cannot serve.
  static constexpr const char* kInsecureHostMessage =
      "The Facebook login page is not shown: its address is not a secure (https) one.";
  static constexpr const char* kLeftTheHostMessage =
      "The Facebook login page tried to send you to another site; the login was stopped.";

  // Both settings are there and a window shows a screen to present over.
  static bool canShow();
  // Presents the page for the login; the completion runs once (see above).
  static void show(const LoginRequest& request, LoginCompletion completion);
  // The page's address for a login (empty without the host setting, or
  // with one that cannot serve a login page).
  static std::string pageAddress(const LoginRequest& request);

  WebLoginViewController(LoginRequest request, LoginCompletion completion);
  ~WebLoginViewController() override;

  std::shared_ptr<ui::WebView> webView();
  // The bar's Cancel button.
  void cancel();

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  bool webViewShouldStartLoadWithRequestNavigationType(ui::WebView& view, const ui::WebRequest& request,
                                                       ui::WebViewNavigationType type) override;
  void webViewDidFailLoadWithError(ui::WebView& view, const fnd::Error& error) override;

private:
  // Runs the completion (once) and closes the screen.
  void finish(LoginResult result);

  LoginRequest request_;
  LoginCompletion completion_;
  // The setting's host, when it can serve a login page.
  std::optional<ui::LoginPageHost> host_;
  std::shared_ptr<ui::NavigationBar> bar_;
  std::shared_ptr<ui::WebView> web_;
  bool started_ = false;
  bool finished_ = false;
};

}  // namespace fb
