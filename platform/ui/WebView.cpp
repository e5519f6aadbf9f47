/*
 * Drives each load of a web view from request to laid-out page. start asks the delegate, replaces
 * any load in flight with a fresh shared Pending, and either posts a string page straight on or
 * fetches over HTTP through a test fetcher or net::fetch. Redirects return to the main loop, where
 * followRedirect vets them before fetching again. The body then goes to a background layout queue,
 * which sanitises, reads and lays it out, checking the Pending's dropped flag between steps, and
 * posts the result to finish, which writes the history entry. Main-loop callbacks skip their work
 * when alive_ has expired or their Pending is no longer pending_.
 */
#include "ui/WebView.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "fnd/Text.h"
#include "net/Fetch.h"
#include "ui/HtmlLayout.h"
#include "ui/Touch.h"
#include "xml/HTMLSanitizer.h"

namespace ui {

// One load in flight, shared by the main loop, the transfer callbacks and the layout worker;
// pending_ points at it until finish, fail or cancelPending clears it, and comparing against
// pending_ tells each callback whether it still belongs to the current load.
struct WebView::Pending {
  Entry entry;
  WebViewNavigationType type = WebViewNavigationType::Other;
  // Set for reload, back and forward, so finish overwrites that history slot instead of appending
  // a new entry.
  std::optional<std::size_t> historyIndex;
  // Set on the main loop when the load is stopped or replaced or its view
  // goes; the worker then skips what is left of the page.
  std::atomic<bool> dropped{false};
  // The page's transfer under way (main loop only), and the redirects
  // followed so far.
  net::OperationPtr operation;
  // Counted by followRedirect; the redirect that takes it above kMaximumRedirects fails the load.
  int redirects = 0;
};

namespace {

// Where pages are made and laid out.
fnd::BackgroundQueue& layoutQueue() {
  // Heap-allocated and never deleted, so it stays usable by work still queued while statics are
  // destroyed at exit.
  static auto* queue = new fnd::BackgroundQueue("ui.webview.layout", 2);
  return *queue;
}

// Seconds, set as each page request's timeoutInterval.
constexpr double kPageTimeout = 30;

std::mutex& layoutHookMutex() {
  static auto* m = new std::mutex;
  return *m;
}
using StepHook = std::function<void(std::string_view step)>;
StepHook& layoutHook() {
  static auto* hook = new StepHook;
  return *hook;
}
// Runs at static initialisation to register a reset handler that clears the hook, so a hook set
// for one test stops firing after the process state is reset.
const bool gLayoutHookReset = [] {
  fnd::registerResetHandler([] {
    std::lock_guard lock(layoutHookMutex());
    layoutHook() = nullptr;
  });
  return true;
}();

// Tells the test seam, if any, that the worker is about to take `step`.
void layoutStep(std::string_view step) {
  // The hook is copied under the lock and called outside it, so a hook that blocks or installs
  // another hook cannot deadlock against setLayoutStepHook.
  StepHook hook;
  {
    std::lock_guard lock(layoutHookMutex());
    hook = layoutHook();
  }
  if (hook) hook(step);
}

// Strips surrounding whitespace and then trailing semicolons, so " document.title; " compares
// equal to "document.title"; inner spaces stay.
std::string trimScript(std::string s) {
  auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  while (!s.empty() && s.back() == ';') s.pop_back();
  return s;
}

// Rounds to nearest with halves away from zero: 412.5 gives "413".
std::string integerText(double v) { return std::to_string(static_cast<long long>(std::llround(v))); }

// A form's fields as a browser encodes them ("a=1&b=x%20y").
std::string formEncoded(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  // The ampersand is chosen by whether out is still empty; a first pair with empty name and value
  // still adds "=", so the next pair is separated.
  for (const auto& [name, value] : fields)
    out += (out.empty() ? "" : "&") + fnd::percentEscapeQuery(name) + "=" + fnd::percentEscapeQuery(value);
  return out;
}

std::string withoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

}  // namespace

// Only what xml::untrustedHTMLPrefix keeps of the fragment is stored; sanitising waits for text()
// or the layout worker.
UntrustedHTMLPage::UntrustedHTMLPage(std::string before, std::string_view fragment, std::string after)
    : before(std::move(before)), fragment(xml::untrustedHTMLPrefix(fragment)), after(std::move(after)) {}

std::string UntrustedHTMLPage::text() const { return before + xml::sanitizeUntrustedHTML(fragment) + after; }

WebView::WebView() : WebView(gfx::Rect::zero()) {}

WebView::WebView(const gfx::Rect& frame) : View(frame) {}

// alive_ is released with the other members after this body, so callbacks already posted see their
// weak pointer expired and do nothing.
WebView::~WebView() {
  // Whatever is still on its way to this view is wanted no more.
  if (pending_) drop(*pending_);
}

void WebView::setLayoutStepHook(LayoutStepHook hook) {
  std::lock_guard lock(layoutHookMutex());
  layoutHook() = std::move(hook);
}

// The flag is set before the cancel so the worker can see it at its next check; moving the
// operation out means a second drop cancels nothing.
void WebView::drop(Pending& pending) {
  pending.dropped = true;
  if (auto operation = std::move(pending.operation)) operation->cancel();
}

void WebView::loadRequest(const WebRequest& request) {
  // No history index: finish appends after the current entry.
  start(Entry{request, false, {}, {}}, WebViewNavigationType::Other, std::nullopt);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
  // An empty base address becomes about:blank, so the entry still has an address for request() and
  // for resolving links.
  start(Entry{WebRequest(baseURL.empty() ? std::string("about:blank") : baseURL), true, html, {}},
        WebViewNavigationType::Other, std::nullopt);
}

void WebView::loadUntrustedHTMLPage(UntrustedHTMLPage page, const std::string& baseURL) {
  // The fragment travels unsanitised as the entry's html with before and after in around; the
  // layout worker sanitises and joins them.
  start(Entry{WebRequest(baseURL.empty() ? std::string("about:blank") : baseURL), true, std::move(page.fragment),
              std::pair(std::move(page.before), std::move(page.after))},
        WebViewNavigationType::Other, std::nullopt);
}

void WebView::followLink(const std::string& href) {
  // With no page shown, the link is resolved against an empty request.
  const WebRequest base = request().value_or(WebRequest{});
  start(Entry{WebRequest(base.resolve(href)), false, {}, {}}, WebViewNavigationType::LinkClicked, std::nullopt);
}

std::string WebView::pageTitle() {
  // laidOut may lay the page out again first if the view's width changed since the last layout.
  auto* layout = laidOut();
  return layout ? layout->title() : std::string();
}

std::string WebView::pageText() {
  auto* layout = laidOut();
  return layout ? layout->text() : std::string();
}

std::vector<HtmlControl> WebView::controls() {
  auto* layout = laidOut();
  return layout ? layout->controls() : std::vector<HtmlControl>{};
}

void WebView::activateControl(const HtmlControl& control) {
  if (control.kind == HtmlControl::Kind::Link) return followLink(control.href);
  const WebRequest page = request().value_or(WebRequest{});
  WebRequest form(withoutFragment(control.action.empty() ? page.url : page.resolve(control.action)));
  const std::string fields = formEncoded(control.fields);
  // Compared exactly: any other method, "post" included, is sent as GET.
  if (control.method == "POST") {
    form.method = "POST";
    form.body = fields;
    form.headers["Content-Type"] = "application/x-www-form-urlencoded";
  } else {
    // An existing query is replaced, not merged; with no fields the address ends in a bare '?'.
    form.url = form.url.substr(0, form.url.find('?')) + "?" + fields;
  }
  start(Entry{std::move(form), false, {}, {}}, WebViewNavigationType::FormSubmitted, std::nullopt);
}

void WebView::touchesBegan(const Touch& touch) {
  // The first control in controls() order that contains the point takes the touch, and View's
  // handlers are bypassed until it ends or is cancelled.
  touched_.reset();
  const gfx::Point at = touch.locationInView(this);
  for (const auto& control : controls())
    if (control.contains(at)) {
      touched_ = control;
      return;
    }
  View::touchesBegan(touch);
}

void WebView::touchesMoved(const Touch& touch) {
  if (!touched_) View::touchesMoved(touch);
}

void WebView::touchesEnded(const Touch& touch) {
  if (!touched_) return View::touchesEnded(touch);
  // touched_ is cleared before activateControl, so no stale control is held whatever the started
  // load does.
  const HtmlControl control = std::move(*touched_);
  touched_.reset();
  // A finger that slid off the control lets it be.
  if (control.contains(touch.locationInView(this))) activateControl(control);
}

void WebView::touchesCancelled(const Touch& touch) {
  if (!touched_) return View::touchesCancelled(touch);
  touched_.reset();
}

void WebView::reload() {
  if (!current_) return;
  // The stored entry is loaded again (for a string page, its HTML) and written back to the same
  // slot.
  start(history_[*current_], WebViewNavigationType::Reload, *current_);
}

void WebView::stopLoading() { cancelPending(false); }

void WebView::goBack() {
  if (!canGoBack()) return;
  // The target index makes finish replace that entry and move current_ there, keeping the forward
  // history.
  start(history_[*current_ - 1], WebViewNavigationType::BackForward, *current_ - 1);
}

void WebView::goForward() {
  if (!canGoForward()) return;
  start(history_[*current_ + 1], WebViewNavigationType::BackForward, *current_ + 1);
}

bool WebView::canGoBack() const { return current_ && *current_ > 0; }

// With 3 entries, current_ 1 can go forward and current_ 2 cannot.
bool WebView::canGoForward() const { return current_ && *current_ + 1 < history_.size(); }

std::optional<WebRequest> WebView::request() const {
  if (!current_) return std::nullopt;
  return history_[*current_].request;
}

const std::string& WebView::html() const {
  // Lets a reference be returned when no page is shown.
  static const std::string empty;
  return current_ ? history_[*current_].html : empty;
}

void WebView::start(Entry entry, WebViewNavigationType type, std::optional<std::size_t> historyIndex) {
  // A delegate call may destroy the view, so alive is taken first and checked after each call
  // before members are touched.
  std::weak_ptr<int> alive = alive_;
  if (auto d = delegate()) {
    if (!d->webViewShouldStartLoadWithRequestNavigationType(*this, entry.request, type)) return;
    if (alive.expired()) return;
  }
  // A replaced load is reported to the delegate as kErrorCancelled, before webViewDidStartLoad for
  // this one.
  cancelPending(true);
  auto pending = std::make_shared<Pending>();
  pending->entry = std::move(entry);
  pending->type = type;
  pending->historyIndex = historyIndex;
  pending_ = pending;
  if (auto d = delegate()) {
    d->webViewDidStartLoad(*this);
    // The delegate may have stopped this load or started another; the identity check catches both.
    if (alive.expired() || pending_ != pending) return;
  }

  // Both deliverers post to the main loop, so a fetcher may call them from any thread, and even a
  // string page finishes on a later turn, never inside start.
  auto deliverFinish = [this, alive, pending](std::string finalURL, std::string body) {
    fnd::RunLoop::main().post([this, alive, pending, finalURL = std::move(finalURL), body = std::move(body)]() mutable {
      if (!alive.expired()) layOutOffTheLoop(pending, std::move(finalURL), std::move(body));
    });
  };
  auto deliverFailure = [this, alive, pending](fnd::Error error) {
    fnd::RunLoop::main().post([this, alive, pending, error = std::move(error)]() mutable {
      if (!alive.expired()) fail(pending, std::move(error));
    });
  };

  const Entry& e = pending->entry;
  const std::string scheme = e.request.scheme();
  if (e.fromString) {
    deliverFinish(e.request.url, std::string());  // the text stays with the load
  } else if (e.request.url == "about:blank") {
    deliverFinish(e.request.url, std::string());
  } else if (scheme == "http" || scheme == "https") {
    // A supplied fetcher gets only the two deliverers, so its redirects never reach
    // followRedirect.
    if (fetcher_) fetcher_(e.request, deliverFinish, deliverFailure);
    else fetchPage(pending, e.request);
  } else {
    DWLog("refusing to load an address of scheme \"%s\"", scheme.c_str());
    deliverFailure(fnd::Error(kErrorDomain, kErrorUnsupportedURL, "unsupported URL"));
  }
}

void WebView::fetchPage(const std::shared_ptr<Pending>& pending, const WebRequest& page) {
  net::URLRequest request;
  request.url = page.url;
  // An empty method is sent as GET.
  request.method = page.method.empty() ? std::string("GET") : page.method;
  // setValueForHTTPHeaderField takes the value first and the field second.
  for (const auto& [field, value] : page.headers) request.setValueForHTTPHeaderField(value, field);
  if (!page.body.empty()) request.body = fnd::dataFromString(page.body);
  request.timeoutInterval = kPageTimeout;
  // The network layer stops at a redirect and hands back where it goes; the
  // delegate is asked about it on the main loop (followRedirect). Written on
  // the transfer's worker before the completion is posted to the main loop.
  auto redirect = std::make_shared<std::optional<net::URLRequest>>();
  std::weak_ptr<int> alive = alive_;
  pending->operation = net::fetch(
      std::move(request),
      [this, alive, pending, redirect](const net::FetchResult& r) {
        // Runs on the main loop; a stopped or replaced load, or a view that has gone, is ignored.
        if (alive.expired() || pending_ != pending) return;
        // Released so a later drop does not cancel a finished transfer.
        pending->operation.reset();
        if (r.error || !r.response) {
          // Neither error nor response becomes code -1; any error is re-issued in kErrorDomain
          // with its code and description.
          const fnd::Error error = r.error.value_or(fnd::Error(kErrorDomain, -1, "no response"));
          fail(pending, fnd::Error(kErrorDomain, error.code, error.localizedDescription));
        } else if (*redirect) {
          net::URLRequest next = std::move(**redirect);
          WebRequest followed(std::move(next.url));
          followed.method = next.method;
          for (const auto& [field, value] : next.headers) followed.headers[field] = value;
          followed.body.assign(next.body.begin(), next.body.end());
          followRedirect(pending, std::move(followed));
        } else {
          layOutOffTheLoop(pending, r.response->url, std::string(r.body.begin(), r.body.end()));
        }
      },
      [redirect](const net::URLRequest& proposed, const net::HTTPURLResponse&) -> std::optional<net::URLRequest> {
        *redirect = proposed;
        // Returning nullopt stops the network layer from following; the proposed request is kept
        // for followRedirect to vet.
        return std::nullopt;
      });
}

void WebView::followRedirect(const std::shared_ptr<Pending>& pending, WebRequest next) {
  // Counted before the delegate is asked: with kMaximumRedirects 16, the seventeenth redirect
  // fails unasked.
  if (++pending->redirects > kMaximumRedirects) {
    fail(pending, fnd::Error(kErrorDomain, kErrorTooManyRedirects, "too many HTTP redirects"));
    return;
  }
  std::weak_ptr<int> alive = alive_;
  if (auto d = delegate()) {
    const bool allowed = d->webViewShouldStartLoadWithRequestNavigationType(*this, next, WebViewNavigationType::Other);
    if (alive.expired() || pending_ != pending) return;  // the delegate stopped or replaced the load
    if (!allowed) {
      fail(pending, fnd::Error(kWebKitErrorDomain, kErrorFrameLoadInterrupted, "Frame load interrupted"));
      return;
    }
  }
  // Another application's address, let through by the delegate, is not
  // something a web view loads.
  if (const std::string scheme = next.scheme(); scheme != "http" && scheme != "https") {
    DWLog("refusing to load an address of scheme \"%s\"", scheme.c_str());
    fail(pending, fnd::Error(kErrorDomain, kErrorUnsupportedURL, "unsupported URL"));
    return;
  }
  // The entry's request becomes the redirect, so history records the last request; fetchPage
  // reuses the same Pending and its count.
  pending->entry.request = next;
  fetchPage(pending, next);
}

void WebView::layOutOffTheLoop(const std::shared_ptr<Pending>& pending, std::string finalURL, std::string body) {
  // A finish posted before a stop or replacement arrives here late and is ignored.
  if (pending_ != pending) return;
  // The worker takes copies: the view's size now, the page's text.
  const double width = std::max(0.0, bounds().width());
  const double height = std::max(0.0, bounds().height());
  Entry& entry = pending->entry;
  // A string page keeps its base address; a fetched page takes the address the fetch ended at.
  std::string url = entry.fromString ? entry.request.url : std::move(finalURL);
  // The text goes to the worker (a large one is not copied on the main loop);
  // the page made of it comes back with the layout.
  std::string html = entry.fromString ? std::move(entry.html) : std::move(body);
  std::weak_ptr<int> alive = alive_;
  // around is copied, so the Pending's entry keeps it; html has already been moved out of the
  // entry.
  layoutQueue().async([this, alive, pending, url = std::move(url), html = std::move(html), around = entry.around,
                       width, height]() mutable {
    // Each step starts only while the page is still wanted.
    auto wanted = [&pending](std::string_view step) {
      // The hook runs before the flag is read, so a test can drop the load inside the hook and see
      // that very step skipped.
      layoutStep(step);
      return !pending->dropped;
    };
    if (around) {
      if (!wanted("sanitise")) return;
      html = around->first + xml::sanitizeUntrustedHTML(html) + around->second;
    }
    if (!wanted("read")) return;
    auto layout = std::make_shared<HtmlLayout>(html, url);
    if (!wanted("lay out")) return;
    layout->layout(width, height);
    // Checked once more after layout so a page dropped meanwhile is not posted.
    if (pending->dropped) return;
    fnd::RunLoop::main().post([this, alive, pending, url = std::move(url), html = std::move(html),
                               layout = std::move(layout), width]() mutable {
      // finish checks pending_ again, so a stop that came after this post is still honoured.
      if (!alive.expired()) finish(pending, std::move(url), std::move(html), std::move(layout), width);
    });
  });
}

void WebView::finish(const std::shared_ptr<Pending>& pending, std::string finalURL, std::string html,
                     std::shared_ptr<HtmlLayout> layout, double width) {
  if (pending_ != pending) return;
  // Cleared before the delegate is told, so isLoading() is false inside webViewDidFinishLoad.
  pending_.reset();
  // Copied from the Pending, whose request redirects may have replaced.
  Entry entry = pending->entry;
  entry.request.url = std::move(finalURL);
  entry.html = std::move(html);
  entry.around.reset();  // the page is made: a reload or a return lays it out as it is
  // An index outside the history is treated as a new page.
  if (pending->historyIndex && *pending->historyIndex < history_.size()) {
    current_ = *pending->historyIndex;
    history_[*current_] = entry;
  } else {
    // A new page drops every entry after the current one: with 4 entries and current_ 1, entries 0
    // and 1 stay, the page is appended and current_ becomes 2.
    if (current_) history_.resize(*current_ + 1);
    else history_.clear();
    history_.push_back(entry);
    current_ = history_.size() - 1;
  }
  layout_ = std::move(layout);
  // The width the worker used, so laidOut lays out again only if the bounds have changed since.
  laidOutWidth_ = width;
  if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

// History, current_ and layout_ are untouched, so the previous page stays shown.
void WebView::fail(const std::shared_ptr<Pending>& pending, fnd::Error error) {
  if (pending_ != pending) return;
  pending_.reset();
  if (auto d = delegate()) d->webViewDidFailLoadWithError(*this, error);
}

// report is false for stopLoading and true when start replaces a load; only then does the delegate
// get kErrorCancelled.
void WebView::cancelPending(bool report) {
  if (!pending_) return;
  drop(*pending_);
  pending_.reset();
  if (report)
    if (auto d = delegate())
      d->webViewDidFailLoadWithError(*this, fnd::Error(kErrorDomain, kErrorCancelled, "cancelled"));
}

void WebView::setLayoutSize(double width, double height) {
  gfx::Rect f = frame();
  // Negative sizes are clamped to 0, matching the clamping the layout uses.
  f.size = gfx::Size(std::max(0.0, width), std::max(0.0, height));
  setFrame(f);
}

HtmlLayout* WebView::laidOut() {
  if (!layout_) return nullptr;
  const double width = std::max(0.0, bounds().width());
  // Only width is compared: a change of height alone does not lay the page out again.
  if (laidOutWidth_ != width) {
    layout_->layout(width, std::max(0.0, bounds().height()));
    laidOutWidth_ = width;
  }
  return layout_.get();
}

std::string WebView::dumpDescription() const {
  // "loading" before any page; otherwise the address, with " (loading)" while a load is pending.
  if (!current_) return isLoading() ? "loading" : "";
  return history_[*current_].request.url + (isLoading() ? " (loading)" : "");
}

double WebView::documentHeight() {
  auto* l = laidOut();
  return l ? l->contentHeight() : 0;
}

double WebView::documentWidth() {
  auto* l = laidOut();
  return l ? l->contentWidth() : 0;
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
  // Every script is recorded, whether or not it is answered.
  scripts_.push_back(script);
  const std::string s = trimScript(script);
  static const char* const heights[] = {"document.height", "document.body.scrollHeight", "document.body.offsetHeight",
                                        "document.documentElement.scrollHeight",
                                        "document.documentElement.offsetHeight"};
  static const char* const widths[] = {"document.width", "document.body.scrollWidth", "document.body.offsetWidth",
                                       "document.documentElement.scrollWidth", "document.documentElement.offsetWidth"};
  // Names match exactly after trimming; with a page laid out the extent is rounded, so a content
  // height of 812.4 reads "812", and without one the answer is "".
  for (const char* h : heights)
    if (s == h) return layout_ ? integerText(documentHeight()) : std::string();
  for (const char* w : widths)
    if (s == w) return layout_ ? integerText(documentWidth()) : std::string();
  if (s == "document.title") return layout_ ? layout_->title() : std::string();
  // The current entry's address, which after redirects is the last one followed.
  if (s == "document.URL" || s == "window.location.href" || s == "document.location.href")
    return current_ ? history_[*current_].request.url : std::string();
  if (s == "navigator.userAgent" || s == "window.navigator.userAgent") return userAgent();
  return {};
}

std::string WebView::userAgent() {
  const auto device = fnd::Device::current();
  // Dots become underscores, so "9.3" reads "9_3"; the idiom picks the tablet or phone wording.
  std::string version = device.systemVersion;
  std::replace(version.begin(), version.end(), '.', '_');
  const bool pad = device.idiom == fnd::DeviceIdiom::Pad;
  return "Mozilla/5.0 (" + std::string(pad ? "iPad; CPU OS " : "iPhone; CPU iPhone OS ") + version +
         " like Mac OS X) AppleWebKit/601.1.46 (KHTML, like Gecko) Mobile";
}

}  // namespace ui
