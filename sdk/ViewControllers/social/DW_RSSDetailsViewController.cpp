/*
 * Builds and lays out the article page for one RSS item inside a single scroll view. The feed
 * header sits at the top, then a white panel holding the share buttons, the source link and the
 * title, and under it either a web view with the item's HTML or a text view with its plain
 * description. Each view accessor makes its view once and adds it to its parent whenever it has no
 * superview, so setup() can run any number of times and leaves every raw member non-null.
 * loadView() fills the views, viewDidLoad() lays them out, and webViewDidFinishLoad() later grows
 * the web view to its document height and extends the scroll area. Button taps reach the
 * controller through weak references, so a tap after the page is gone does nothing.
 */
#include "sdk/ViewControllers/social/DW_RSSDetailsViewController.h"

#include <cstdio>

#include "fnd/Device.h"
#include "fnd/Log.h"
#include "fnd/Text.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/ViewControllers/social/DWPostVideoPlayback.h"
#include "sdk/Views/social/DW_RSSPostCell.h"
#include "social/ComposeViewController.h"
#include "ui/AlertView.h"
#include "ui/Font.h"
#include "ui/OpenOutside.h"

namespace {

bool isPad() { return fnd::Device::isPad(); }
// Spacing unit of the layout, 20 on tablets and 10 otherwise; layoutViews uses it in multiples (m,
// 2m, 4m, 5m).
double margin() { return isPad() ? 20 : 10; }
ui::Font titleFont() { return ui::Font::boldSystemFontOfSize(isPad() ? 30 : 20); }

bool facebookSheetAvailable() {
  return social::ComposeViewController::isAvailableForServiceType(social::ComposeService::Facebook);
}

// The "View Source Article" mark, shown at a fifth (a third on tablets) of
// its pixel size.
std::shared_ptr<gfx::Image> viewSourceImage() {
  auto image = DWGetImageFromBundle("DWRSSViewSourceIcon.png");
  // A missing bundle image gives null, which setImage and imageHeight both have to accept.
  if (!image) return nullptr;
  return gfx::Image::imageWithImage(*image, isPad() ? 3 : 5, gfx::ImageOrientation::Up);
}

// A missing image counts as zero height, so the panel in layoutViews just gets shorter.
double imageHeight(const std::shared_ptr<gfx::Image>& image) { return image ? image->size().height : 0; }

// Adds the view only when it has no superview, so repeated calls never add it twice, and a view
// already inside some other parent stays there. It returns the same reference so the accessors can
// hand back their member directly.
template <class V>
const std::shared_ptr<V>& addedTo(const std::shared_ptr<V>& view, const std::shared_ptr<ui::View>& parent) {
  if (!view->superview()) parent->addSubview(view);
  return view;
}

}  // namespace

// The controller must be owned by a shared_ptr, because webView() and the buttons call
// shared_from_this().
std::shared_ptr<DW_RSSDetailsViewController> DW_RSSDetailsViewController::init() {
  return std::make_shared<DW_RSSDetailsViewController>();
}

// An item whose content is an empty string falls back to the description, the same as having no
// item.
bool DW_RSSDetailsViewController::hasContent() const { return rssItem_ && !rssItem_->content().empty(); }

// Every width in the layout, and the iframe height written into the HTML, derives from this value.
double DW_RSSDetailsViewController::pageWidth() { return view()->bounds().width(); }

const std::shared_ptr<ui::ScrollView>& DW_RSSDetailsViewController::scrollView() {
  if (!scrollView_) {
    scrollView_ = ui::make<ui::ScrollView>();
    // Sized to the root view at first use; layoutViews sets the frame again.
    scrollView_->setFrame(view()->bounds());
    scrollView_->setShowsVerticalScrollIndicator(true);
    scrollView_->setBackgroundColor(DWBackgroundColor());
  }
  return addedTo(scrollView_, view());
}

const std::shared_ptr<DW_RSSTableHeaderView>& DW_RSSDetailsViewController::headerView() {
  if (!headerView_) {
    headerView_ = DW_RSSTableHeaderView::initWithFrame({});
    headerView_->setBackgroundColor(gfx::Color::whiteColor());
    headerView_->setAlpha(1);
  }
  return addedTo(headerView_, scrollView());
}

const std::shared_ptr<ui::WebView>& DW_RSSDetailsViewController::webView() {
  if (!webView_) {
    webView_ = ui::make<ui::WebView>();
    webView_->setAllowsInlineMediaPlayback(true);
    // As delegate, the controller vetoes navigations and resizes the web view after it loads.
    webView_->setDelegate(std::dynamic_pointer_cast<DW_RSSDetailsViewController>(shared_from_this()));
    webView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    webView_->setScalesPageToFit(true);
    webView_->setAutoresizesSubviews(true);
  }
  return addedTo(webView_, scrollView());
}

const std::shared_ptr<ui::TextView>& DW_RSSDetailsViewController::descriptionView() {
  if (!descriptionView_) {
    descriptionView_ = ui::make<ui::TextView>();
    descriptionView_->setEditable(false);
    descriptionView_->setFont(ui::Font::systemFontOfSize(isPad() ? 22 : 14));
    descriptionView_->setTextAlignment(ui::TextAlignment::Justified);
    // With its own scrolling off, the text is scrolled only by the outer scroll view.
    descriptionView_->setScrollEnabled(false);
  }
  return addedTo(descriptionView_, scrollView());
}

const std::shared_ptr<ui::View>& DW_RSSDetailsViewController::buttonView() {
  if (!buttonView_) {
    buttonView_ = ui::make<ui::View>();
    buttonView_->setBackgroundColor(gfx::Color::whiteColor());
  }
  return addedTo(buttonView_, scrollView());
}

// Both share buttons run the same handler, and actionShare tells them apart by comparing the
// sender with facebookShareButton_ and twitterShareButton_. A button made here must therefore be
// stored in one of those members for a tap to do anything.
std::shared_ptr<ui::Button> DW_RSSDetailsViewController::makeShareButton(const std::shared_ptr<gfx::Image>& image) {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setImage(image);
  // Without an image the frame stays as the button was made, and layoutViews places a button of
  // that size.
  if (image) button->setFrame({{0, 0}, image->size()});
  std::weak_ptr<DW_RSSDetailsViewController> weak =
      std::dynamic_pointer_cast<DW_RSSDetailsViewController>(shared_from_this());
  button->addTarget(
      this,
      [weak](ui::Control& sender) {
        if (auto self = weak.lock()) self->actionShare(sender);
      },
      ui::ControlEvents::TouchUpInside);
  return button;
}

const std::shared_ptr<ui::Button>& DW_RSSDetailsViewController::facebookShareButton() {
  if (!facebookShareButton_) {
    facebookShareButton_ = makeShareButton(DW_RSSPostCell::facebookShareImage());
    // When the Facebook sheet is unavailable, the button is hidden and layoutViews moves the
    // Twitter button to the centre.
    facebookShareButton_->setHidden(!facebookSheetAvailable());
  }
  return addedTo(facebookShareButton_, buttonView());
}

const std::shared_ptr<ui::Button>& DW_RSSDetailsViewController::twitterShareButton() {
  if (!twitterShareButton_) twitterShareButton_ = makeShareButton(DW_RSSPostCell::twitterShareImage());
  return addedTo(twitterShareButton_, buttonView());
}

const std::shared_ptr<ui::Button>& DW_RSSDetailsViewController::viewSourceButton() {
  if (!viewSourceButton_) {
    viewSourceButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    viewSourceButton_->setImage(viewSourceImage());
    ui::TextAttributes attributes;
    attributes.underline = true;
    attributes.foregroundColor = gfx::Color::rgb(0, 0, 0);
    attributes.font = ui::Font::systemFontOfSize(isPad() ? 28 : 16);
    viewSourceButton_->setAttributedTitle(ui::AttributedString(" View Source Article", attributes));
    // layoutViews keeps the width set here but replaces the height with the source image height.
    viewSourceButton_->sizeToFit();
    std::weak_ptr<DW_RSSDetailsViewController> weak =
        std::dynamic_pointer_cast<DW_RSSDetailsViewController>(shared_from_this());
    viewSourceButton_->addTarget(
        this,
        [weak](ui::Control&) {
          if (auto self = weak.lock()) self->viewSource();
        },
        ui::ControlEvents::TouchUpInside);
  }
  return addedTo(viewSourceButton_, buttonView());
}

const std::shared_ptr<ui::Label>& DW_RSSDetailsViewController::titleView() {
  if (!titleView_) {
    titleView_ = ui::make<ui::Label>();
    titleView_->setFont(titleFont());
    titleView_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    titleView_->setNumberOfLines(0);
    titleView_->setTextColor(gfx::Color::blackColor());
    titleView_->setBackgroundColor(gfx::Color::clearColor());
  }
  return addedTo(titleView_, buttonView());
}

// Forces every view into existence, and each accessor also makes its own parent. Afterwards
// loadView, layoutViews and contentView can use the raw members, and a second call makes nothing
// new.
void DW_RSSDetailsViewController::setup() {
  scrollView();
  headerView();
  webView();
  descriptionView();
  buttonView();
  facebookShareButton();
  twitterShareButton();
  viewSourceButton();
  titleView();
}

void DW_RSSDetailsViewController::loadView() {
  DWViewController::loadView();
  view()->setBackgroundColor(DWBackgroundColor());
  setup();
  headerView_->configureViewWithData(feedInfo_);
  // Must be set before layoutViews runs, because it measures this text to get the title height.
  titleView_->setText(rssItem_ ? rssItem_->title() : "");
  // Only the view that contentView will pick gets data; the other one stays empty inside the
  // scroll view.
  if (!hasContent()) {
    descriptionView_->setText(rssItem_ ? rssItem_->rssDescription() : "");
  } else {
    // The page is built with the current pageWidth, so the iframe height is fixed at load time.
    webView_->loadUntrustedHTMLPage(htmlPageFromString(rssItem_->content()), kBaseAddress);
  }
}

void DW_RSSDetailsViewController::viewDidLoad() {
  DWViewController::viewDidLoad();
  // This layout depends on the title text set in loadView.
  layoutViews();
}

std::string DW_RSSDetailsViewController::htmlStringFromString(const std::string& content) {
  return htmlPageFromString(content).text();
}

ui::UntrustedHTMLPage DW_RSSDetailsViewController::htmlPageFromString(const std::string& content) {
  char iframeHeight[64];
  // The iframe height scales the page width by 337/600. On a 320-wide page that is 320 / 600 * 337
  // = 179.733333, printed with six decimals.
  std::snprintf(iframeHeight, sizeof iframeHeight, "%.6f", pageWidth() / 600 * 337);
  // The page is passed as three pieces, with the item's content untouched between the fixed head
  // and the closing tags. Images are forced to a third of the width, except those inside
  // .feedflare, which keep their own width.
  return {std::string("<html><head><meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"></head>"
                      "<style>"
                      "img {display: block; width: 33% !important; height: auto !important;}"
                      "iframe {display: block; width: 100% !important; height: ") +
              iframeHeight +
              " !important;}"
              "body {font: " +
              std::to_string(isPad() ? 22 : 10) +
              "px \"Helvetica Neue\", \"HelveticaNeue\", Helvetica, Arial, sans-serif;}"
              "a {color: #444;}"
              ".feedflare img {width: auto !important;}"
              "</style><body>",
          content, "</body></html>"};
}

std::shared_ptr<ui::View> DW_RSSDetailsViewController::contentView() {
  // The same test as in loadView, so the layout places whichever view holds the item's text.
  if (hasContent()) return webView_;
  return descriptionView_;
}

void DW_RSSDetailsViewController::layoutViews() {
  // setup() runs first, so every raw member used below exists.
  setup();
  const double m = margin();
  const double w = pageWidth();
  // The title wraps at its own width of w - 4m, which is 280 on a 320-wide phone page.
  const double t = ui::TextMetrics::boundingRectWithSize(titleView_->text(), titleFont(), {w - 4 * m, 0}).height();
  const double facebookHeight = imageHeight(DW_RSSPostCell::facebookShareImage());
  const double sourceHeight = imageHeight(viewSourceImage());

  headerView_->setFrame({0, 0, w, DW_RSSTableHeaderView::headerHeight()});
  // The panel height is 5m of spacing plus the title height and the two image heights. For
  // example, m=10, t=48 and images of 40 and 30 give 50 + 48 + 40 + 30 = 168.
  buttonView_->setFrame({0, headerView_->frame().maxY(), w, 5 * m + t + facebookHeight + sourceHeight});
  const gfx::Rect panel = buttonView_->frame();
  const gfx::Size facebook = facebookShareButton_->frame().size;
  // Facebook's right edge sits m left of the panel centre and Twitter starts m right of it. For
  // w=320 and m=10, the gap runs from 150 to 170 around 160.
  facebookShareButton_->setFrame({panel.width() / 2 - facebook.width - m, m, facebook.width, facebook.height});
  const gfx::Size twitter = twitterShareButton_->frame().size;
  twitterShareButton_->setFrame({facebookShareButton_->frame().maxX() + 2 * m, m, twitter.width, twitter.height});
  if (!facebookSheetAvailable()) {
    // This centre uses the screen's width, not pageWidth.
    twitterShareButton_->setCenter(
        {fnd::Device::current().screenBounds.width / 2, twitterShareButton_->center().y});
  }
  const gfx::Rect tw = twitterShareButton_->frame();
  const double sourceWidth = viewSourceButton_->frame().width();
  // Right-aligned with the Twitter button and one m below it, keeping its sizeToFit width with the
  // source image height.
  viewSourceButton_->setFrame({tw.maxX() - sourceWidth, tw.maxY() + m, sourceWidth, sourceHeight});
  // The title is pinned to the bottom of the panel with 2m beneath it.
  titleView_->setFrame({2 * m, panel.height() - 2 * m - t, w - 4 * m, t});

  auto content = contentView();
  const double top = panel.maxY();
  // The content starts as tall as the view below the panel; for the web view, webViewDidFinishLoad
  // later replaces this height with the document height.
  content->setFrame({0, top, w, view()->bounds().height() - top});
  scrollView_->setFrame(view()->bounds());
  scrollView_->setContentSize({w, content->frame().maxY()});
}

void DW_RSSDetailsViewController::actionShare(ui::View& sender) {
  auto d = delegate();
  // If the delegate has been released, a tap does nothing.
  if (!d) return;
  // The network is chosen by the sender's address, so a sender that is neither stored button is
  // ignored.
  if (&sender == facebookShareButton_.get())
    d->actionShareRSS(rssItem_, "facebook");
  else if (&sender == twitterShareButton_.get())
    d->actionShareRSS(rssItem_, "twitter");
}

void DW_RSSDetailsViewController::viewSource() {
  // Escapes what may not stand in an address, keeping the escapes it has.
  const std::string address =
      fnd::percentEscape(rssItem_ ? rssItem_->url() : std::string(), fnd::kURLAllowedChars + "%");
  // With no item the escaped address is empty; any failed open shows the alert.
  if (!ui::openOutsideAddress(address)) ui::AlertView::make("Error", "Could not open url", std::string("OK"))->show();
}

bool DW_RSSDetailsViewController::webViewShouldStartLoadWithRequestNavigationType(ui::WebView&,
                                                                                 const ui::WebRequest& request,
                                                                                 ui::WebViewNavigationType type) {
  if (type == ui::WebViewNavigationType::LinkClicked) {
    // A tapped link leaves the page as it is; only web addresses are opened.
    ui::openOutsideAddress(request.url);
    return false;
  }
  // Loads that are not link taps, such as the page itself and what it pulls in, go ahead only for
  // http, https and about.
  const std::string scheme = request.scheme();
  return scheme == "http" || scheme == "https" || scheme == "about";
}

void DW_RSSDetailsViewController::webViewDidFinishLoad(ui::WebView& webView) {
  const double w = pageWidth();
  const gfx::Rect frame = webView.frame();
  // The frame collapses to height 1 before measuring, so the measurement starts from a minimal
  // frame. The web view then takes the measured height, and the scroll area grows to its bottom.
  webView.setFrame({frame.minX(), frame.minY(), w, 1});
  const double height = webView.documentHeight();
  webView.setFrame({frame.minX(), frame.minY(), w, height});
  if (scrollView_) scrollView_->setContentSize({w, webView.frame().maxY()});
}

void DW_RSSDetailsViewController::webViewDidFailLoadWithError(ui::WebView&, const fnd::Error& error) {
  // The alert shows the error's own description, and the page stays as it was.
  ui::AlertView::make("Error", error.localizedDescription, std::string("OK"))->show();
}
