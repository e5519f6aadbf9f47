/*
 * Runs Tumblr's three-legged OAuth 1.0a login inside a presented screen. connectTumblr presents
 * the screen; once it is shown, buildPage lays out the bar and a fresh web view, and
 * startRequestToken begins the exchange. sendSigned posts each signed token request and hands the
 * reply body to a step method (didReceiveRequestToken, then didReceiveAccessToken). The web view
 * delegate catches the callback address and passes its verifier to the second exchange only when
 * the address names the current request token. Each reply is stamped with the `generation_` value
 * current when its request went out, and cancelRequest invalidates that value, so a late reply is
 * ignored.
 */
#include "sdk/ViewControllers/social/DWTumblrLoginViewController.h"

#include <map>

#include "fnd/Log.h"
#include "fnd/Text.h"
#include "net/Fetch.h"
#include "net/QueryString.h"
#include "net/URL.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Routing/DWContentContainer.h"
#include "sdk/ViewControllers/social/DWLoginBar.h"
#include "social/OAuth1.h"

namespace {

constexpr const char* kTitle = "Tumblr Login";
constexpr const char* kPageName = "DWTumblrLoginViewController";
constexpr double kRequestTimeout = 30;

// The parameters of the callback's query, form-encoded as OAuth writes them;
// a name given twice keeps its first value.
std::map<std::string, std::string> callbackValues(const net::URL& callback) {
  // A missing query is read as empty text and gives an empty map. The flag asks for form decoding,
  // and KeepFirst means "?oauth_verifier=a&oauth_verifier=b" yields "a".
  return net::queryValues(net::parseQueryText(callback.query.value_or(""), true), net::RepeatedName::KeepFirst);
}

}  // namespace

std::optional<DWTumblrLoginViewController::Token> DWTumblrLoginViewController::parseTokenReply(const std::string& body) {
  auto pair = social::oauth1::tokenPair(body);
  // Any reply in which the OAuth helper finds no token pair gives nothing, and the caller treats
  // that as a failed exchange.
  if (!pair) return std::nullopt;
  return Token{std::move(pair->first), std::move(pair->second)};
}

std::optional<std::string> DWTumblrLoginViewController::callbackVerifier(const std::string& url) {
  // The callback constant is parsed on each call, so a change to kCallbackURL is picked up without
  // any other edit.
  const auto address = net::URL::parse(url);
  const auto callback = net::URL::parse(kCallbackURL);
  if (!address || !callback) return std::nullopt;
  auto pathOf = [](const net::URL& u) { return u.path.empty() ? std::string("/") : u.path; };
  // The scheme, the host and the path of the callback, and nothing else: no
  // port (an address with user info does not parse at all).
  if (fnd::asciiLowercase(address->scheme) != callback->scheme ||
      fnd::asciiLowercase(address->host) != callback->host || address->port != -1 ||
      pathOf(*address) != pathOf(*callback))
    return std::nullopt;
  // A bare "oauth_verifier" carries no value.
  const auto values = callbackValues(*address);
  const auto verifier = values.find("oauth_verifier");
  // A callback without a verifier still returns a value (empty). Callers rely on this to tell
  // "callback, nothing to trade" apart from "not the callback" (nullopt), which decides whether
  // the page may load.
  return verifier == values.end() ? std::string() : verifier->second;
}

std::optional<std::string> DWTumblrLoginViewController::verifierOfLogin(const std::string& url,
                                                                        const std::string& requestToken) {
  // An empty verifier or an empty request token ends the check here, before the token in the query
  // is compared.
  const auto verifier = callbackVerifier(url);
  if (!verifier || verifier->empty() || requestToken.empty()) return std::nullopt;
  // The address is parsed again because callbackVerifier returns only the verifier, not the parsed
  // query.
  const auto address = net::URL::parse(url);
  if (!address) return std::nullopt;
  const auto values = callbackValues(*address);
  const auto token = values.find("oauth_token");
  if (token == values.end() || token->second != requestToken) return std::nullopt;
  return verifier;
}

std::shared_ptr<DWTumblrLoginViewController> DWTumblrLoginViewController::init() {
  auto screen = ui::make<DWTumblrLoginViewController>();
  // Asks for the view once, so the view exists before connectTumblr and buildPage read its bounds.
  screen->view();
  return screen;
}

DWTumblrLoginViewController::~DWTumblrLoginViewController() {
  // Stops network work still under way. Its reply would be dropped anyway, because the reply
  // handler holds only a weak pointer.
  if (dataFetcher_) dataFetcher_->cancel();
}

void DWTumblrLoginViewController::viewDidLoad() { view()->setBackgroundColor(gfx::Color::clearColor()); }

std::string DWTumblrLoginViewController::webHost() { return DWConfigManager::tumblrWebHost(); }

void DWTumblrLoginViewController::connectTumblr() {
  // With no root screen, nothing is presented and no request is made; the only trace is the log
  // line.
  auto root = DWRootViewController();
  if (!root) {
    DWLog("DWTumblrLoginViewController: no window to show the login in");
    return;
  }
  std::weak_ptr<DWTumblrLoginViewController> weak =
      std::static_pointer_cast<DWTumblrLoginViewController>(shared_from_this());
  // shared_from_this requires the screen to be held by a shared_ptr, which init provides. The page
  // is built only after presentation ends, so the bounds it reads are those of the presented view.
  root->presentViewController(shared_from_this(), true, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->buildPage();
    self->startRequestToken();
  });
}

void DWTumblrLoginViewController::buildPage() {
  const gfx::Rect bounds = view()->bounds();
  // The bar is made once and laid out again on every call. The web view is replaced on every call.
  if (!toolbar_) {
    std::weak_ptr<DWTumblrLoginViewController> weak =
        std::static_pointer_cast<DWTumblrLoginViewController>(shared_from_this());
    toolbar_ = DWMakeLoginBar(kTitle, [weak] {
      if (auto self = weak.lock()) self->close();
    });
    view()->addSubview(toolbar_);
  }
  DWLayoutLoginBar(*toolbar_, bounds.width());
  removeWebView();
  const double top = toolbar_->frame().maxY();
  // The web view fills the space below the bar: its height is the view's height minus the bar's
  // bottom edge.
  webView_ = ui::make<ui::WebView>(gfx::Rect{0, top, bounds.width(), bounds.height() - top});
  webView_->setDelegate(std::static_pointer_cast<DWTumblrLoginViewController>(shared_from_this()));
  view()->addSubview(webView_);
}

void DWTumblrLoginViewController::removeWebView() {
  if (!webView_) return;
  webView_->stopLoading();
  // Clearing the delegate before removal means a page still loading can send no more navigation
  // questions to this screen.
  webView_->setDelegate({});
  webView_->removeFromSuperview();
  webView_.reset();
}

void DWTumblrLoginViewController::cancelRequest() {
  // The generation is invalidated first, so a reply that is already queued is dropped even if
  // cancel() cannot stop it.
  generation_.invalidate();
  if (dataFetcher_) dataFetcher_->cancel();
  dataFetcher_.reset();
}

void DWTumblrLoginViewController::sendSigned(const std::string& path, const std::string& token,
                                             const std::string& tokenSecret, std::string extraName,
                                             std::string extraValue,
                                             void (DWTumblrLoginViewController::*step)(const std::string&)) {
  // Only one exchange is in flight at a time: starting one drops any earlier one.
  cancelRequest();
  // For the request-token leg, the token and token secret are empty, so only the consumer pair
  // signs the request.
  const social::oauth1::Credentials credentials{clientID_, secret_, token, tokenSecret};
  net::URLRequest request;
  request.method = "POST";
  request.url = webHost() + path;
  request.timeoutInterval = kRequestTimeout;
  request.setValueForHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
  // The body stays empty. The extra parameter ("oauth_callback" or "oauth_verifier") travels only
  // as an OAuth parameter inside the Authorization header.
  request.setValueForHTTPHeaderField(
      social::oauth1::authorizationHeader("POST", request.url, {}, credentials,
                                          {{std::move(extraName), std::move(extraValue)}}),
      "Authorization");
  std::weak_ptr<DWTumblrLoginViewController> weak =
      std::static_pointer_cast<DWTumblrLoginViewController>(shared_from_this());
  const auto generation = generation_.current();
  dataFetcher_ = net::fetch(std::move(request), [weak, generation, step](const net::FetchResult& result) {
    auto self = weak.lock();
    if (!self || !self->generation_.isCurrent(generation)) return;
    // Cleared before the step runs, because the step may call sendSigned again, which would
    // otherwise cancel this already finished fetcher.
    self->dataFetcher_.reset();
    if (auto error = net::fetchError(result))
      self->didFailOAuth(*error);
    else
      ((*self).*step)(std::string(result.body.begin(), result.body.end()));
  });
}

void DWTumblrLoginViewController::startRequestToken() {
  auto client = DWConfigManager::sharedManager()->tumblr();
  // A missing consumer key or secret reads as empty and stops the flow below.
  clientID_ = client->OAuthConsumerKey().value_or("");
  secret_ = client->OAuthConsumerSecret().value_or("");
  // Tokens from an earlier attempt are discarded, so a stale request token can never match a new
  // callback.
  requestToken_.reset();
  accessToken_.reset();
  if (clientID_.empty() || secret_.empty()) {
    DWLog("DWTumblrLoginViewController: the build description gives no Tumblr consumer");
    return;
  }
  // The token exchanges go to the same host as the page: neither goes out
  // where the page could not be shown.
  std::string problem;
  host_ = ui::LoginPageHost::fromAddress(webHost(), &problem);
  // On failure `host_` stays empty. The web view delegate then refuses every address, so no page
  // can appear.
  if (!host_) {
    DWLog("%s: the Tumblr login page is not shown: its host cannot serve it (%s)", kPageName, problem.c_str());
    return;
  }
  // `redirect_` defaults to kCallbackURL, the address that callbackVerifier later recognises.
  sendSigned(kRequestTokenPath, {}, {}, "oauth_callback", redirect_, &DWTumblrLoginViewController::didReceiveRequestToken);
}

void DWTumblrLoginViewController::didReceiveRequestToken(const std::string& data) {
  requestToken_ = parseTokenReply(data);
  if (!requestToken_) {
    didFailOAuth(fnd::Error("DWTumblrLogin", -1, "The request-token reply holds no token"));
    return;
  }
  // If the screen was closed in the meantime, the token is kept but no page is loaded.
  if (!webView_) return;
  webView_->loadRequest(ui::WebRequest(webHost() + kAuthorizePath +
                                       "?oauth_token=" + social::oauth1::escape(requestToken_->key)));
}

bool DWTumblrLoginViewController::webViewShouldStartLoadWithRequestNavigationType(ui::WebView&,
                                                                                  const ui::WebRequest& request,
                                                                                  ui::WebViewNavigationType) {
  const auto verifier = callbackVerifier(request.url);
  if (!verifier) {
    // Only pages of the login host's site load here; any other address is refused.
    return host_ && host_->mayFollow(kPageName, request.url);
  }
  // The callback itself is never loaded, and the page has done its part.
  removeWebView();
  // Access refused, or a return that does not name this login's request
  // token (another login's, or one made up by a page): nothing to trade.
  const auto traded = requestToken_ ? verifierOfLogin(request.url, requestToken_->key) : std::nullopt;
  if (!traded) return false;
  sendSigned(kAccessTokenPath, requestToken_->key, requestToken_->secret, "oauth_verifier", *traded,
             &DWTumblrLoginViewController::didReceiveAccessToken);
  // Returning false keeps the custom-scheme callback from ever being loaded.
  return false;
}

void DWTumblrLoginViewController::didReceiveAccessToken(const std::string& data) {
  accessToken_ = parseTokenReply(data);
  if (!accessToken_) {
    didFailOAuth(fnd::Error("DWTumblrLogin", -1, "The access-token reply holds no token"));
    return;
  }
  auto config = DWConfigManager::sharedManager();
  auto client = config->tumblr();
  // The pair is set on the shared API client first; tumblrStoreAccessTokens then persists what the
  // client now holds.
  client->setOAuthToken(accessToken_->key);
  client->setOAuthTokenSecret(accessToken_->secret);
  config->tumblrStoreAccessTokens();
  std::weak_ptr<DWTumblrLoginViewController> weak =
      std::static_pointer_cast<DWTumblrLoginViewController>(shared_from_this());
  // The delegate is told only after the dismissal animation ends, and only if the screen still
  // exists.
  dismissViewControllerAnimated(true, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto delegate = self->delegate()) delegate->tumblrLoginComplete();
  });
}

void DWTumblrLoginViewController::didFailOAuth(const fnd::Error& error) {
  // The screen stays with its bar; the user leaves with Cancel.
  DWLog("DWTumblrLoginViewController: the Tumblr login failed (%s)", error.localizedDescription.c_str());
}

void DWTumblrLoginViewController::close() {
  // Cancelling first ensures no reply can continue the flow while the screen is going away.
  cancelRequest();
  std::weak_ptr<DWTumblrLoginViewController> weak =
      std::static_pointer_cast<DWTumblrLoginViewController>(shared_from_this());
  auto finish = [weak] {
    if (auto self = weak.lock()) self->removeWebView();
  };
  // When the screen is not presented, its web view is removed at once rather than after a
  // dismissal.
  if (presentingViewController()) {
    dismissViewControllerAnimated(true, finish);
  } else {
    finish();
  }
}

void DWTumblrLoginViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  // Whatever is still in flight belongs to a login that is over.
  cancelRequest();
}
