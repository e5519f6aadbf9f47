/*
 * Factory helpers for the shared parts of a comment row: a name label, a read-only text view, a
 * posted-time label, a date parser and a picture loader. The picture loader clears the view first.
 * It applies a downloaded image only if the view still exists and the caller's stillShown() check
 * agrees.
 */
#include "sdk/Views/social/DWCommentRowParts.h"

#include <algorithm>

#include "net/ImageLoading.h"
#include "ui/Font.h"

std::shared_ptr<ui::Label> DWCommentRowNameLabel() {
  auto label = ui::make<ui::Label>();
  label->setFont(ui::Font::boldSystemFontOfSize(14));
  label->setTextColor(gfx::Color::darkGrayColor());
  label->setBackgroundColor(gfx::Color::clearColor());
  return label;
}

std::shared_ptr<ui::TextView> DWCommentRowTextView(std::weak_ptr<ui::TextViewDelegate> delegate) {
  auto view = ui::make<ui::TextView>();
  view->setFont(ui::Font::systemFontOfSize(13));
  view->setTextColor(gfx::Color::darkGrayColor());
  view->setBackgroundColor(gfx::Color::clearColor());
  // Links are detected and tappable, but the text cannot be edited or scrolled, so the view keeps
  // its content's size.
  view->setDataDetectorTypes(ui::DataDetectorTypes::Link);
  view->setEditable(false);
  view->setScrollEnabled(false);
  view->setDelegate(std::move(delegate));
  return view;
}

std::shared_ptr<ui::Label> DWCommentRowPostedLabel() {
  auto label = ui::make<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(10));
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setTextColor(gfx::Color::grayColor());
  label->setBackgroundColor(gfx::Color::clearColor());
  return label;
}

std::optional<fnd::Date> DWCommentRowDate(const fnd::DateFormatter& formatter,
                                          const std::optional<std::string>& created) {
  // "2015-03-12T10:22:33" reads as "2015-03-12-10:22:33".
  std::string text = created.value_or("");
  // Every 'T' becomes '-', so this matches the formatter only when 'T' appears nowhere but as the
  // date–time separator.
  std::replace(text.begin(), text.end(), 'T', '-');
  return formatter.parse(text);
}

void DWLoadCommentRowPicture(const std::shared_ptr<ui::ImageView>& picture, const std::optional<std::string>& address,
                             std::function<bool()> stillShown) {
  // The view is cleared first, so a reused view never keeps showing the previous record's picture.
  picture->setImage(nullptr);
  const std::string thumb = address.value_or("");
  if (thumb.empty()) {
    // With no address, any pending request on this view is cancelled, so a late response cannot
    // fill it.
    net::cancelImageRequestOperation(picture);
    return;
  }
  std::weak_ptr<ui::ImageView> weak = picture;
  net::setImageWithURLRequest(
      picture, net::imageRequestWithURL(thumb), nullptr,
      [weak, stillShown = std::move(stillShown)](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&,
                                                 std::shared_ptr<gfx::Image> image) {
        auto view = weak.lock();
        // The view is held weakly, and stillShown() lets the caller drop an image that arrives
        // after the row has moved on to another record.
        if (view && stillShown()) view->setImage(std::move(image));
      },
      nullptr);
}
