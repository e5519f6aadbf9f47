#pragma once
// A web page inside the app (menu entries of type "PAGE" opened internally):
// a full-size web view with reload, back and forward buttons in the header.
// Every appearance loads the page again; leaving the screen blanks it. Links
// of the scheme "open" are handed to the system instead of being loaded.
#include <memory>
#include <optional>
#include <string>

#include "sdk/ViewControllers/DWViewController.h"
#include "ui/Button.h"
#include "ui/WebView.h"

class DWChannel;

class DWPageViewController : public DWViewController, public ui::WebViewDelegate {
  friend class DWPageViewControllerTestPeer;
public:
  static std::shared_ptr<DWPageViewController> initWithURL(const std::string& url);

  const std::string& contentUrl() const { return contentUrl_; }
  void setContentUrl(std::string url) { contentUrl_ = std::move(url); }
  const std::shared_ptr<DWChannel>& channel() const { return channel_; }
  void setChannel(std::shared_ptr<DWChannel> channel) { channel_ = std::move(channel); }
  // Made on first read.
  std::shared_ptr<ui::WebView> webView();
  void setWebView(std::shared_ptr<ui::WebView> webView) { webView_ = std::move(webView); }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

  void backBtnAction();
  void forwardBtnAction();
  void refreshBtnAction();

  void webViewDidFinishLoad(ui::WebView& webView) override;
  bool webViewShouldStartLoadWithRequestNavigationType(ui::WebView& webView, const ui::WebRequest& request,
                                                       ui::WebViewNavigationType type) override;

  // The address an "open:" link stands for: the part after "open:", less a
  // leading "//", with the first "//" made "://" when there is no "://" yet.
  // Nothing for a request of any other scheme.
  static std::optional<std::string> addressForOpenLink(const ui::WebRequest& request);

private:
  std::string contentUrl_;
  std::shared_ptr<DWChannel> channel_;
  std::shared_ptr<ui::WebView> webView_;
  std::shared_ptr<ui::Button> refreshButton_;
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<ui::Button> forwardButton_;
};
