#pragma once
// A web view without a screen: it loads pages over HTTP or from an HTML
// text, keeps a back/forward history, asks its delegate before every load and
// reports start, finish and failure on the main loop. Its pages are laid out
// for real (HtmlLayout over the kit's text metrics), so scripts asking for
// the document's height or width get answers that follow the content.
// A page is read and laid out for the view's width off the main loop, on the
// web views' layout worker, before the load finishes: a large page holds up
// its own load, never the main loop. (A later change of width lays the page
// out again where it is asked for.) A page nobody waits for any more (its
// view has gone, or the load was stopped or replaced) is dropped there at
// the next step: its sanitising, reading or layout is not started.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fnd/Error.h"
#include "ui/HtmlLayout.h"
#include "ui/View.h"
#include "ui/WebRequest.h"

namespace ui {

class WebView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebViewDelegate {
public:
  virtual ~WebViewDelegate() = default;
  // Asked before every load and before every redirect a page's server
  // answers with (navigation type Other); NO stops the load before anything
  // happens, or, for a redirect, ends it with kErrorFrameLoadInterrupted.
  virtual bool webViewShouldStartLoadWithRequestNavigationType(WebView&, const WebRequest&, WebViewNavigationType) {
    return true;
  }
  virtual void webViewDidStartLoad(WebView&) {}
  virtual void webViewDidFinishLoad(WebView&) {}
  virtual void webViewDidFailLoadWithError(WebView&, const fnd::Error&) {}
};

// Fetches the page of a request and calls back (on any thread) with the final
// address and the body, or an error (tests hand in pages of their own).
// Without one, a web view fetches http and https addresses through the
// network layer (net::fetch): any status shown, 30 s of real time a request
// at most, and each redirect followed within the network layer's rules only
// once the delegate has let it, as it lets a load.
using WebPageFetcher = std::function<void(const WebRequest& request,
                                          std::function<void(std::string finalURL, std::string body)> done,
                                          std::function<void(fnd::Error)> failed)>;

// A page of our own around HTML from outside (a feed post, an article):
// `before`, the fragment as xml::sanitizeUntrustedHTML leaves it, `after`.
// Of the fragment it keeps what the sanitiser reads (a reply's megabytes are
// not copied for nothing).
struct UntrustedHTMLPage {
  UntrustedHTMLPage(std::string before, std::string_view fragment, std::string after);

  std::string before;
  std::string fragment;
  std::string after;

  // The page, sanitised on the calling thread.
  std::string text() const;
};

class WebView : public View {
  friend class WebViewTestPeer;
public:
  WebView();
  explicit WebView(const gfx::Rect& frame);
  ~WebView() override;

  static constexpr const char* kErrorDomain = "NSURLErrorDomain";
  static constexpr long kErrorCancelled = -999;
  static constexpr long kErrorUnsupportedURL = -1002;
  static constexpr long kErrorTooManyRedirects = -1007;
  // A redirect the delegate refused.
  static constexpr const char* kWebKitErrorDomain = "WebKitErrorDomain";
  static constexpr long kErrorFrameLoadInterrupted = 102;
  static constexpr int kMaximumRedirects = 16;

  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Loads.
  void loadRequest(const WebRequest& request);
  void loadHTMLString(const std::string& html, const std::string& baseURL = {});
  // Loads the text of `page`; its fragment is sanitised on the layout worker
  // together with the layout, so that neither costs the main loop. html() is
  // then the page as it was laid out.
  void loadUntrustedHTMLPage(UntrustedHTMLPage page, const std::string& baseURL = {});
  // A tap on a link of the current page (relative addresses are resolved).
  void followLink(const std::string& href);
  // The page shown as a reader sees it, laid out for the view's bounds: its
  // title, and its text (a line's end read as a blank).
  std::string pageTitle();
  std::string pageText();
  // The links and form buttons of the page shown, laid out for the view's
  // bounds (the page's coordinates are the view's own).
  std::vector<HtmlControl> controls();
  // What a tap on a control does: a link is followed, a button sends its
  // form (GET: the fields as the address's query; POST: as a form body)
  // to the form's address, asking the delegate first like any load.
  void activateControl(const HtmlControl& control);
  // A finger's tap on a link or a form button of the page acts on it; any
  // other touch goes on along the responder chain.
  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;
  void reload();
  void stopLoading();
  void goBack();
  void goForward();
  bool canGoBack() const;
  bool canGoForward() const;
  bool isLoading() const { return pending_ != nullptr; }

  // The request of the page shown (after the last finished load).
  std::optional<WebRequest> request() const;
  // The HTML of the page shown.
  const std::string& html() const;

  // Answers "document.height", "document.width" and "document.title" (and
  // their body/documentElement scroll and offset forms, "document.URL" and
  // "window.location.href") from the laid-out page, and "navigator.userAgent"
  // with userAgent(); "" for anything else. Every script is kept in
  // evaluatedScripts().
  std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
  // The browser identification of web views on this device (its model and
  // system version), as pages read it.
  static std::string userAgent();

  // Pages are laid out for the view's bounds; setLayoutSize sets the frame's
  // size (origin kept).
  void setLayoutSize(double width, double height);
  double layoutHeight() const { return bounds().height(); }
  // The laid-out extent of the page shown (0 before any page).
  double documentHeight();
  double documentWidth();

  void setAllowsInlineMediaPlayback(bool v) { allowsInlineMediaPlayback_ = v; }
  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool v) { scalesPageToFit_ = v; }

  void setPageFetcher(WebPageFetcher fetcher) { fetcher_ = std::move(fetcher); }

  std::string dumpDescription() const override;

private:
  struct Entry {
    WebRequest request;
    bool fromString = false;
    std::string html;  // the string loaded, or the body fetched
    // A page still to be made: `html` is then the fragment from outside that
    // goes between these two.
    std::optional<std::pair<std::string, std::string>> around;
  };
  struct Pending;

  void start(Entry entry, WebViewNavigationType type, std::optional<std::size_t> historyIndex);
  // Fetches `page` through the network layer for the pending load; a
  // redirect comes back to followRedirect.
  void fetchPage(const std::shared_ptr<Pending>& pending, const WebRequest& page);
  void followRedirect(const std::shared_ptr<Pending>& pending, WebRequest next);
  // The page has come: it is made and laid out on the worker, then finished.
  void layOutOffTheLoop(const std::shared_ptr<Pending>& pending, std::string finalURL, std::string body);
  void finish(const std::shared_ptr<Pending>& pending, std::string finalURL, std::string html,
              std::shared_ptr<HtmlLayout> layout, double width);
  void fail(const std::shared_ptr<Pending>& pending, fnd::Error error);
  void cancelPending(bool report);
  // Marks the pending load as no longer wanted: its transfer is cancelled,
  // and the layout worker drops its page.
  static void drop(Pending& pending);

  // Test seam (WebViewTestPeer): called on the layout worker before each
  // step of making a page ("sanitise", "read", "lay out"). Cleared by
  // resetProcessState().
  using LayoutStepHook = std::function<void(std::string_view step)>;
  static void setLayoutStepHook(LayoutStepHook hook);
  HtmlLayout* laidOut();

  std::weak_ptr<WebViewDelegate> delegate_;
  std::vector<Entry> history_;
  std::optional<std::size_t> current_;
  std::shared_ptr<Pending> pending_;
  std::shared_ptr<HtmlLayout> layout_;
  double laidOutWidth_ = -1;
  std::vector<std::string> scripts_;
  bool allowsInlineMediaPlayback_ = false;
  bool scalesPageToFit_ = false;
  // The control a touch went down on (for the tap that lifts on it).
  std::optional<HtmlControl> touched_;
  WebPageFetcher fetcher_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace ui
