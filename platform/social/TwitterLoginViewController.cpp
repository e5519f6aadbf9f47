/*
 * A view controller runs the web PIN login. viewDidLoad builds the bar, the web view, the wait
 * label and the spinner, and subscribes to pasteboard changes. The first viewDidAppear obtains a
 * request token and loads the authorize page. The web-view hooks filter each navigation and scan
 * each loaded page for the PIN, while the pasteboard observer offers a second way to enter it.
 * Both routes end in exchangePIN. The finished_ flag, shared by every path, lets only the first of
 * exchange, cancel, denial or token failure take effect, and later events are ignored.
 */
#include "social/TwitterLoginViewController.h"

#include <algorithm>
#include <cctype>

#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/RunLoop.h"
#include "social/OAuth1.h"
#include "social/TwitterClient.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/Pasteboard.h"
#include "xml/HTMLDocument.h"

namespace social {

namespace {
constexpr std::size_t kPINLength = 7;
constexpr double kBarHeight = 44;
constexpr const char* kPageName = "Twitter login page";
}  // namespace

TwitterLoginViewController::TwitterLoginViewController(std::shared_ptr<TwitterClient> client, Completion completion)
    : client_(std::move(client)), completion_(std::move(completion)) {}

TwitterLoginViewController::~TwitterLoginViewController() {
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

// bar_ is set only in viewDidLoad, so the view is requested before bar_ is returned; the same
// holds for the next two accessors.
std::shared_ptr<ui::NavigationBar> TwitterLoginViewController::navigationBar() {
  view();
  return bar_;
}
std::shared_ptr<ui::WebView> TwitterLoginViewController::webView() {
  view();
  return web_;
}
std::shared_ptr<ui::Label> TwitterLoginViewController::waitLabel() {
  view();
  return wait_;
}

// The screen must be owned by a shared_ptr, as makeLoginScreen arranges, or shared_from_this
// fails.
std::weak_ptr<TwitterLoginViewController> TwitterLoginViewController::weakSelf() {
  return std::static_pointer_cast<TwitterLoginViewController>(shared_from_this());
}

void TwitterLoginViewController::viewDidLoad() {
  // Layout example for 320×480 bounds: the bar spans 0–44, the web view starts at y 44 with height
  // 436, the label sits at y 200, and the spinner's 20×20 box is at (150, 240).
  const gfx::Rect bounds = view()->bounds();
  bar_ = std::make_shared<ui::NavigationBar>();
  bar_->setFrame({0, 0, bounds.width(), kBarHeight});
  auto item = std::make_shared<ui::NavigationItem>("Twitter Login");
  std::weak_ptr<TwitterLoginViewController> weak = weakSelf();
  item->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Cancel, [weak](ui::BarButtonItem&) {
    if (auto self = weak.lock()) self->cancel();
  }));
  bar_->pushNavigationItem(item);
  web_ = std::make_shared<ui::WebView>(gfx::Rect{0, kBarHeight, bounds.width(), bounds.height() - kBarHeight});
  web_->setDelegate(weakSelf());
  wait_ = std::make_shared<ui::Label>(gfx::Rect{0, bounds.height() / 2 - 40, bounds.width(), 30});
  wait_->setText("Please Wait...");
  spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
  spinner_->setFrame({bounds.width() / 2 - 10, bounds.height() / 2, 20, 20});
  view()->addSubview(web_);
  view()->addSubview(bar_);
  view()->addSubview(wait_);
  view()->addSubview(spinner_);
  showWaiting(true);
  // The observer holds only a weak reference, and close and the destructor both remove it, so it
  // never keeps the screen alive.
  fnd::NotificationCenter::defaultCenter().addObserver(this, ui::kPasteboardChangedNotification,
                                                       [weak](const fnd::Notification&) {
                                                         if (auto self = weak.lock()) self->pasteboardChanged();
                                                       });
}

void TwitterLoginViewController::showWaiting(bool waiting) {
  wait_->setHidden(!waiting);
  if (waiting) spinner_->startAnimating(); else spinner_->stopAnimating();
}

void TwitterLoginViewController::viewDidAppear(bool) {
  // Appearing again, for example after a presented screen is dismissed, must not fetch a second
  // request token.
  if (started_) return;
  started_ = true;
  std::weak_ptr<TwitterLoginViewController> weak = weakSelf();
  std::string problem;
  host_ = ui::LoginPageHost::fromAddress(client_->apiHost(), &problem);
  if (!host_) {
    DWLog("%s: not shown, the Twitter host cannot serve it (%s)", kPageName, problem.c_str());
    // Setting finished_ here makes Cancel and any navigation do nothing while the delayed close of
    // kNoTokenCloseDelay (0.5 s) is pending.
    finished_ = true;
    fnd::RunLoop::main().postAfter(kNoTokenCloseDelay, [weak] {
      if (auto screen = weak.lock()) screen->close();
    });
    return;
  }
  client_->obtainRequestToken([weak](const std::optional<std::pair<std::string, std::string>>& token) {
    auto self = weak.lock();
    // A cancel made while the token request was in flight has already ended the screen, so a late
    // token is dropped.
    if (!self || self->finished_) return;
    if (!token) {
      // No way to log in now: the screen goes away by itself.
      self->finished_ = true;
      fnd::RunLoop::main().postAfter(kNoTokenCloseDelay, [weak] {
        if (auto screen = weak.lock()) screen->close();
      });
      return;
    }
    self->requestToken_ = token->first;
    self->requestSecret_ = token->second;
    self->web_->loadRequest(ui::WebRequest(self->client_->authorizeURL(token->first)));
  });
}

void TwitterLoginViewController::cancel() {
  // A second tap, or a tap after a PIN exchange has started, does nothing and tells the delegate
  // nothing.
  if (finished_) return;
  finished_ = true;
  web_->stopLoading();
  close();
  if (auto delegate = client_->delegate()) delegate->twitterEngineControllerDidCancel();
}

void TwitterLoginViewController::close() {
  // After close, a copied PIN can no longer start an exchange. The dismissal happens only if the
  // screen was presented.
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
  if (presentingViewController()) dismissViewControllerAnimated(true);
}

bool TwitterLoginViewController::webViewShouldStartLoadWithRequestNavigationType(ui::WebView&,
                                                                                 const ui::WebRequest& request,
                                                                                 ui::WebViewNavigationType) {
  // Once the login has ended, every further load is refused.
  if (finished_) return false;
  // A "denied=" address is checked first and closes the screen silently, without the delegate's
  // cancel callback.
  if (request.url.find("denied=") != std::string::npos) {
    finished_ = true;
    close();
    return false;
  }
  auto asks = [&](const char* what) {
    return request.url.find(what) != std::string::npos || request.body.find(what) != std::string::npos;
  };
  if (asks("cancel=") || asks("deny=")) {
    cancel();
    return false;
  }
  // With no host, every navigation is refused; otherwise the host decides, and it logs under
  // kPageName.
  return host_ && host_->mayFollow(kPageName, request.url);
}

void TwitterLoginViewController::webViewDidStartLoad(ui::WebView&) { showWaiting(true); }

// Hiding the wait indicator on failure stops the spinner from running forever over a page that
// will not finish.
void TwitterLoginViewController::webViewDidFailLoadWithError(ui::WebView&, const fnd::Error&) { showWaiting(false); }

void TwitterLoginViewController::webViewDidFinishLoad(ui::WebView& view) {
  showWaiting(false);
  if (finished_) return;
  auto page = xml::HTMLDocument::parse(view.html());
  if (!page) return;
  // A page with no form is taken to be the page showing the PIN, so the person is told to copy it.
  if (!page->firstElementForXPathQuery("//form")) {
    if (auto item = bar_->topItem()) item->setTitle("Select and Copy the PIN");
  }
  auto pin = page->firstElementForXPathQuery("//*[@id='oauth-pin' or @id='oauth_pin']");
  if (!pin) return;
  std::string code;
  // Whitespace inside the element is stripped, so a text of " 1234567\n" becomes "1234567". Unlike
  // the pasteboard path, this one does not require digits.
  for (char c : pin->content)
    if (!std::isspace(static_cast<unsigned char>(c))) code += c;
  // Any length other than 7 is ignored, so a six-character text leaves the page waiting.
  if (code.size() != kPINLength) return;
  exchangePIN(code);
}

void TwitterLoginViewController::pasteboardChanged() {
  // Before the request token arrives, there is nothing a PIN could be exchanged against.
  if (finished_ || requestToken_.empty()) return;
  const std::string copied = ui::generalPasteboardString();
  const bool digits = std::all_of(copied.begin(), copied.end(), [](char c) { return c >= '0' && c <= '9'; });
  // Example: "1234567" logs in, while "12345678" and "123 4567" are ignored. An empty copy fails
  // the length test even though all_of holds.
  if (copied.size() == kPINLength && digits) exchangePIN(copied);
}

void TwitterLoginViewController::exchangePIN(const std::string& pin) {
  if (finished_) return;
  // Set before the request, so the page and the pasteboard cannot both start an exchange, and
  // Cancel is ignored while it runs.
  finished_ = true;
  std::weak_ptr<TwitterLoginViewController> weak = weakSelf();
  client_->exchangePIN(requestToken_, requestSecret_, pin, [weak](bool success) {
    auto self = weak.lock();
    if (!self) return;
    // The completion is moved out and cleared, so it runs at most once, and it runs before the
    // screen closes.
    auto completion = std::move(self->completion_);
    self->completion_ = nullptr;
    if (completion) completion(success);
    self->close();
  });
}

}  // namespace social
