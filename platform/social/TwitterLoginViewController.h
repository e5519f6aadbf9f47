#pragma once
// The Twitter client's web PIN login: a bar titled "Twitter Login" with a
// Cancel button over a web view on the service's authorisation page for a
// freshly obtained request token; a loaded page without a form retitles the
// bar "Select and Copy the PIN". The PIN, seven characters read from the
// page's element "oauth-pin" (or "oauth_pin"), or exactly seven digits the
// person copies to the pasteboard while the screen is up, is exchanged for
// the access token, which the client keeps and hands to its delegate to
// store; the completion then gets the result and the screen closes. Cancel
// (the button, or a page request whose address or form body holds "cancel="
// or "deny=") closes it and tells the delegate; a "denied=" address or a
// missing request token closes it without any callback.
//
// The page stays on the site of the service's host (the client's API host,
// ui::LoginPageHost): links and redirects to another site are refused and
// logged.
// A host that is not https (nor a loopback host) serves no login page: the
// screen asks for no request token and closes as without one.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/LoginPageHost.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"

namespace ui {
class ActivityIndicatorView;
class Label;
class NavigationBar;
}  // namespace ui

namespace social {

class TwitterClient;

class TwitterLoginViewController : public ui::ViewController,
                                   public ui::WebViewDelegate {
public:
  using Completion = std::function<void(bool success)>;
  static constexpr double kNoTokenCloseDelay = 0.5;

  TwitterLoginViewController(std::shared_ptr<TwitterClient> client, Completion completion);
  ~TwitterLoginViewController() override;

  std::shared_ptr<ui::NavigationBar> navigationBar();
  std::shared_ptr<ui::WebView> webView();
  std::shared_ptr<ui::Label> waitLabel();
  // The bar's Cancel button.
  void cancel();

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  bool webViewShouldStartLoadWithRequestNavigationType(ui::WebView& view, const ui::WebRequest& request,
                                                       ui::WebViewNavigationType type) override;
  void webViewDidStartLoad(ui::WebView& view) override;
  void webViewDidFinishLoad(ui::WebView& view) override;
  void webViewDidFailLoadWithError(ui::WebView& view, const fnd::Error& error) override;

private:
  std::weak_ptr<TwitterLoginViewController> weakSelf();
  void close();
  void showWaiting(bool waiting);
  // The pasteboard's text changed: a copied PIN logs in.
  void pasteboardChanged();
  // Trades the PIN for the access token (once).
  void exchangePIN(const std::string& pin);

  std::shared_ptr<TwitterClient> client_;
  Completion completion_;
  std::shared_ptr<ui::NavigationBar> bar_;
  std::shared_ptr<ui::WebView> web_;
  std::shared_ptr<ui::Label> wait_;
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
  std::string requestToken_, requestSecret_;
  std::optional<ui::LoginPageHost> host_;
  bool started_ = false;
  bool finished_ = false;  // the completion or the cancel has run
};

}  // namespace social
