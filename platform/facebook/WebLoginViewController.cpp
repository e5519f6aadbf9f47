/*
 * Presents the login web page over the key window's top screen and vets each navigation of its web
 * view. The host is read from the Info setting on each call and must pass ui::LoginPageHost. The
 * page address joins that host, the oauth path and a query naming the app, its return address, the
 * state and the permissions. A navigation to the return address goes to AppCall::handleOpenURL and
 * ends the login. finish is the one exit: it runs the completion at most once and dismisses the
 * screen.
 */
#include "facebook/WebLoginViewController.h"

#include "facebook/AppCall.h"
#include "facebook/Session.h"
#include "fnd/Bundle.h"
#include "fnd/Log.h"
#include "net/QueryString.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/Window.h"

namespace fb {

namespace {

constexpr double kLoginBarHeight = 44;
constexpr const char* kDialogPath = "/dialog/oauth";
constexpr const char* kPageName = "Facebook login page";

std::string hostSetting() {
  std::string host = fnd::Bundle::main()->infoString(WebLoginViewController::kHostSetting).value_or("");
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

// The setting's host when it can serve a login page; the reason is logged
// when it cannot.
std::optional<ui::LoginPageHost> loginHost() {
  std::string problem;
  auto host = ui::LoginPageHost::fromAddress(hostSetting(), &problem);
  if (!host) DWLog("%s: \"%s\" cannot serve it: %s", kPageName, WebLoginViewController::kHostSetting, problem.c_str());
  return host;
}

std::string returnAddress(const std::string& appID) { return "fb" + appID + "://authorize"; }

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  // {"email","user_friends"} gives "email,user_friends"; an empty list gives "".
  for (const auto& item : items) out += (out.empty() ? "" : ",") + item;
  return out;
}

}  // namespace

bool WebLoginViewController::canShow() {
  auto window = ui::Application::shared()->keyWindow();
  return !Session::appID().empty() && !hostSetting().empty() && window && window->topViewController();
}

std::string WebLoginViewController::pageAddress(const LoginRequest& request) {
  const std::string host = hostSetting();
  // fromAddress is called without a problem text, so unlike loginHost nothing is logged here.
  if (host.empty() || !ui::LoginPageHost::fromAddress(host)) return {};
  return host + kDialogPath + "?" +
         net::queryString(nlohmann::json{{"client_id", request.appID},
                                         {"redirect_uri", returnAddress(request.appID)},
                                         {"response_type", "token"},
                                         {"state", request.state},
                                         {"scope", joined(request.permissions)}});
}

void WebLoginViewController::show(const LoginRequest& request, LoginCompletion completion) {
  auto window = ui::Application::shared()->keyWindow();
  auto top = window ? window->topViewController() : nullptr;
  // A missing screen, setting or app id fails with no text. The host is checked only after these,
  // so only an unusable host gets kInsecureHostMessage.
  if (!top || hostSetting().empty() || request.appID.empty()) {
    completion(LoginResult::failed());
    return;
  }
  if (!loginHost()) {
    completion(LoginResult::failed(kInsecureHostMessage));
    return;
  }
  auto screen = std::make_shared<WebLoginViewController>(request, std::move(completion));
  top->presentViewController(screen, false);
}

// host_ is judged once, here. pageAddress reads the setting again when the page loads.
WebLoginViewController::WebLoginViewController(LoginRequest request, LoginCompletion completion)
    : request_(std::move(request)), completion_(std::move(completion)), host_(loginHost()) {}

WebLoginViewController::~WebLoginViewController() {
  // The web view, which may outlive this screen, is left holding no delegate that points to it.
  if (web_) web_->setDelegate({});
}

std::shared_ptr<ui::WebView> WebLoginViewController::webView() {
  // view() is called so that the view is loaded, and web_ with it in viewDidLoad, before web_ is
  // returned.
  view();
  return web_;
}

void WebLoginViewController::viewDidLoad() {
  const gfx::Rect bounds = view()->bounds();
  view()->setBackgroundColor(gfx::Color::whiteColor());
  bar_ = std::make_shared<ui::NavigationBar>();
  bar_->setFrame({0, 0, bounds.width(), kLoginBarHeight});
  auto item = std::make_shared<ui::NavigationItem>(kTitle);
  // The Cancel action holds only a weak reference because the button lives in the bar this screen
  // owns. A strong one would keep the screen alive through itself.
  std::weak_ptr<WebLoginViewController> weak = std::static_pointer_cast<WebLoginViewController>(shared_from_this());
  item->setLeftBarButtonItem(
      std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Cancel, [weak](ui::BarButtonItem&) {
        if (auto self = weak.lock()) self->cancel();
      }));
  bar_->pushNavigationItem(item);
  // The web view fills the space below the bar: a 320 by 480 view gives it 320 by 436, starting at
  // y 44.
  web_ = std::make_shared<ui::WebView>(
      gfx::Rect{0, kLoginBarHeight, bounds.width(), bounds.height() - kLoginBarHeight});
  web_->setDelegate(std::static_pointer_cast<WebLoginViewController>(shared_from_this()));
  view()->addSubview(web_);
  // Added last, the bar is drawn above the web view.
  view()->addSubview(bar_);
}

void WebLoginViewController::viewDidAppear(bool) {
  // The page loads only on the first appearance; later appearances do nothing.
  if (started_) return;
  started_ = true;
  if (!host_) {
    finish(LoginResult::failed(kInsecureHostMessage));
    return;
  }
  web_->loadRequest(ui::WebRequest(pageAddress(request_)));
}

void WebLoginViewController::cancel() { finish(LoginResult::cancelled()); }

void WebLoginViewController::finish(LoginResult result) {
  // Cancel, a load failure and a navigation can all reach finish; only the first call counts.
  if (finished_) return;
  finished_ = true;
  web_->stopLoading();
  if (presentingViewController()) dismissViewControllerAnimated(false);
  // The completion is moved out and cleared before the call, so a completion that re-enters finish
  // finds nothing more to run.
  auto completion = std::move(completion_);
  completion_ = nullptr;
  if (completion) completion(std::move(result));
}

bool WebLoginViewController::webViewShouldStartLoadWithRequestNavigationType(ui::WebView&,
                                                                            const ui::WebRequest& request,
                                                                            ui::WebViewNavigationType type) {
  // After the login ends, every navigation is refused, including ones the stopped load still
  // reports.
  if (finished_) return false;
  const std::string back = returnAddress(request_.appID);
  const std::string& url = request.url;
  const bool returns = url.compare(0, back.size(), back) == 0 &&
                       (url.size() == back.size() || url[back.size()] == '/' || url[back.size()] == '?' ||
                        url[back.size()] == '#');
  if (returns) {
    // The session takes the answer only with this login's state; once it
    // has, the completion below finds the login answered and is dropped.
    auto keep = shared_from_this();
    const bool taken = AppCall::handleOpenURL(url);
    if (!taken) DWLog("Facebook login page: its answer was not taken by the session");
    finish(taken ? LoginResult::cancelled() : LoginResult::failed());
    // The result is false either way, so the web view never tries to open the return address
    // itself.
    return false;
  }
  if (host_ && host_->mayFollow(kPageName, url)) return true;
  // A link or a form of the page leaves it where it is; a page that goes
  // elsewhere by itself (a redirect) cannot go on.
  if (type != ui::WebViewNavigationType::LinkClicked && type != ui::WebViewNavigationType::FormSubmitted) {
    // Holding a reference keeps the screen alive while finish dismisses it, even if the presenter
    // held the last reference.
    auto keep = shared_from_this();
    finish(LoginResult::failed(kLeftTheHostMessage));
  }
  // Links and form posts that the host may not follow are refused, but the login goes on.
  return false;
}

void WebLoginViewController::webViewDidFailLoadWithError(ui::WebView&, const fnd::Error& error) {
  // The error's own description is appended to the text shown to the user.
  finish(LoginResult::failed("The Facebook login page could not be loaded: " + error.localizedDescription));
}

}  // namespace fb
