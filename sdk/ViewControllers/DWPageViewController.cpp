/*
 * Shows a web page inside the app. initWithURL records the address. The web view is made on first
 * use with this screen as its delegate. Each appearance loads the address, and each disappearance
 * loads an empty page. The header buttons reach the screen through a weak pointer, and their
 * enabled state follows the web view after each finished load. Requests of the open scheme are
 * turned into an address and handed outside the app instead of loading.
 */
#include "sdk/ViewControllers/DWPageViewController.h"

#include "fnd/Device.h"
#include "fnd/Log.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationItem.h"
#include "ui/OpenOutside.h"

std::shared_ptr<DWPageViewController> DWPageViewController::initWithURL(const std::string& url) {
  auto screen = ui::make<DWPageViewController>();
  screen->contentUrl_ = url;
  return screen;
}

std::shared_ptr<ui::WebView> DWPageViewController::webView() {
  // Made lazily and added to the screen's view. loadView calls it right after the base view
  // exists, so the web view is in place from the start.
  if (!webView_) {
    webView_ = ui::make<ui::WebView>(gfx::Rect::zero());
    webView_->setAllowsInlineMediaPlayback(true);
    // shared_from_this requires the screen to be owned by a shared_ptr, as initWithURL's ui::make
    // gives.
    webView_->setDelegate(std::dynamic_pointer_cast<ui::WebViewDelegate>(shared_from_this()));
    view()->addSubview(webView_);
  }
  return webView_;
}

void DWPageViewController::loadView() {
  DWViewController::loadView();
  webView();
}

void DWPageViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  auto container = ui::make<ui::View>(gfx::Rect(0, 0, 120, 40));
  // The button callbacks hold the screen weakly, so they neither keep it alive nor run on it once
  // it is gone.
  std::weak_ptr<DWPageViewController> weak = std::static_pointer_cast<DWPageViewController>(shared_from_this());
  auto makeButton = [&](double x, const char* image, void (DWPageViewController::*action)()) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(gfx::Rect(x, 0, 40, 40));
    button->setImage(DWGetImageFromBundle(image), ui::ControlState::Normal);
    button->addTarget(this, [weak, action](ui::Control&) {
      if (auto self = weak.lock()) ((*self).*action)();
    }, ui::ControlEvents::TouchUpInside);
    container->addSubview(button);
    return button;
  };
  refreshButton_ = makeButton(0, "refresh.png", &DWPageViewController::refreshBtnAction);
  backButton_ = makeButton(40, "arr-left.png", &DWPageViewController::backBtnAction);
  forwardButton_ = makeButton(80, "arr-right.png", &DWPageViewController::forwardBtnAction);
  auto item = std::make_shared<ui::BarButtonItem>(container);
  auto space = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FixedSpace);
  // A negative fixed space pulls the 120-point button group toward the bar's right edge.
  space->setWidth(-16);
  navigationItem()->setRightBarButtonItems({space, item});
}

void DWPageViewController::viewWillAppear(bool animated) {
  DWViewController::viewWillAppear(animated);
  // Loads on every appearance, so coming back to the screen starts the page again.
  webView()->loadRequest(ui::WebRequest(contentUrl_));
  // Screen analytics are logged only when goToDetails is false.
  if (!goToDetails())
    DWAnalyticsManager::sharedManager()->logEventScreenType("INTERNALWEB", navigationItem()->title());
}

void DWPageViewController::viewDidDisappear(bool animated) {
  DWViewController::viewDidDisappear(animated);
  // Blanks the page on leaving; the next viewWillAppear loads the address again.
  webView()->loadHTMLString("", "");
}

void DWPageViewController::viewDidLayoutSubviews() {
  DWViewController::viewDidLayoutSubviews();
  gfx::Rect frame = view()->frame();
  // From system version 8 the web view starts at the top; on earlier versions the view frame's own
  // y is kept.
  if (fnd::Device::systemVersionNumber() >= 8.0) frame.origin.y = 0;
  webView()->setFrame(frame);
}

void DWPageViewController::backBtnAction() { webView()->goBack(); }
void DWPageViewController::forwardBtnAction() { webView()->goForward(); }
void DWPageViewController::refreshBtnAction() { webView()->reload(); }

void DWPageViewController::webViewDidFinishLoad(ui::WebView& webView) {
  // The buttons are null until viewDidLoad has made them, hence the checks.
  if (backButton_) backButton_->setEnabled(webView.canGoBack());
  if (forwardButton_) forwardButton_->setEnabled(webView.canGoForward());
}

std::optional<std::string> DWPageViewController::addressForOpenLink(const ui::WebRequest& request) {
  if (request.scheme() != "open") return std::nullopt;
  std::string rest = request.resourceSpecifier();
  if (rest.rfind("//", 0) == 0) rest.erase(0, 2);
  if (rest.find("://") == std::string::npos)
    if (auto at = rest.find("//"); at != std::string::npos) rest.replace(at, 2, "://");
  return rest;
}

bool DWPageViewController::webViewShouldStartLoadWithRequestNavigationType(ui::WebView&, const ui::WebRequest& request,
                                                                          ui::WebViewNavigationType) {
  auto address = addressForOpenLink(request);
  // Requests of any other scheme load normally.
  if (!address) return true;
  // A page may only send the user to web addresses outside the app.
  ui::openOutsideAddress(*address);
  // Returning false keeps the web view from loading the open link itself.
  return false;
}
