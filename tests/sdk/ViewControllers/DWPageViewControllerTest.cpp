/*
 * Tests the in-app web page screen: how it turns "open" links into addresses handed to the system,
 * and which of them it refuses. It also covers how the screen reloads and blanks its page as it
 * appears and disappears, and how its header buttons and web view are laid out. Page loads are
 * answered locally through the web view's fetcher, and tests check the shared application's record
 * of opened addresses.
 */
#include "sdk/ViewControllers/DWPageViewController.h"

#include <gtest/gtest.h>

#include "fnd/Log.h"
#include "sdk/ViewControllers/testing/DWPageViewControllerTestPeer.h"
#include "support/HostileAddresses.h"
#include "support/PlatformTest.h"
#include "support/ScreenHarness.h"
#include "ui/NavigationItem.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/WebViewTestPeer.h"

namespace {

using testing_support::ScreenHarness;

class DWPageViewControllerTest : public testing_support::PlatformTest {
protected:
  // Pages come from here instead of the network.
  static void serveLocally(DWPageViewController& page, std::vector<std::string>* fetched) {
    // The fetcher records each requested address in the caller's vector and answers at once with a
    // page whose body is that address; the third callback argument is unused. The vector is
    // captured by pointer, so it has to outlive every load the page makes.
    page.webView()->setPageFetcher([fetched](const ui::WebRequest& r, auto done, auto) {
      fetched->push_back(r.url);
      done(r.url, "<html><head><title>T</title></head><body>" + r.url + "</body></html>");
    });
  }
};

TEST_F(DWPageViewControllerTest, OpenLinkRewriting) {
  struct Case {
    std::string link;
    std::optional<std::string> address;
  };
  for (const Case& c : std::vector<Case>{
           {"open://http//example.com/page", "http://example.com/page"},
           {"open:http//example.com/page", "http://example.com/page"},
           {"open://https://example.com/a//b", "https://example.com/a//b"},
           {"open:https://example.com/x", "https://example.com/x"},
           {"open:example.com", "example.com"},
           {"open://mailto:me@example.com", "mailto:me@example.com"},
           {"http://example.com/", std::nullopt},
           {"OPEN://http//example.com", std::nullopt},  // the scheme is compared exactly
       }) {
    EXPECT_EQ(DWPageViewController::addressForOpenLink(ui::WebRequest(c.link)), c.address) << c.link;
  }
}

TEST_F(DWPageViewControllerTest, OpenLinksGoToTheSystemOnlyForWebAddresses) {
  auto page = DWPageViewController::initWithURL("http://127.0.0.1/start");
  auto& web = *page->webView();
  // A plain web link stays in the web view (true). An open link with a web address is handed to
  // the application and kept out of the web view (false).
  EXPECT_TRUE(page->webViewShouldStartLoadWithRequestNavigationType(web, ui::WebRequest("http://127.0.0.1/next"),
                                                                     ui::WebViewNavigationType::LinkClicked));
  EXPECT_FALSE(page->webViewShouldStartLoadWithRequestNavigationType(
      web, ui::WebRequest("open://https//shop.example.com/item"), ui::WebViewNavigationType::LinkClicked));
  fnd::clearLogJournal();
  // Non-web schemes are also kept out of the web view, but nothing is opened for them, and the
  // refusal of the tel link is written to the log journal cleared just before.
  for (const char* refused : {"open://tel//5551234", "open://file:///etc/passwd", "open:javascript:alert(1)"})
    EXPECT_FALSE(page->webViewShouldStartLoadWithRequestNavigationType(web, ui::WebRequest(refused),
                                                                        ui::WebViewNavigationType::LinkClicked));
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()), std::vector<std::string>{"https://shop.example.com/item"});
  EXPECT_NE(fnd::logJournal().find("refused to open an address outside the application (the scheme \"tel\")"),
            std::string::npos);
}

// Page links once passed on the scheme's text alone: "http:evil.example", a
// host that is not UTF-8 and user info were opened. Whatever an "open" link
// turns into goes through the check of addresses opened outside.
TEST_F(DWPageViewControllerTest, HostileOpenLinksOpenNothing) {
  auto page = DWPageViewController::initWithURL("http://127.0.0.1/start");
  auto& web = *page->webView();
  std::vector<std::string> links = {"open:http:evil.example", "open://http:evil.example", "open://http//\xFF.example/",
                                    "open://https//user@good.example/", "open://https//good.example/\r\nx",
                                    "open://evilapp//www.youtube.com/user/x"};
  // Every shared hostile address is also tried behind the "open:" prefix; each link goes through
  // shown() for the failure message.
  for (const auto& address : testing_support::hostileAddresses()) links.push_back("open:" + address);
  for (const auto& link : links)
    EXPECT_FALSE(page->webViewShouldStartLoadWithRequestNavigationType(web, ui::WebRequest(link),
                                                                        ui::WebViewNavigationType::LinkClicked))
        << testing_support::shown(link);
  EXPECT_TRUE(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).empty());
}

TEST_F(DWPageViewControllerTest, ReloadsOnAppearingAndBlanksOnDisappearing) {
  auto page = DWPageViewController::initWithURL("http://127.0.0.1/page");
  std::vector<std::string> fetched;
  serveLocally(*page, &fetched);
  page->navigationItem()->setTitle("About us");
  ScreenHarness harness(page);
  // After the screen first appears, exactly one fetch has been made, and with no history both back
  // and forward are disabled.
  ASSERT_TRUE(settle());
  EXPECT_EQ(fetched, std::vector<std::string>{"http://127.0.0.1/page"});
  EXPECT_EQ(page->webView()->request()->url, "http://127.0.0.1/page");
  EXPECT_FALSE(DWPageViewControllerTestPeer::backButton(*page)->isEnabled());
  EXPECT_FALSE(DWPageViewControllerTestPeer::forwardButton(*page)->isEnabled());

  // A link inside the page, then back within the web view's history.
  page->webView()->followLink("/other");
  ASSERT_TRUE(settle());
  EXPECT_TRUE(DWPageViewControllerTestPeer::backButton(*page)->isEnabled());
  // Going back returns to the first address and enables forward; refresh then fetches that address
  // again, as the last recorded fetch shows.
  page->backBtnAction();
  ASSERT_TRUE(settle());
  EXPECT_EQ(page->webView()->request()->url, "http://127.0.0.1/page");
  EXPECT_TRUE(DWPageViewControllerTestPeer::forwardButton(*page)->isEnabled());
  page->refreshBtnAction();
  ASSERT_TRUE(settle());
  EXPECT_EQ(fetched.back(), "http://127.0.0.1/page");

  // Leaving blanks the page; coming back loads the address again.
  harness.push(ui::make<DWViewController>());
  ASSERT_TRUE(settle());
  EXPECT_EQ(page->webView()->request()->url, "about:blank");
  EXPECT_EQ(page->webView()->html(), "");
  // With this flag set before the pop, appearing again makes exactly one new fetch, of the
  // original address.
  page->setGoToDetails(true);
  const std::size_t before = fetched.size();
  harness.pop();
  ASSERT_TRUE(settle());
  EXPECT_EQ(fetched.size(), before + 1);
  EXPECT_EQ(page->webView()->request()->url, "http://127.0.0.1/page");
}

TEST_F(DWPageViewControllerTest, HeaderButtonsAndWebViewFrame) {
  auto page = DWPageViewController::initWithURL("http://127.0.0.1/page");
  std::vector<std::string> fetched;
  serveLocally(*page, &fetched);
  ScreenHarness harness(page);
  // The right side holds a -16 fixed space and one 120x40 custom view whose three 40x40 buttons
  // sit side by side: refresh at x 0, back at 40 and forward at 80.
  const auto& items = page->navigationItem()->rightBarButtonItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->systemItem(), ui::BarButtonSystemItem::FixedSpace);
  EXPECT_EQ(items[0]->width(), -16);
  auto container = items[1]->customView();
  ASSERT_TRUE(container);
  EXPECT_EQ(container->frame().size, gfx::Size(120, 40));
  EXPECT_EQ(DWPageViewControllerTestPeer::refreshButton(*page)->frame(), gfx::Rect(0, 0, 40, 40));
  EXPECT_EQ(DWPageViewControllerTestPeer::backButton(*page)->frame(), gfx::Rect(40, 0, 40, 40));
  EXPECT_EQ(DWPageViewControllerTestPeer::forwardButton(*page)->frame(), gfx::Rect(80, 0, 40, 40));
  EXPECT_TRUE(ui::WebViewTestPeer::allowsInlineMediaPlayback(*page->webView()));
  EXPECT_EQ(page->webView()->superview(), page->view());
  // After layout the web view takes the screen view's frame with its y set to 0.
  page->viewDidLayoutSubviews();
  gfx::Rect expected = page->view()->frame();
  expected.origin.y = 0;
  EXPECT_EQ(page->webView()->frame(), expected);
}

}  // namespace
