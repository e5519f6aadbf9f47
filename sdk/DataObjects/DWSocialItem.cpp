/*
 * Builds a feed post from its entry and measures how tall its title and description render.
 * initWithInfoDict reads texts, ids, the user, media, stats and the like flag, then loads each
 * non-empty part into its own off-screen web view whose delegate is the item. Each part counts
 * once in checkIsAllDataLoaded, at once when empty or when its view finishes or fails; the second
 * count marks the item loaded and posts kLoadedNotification. Preloading downloads the first media
 * entry's picture and writes the answering address and its size back into that entry.
 */
#include "sdk/DataObjects/DWSocialItem.h"

#include <cstdio>
#include <cstdlib>

#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/RunLoop.h"
#include "net/Fetch.h"
#include "sdk/Common/DWValueFunctions.h"
#include "sdk/DataObjects/DWRecordReading.h"
#include "ui/Application.h"
#include "ui/Window.h"

using dw::records::isEmptyValue;
using dw::records::readFields;
using TextField = dw::records::TextField<DWSocialItem>;

namespace {

// Relative addresses in a post resolve against this; nothing is fetched from it.
constexpr const char* kMeasuringBaseURL = "about:blank";

// Text measurement sizes its views from the window width; picture scaling below uses the screen
// width.
double windowWidth() { return DWApplicationWindowWidth(); }

double screenWidth() { return fnd::Device::current().screenBounds.width; }

// Downloads an address; `done` gets the body on the main loop, or nothing
// when the transfer failed or the body is empty (the status is not judged).
void download(const std::string& address, std::function<void(std::optional<fnd::Data>)> done) {
  net::URLRequest request;
  request.method = "GET";
  request.url = address;
  request.timeoutInterval = 30;
  net::fetch(std::move(request), [done = std::move(done)](const net::FetchResult& result) {
    if (result.error || result.body.empty()) done(std::nullopt);
    else done(result.body);
  });
}

// Where `extension` ends in `address`, when it stands anywhere but at the start.
std::optional<std::size_t> extensionEnd(const std::string& address, const std::string& extension) {
  const std::size_t pos = address.find(extension);
  // find takes the first match, and a match at position 0 has no name before it: "a.jpg?w=1" gives
  // 5, ".jpg" alone gives none.
  if (pos == std::string::npos || pos == 0) return std::nullopt;
  return pos + extension.size();
}

// A text as it stands; a whole number (an integer, or a number without a
// fraction when `integersOnly` is false) in its decimal form; "" otherwise.
std::string textOrWholeNumber(const nlohmann::json& entry, const char* key, bool integersOnly) {
  const nlohmann::json* value = fnd::jsonValue(entry, key);
  if (!value) return {};
  if (value->is_string()) return value->get<std::string>();
  // With integersOnly a float such as 12.0 is refused here; otherwise fnd::jsonInt decides whether
  // it counts as whole.
  if (integersOnly && !value->is_number_integer()) return {};
  if (auto number = fnd::jsonInt(*value)) return std::to_string(*number);
  return {};
}

}  // namespace

DWSocialItem::~DWSocialItem() {
  if (titleWebView_) titleWebView_->setDelegate({});
  if (descriptionWebView_) descriptionWebView_->setDelegate({});
}

DWPostMedia::DWPostMedia(const nlohmann::json& entry) {
  readFields<DWPostMedia>(*this, entry,
                          {{"mediaType", &DWPostMedia::mediaType},
                           {"url", &DWPostMedia::url},
                           {"sourceURL", &DWPostMedia::sourceURL},
                           {"title", &DWPostMedia::title},
                           {"description", &DWPostMedia::description},
                           {"thumb", &DWPostMedia::thumb},
                           {"fullImage", &DWPostMedia::fullImage}});
  if (auto sizes = fnd::jsonObject(entry, "meta")) {
    for (const auto& [key, address] : sizes->items())
      if (address.is_string()) meta.emplace(key, address.get<std::string>());
  }
  if (auto size = fnd::jsonObject(entry, "fullImageSize")) {
    const auto w = fnd::jsonNumber(*size, "width"), h = fnd::jsonNumber(*size, "height");
    // The size is set only when both width and height are numbers; otherwise it keeps its default.
    if (w && h) fullImageSize = gfx::Size(*w, *h);
  }
}

std::vector<DWPostMedia> DWPostMedia::listFrom(const nlohmann::json& media) {
  std::vector<DWPostMedia> list;
  // Anything but an array gives an empty list, and entries that are no objects are dropped.
  if (!media.is_array()) return list;
  for (const auto& entry : media)
    if (entry.is_object()) list.emplace_back(entry);
  return list;
}

const std::string& DWPostMedia::pictureAddress() const {
  // The result is a reference, so other media types get this lasting empty text rather than a
  // temporary.
  static const std::string none;
  if (mediaType == "PICTURE") return fullImage;
  if (mediaType == "VIDEO" || mediaType == "LINK") return thumb;
  return none;
}

std::shared_ptr<DWSocialItem> DWSocialItem::initWithInfoDict(const nlohmann::json& info) {
  auto item = std::make_shared<DWSocialItem>();
  if (info.is_object()) item->originalDict_ = info;
  // These fields are plain strings, so this call takes the ShownTextField reader: a number is kept
  // as its decimal text, a title of 5 giving "5".
  readFields<DWSocialItem>(*item, info,
                           {{"title", &DWSocialItem::title_},
                            {"description", &DWSocialItem::socDescription_},
                            {"type", &DWSocialItem::type_},
                            {"subType", &DWSocialItem::subtype_},
                            {"createdAt", &DWSocialItem::createDate_}});
  // Naming TextField picks the checked text reader instead: these three are kept only when texts,
  // so a numeric "id" leaves postId_ empty.
  readFields<DWSocialItem>(*item, info,
                           {TextField{"id", &DWSocialItem::postId_},
                            TextField{"url", &DWSocialItem::url_},
                            TextField{"source", &DWSocialItem::source_}});
  if (auto user = fnd::jsonObject(info, "user")) {
    readFields<DWSocialItem>(*item, *user,
                             {TextField{"user", &DWSocialItem::userName_},
                              TextField{"user_screen_name", &DWSocialItem::userScreenName_},
                              TextField{"profile_thumbnail", &DWSocialItem::profileThumbnail_}});
  }
  // The same "id" is read three ways: 12 gives "12" for both post ids and "x" gives "x", while a
  // float id is refused for instagramPostId_ and left to fnd::jsonInt for tumblrPostId_.
  item->instagramPostId_ = textOrWholeNumber(info, "id", true);
  item->tumblrPostId_ = textOrWholeNumber(info, "id", false);
  item->reblogKey_ = textOrWholeNumber(info, "key", false);
  if (const nlohmann::json* id = fnd::jsonValue(info, "id")) item->tumblrDetailId_ = DWSetStringWithStringAndNullCheck("", *id);
  if (const nlohmann::json* media = fnd::jsonValue(info, "media")) item->mediaInfoArray_ = DWPostMedia::listFrom(*media);
  if (auto stats = fnd::jsonObject(info, "stats")) {
    item->statsDict_.likes = DWCount::read(*stats, "likes");
    item->statsDict_.comments = DWCount::read(*stats, "comments");
  }
  // A missing or empty "isLiked" counts as not liked before its truth is asked.
  item->isLiked_ = !isEmptyValue(info, "isLiked") && fnd::jsonTruthy(info, "isLiked");
  // The count starts at zero for the two parts; when both are empty, the second call reaches two
  // and the notification is posted before initWithInfoDict returns.
  item->loadedParts_ = 0;
  item->measurePart(true);
  item->measurePart(false);
  return item;
}

void DWSocialItem::measurePart(bool title) {
  const std::string& part = title ? title_ : socDescription_;
  if (part.empty()) {
    // An empty part has nothing to measure, so it counts as loaded at once.
    checkIsAllDataLoaded();
    return;
  }
  std::shared_ptr<ui::WebView> view = title ? titleWebView() : descriptionWebView();
  // The view is made on first use with this item as its weak delegate; initWithInfoDict owns the
  // item through make_shared before measuring, so weak_from_this is bound.
  view->loadUntrustedHTMLPage(htmlPageFromString(part), kMeasuringBaseURL);
}

bool DWSocialItem::hasTitle() const { return !title_.empty(); }

bool DWSocialItem::hasDescription() const { return !socDescription_.empty(); }

std::shared_ptr<ui::WebView> DWSocialItem::titleWebView() {
  if (!titleWebView_) {
    auto view = std::make_shared<ui::WebView>();
    // Zero size first, then configuration sets the width: a 375-wide window gives 355 while the
    // height stays 0.
    view->setLayoutSize(0, 0);
    titleWebView_ = configureTitleView(view);
    titleWebView_->setDelegate(weak_from_this());
  }
  return titleWebView_;
}

std::shared_ptr<ui::WebView> DWSocialItem::descriptionWebView() {
  if (!descriptionWebView_) {
    auto view = std::make_shared<ui::WebView>();
    view->setLayoutSize(0, 0);
    descriptionWebView_ = configureDescriptionView(view);
    descriptionWebView_->setDelegate(weak_from_this());
  }
  return descriptionWebView_;
}

std::shared_ptr<ui::WebView> DWSocialItem::configureTitleView(std::shared_ptr<ui::WebView> view) {
  if (view) view->setLayoutSize(windowWidth() - 20, view->layoutHeight());
  return view;
}

std::shared_ptr<ui::WebView> DWSocialItem::configureDescriptionView(std::shared_ptr<ui::WebView> view) {
  if (view) view->setLayoutSize(windowWidth() - 20, view->layoutHeight());
  return view;
}

void DWSocialItem::webViewDidFinishLoad(ui::WebView& webView) {
  // strtod yields 0 when the script returns an empty or non-numeric text, so such a part measures
  // 0.
  const double height = std::strtod(webView.stringByEvaluatingJavaScriptFromString("document.height").c_str(), nullptr);
  const double width = std::strtod(webView.stringByEvaluatingJavaScriptFromString("document.width").c_str(), nullptr);
  webView.setLayoutSize(width, height);
  // The finished view is released after this callback has returned.
  if (titleWebView_.get() == &webView) {
    // Configuring again puts the width back to the window's less 20 and keeps the page's height,
    // which is then stored.
    configureTitleView(titleWebView_);
    titleWebViewHeight_ = titleWebView_->layoutHeight();
    // Moving the view out also empties the member, so a second callback from the same view falls
    // to the else branch and is not counted twice.
    fnd::RunLoop::main().post([released = std::move(titleWebView_)] {});
  } else if (descriptionWebView_.get() == &webView) {
    configureDescriptionView(descriptionWebView_);
    descriptionWebViewHeight_ = descriptionWebView_->layoutHeight();
    fnd::RunLoop::main().post([released = std::move(descriptionWebView_)] {});
  } else {
    return;  // a view this item no longer measures with
  }
  checkIsAllDataLoaded();
}

// A failed load still counts, so the notification comes even then; that part's height stays as
// before.
void DWSocialItem::webViewDidFailLoadWithError(ui::WebView& webView, const fnd::Error&) {
  if (titleWebView_.get() != &webView && descriptionWebView_.get() != &webView) return;
  checkIsAllDataLoaded();
}

void DWSocialItem::checkIsAllDataLoaded() {
  ++loadedParts_;
  if (loadedParts_ < 2) return;
  allDataLoaded_ = true;
  fnd::NotificationCenter::defaultCenter().post(kLoadedNotification);
  // Resetting the count lets a later round of measurements start from zero, and the delegates are
  // dropped so nothing more is counted.
  loadedParts_ = 0;
  if (titleWebView_) titleWebView_->setDelegate({});
  if (descriptionWebView_) descriptionWebView_->setDelegate({});
}

std::string DWSocialItem::htmlStringFromString(const std::string& text) { return htmlPageFromString(text).text(); }

ui::UntrustedHTMLPage DWSocialItem::htmlPageFromString(const std::string& text) {
  // The part's HTML goes between a fixed style head and the closing tags; the style stretches
  // images to full width so heights are measured with pictures scaled.
  return {"<html><style> img {display: block; width: 100% !important; height: auto! important; } body { font: "
          "14px \"Helvetica Neue\",\"HelveticaNeue\",Helvetica,Arial,sans-serif; } a { color: #444; } blockquote "
          "{border-left: 4px solid rgba(0, 0, 0, 0.12);margin: 10px 0 10px 10px;padding-left: 15px;} "
          "</style><body>",
          text, "</body></html>"};
}

gfx::Size DWSocialItem::correctedPictureSize(gfx::Size size) const {
  // Scales to the screen width less 20: 640×480 on a 375-wide screen gives factor 355/640 and
  // 355×266.25.
  const float factor = static_cast<float>(screenWidth() - 20) / static_cast<float>(size.width);
  return gfx::Size(static_cast<float>(size.width) * factor, static_cast<float>(size.height) * factor);
}

gfx::Size DWSocialItem::sizeFromString(const std::string& sizeKey) const {
  const std::size_t underscore = sizeKey.find('_');
  // A key "640_480" splits at the underscore into 640 and 480; a key without one gives height 0.
  const std::string w = sizeKey.substr(0, underscore);
  const std::string h = underscore == std::string::npos ? std::string() : sizeKey.substr(underscore + 1);
  // Read as the leading number of each half ("640" → 640, "x" → 0).
  return correctedPictureSize(gfx::Size(std::strtod(w.c_str(), nullptr), std::strtod(h.c_str(), nullptr)));
}

void DWSocialItem::setMediaImageSizes() {
  for (auto& media : mediaInfoArray_) {
    if (media.fullImage.empty()) continue;
    for (const auto& [key, address] : media.meta) {
      // The first meta key whose address is the full image gives its size; with no match the size
      // is kept.
      if (address == media.fullImage) {
        media.fullImageSize = sizeFromString(key);
        break;
      }
    }
  }
}

void DWSocialItem::preloadImagesWithComplitionHandler(const std::function<void()>& completion) {
  auto self = weak_from_this().lock();
  const DWPostMedia* first = firstMedia();
  // An item not owned by a shared_ptr, or one with no media, completes at once; every branch here
  // ends by calling completion.
  if (!self || !first) {
    if (completion) completion();
    return;
  }
  // The thumbnail is preferred; the full image is used only when there is no thumbnail.
  const bool byThumb = !first->thumb.empty();
  const std::string address = byThumb ? first->thumb : first->fullImage;
  if (address.empty()) {
    if (completion) completion();
    return;
  }

  // The address that answered and the image's size replace those of the
  // first entry once data came back.
  auto adopt = [self, byThumb, completion](const std::string& used, const std::optional<fnd::Data>& data) {
    // The lambda holds the item strongly, so it lives until the downloads end, and the list is
    // checked again before its front is written.
    if (data && !self->mediaInfoArray_.empty()) {
      DWPostMedia& media = self->mediaInfoArray_.front();
      (byThumb ? media.thumb : media.fullImage) = used;
      // The size is taken from the picture only when the data decodes as one.
      if (auto image = gfx::Image::imageWithData(*data)) media.fullImageSize = image->size();
    }
    if (completion) completion();
  };
  // The address keeps its scheme: an https image is never fetched over http.
  download(address, [address, adopt](std::optional<fnd::Data> data) {
    if (data) return adopt(address, data);
    // Nothing came back: once more without what follows the extension.
    auto end = extensionEnd(address, ".jpg");
    if (!end) end = extensionEnd(address, ".png");
    // With neither extension nothing is retried, the entry is kept, and completion still runs.
    if (!end) return adopt(address, std::nullopt);
    const std::string cut = address.substr(0, *end);
    download(cut, [cut, adopt](std::optional<fnd::Data> again) { adopt(cut, again); });
  });
}
