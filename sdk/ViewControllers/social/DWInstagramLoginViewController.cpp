/*
 * Presents Instagram's login page in a web view and closes when the configuration store announces
 * a login. init makes a screen with its view loaded, so viewDidLoad has registered the login
 * observer before anything is shown. connectInstagram presents the screen over the root screen,
 * and once it is shown buildPage lays out the bar, web view and spinner and loads the
 * authorization address. Every navigation passes through
 * webViewShouldStartLoadWithRequestNavigationType, which hands the redirect to the store and
 * otherwise allows only what host_ accepts. close dismisses the screen and then drops the web view
 * and the observer.
 */
#include "sdk/ViewControllers/social/DWInstagramLoginViewController.h"

#include "fnd/Bundle.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/Text.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/social/DWLoginBar.h"
#include "ui/AlertView.h"

namespace {

constexpr const char* kTitle = "Instagram Login";
constexpr const char* kPageName = "DWInstagramLoginViewController";

}  // namespace

std::shared_ptr<DWInstagramLoginViewController> DWInstagramLoginViewController::init() {
  auto screen = ui::make<DWInstagramLoginViewController>();
  // Touching view() loads it now, which runs viewDidLoad and starts listening for the login before
  // the screen is presented.
  screen->view();
  return screen;
}

DWInstagramLoginViewController::~DWInstagramLoginViewController() {
  // Drops the observer of a screen that goes without close having run.
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void DWInstagramLoginViewController::viewDidLoad() {
  view()->setBackgroundColor(gfx::Color::clearColor());
  std::weak_ptr<DWInstagramLoginViewController> weak =
      std::static_pointer_cast<DWInstagramLoginViewController>(shared_from_this());
  // Every open login screen closes on this notification; the weak pointer lets a screen gone by
  // then be skipped.
  fnd::NotificationCenter::defaultCenter().addObserver(this, DWConfigManager::kInstagramDidLoginNotification,
                                                       [weak](const fnd::Notification&) {
                                                         if (auto self = weak.lock()) self->close();
                                                       });
}

void DWInstagramLoginViewController::askToLogIn() {
  ui::AlertView::make("Login Required", "You need to be logged in to do this action. Do you want to log in now?",
                      std::string("Cancel"), {"Log in"},
                      [](ui::AlertView& alert, long index) {
                        // Cancel does nothing; the other button opens a fresh screen, since each
                        // login needs its own.
                        if (index == alert.cancelButtonIndex()) return;
                        init()->connectInstagram();
                      })
      ->show();
}

std::string DWInstagramLoginViewController::authorizePage() {
  auto bundle = fnd::Bundle::main();
  auto host = bundle->infoString("DWInstagramAuthorizeHost");
  // A missing or empty authorize host falls back to the API host; with neither, the origin is
  // empty, which is logged, and only the path is returned.
  if (!host || host->empty()) host = bundle->infoString("DWInstagramAPIHost");
  std::string origin = host.value_or("");
  if (origin.empty()) DWLog("DWInstagramLoginViewController: the Instagram login host setting is missing");
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin + kAuthorizePath;
}

void DWInstagramLoginViewController::connectInstagram() {
  auto root = DWRootViewController();
  // With no root screen there is nowhere to present, so the call only logs.
  if (!root) {
    DWLog("DWInstagramLoginViewController: no window to show the login in");
    return;
  }
  std::weak_ptr<DWInstagramLoginViewController> weak =
      std::static_pointer_cast<DWInstagramLoginViewController>(shared_from_this());
  // buildPage runs in the completion, once the view is on screen and its bounds are final.
  root->presentViewController(shared_from_this(), false, [weak] {
    if (auto self = weak.lock()) self->buildPage();
  });
}

void DWInstagramLoginViewController::buildPage() {
  const gfx::Rect bounds = view()->bounds();
  // The bar is made once; later builds only lay it out again for the current width.
  if (!toolbar_) {
    std::weak_ptr<DWInstagramLoginViewController> weak =
        std::static_pointer_cast<DWInstagramLoginViewController>(shared_from_this());
    toolbar_ = DWMakeLoginBar(kTitle, [weak] {
      if (auto self = weak.lock()) self->close();
    });
    view()->addSubview(toolbar_);
  }
  DWLayoutLoginBar(*toolbar_, bounds.width());

  // A web view from an earlier build is stopped and removed, so only one page loads at a time.
  if (webView_) {
    webView_->stopLoading();
    webView_->removeFromSuperview();
    webView_.reset();
  }
  // The spinner is made once and moved into each new web view.
  if (!activityIndicator_) activityIndicator_ = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
  const double top = toolbar_->frame().maxY();
  // The web view fills the space below the bar: with bounds 320 by 480 and the bar ending at y 64,
  // it is 320 by 416 at y 64.
  webView_ = ui::make<ui::WebView>(gfx::Rect{0, top, bounds.width(), bounds.height() - top});
  webView_->setDelegate(std::static_pointer_cast<DWInstagramLoginViewController>(shared_from_this()));
  view()->addSubview(webView_);
  activityIndicator_->setFrame(webView_->bounds());
  if (!activityIndicator_->superview()) webView_->addSubview(activityIndicator_);
  activityIndicator_->setCenter({webView_->bounds().midX(), webView_->bounds().midY()});

  std::string problem;
  // An address the host type cannot serve leaves host_ empty: no page loads, every later
  // navigation is refused, and the user can only leave with Cancel.
  host_ = ui::LoginPageHost::fromAddress(authorizePage(), &problem);
  if (!host_) {
    DWLog("%s: the Instagram login page is not shown: its host cannot serve it (%s)", kPageName, problem.c_str());
    return;
  }
  const std::string address =
      DWConfigManager::sharedManager()->instagram()->authorizationURL(authorizePage(), kScope);
  webView_->loadRequest(ui::WebRequest(address));
}

void DWInstagramLoginViewController::close() {
  std::weak_ptr<DWInstagramLoginViewController> weak =
      std::static_pointer_cast<DWInstagramLoginViewController>(shared_from_this());
  // finish runs after the dismissal, or at once when the screen is not presented; it detaches the
  // web view's delegate before removing it so no callback reaches the screen on its way out.
  auto finish = [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (self->webView_) {
      self->webView_->stopLoading();
      self->webView_->setDelegate({});
      self->webView_->removeFromSuperview();
      self->webView_.reset();
    }
    fnd::NotificationCenter::defaultCenter().removeObserver(self.get());
  };
  if (presentingViewController()) {
    dismissViewControllerAnimated(true, finish);
  } else {
    finish();
  }
}

bool DWInstagramLoginViewController::webViewShouldStartLoadWithRequestNavigationType(ui::WebView&,
                                                                                     const ui::WebRequest& request,
                                                                                     ui::WebViewNavigationType) {
  auto config = DWConfigManager::sharedManager();
  // The redirect is handed over and never loaded, so the token in its address never reaches a
  // page.
  if (config->instagram()->isRedirectURL(request.url)) {
    // The store takes the token only with the state of this login.
    config->instagramHandleOpenURL(request.url);
    return false;
  }
  // The scheme is compared in lowercase, so "IG..." is refused as "ig..." is.
  if (fnd::asciiLowercase(request.scheme()).starts_with("ig")) {
    DWLog("DWInstagramLoginViewController: a redirect to another application's address is refused");
    return false;
  }
  // With no host_ any request that is not the redirect is refused.
  return host_ && host_->mayFollow(kPageName, request.url);
}

void DWInstagramLoginViewController::webViewDidStartLoad(ui::WebView&) {
  if (activityIndicator_) activityIndicator_->startAnimating();
}

void DWInstagramLoginViewController::webViewDidFinishLoad(ui::WebView&) {
  if (activityIndicator_) activityIndicator_->stopAnimating();
}
