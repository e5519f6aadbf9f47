#include "sdk/ViewControllers/social/DWInstagramLoginViewController.h"

#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/Text.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/DWContentContainer.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationItem.h"

namespace {

constexpr const char* kTitle = "Instagram Login";

double barHeight() { return fnd::Device::systemVersionNumber() >= 7 ? 64 : 44; }

}  // namespace

std::shared_ptr<DWInstagramLoginViewController> DWInstagramLoginViewController::init() {
  auto screen = ui::make<DWInstagramLoginViewController>();
  screen->view();
  return screen;
}

DWInstagramLoginViewController::~DWInstagramLoginViewController() {
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void DWInstagramLoginViewController::viewDidLoad() {
  view()->setBackgroundColor(gfx::Color::clearColor());
  std::weak_ptr<DWInstagramLoginViewController> weak =
      std::static_pointer_cast<DWInstagramLoginViewController>(shared_from_this());
  fnd::NotificationCenter::defaultCenter().addObserver(this, DWConfigManager::kInstagramDidLoginNotification,
                                                       [weak](const fnd::Notification&) {
                                                         if (auto self = weak.lock()) self->close();
                                                       });
}

void DWInstagramLoginViewController::askToLogIn() {
  ui::AlertView::make("Login Required", "You need to be logged in to do this action. Do you want to log in now?",
                      std::string("Cancel"), {"Log in"},
                      [](ui::AlertView& alert, long index) {
                        if (index == alert.cancelButtonIndex()) return;
                        init()->connectInstagram();
                      })
      ->show();
}

std::string DWInstagramLoginViewController::authorizePage() {
  auto bundle = fnd::Bundle::main();
  auto host = bundle->infoString("DWInstagramAuthorizeHost");
  if (!host || host->empty()) host = bundle->infoString("DWInstagramAPIHost");
  std::string origin = host.value_or("");
  if (origin.empty()) DWLog("DWInstagramLoginViewController: the Instagram login host setting is missing");
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin + kAuthorizePath;
}

void DWInstagramLoginViewController::connectInstagram() {
  auto root = DWRootViewController();
  if (!root) {
    DWLog("DWInstagramLoginViewController: no window to show the login in");
    return;
  }
  std::weak_ptr<DWInstagramLoginViewController> weak =
      std::static_pointer_cast<DWInstagramLoginViewController>(shared_from_this());
  root->presentViewController(shared_from_this(), false, [weak] {
    if (auto self = weak.lock()) self->buildPage();
  });
}

void DWInstagramLoginViewController::buildPage() {
  auto config = DWConfigManager::sharedManager();
  const gfx::Color background = config->headerColorForSpecifier("background");
  const gfx::Color text = config->headerColorForSpecifier("text");
  const gfx::Rect bounds = view()->bounds();

  if (!toolbar_) {
    toolbar_ = ui::make<ui::NavigationBar>();
    auto item = std::make_shared<ui::NavigationItem>(kTitle);
    std::weak_ptr<DWInstagramLoginViewController> weak =
        std::static_pointer_cast<DWInstagramLoginViewController>(shared_from_this());
    auto cancel = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Cancel, [weak](ui::BarButtonItem&) {
      if (auto self = weak.lock()) self->close();
    });
    cancel->setTitle("Cancel");
    item->setLeftBarButtonItem(cancel);
    toolbar_->pushNavigationItem(item);
    view()->addSubview(toolbar_);
  }
  toolbar_->setFrame({0, 0, bounds.width(), barHeight()});
  ui::TextAttributes title;
  title.foregroundColor = text;
  toolbar_->setTitleTextAttributes(title);
  if (fnd::Device::systemVersionNumber() >= 7) {
    toolbar_->setBarTintColor(background);
    toolbar_->setTintColor(text);
  } else {
    toolbar_->setTintColor(background);
  }

  if (webView_) {
    webView_->stopLoading();
    webView_->removeFromSuperview();
    webView_.reset();
  }
  if (!activityIndicator_) activityIndicator_ = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
  const double top = toolbar_->frame().maxY();
  webView_ = ui::make<ui::WebView>(gfx::Rect{0, top, bounds.width(), bounds.height() - top});
  webView_->setDelegate(std::static_pointer_cast<DWInstagramLoginViewController>(shared_from_this()));
  view()->addSubview(webView_);
  activityIndicator_->setFrame(webView_->bounds());
  if (!activityIndicator_->superview()) webView_->addSubview(activityIndicator_);
  activityIndicator_->setCenter({webView_->bounds().midX(), webView_->bounds().midY()});

  const std::string address = config->instagram()->authorizationURL(authorizePage(), kScope);
  webView_->loadRequest(ui::WebRequest(address));
}

void DWInstagramLoginViewController::close() {
  std::weak_ptr<DWInstagramLoginViewController> weak =
      std::static_pointer_cast<DWInstagramLoginViewController>(shared_from_this());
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
  if (config->instagram()->isRedirectURL(request.url)) {
    // The store takes the token only with the state of this login.
    config->instagramHandleOpenURL(request.url);
    return false;
  }
  if (fnd::asciiLowercase(request.scheme()).starts_with("ig")) {
    DWLog("DWInstagramLoginViewController: a redirect to another application's address is refused");
    return false;
  }
  return true;
}

void DWInstagramLoginViewController::webViewDidStartLoad(ui::WebView&) {
  if (activityIndicator_) activityIndicator_->startAnimating();
}

void DWInstagramLoginViewController::webViewDidFinishLoad(ui::WebView&) {
  if (activityIndicator_) activityIndicator_->stopAnimating();
}
