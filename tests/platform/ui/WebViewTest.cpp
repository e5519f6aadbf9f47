/*
 * Drives ui::WebView through its delegate on the PlatformTest loop. The tests load HTML strings,
 * pages from local HTTP servers and untrusted fragments, and cover history, stopping, superseded
 * loads, redirects, taps on links and forms, and page measurement. RecordingDelegate logs each
 * start, finish and fail in calls and every navigation it is asked about in asked, and it answers
 * through its replaceable allow function. WebViewLayoutTest captures log lines to check that pages
 * are read, sanitised and laid out on a worker thread, and HeldLayoutWorker uses a test hook to
 * pause that worker mid-read. WebRequestTest checks address parsing and relative resolution.
 */
#include "ui/WebView.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "devserver/StubServer.h"
#include "fnd/Device.h"
#include "net/URLRequest.h"
#include "support/LoggedLines.h"
#include "support/PlatformTest.h"
#include "ui/testing/Synthetic.h"
#include "ui/testing/WebViewTestPeer.h"
#include "xml/HTMLSanitizer.h"

namespace {

using ui::WebView;
using ui::WebViewNavigationType;

struct RecordingDelegate : ui::WebViewDelegate {
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, WebViewNavigationType>> asked;
  // Defaults to allowing every request, and its answer decides whether the navigation goes ahead.
  std::function<bool(const ui::WebRequest&)> allow = [](const ui::WebRequest&) { return true; };
  fnd::Error lastError;

  bool webViewShouldStartLoadWithRequestNavigationType(WebView&, const ui::WebRequest& r,
                                                       WebViewNavigationType t) override {
    // Every query is logged with its navigation type before allow answers, so refused requests
    // still appear here.
    asked.emplace_back(r.url, t);
    return allow(r);
  }
  void webViewDidStartLoad(WebView&) override { calls.push_back("start"); }
  // Reads the view's current request, so the finish line names the address actually loaded, such
  // as a redirect's target.
  void webViewDidFinishLoad(WebView& w) override { calls.push_back("finish " + w.request()->url); }
  void webViewDidFailLoadWithError(WebView&, const fnd::Error& e) override {
    calls.push_back("fail " + std::to_string(e.code));
    // Kept so that tests can check the error's domain as well as its code.
    lastError = e;
  }
};

class WebViewTest : public testing_support::PlatformTest {
protected:
  // Each test gets a fresh 300-wide view and a fresh delegate, and that width is what
  // document.width and layout use.
  void SetUp() override {
    PlatformTest::SetUp();
    delegate = std::make_shared<RecordingDelegate>();
    webView = ui::make<WebView>(gfx::Rect(0, 0, 300, 10));
    webView->setDelegate(delegate);
  }
  std::shared_ptr<WebView> webView;
  std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(WebViewTest, HtmlStringLoadReportsStartThenFinishOnTheLoop) {
  webView->loadHTMLString("<p>Hi</p>", "http://127.0.0.1/base/");
  EXPECT_TRUE(webView->isLoading());
  // The start is reported synchronously, while the finish waits for the loop.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"start"}));
  ASSERT_TRUE(settle());
  EXPECT_FALSE(webView->isLoading());
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"start", "finish http://127.0.0.1/base/"}));
  ASSERT_EQ(delegate->asked.size(), 1u);
  // A load from an HTML string is asked about with the type Other.
  EXPECT_EQ(delegate->asked[0].second, WebViewNavigationType::Other);
  EXPECT_EQ(webView->html(), "<p>Hi</p>");
  webView->loadHTMLString("");
  ASSERT_TRUE(settle());
  // With no base address, the page's address is about:blank.
  EXPECT_EQ(webView->request()->url, "about:blank");
}

TEST_F(WebViewTest, NavigatorUserAgentNamesTheDevice) {
  fnd::Device::setCurrent(fnd::DeviceProfile::phone());
  const std::string phone = webView->stringByEvaluatingJavaScriptFromString("navigator.userAgent");
  EXPECT_EQ(phone, WebView::userAgent());
  // userAgent follows the current device profile. rfind(..., 0) == 0 checks the prefix.
  EXPECT_EQ(phone.rfind("Mozilla/5.0 (iPhone; CPU iPhone OS 9_3 like Mac OS X)", 0), 0u) << phone;
  auto pad = fnd::DeviceProfile::pad();
  pad.systemVersion = "10.2.1";
  fnd::Device::setCurrent(pad);
  // The system version's dots become underscores, so 10.2.1 gives 10_2_1.
  EXPECT_EQ(WebView::userAgent().rfind("Mozilla/5.0 (iPad; CPU OS 10_2_1 like Mac OS X)", 0), 0u);
}

TEST_F(WebViewTest, RefusedLoadChangesNothing) {
  delegate->allow = [](const ui::WebRequest& r) { return r.scheme() != "open"; };
  webView->followLink("open://example");
  ASSERT_TRUE(settle());
  EXPECT_TRUE(delegate->calls.empty());
  // A refused load sends neither start nor fail and leaves no current request.
  EXPECT_FALSE(webView->request());
  EXPECT_EQ(delegate->asked.at(0).second, WebViewNavigationType::LinkClicked);
}

TEST_F(WebViewTest, DocumentHeightFollowsTheContent) {
  
  // Before any load there is no document, so the script's result is empty.
  EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.height"), "");
  webView->loadHTMLString("<html><head><title>Short</title></head><body>One line.</body></html>");
  ASSERT_TRUE(settle());
  const int shortHeight = std::stoi(webView->stringByEvaluatingJavaScriptFromString("document.height"));
  EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Short");
  // Surrounding spaces and a trailing semicolon are tolerated, and the width is the frame's 300.
  EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString(" document.width; "), "300");

  std::string text = "<body>";
  for (int i = 0; i < 40; ++i) text += "A rather long sentence that keeps going. ";
  webView->loadHTMLString(text + "</body>");
  ASSERT_TRUE(settle());
  const int longHeight = std::stoi(webView->stringByEvaluatingJavaScriptFromString("document.height"));
  // Forty long sentences wrap to many more lines at 300 wide than the one-line page does.
  EXPECT_GT(longHeight, 5 * shortHeight);
  // Narrower: more lines.
  webView->setFrame(gfx::Rect(0, 0, 150, 10));
  // Changing the frame measures the page again without reloading it.
  EXPECT_GT(std::stoi(webView->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight")), longHeight);
  EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("player.playVideo()"), "");
  // A script the view does not recognise returns empty but is still recorded for the peer.
  EXPECT_EQ(ui::WebViewTestPeer::evaluatedScripts(*webView).back(), "player.playVideo()");
}

TEST_F(WebViewTest, HistoryBackForwardAndReload) {
  webView->loadHTMLString("one", "http://127.0.0.1/1");
  ASSERT_TRUE(settle());
  // The first load has no entry behind it.
  EXPECT_FALSE(webView->canGoBack());
  webView->loadHTMLString("two", "http://127.0.0.1/2");
  ASSERT_TRUE(settle());
  webView->loadHTMLString("three", "http://127.0.0.1/3");
  ASSERT_TRUE(settle());
  EXPECT_TRUE(webView->canGoBack());
  EXPECT_FALSE(webView->canGoForward());
  webView->goBack();
  ASSERT_TRUE(settle());
  EXPECT_EQ(webView->html(), "two");
  EXPECT_TRUE(webView->canGoForward());
  // goBack is asked about as BackForward and keeps the later entry available for goForward.
  EXPECT_EQ(delegate->asked.back().second, WebViewNavigationType::BackForward);
  webView->reload();
  ASSERT_TRUE(settle());
  EXPECT_EQ(delegate->asked.back().second, WebViewNavigationType::Reload);
  // reload is asked about as Reload and neither adds a history entry nor drops the forward one.
  EXPECT_EQ(webView->html(), "two");
  EXPECT_TRUE(webView->canGoForward());
  webView->goForward();
  ASSERT_TRUE(settle());
  EXPECT_EQ(webView->html(), "three");
  webView->goBack();
  ASSERT_TRUE(settle());
  webView->loadHTMLString("four");  // drops the forward entries
  ASSERT_TRUE(settle());
  EXPECT_FALSE(webView->canGoForward());
  webView->goBack();
  ASSERT_TRUE(settle());
  // Loading four dropped three, so the entry before four is two.
  EXPECT_EQ(webView->html(), "two");
}

TEST_F(WebViewTest, StopAndSupersededLoads) {
  webView->loadHTMLString("first");
  webView->stopLoading();
  ASSERT_TRUE(settle());
  // A stopped load reports only its start, with no fail and no finish, and no request is kept.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"start"}));
  EXPECT_FALSE(webView->request());
  delegate->calls.clear();
  webView->loadHTMLString("a");
  webView->loadHTMLString("b");
  ASSERT_TRUE(settle());
  // The first load is still pending when the second starts, so it fails with -999, and only the
  // second finishes.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"start", "fail -999", "start", "finish about:blank"}));
  EXPECT_EQ(webView->html(), "b");
}

TEST_F(WebViewTest, UnsupportedSchemeFails) {
  webView->loadRequest(ui::WebRequest("file:///etc/passwd"));
  ASSERT_TRUE(settle());
  // A file address is started and then failed with -1002.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"start", "fail -1002"}));
}

TEST_F(WebViewTest, LoadsOverHttpAndFollowsRelativeLinks) {
  httplib::Server server;
  server.Get("/page", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><head><title>Page</title></head><body><a href='next'>n</a></body></html>", "text/html");
  });
  server.Get("/next", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<title>Next</title>", "text/html");
  });
  // Binds to a free local port. listen_after_bind then blocks on the thread until stop is called.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  webView->loadRequest(ui::WebRequest(base + "/page"));
  ASSERT_TRUE(runUntil([&] { return !webView->isLoading(); }));
  EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Page");
  // The relative href resolves against /page to base/next.
  webView->followLink("next");
  ASSERT_TRUE(runUntil([&] { return !webView->isLoading(); }));
  EXPECT_EQ(webView->request()->url, base + "/next");
  EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Next");
  EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.URL"), base + "/next");

  server.stop();
  thread.join();
  webView->loadRequest(ui::WebRequest(base + "/page"));
  ASSERT_TRUE(runUntil([&] { return !webView->isLoading(); }));
  // With the server stopped, the load fails with -1004.
  EXPECT_EQ(delegate->calls.back(), "fail -1004");
}

// A finger's tap on a link follows it; on a form's button it sends the form
// (POST: a form body, GET: the address's query), each asked of the delegate
// first. A tap beside them loads nothing.
TEST_F(WebViewTest, ATapFollowsALinkAndSendsAForm) {
  devserver::StubServer server;
  ASSERT_TRUE(server.start());
  const std::string base = server.baseURL();
  server.setReply("/page", devserver::Reply::text(
                               "<body style='margin:0'><p style='margin:0'><a href='next'>Next page</a></p>"
                               "<form action='send#x' method='post'><input type=hidden name=token value='a b&c'>"
                               "<input type=submit name=go value='Send it'></form>"
                               "<form action='/find?old=1'><input type=hidden name=q value=tide>"
                               "<input type=submit value=Find></form></body>",
                               200, "text/html"));
  // Each target answers with a small titled page, so the load started by a tap can finish.
  for (const char* path : {"/next", "/send", "/find"})
    server.setReply(path, devserver::Reply::text("<title>done</title>", 200, "text/html"));
  auto page = ui::make<WebView>(gfx::Rect(0, 0, 320, 400));
  auto recorder = std::make_shared<RecordingDelegate>();
  std::vector<ui::WebRequest> requests;
  // Captures every request the view asks about, so the test can check its method, address and
  // body.
  recorder->allow = [&](const ui::WebRequest& r) {
    requests.push_back(r);
    return true;
  };
  page->setDelegate(recorder);
  // Loads the form page, waits for it, then clears the records so that each tap is judged on its
  // own.
  auto load = [&] {
    page->loadRequest(ui::WebRequest(base + "/page"));
    ASSERT_TRUE(runUntil([&] { return !page->isLoading(); }));
    requests.clear();
    recorder->asked.clear();
  };
  // Finds the laid-out control by its text, taps its center, and waits for any load to end.
  auto tapOn = [&](const std::string& text) {
    const auto controls = page->controls();
    auto found = std::find_if(controls.begin(), controls.end(), [&](const auto& c) { return c.text == text; });
    ASSERT_NE(found, controls.end()) << text;
    ui::testing::tap(page, {found->frame.midX(), found->frame.midY()});
    ASSERT_TRUE(runUntil([&] { return !page->isLoading(); }));
  };

  load();
  // This point near the bottom-right corner of the 320x400 view lies away from every control.
  ui::testing::tap(page, {300, 390});
  ASSERT_TRUE(settle());
  EXPECT_TRUE(requests.empty());

  tapOn("Next page");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(recorder->asked[0].second, WebViewNavigationType::LinkClicked);
  EXPECT_EQ(page->request()->url, base + "/next");

  load();
  tapOn("Send it");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(recorder->asked[0].second, WebViewNavigationType::FormSubmitted);
  EXPECT_EQ(requests[0].method, "POST");
  // The action send#x resolves to /send, and the fragment is not part of the request.
  EXPECT_EQ(requests[0].url, base + "/send");
  // Fields are joined with &, and the submit button's name and value are included. A space becomes
  // %20 and & becomes %26.
  EXPECT_EQ(requests[0].body, "token=a%20b%26c&go=Send%20it");
  const auto sent = server.requestsForPath("/send");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  // The server decodes the body back to the original values.
  EXPECT_EQ(sent[0].form.at("token"), "a b&c");
  EXPECT_EQ(sent[0].form.at("go"), "Send it");

  load();
  tapOn("Find");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  // A GET form puts its fields in the query, which replaces the action's own old=1.
  EXPECT_EQ(requests[0].url, base + "/find?q=tide");
  EXPECT_EQ(server.requestsForPath("/find").at(0).param("q"), "tide");
}

TEST_F(WebViewTest, PagesComeThroughTheNetworkLayer) {
  devserver::StubServer server;
  ASSERT_TRUE(server.start());
  const std::string base = server.baseURL();
  server.setReply("/old", devserver::Reply::redirect("/new"));
  server.setReply("/new", devserver::Reply::text("<title>New</title>", 200, "text/html"));
  server.setReply("/missing", devserver::Reply::text("<title>Not here</title>", 404, "text/html"));

  // A page on its way holds the clock like any other transfer.
  auto held = server.holdReplies("/new");
  ui::WebRequest request(base + "/old");
  request.headers["X-Probe"] = "1";
  webView->loadRequest(request);
  // The redirect to /new has been followed and its reply is held, so the load is still running.
  ASSERT_TRUE(runUntil([&] { return held->heldCount() == 1; }));
  EXPECT_TRUE(webView->isLoading());
  // Headers set on the request reach the server.
  EXPECT_EQ(server.requestsForPath("/old").at(0).header("X-Probe"), "1");
  const double before = clock->monotonic();
  held->open();
  ASSERT_TRUE(runUntil([&] { return !webView->isLoading(); }));
  // Waiting for the held reply did not advance the virtual clock.
  EXPECT_EQ(clock->monotonic(), before);
  // The redirect's target is the page's address; the delegate was asked
  // about it as about the load.
  EXPECT_EQ(delegate->calls.back(), "finish " + base + "/new");
  EXPECT_EQ(delegate->asked, (std::vector<std::pair<std::string, WebViewNavigationType>>{
                                 {base + "/old", WebViewNavigationType::Other},
                                 {base + "/new", WebViewNavigationType::Other}}));
  EXPECT_EQ(webView->request()->url, base + "/new");
  EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "New");

  // An error page is a page.
  webView->loadRequest(ui::WebRequest(base + "/missing"));
  ASSERT_TRUE(runUntil([&] { return !webView->isLoading(); }));
  // A 404 reply with a body still finishes, and its content is shown.
  EXPECT_EQ(delegate->calls.back(), "finish " + base + "/missing");
  EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString("document.title"), "Not here");
}

// Every redirect is asked of the delegate before it is followed: a refused
// one is never fetched and ends the load (the page shown stays); a form sent
// by POST and answered with 303 goes on as a GET without its body; a loop
// ends after the redirects a load may take.
TEST_F(WebViewTest, RedirectsAreAskedOfTheDelegate) {
  devserver::StubServer server, other;
  ASSERT_TRUE(server.start());
  ASSERT_TRUE(other.start());
  const std::string base = server.baseURL();
  server.setReply("/shown", devserver::Reply::text("<title>Shown</title>", 200, "text/html"));
  server.setReply("/away", devserver::Reply::redirect(other.baseURL() + "/elsewhere"));
  other.setReply("/elsewhere", devserver::Reply::text("<title>Elsewhere</title>", 200, "text/html"));
  webView->loadRequest(ui::WebRequest(base + "/shown"));
  ASSERT_TRUE(runUntil([&] { return !webView->isLoading(); }));

  delegate->calls.clear();
  delegate->asked.clear();
  // Only addresses on the first server are allowed, so the redirect to other is refused.
  delegate->allow = [&](const ui::WebRequest& r) { return r.url.rfind(base, 0) == 0; };
  webView->loadRequest(ui::WebRequest(base + "/away"));
  ASSERT_TRUE(runUntil([&] { return !webView->isLoading(); }));
  // The refused redirect was still asked about, with the type Other.
  EXPECT_EQ(delegate->asked.back(), std::pair(other.baseURL() + "/elsewhere", WebViewNavigationType::Other));
  // The refusal fails the load with code 102 in WebView::kWebKitErrorDomain.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"start", "fail 102"}));
  EXPECT_EQ(delegate->lastError.domain, WebView::kWebKitErrorDomain);
  // The other server never saw the request, and the page shown before stays.
  EXPECT_TRUE(other.requestsForPath("/elsewhere").empty());
  EXPECT_EQ(webView->request()->url, base + "/shown");
  EXPECT_EQ(webView->pageTitle(), "Shown");

  // 303 after a POST: a GET without the form.
  server.setReply("/form", devserver::Reply::redirect("/shown", 303));
  delegate->asked.clear();
  ui::WebRequest form(base + "/form");
  form.method = "POST";
  form.body = "a=1";
  form.headers["Content-Type"] = "application/x-www-form-urlencoded";
  std::optional<ui::WebRequest> followed;
  delegate->allow = [&](const ui::WebRequest& r) {
    // Keeps the request the view is about to send after the redirect.
    if (r.url == base + "/shown") followed = r;
    return true;
  };
  webView->loadRequest(form);
  ASSERT_TRUE(runUntil([&] { return !webView->isLoading(); }));
  ASSERT_TRUE(followed);
  // A 303 turns the POST into a GET and drops the body.
  EXPECT_EQ(followed->method, "GET");
  EXPECT_EQ(followed->body, "");
  EXPECT_EQ(server.requestsForPath("/shown").back().method, "GET");
  EXPECT_EQ(delegate->calls.back(), "finish " + base + "/shown");

  server.setReply("/loop", devserver::Reply::redirect("/loop"));
  delegate->asked.clear();
  webView->loadRequest(ui::WebRequest(base + "/loop"));
  ASSERT_TRUE(runUntil([&] { return !webView->isLoading(); }));
  EXPECT_EQ(delegate->calls.back(), "fail " + std::to_string(WebView::kErrorTooManyRedirects));
  // The count is the first load plus kMaximumRedirects followed redirects. Each was asked about
  // and fetched before the limit failed the load.
  EXPECT_EQ(delegate->asked.size(), 1u + WebView::kMaximumRedirects);
  EXPECT_EQ(server.requestsForPath("/loop").size(), 1u + WebView::kMaximumRedirects);
}

// A page that answers by sending the browser to an application's address
// (a login's return) is heard by the delegate, which catches it; that address
// is never loaded.
TEST_F(WebViewTest, ARedirectToAnApplicationsAddressIsAskedOfTheDelegate) {
  devserver::StubServer server;
  ASSERT_TRUE(server.start());
  const std::string base = server.baseURL();
  server.setReply("/done", devserver::Reply::redirect("fb123://authorize#access_token=T&expires_in=60"));

  // Refuses only the application's scheme.
  delegate->allow = [](const ui::WebRequest& r) { return r.url.rfind("fb123:", 0) != 0; };
  webView->loadRequest(ui::WebRequest(base + "/done"));
  ASSERT_TRUE(runUntil([&] { return !webView->isLoading(); }));
  ASSERT_FALSE(delegate->asked.empty());
  EXPECT_EQ(delegate->asked.back(),
            std::pair(std::string("fb123://authorize#access_token=T&expires_in=60"), WebViewNavigationType::Other));
  // A refused redirect ends the load with kErrorFrameLoadInterrupted.
  EXPECT_EQ(delegate->calls.back(), "fail " + std::to_string(WebView::kErrorFrameLoadInterrupted));

  // Let through, it still does not load.
  delegate->asked.clear();
  delegate->allow = [](const ui::WebRequest&) { return true; };
  webView->loadRequest(ui::WebRequest(base + "/done"));
  ASSERT_TRUE(runUntil([&] { return !webView->isLoading(); }));
  // The delegate was asked about the load and about the redirect. Even when allowed, the scheme
  // cannot load and fails with kErrorUnsupportedURL.
  EXPECT_EQ(delegate->asked.size(), 2u);
  EXPECT_EQ(delegate->calls.back(), "fail " + std::to_string(WebView::kErrorUnsupportedURL));
}

// A page past the network layer's reply limit fails instead of being held.
TEST_F(WebViewTest, PagesPastTheReplyLimitFail) {
  devserver::StubServer server;
  ASSERT_TRUE(server.start());
  server.setReply("/huge",
                  devserver::Reply::text(std::string(net::kDefaultMaximumReplySize + 1, 'x'), 200, "text/html"));
  webView->loadRequest(ui::WebRequest(server.baseURL() + "/huge"));
  ASSERT_TRUE(runUntil([&] { return !webView->isLoading(); }));
  // The oversize reply fails the load with -1103.
  EXPECT_EQ(delegate->calls.back(), "fail -1103");
}

// A style sheet that once made the layout loop for ever ("'/*") or throw
// ("@media({}"): the page loads and measures.
TEST_F(WebViewTest, StyleSheetsThatBrokeTheLayoutLoad) {
  for (const char* page : {"<style>'/*", "<style>@media({}</style><p>after</p>"}) {
    delegate->calls.clear();
    // An empty base gives the about:blank address checked below.
    webView->loadHTMLString(page, "");
    ASSERT_TRUE(settle());
    ASSERT_FALSE(delegate->calls.empty()) << page;
    EXPECT_EQ(delegate->calls.back(), "finish about:blank") << page;
    // Measuring returns a value, so layout completed.
    EXPECT_FALSE(webView->stringByEvaluatingJavaScriptFromString("document.height").empty()) << page;
  }
}

class WebViewLayoutTest : public WebViewTest {
protected:
  void SetUp() override {
    WebViewTest::SetUp();
    // Log capture starts after the base setup and is used by the tests' thread checks.
    logged.emplace();
  }
  std::optional<testing_support::LoggedLines> logged;
};

// A page is read and laid out for the view's width on the layout worker,
// before the load finishes: the page's faults are logged there, and the
// finished page answers at that width without being laid out again.
TEST_F(WebViewLayoutTest, PagesAreReadAndLaidOutOffTheMainLoop) {
  const std::string page = "<style>@media({}</style><p>after</p>";
  webView->loadHTMLString(page, "");
  EXPECT_TRUE(webView->isLoading());
  ASSERT_TRUE(settle());
  ASSERT_EQ(delegate->calls.back(), "finish about:blank");
  // The style sheet fault is written once, from a thread other than the test's.
  const auto threads = logged->threadsWriting("a style sheet could not be read");
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_NE(threads[0], std::this_thread::get_id());
  // Layout already ran at the view's width of 300, and the height matches a separate layout of the
  // same HTML at that width.
  EXPECT_EQ(ui::WebViewTestPeer::laidOutWidth(*webView), 300);
  EXPECT_EQ(webView->documentHeight(), ui::HtmlLayout::heightForWidth(page, 300));

  // At another width the page is laid out again for it.
  webView->setLayoutSize(150, 10);
  // setLayoutSize lays the page out again at 150.
  EXPECT_EQ(webView->documentWidth(), 150);
  EXPECT_EQ(ui::WebViewTestPeer::laidOutWidth(*webView), 150);

  // A view that goes while its page is on the worker hears nothing more.
  webView->loadHTMLString("<p>gone</p>");
  webView.reset();
  EXPECT_TRUE(settle());
  // After the view is gone, neither finish nor fail reaches the delegate.
  EXPECT_EQ(delegate->calls.back(), "start");
}

// Holds the layout worker at the first page's "read" step until released,
// and counts the layouts started.
struct HeldLayoutWorker {
  // Guards first, held and released, which are shared between the worker thread running the hook
  // and the test thread.
  std::mutex mutex;
  std::condition_variable changed;
  bool first = true, held = false, released = false;
  // Atomic because the hook increments it on the worker while the test reads it.
  std::atomic<int> layouts{0};

  static std::shared_ptr<HeldLayoutWorker> install() {
    auto worker = std::make_shared<HeldLayoutWorker>();
    // The hook captures the shared_ptr by value, so the worker lives as long as the hook does.
    ui::WebViewTestPeer::setLayoutStepHook([worker](std::string_view step) {
      if (step == "lay out") ++worker->layouts;
      if (step != "read") return;
      std::unique_lock lock(worker->mutex);
      // Only the first read blocks, and later reads, such as the replacing page's, pass straight
      // through.
      if (!worker->first) return;
      worker->first = false;
      worker->held = true;
      worker->changed.notify_all();
      // Blocks the worker until release is called. The predicate also covers spurious wakeups and
      // a release that came first.
      worker->changed.wait(lock, [&] { return worker->released; });
    });
    return worker;
  }
  bool isHeld() {
    std::lock_guard lock(mutex);
    return held;
  }
  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
};

// A page nobody waits for any more is not laid out: its view went, or its
// load was stopped or replaced, while the worker was reading it.
TEST_F(WebViewLayoutTest, APageNobodyWaitsForIsNotLaidOut) {
  enum class Then { ViewGoes, Stopped, Replaced };
  for (Then then : {Then::ViewGoes, Then::Stopped, Then::Replaced}) {
    SCOPED_TRACE(static_cast<int>(then));
    webView = ui::make<WebView>(gfx::Rect(0, 0, 300, 10));
    webView->setDelegate(delegate);
    delegate->calls.clear();
    auto worker = HeldLayoutWorker::install();
    webView->loadHTMLString("<p>first</p>");
    // Wait until the worker is parked on the first page's read.
    ASSERT_TRUE(runUntil([&] { return worker->isHeld(); }));
    if (then == Then::ViewGoes) webView.reset();
    if (then == Then::Stopped) webView->stopLoading();
    if (then == Then::Replaced) webView->loadHTMLString("<p>second</p>");
    worker->release();
    EXPECT_TRUE(settle());
    // Only a replacing page reaches layout. A page whose view went or whose load was stopped is
    // dropped after its read.
    EXPECT_EQ(worker->layouts, then == Then::Replaced ? 1 : 0);
    if (then == Then::Replaced) {
      EXPECT_EQ(webView->html(), "<p>second</p>");
      EXPECT_EQ(delegate->calls.back(), "finish about:blank");
    } else {
      // Neither finish nor fail is reported for the abandoned load.
      EXPECT_EQ(delegate->calls, std::vector<std::string>{"start"});
    }
    // Clears the hook before the next case installs a new worker.
    ui::WebViewTestPeer::setLayoutStepHook(nullptr);
  }
}

// A page around HTML from outside: the fragment is sanitised on the layout
// worker too (a hostile one is cut there, and noted there), and the page
// shown is the page made.
TEST_F(WebViewLayoutTest, UntrustedHTMLIsSanitisedOnTheLayoutWorker) {
  std::string table = "<table>";
  // Rows 0 through kMaxHTMLTableCells make one cell more than the limit, so the sanitiser cuts the
  // table.
  for (std::size_t i = 0; i <= xml::kMaxHTMLTableCells; ++i) table += "<tr><td>cell</td></tr>";
  const std::string fragment = "<p onclick=\"x()\">kept</p><script>x()</script>" + table + "</table>";
  webView->loadUntrustedHTMLPage({"<html><body>", fragment, "</body></html>"}, "http://127.0.0.1/base/");
  ASSERT_TRUE(settle());
  ASSERT_EQ(delegate->calls.back(), "finish http://127.0.0.1/base/");
  const auto threads = logged->threadsWriting("is cut to its limits");
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_NE(threads[0], std::this_thread::get_id());
  // The expected page is the outer pieces as given, around the sanitiser's output for the
  // fragment.
  const std::string page = "<html><body>" + xml::sanitizeUntrustedHTML(fragment) + "</body></html>";
  EXPECT_EQ(webView->html(), page);
  EXPECT_EQ(ui::UntrustedHTMLPage({"<html><body>", fragment, "</body></html>"}).text(), page);
  // The script element is removed, while the paragraph's text and the cell text after it remain.
  EXPECT_EQ(webView->html().find("script"), std::string::npos);
  EXPECT_NE(webView->pageText().find("kept cell"), std::string::npos);

  // A reload shows the page as it was made, without sanitising it again.
  const std::size_t notes = logged->threadsWriting("is cut to its limits").size();
  webView->reload();
  ASSERT_TRUE(settle());
  EXPECT_EQ(webView->html(), page);
  // No new note was logged, so the sanitiser did not run again on reload.
  EXPECT_EQ(logged->threadsWriting("is cut to its limits").size(), notes);
}

TEST(WebRequestTest, Parts) {
  struct Case {
    std::string url, scheme, spec, host;
  };
  // The scheme is the text before the first colon, and the specifier is the rest. The host is
  // taken only when the specifier starts with //, up to the next slash or colon.
  for (const Case& c : std::vector<Case>{
           {"http://a.example:8080/x?y", "http", "//a.example:8080/x?y", "a.example"},
           {"open://http//x.example/p", "open", "//http//x.example/p", "http"},
           {"open:https://x.example", "open", "https://x.example", ""},
           {"mailto:me@example.com", "mailto", "me@example.com", ""},
           {"/relative/path", "", "/relative/path", ""},
       }) {
    ui::WebRequest r(c.url);
    EXPECT_EQ(r.scheme(), c.scheme) << c.url;
    EXPECT_EQ(r.resourceSpecifier(), c.spec) << c.url;
    EXPECT_EQ(r.host(), c.host) << c.url;
  }
  ui::WebRequest base("http://h.example/a/b.html?q=1");
  // A relative name replaces the last path segment and drops the query. A leading / keeps only the
  // scheme and host, and // keeps only the scheme. An absolute address is taken as is, and a lone
  // fragment is appended to the whole address.
  EXPECT_EQ(base.resolve("c.html"), "http://h.example/a/c.html");
  EXPECT_EQ(base.resolve("/d"), "http://h.example/d");
  EXPECT_EQ(base.resolve("//o.example/e"), "http://o.example/e");
  EXPECT_EQ(base.resolve("https://z.example/"), "https://z.example/");
  EXPECT_EQ(base.resolve("#top"), "http://h.example/a/b.html?q=1#top");
}

}  // namespace
