#pragma once
// The article page of one RSS item: the feed header, a white panel with the
// Facebook and Twitter share buttons, the "View Source Article" link and the
// item's title, and under it the item's content as HTML in a web view, or its
// plain description when the item has no content. The share buttons are
// handed back to the feed screen (the delegate).
//
// The content comes from outside: it passes the HTML gate before it reaches
// the web view (no scripts, frames or event handlers; links and pictures
// only over http and https), and a tapped link is opened outside the
// application only when it is an http or https address.
#include <memory>
#include <string>

#include "sdk/DataObjects/DW_RSSFeedSettings.h"
#include "sdk/DataObjects/DW_RSSItem.h"
#include "sdk/ViewControllers/DWViewController.h"
#include "sdk/Views/social/DW_RSSTableHeaderView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"
#include "ui/WebView.h"

// The feed screen: shares an item on "facebook" or "twitter".
class DW_RSSDetailsViewControllerDelegate {
public:
  virtual ~DW_RSSDetailsViewControllerDelegate() = default;
  virtual void actionShareRSS(const std::shared_ptr<DW_RSSItem>& item, const std::string& social) = 0;
};

class DW_RSSDetailsViewController : public DWViewController, public ui::WebViewDelegate {
public:
  // The base address of the article's HTML: relative links resolve against it.
  static constexpr const char* kBaseAddress = "http://www.example.com/";

  static std::shared_ptr<DW_RSSDetailsViewController> init();

  const std::shared_ptr<DW_RSSItem>& rssItem() const { return rssItem_; }
  void setRssItem(std::shared_ptr<DW_RSSItem> item) { rssItem_ = std::move(item); }
  const DW_RSSFeedSettings& feedInfo() const { return feedInfo_; }
  void setFeedInfo(DW_RSSFeedSettings info) { feedInfo_ = std::move(info); }
  std::shared_ptr<DW_RSSDetailsViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<DW_RSSDetailsViewControllerDelegate> d) { delegate_ = std::move(d); }

  void loadView() override;
  void viewDidLoad() override;

  // The views, made on first use and put in their parent when loose.
  const std::shared_ptr<ui::ScrollView>& scrollView();
  const std::shared_ptr<DW_RSSTableHeaderView>& headerView();
  const std::shared_ptr<ui::WebView>& webView();
  const std::shared_ptr<ui::TextView>& descriptionView();
  const std::shared_ptr<ui::View>& buttonView();
  const std::shared_ptr<ui::Button>& facebookShareButton();
  const std::shared_ptr<ui::Button>& twitterShareButton();
  const std::shared_ptr<ui::Button>& viewSourceButton();
  const std::shared_ptr<ui::Label>& titleView();
  void setup();
  void layoutViews();

  // The page shown for the item's content: a viewport, the style rules for
  // the page's width and the content, passed through the HTML gate.
  std::string htmlStringFromString(const std::string& content);
  // The same page before the content is sanitised, as the web view loads it
  // (it sanitises off the main loop).
  ui::UntrustedHTMLPage htmlPageFromString(const std::string& content);

  // A share button's tap: the delegate shares the item on that network.
  void actionShare(ui::View& sender);
  // Opens the article's address outside the application, or says
  // "Could not open url".
  void viewSource();

  bool webViewShouldStartLoadWithRequestNavigationType(ui::WebView& webView, const ui::WebRequest& request,
                                                       ui::WebViewNavigationType type) override;
  void webViewDidFinishLoad(ui::WebView& webView) override;
  void webViewDidFailLoadWithError(ui::WebView& webView, const fnd::Error& error) override;

private:
  std::shared_ptr<ui::Button> makeShareButton(const std::shared_ptr<gfx::Image>& image);
  bool hasContent() const;
  double pageWidth();
  std::shared_ptr<ui::View> contentView();

  std::shared_ptr<DW_RSSItem> rssItem_;
  DW_RSSFeedSettings feedInfo_;
  std::weak_ptr<DW_RSSDetailsViewControllerDelegate> delegate_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<DW_RSSTableHeaderView> headerView_;
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::TextView> descriptionView_;
  std::shared_ptr<ui::View> buttonView_;
  std::shared_ptr<ui::Button> facebookShareButton_;
  std::shared_ptr<ui::Button> twitterShareButton_;
  std::shared_ptr<ui::Button> viewSourceButton_;
  std::shared_ptr<ui::Label> titleView_;
};
