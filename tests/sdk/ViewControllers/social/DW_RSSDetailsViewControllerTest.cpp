/*
 * Tests the RSS article page. Each test builds a page from one JSON entry through the fixture's
 * page helper, which sets the item, the feed settings, the title and a delegate that records
 * shares, then calls view() so every subview exists before the test reads it. The tests then
 * settle the run loop and check several things: where the title, button panel, description or web
 * view are laid out; the HTML wrapper that htmlStringFromString builds; which tapped links are
 * passed on to the application; the address checks behind View Source; and the share buttons,
 * whose taps reach the delegate. SetUp sets a 320 by 568 phone screen before any page is built,
 * and the widths and centres checked below come from that screen.
 */
#include "sdk/ViewControllers/social/DW_RSSDetailsViewController.h"

#include <gtest/gtest.h>

#include <thread>

#include "fnd/Device.h"
#include "social/ComposeViewController.h"
#include "support/FormInput.h"
#include "support/HostileAddresses.h"
#include "support/LoggedLines.h"
#include "support/PlatformTest.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/HtmlLayout.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/Dialogs.h"
#include "ui/testing/TextViewTestPeer.h"

namespace {

using nlohmann::json;

// Records each share the page passes to its delegate as a (network, item title) pair, in the order
// of the calls. A null item is recorded with an empty title, so a comparison still works.
struct FeedScreen : DW_RSSDetailsViewControllerDelegate {
  std::vector<std::pair<std::string, std::string>> shares;  // network, item title
  void actionShareRSS(const std::shared_ptr<DW_RSSItem>& item, const std::string& social) override {
    shares.emplace_back(social, item ? item->title() : "");
  }
};

class DW_RSSDetailsViewControllerTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The current device profile is copied, given a 320 by 568 screen and set back before any page
    // is built, so each page lays out at a width of 320.
    auto phone = fnd::Device::current();
    phone.screenBounds = {320, 568};
    fnd::Device::setCurrent(phone);
  }
  // The delegate is set before view() is called, so whatever the page wires up while its view
  // loads already sees the recording delegate. The entry goes through
  // DW_RSSItem::initWithInfoDict, exactly as a reply's entry would.
  std::shared_ptr<DW_RSSDetailsViewController> page(const json& entry) {
    auto p = DW_RSSDetailsViewController::init();
    p->setRssItem(DW_RSSItem::initWithInfoDict(entry));
    p->setFeedInfo(DW_RSSFeedSettings(json{{"title_rss", "Harbour news"}}));
    p->setTitle("Harbour news");
    p->setDelegate(feed);
    p->view();
    return p;
  }
  std::shared_ptr<FeedScreen> feed = std::make_shared<FeedScreen>();
};

TEST_F(DW_RSSDetailsViewControllerTest, EmptyContentShowsTheJustifiedDescription) {
  auto p = page({{"title", "Tide tables"}, {"description", "The tides of the week."}, {"content", ""}});
  ASSERT_TRUE(settle());
  EXPECT_EQ(p->descriptionView()->text(), "The tides of the week.");
  EXPECT_EQ(ui::TextViewTestPeer::textAlignment(*p->descriptionView()), ui::TextAlignment::Justified);
  EXPECT_FALSE(p->webView()->request().has_value());  // no HTML was loaded
  EXPECT_EQ(p->titleView()->text(), "Tide tables");
  EXPECT_EQ(p->headerView()->nameLabel()->text(), "Harbour news");
  // The layout chain is checked. The button panel starts at 110, the description begins at the
  // panel's bottom, and the scroll content ends at the description's bottom.
  const auto panel = p->buttonView()->frame();
  EXPECT_EQ(panel.minY(), 110);
  EXPECT_EQ(p->descriptionView()->frame().minY(), panel.maxY());
  EXPECT_EQ(p->scrollView()->contentSize().height, p->descriptionView()->frame().maxY());
}

TEST_F(DW_RSSDetailsViewControllerTest, PageRulesForAPhone) {
  auto p = page({{"title", "T"}, {"content", "<p>Hello</p>"}});
  // Each rule is matched as an exact substring, so any change in spacing or in how the numbers are
  // formatted fails this test, even if the page would look the same.
  const std::string html = p->htmlStringFromString("<p>Hello</p>");
  EXPECT_EQ(html.rfind("<html><head><meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">"
                       "</head><style>",
                       0),
            0u);
  EXPECT_NE(html.find("iframe {display: block; width: 100% !important; height: 179.733333 !important;}"),
            std::string::npos);
  EXPECT_NE(html.find("body {font: 10px \"Helvetica Neue\", \"HelveticaNeue\", Helvetica, Arial, sans-serif;}"),
            std::string::npos);
  EXPECT_NE(html.find("img {display: block; width: 33% !important; height: auto !important;}"), std::string::npos);
  EXPECT_NE(html.find("</style><body><p>Hello</p></body>"), std::string::npos);
}

// None of the listed markers may survive in the HTML the web view holds. The plain text "Story"
// and the https link must still be there, so stripping everything does not pass.
TEST_F(DW_RSSDetailsViewControllerTest, HostileArticleIsRenderedHarmless) {
  const std::string hostile =
      "<p onclick=\"steal()\">Story</p><script>steal()</script><img src=\"x.png\" onerror=\"steal()\">"
      "<a href=\"javascript:steal()\">tap</a><iframe src=\"javascript:steal()\"></iframe>"
      "<body onload=\"steal()\"><a href=\"https://news.example/more\">more</a></body>";
  auto p = page({{"title", "T"}, {"content", hostile}});
  ASSERT_TRUE(settle());
  const std::string shown = p->webView()->html();
  for (const char* bad : {"<script", "steal()", "onclick", "onerror", "onload", "javascript:"})
    EXPECT_EQ(shown.find(bad), std::string::npos) << bad << " in " << shown;
  EXPECT_NE(shown.find("Story"), std::string::npos);
  EXPECT_NE(shown.find("https://news.example/more"), std::string::npos);
}

// For each row, a link is followed and the size of the application's list of opened URLs is
// compared with its size before. Only the http and https rows add an entry, and that entry is the
// link itself. In every case the article HTML stays loaded and the web view keeps its height.
TEST_F(DW_RSSDetailsViewControllerTest, TappedLinksOpenOutsideOnlyOverTheWeb) {
  auto p = page({{"title", "T"}, {"content", "<p>Body</p>"}});
  ASSERT_TRUE(settle());
  const double height = p->webView()->frame().height();
  auto app = ui::Application::shared();
  struct Row {
    const char* href;
    bool opened;
  } rows[] = {{"https://news.example/a", true}, {"http://news.example/b", true}, {"javascript:alert(1)", false},
              {"file:///etc/passwd", false}, {"tel:123", false}};
  for (const auto& row : rows) {
    const auto before = ui::ApplicationTestPeer::openedURLs(*app).size();
    p->webView()->followLink(row.href);
    ASSERT_TRUE(settle());
    EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).size(), before + (row.opened ? 1 : 0)) << row.href;
    if (row.opened) {
      EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).back(), row.href);
    }
    EXPECT_EQ(p->webView()->html().find("<p>Body</p>") != std::string::npos, true) << row.href;  // the page stays
  }
  EXPECT_EQ(p->webView()->frame().height(), height);
  const auto opened = ui::ApplicationTestPeer::openedURLs(*app).size();
  // Each address in the shared list is handed straight to the navigation check as a link click.
  // Every one must be refused, and the opened-URL count must not move.
  for (const auto& address : testing_support::hostileAddresses()) {
    EXPECT_FALSE(p->webViewShouldStartLoadWithRequestNavigationType(*p->webView(), ui::WebRequest(address),
                                                                     ui::WebViewNavigationType::LinkClicked))
        << testing_support::shown(address);
  }
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).size(), opened);
}

// An article as large as a reply may be: its content is sanitised (cut to
// the sanitiser's limits) and laid out on the web views' worker, and the
// page takes the height of what was kept.
TEST_F(DW_RSSDetailsViewControllerTest, AHugeArticleIsCutAndLaidOutOffTheMainLoop) {
  testing_support::LoggedLines logged;
  std::string content;
  while (content.size() < (2 << 20)) content += "<p>A paragraph of a very long article.</p>";
  auto p = page({{"title", "T"}, {"content", content}});
  ASSERT_TRUE(settle(60));
  const auto threads = logged.threadsWriting("is cut to its limits");
  // Exactly one thread wrote the "cut to its limits" line, and it is not the test's thread. This
  // shows the cut happened on the web views' worker.
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_NE(threads[0], std::this_thread::get_id());
  // The shown HTML equals what htmlStringFromString gives for the full content, so both paths
  // apply the same cut.
  EXPECT_EQ(p->webView()->html(), p->htmlStringFromString(content));
  const auto frame = p->webView()->frame();
  EXPECT_EQ(frame.width(), 320);
  EXPECT_EQ(frame.height(), ui::HtmlLayout::heightForWidth(p->webView()->html(), 320));
  EXPECT_EQ(p->scrollView()->contentSize().height, frame.maxY());
}

TEST_F(DW_RSSDetailsViewControllerTest, FinishedLoadSizesTheWebViewToItsContent) {
  std::string longText;
  // Sixty paragraphs make the document taller than the 568-point screen. The greater-than check
  // then shows the web view grew to its document height rather than stopping at the screen.
  for (int i = 0; i < 60; ++i) longText += "<p>A rather long paragraph about the harbour and its boats.</p>";
  auto p = page({{"title", "T"}, {"content", longText}});
  ASSERT_TRUE(settle());
  const auto frame = p->webView()->frame();
  EXPECT_EQ(frame.width(), 320);
  EXPECT_EQ(frame.height(), p->webView()->documentHeight());
  EXPECT_GT(frame.height(), 568);
  EXPECT_EQ(p->scrollView()->contentSize().height, frame.maxY());
}

TEST_F(DW_RSSDetailsViewControllerTest, ViewSourceOpensTheArticleOrSaysItCannot) {
  auto app = ui::Application::shared();
  auto good = page({{"title", "T"}, {"url", "https://news.example/a story"}});
  good->viewSourceButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_FALSE(ui::ApplicationTestPeer::openedURLs(*app).empty());
  // The space in the address is percent-encoded as %20 before the address is opened, and no alert
  // appears.
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).back(), "https://news.example/a%20story");
  EXPECT_EQ(testing_support::topAlert(), nullptr);

  // The rejected addresses are: an empty one, a javascript scheme, text that is not an address,
  // one with user info, and one longer than 64 KiB. For each, nothing opens and the error alert
  // shows. Tapping OK dismisses it, so the next iteration reads its own alert.
  for (const std::string& bad : std::vector<std::string>{"", "javascript:alert(1)", "not an address",
                                                         "https://user:pw@news.example/a",
                                                         "https://news.example/" + std::string(64 * 1024, 'a')}) {
    const auto before = ui::ApplicationTestPeer::openedURLs(*app).size();
    page({{"title", "T"}, {"url", bad}})->viewSource();
    EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app).size(), before) << bad.substr(0, 40);
    EXPECT_EQ(testing_support::topAlertText(), "Error / Could not open url") << bad.substr(0, 40);
    EXPECT_TRUE(ui::testing::tapAlertButton("OK"));
  }
}

TEST_F(DW_RSSDetailsViewControllerTest, ShareButtonsGoToTheFeedScreen) {
  // Facebook is marked available so its button is shown. The taps reach the delegate with the
  // network names "facebook" and "twitter" and the item's title.
  social::ComposeViewController::setServiceAvailable(social::ComposeService::Facebook, true);
  auto p = page({{"title", "Story"}});
  EXPECT_FALSE(p->facebookShareButton()->isHidden());
  p->facebookShareButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  p->twitterShareButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  using Share = std::pair<std::string, std::string>;
  EXPECT_EQ(feed->shares, (std::vector<Share>{{"facebook", "Story"}, {"twitter", "Story"}}));
}

TEST_F(DW_RSSDetailsViewControllerTest, WithoutTheFacebookSheetOnlyTwitterCentred) {
  // Facebook is left unavailable, so its button is hidden. Twitter is then centred at 160, half
  // the 320 width; View Source lines up with Twitter's right edge and sits 10 points below it.
  auto p = page({{"title", "Story"}});
  EXPECT_TRUE(p->facebookShareButton()->isHidden());
  const auto tw = p->twitterShareButton()->frame();
  EXPECT_EQ(tw.midX(), 160);
  const auto source = p->viewSourceButton()->frame();
  EXPECT_EQ(source.maxX(), tw.maxX());
  EXPECT_EQ(source.minY(), tw.maxY() + 10);
}

}  // namespace
