/*
 * Holds the pieces post rows share. Widths follow the device's screen width, not the row's. It
 * makes labels, configures and measures captions, scales pictures, builds age and posted text, and
 * lays out the header and bottom separator. DWPostCaptionHeight measures through
 * DWConfigurePostCaptionView, so rows that size their caption with it get matching heights.
 */
#include "sdk/Views/social/DWPostRowParts.h"

#include <algorithm>

#include "fnd/Device.h"
#include "fnd/Json.h"
#include "sdk/Common/DWCommon.h"
#include "ui/OpenOutside.h"

namespace {
// The system's label font size: the name label shrinks down to 14 points.
constexpr double kSystemLabelFontSize = 17;
// Rows leave 10 points on each side, so captions and pictures are screen width − 20.
constexpr double kRowInset = 20;
}  // namespace

double DWPostRowScreenWidth() { return fnd::Device::current().screenBounds.width; }

std::shared_ptr<ui::Label> DWPostRowLabel(const ui::Font& font) {
  auto label = ui::make<ui::Label>();
  label->setFont(font);
  label->setLineBreakMode(ui::LineBreakMode::WordWrap);
  // Zero lines with word wrapping lets the label grow to as many lines as its text needs.
  label->setNumberOfLines(0);
  label->setTextColor(colorWithHexString(kDWPostRowTextColor));
  return label;
}

std::shared_ptr<ui::Label> DWPostRowNameLabel() {
  auto label = DWPostRowLabel(ui::Font::boldSystemFontOfSize(16));
  label->setAdjustsFontSizeToFitWidth(true);
  label->setMinimumScaleFactor(14 / kSystemLabelFontSize);
  return label;
}

void DWConfigurePostCaptionView(ui::TextView& view) {
  view.setFont(ui::Font::boldSystemFontOfSize(13));
  // Only the width changes; the view keeps its height until sizeToFit fits it.
  view.setFrame(gfx::Rect(0, 0, DWPostRowScreenWidth() - kRowInset, view.frame().height()));
  view.setTextColor(gfx::Color::darkGrayColor());
}

double DWPostCaptionHeight(const std::string& text) {
  auto view = ui::make<ui::TextView>();
  view->setText(text);
  DWConfigurePostCaptionView(*view);
  view->sizeToFit();
  return view->frame().height();
}

std::shared_ptr<gfx::Image> DWPictureAtRowWidth(const std::shared_ptr<gfx::Image>& image) {
  if (!image || image->size().width <= 0) return nullptr;
  // Example: a 600-wide image at scale 1 on a 320 screen gives factor 300 / 600 = 0.5, so the new
  // scale is 1 / 0.5 = 2.
  const double factor = (DWPostRowScreenWidth() - kRowInset) / image->size().width;
  return gfx::Image::imageWithImage(*image, image->scale() / factor, image->orientation());
}

std::string DWPostAge(const fnd::DateFormatter& formatter, const std::optional<std::string>& createdTime) {
  std::string created = createdTime.value_or("");
  // Every 'T' becomes '-' before the string reaches the given formatter; a missing time parses an
  // empty string.
  std::replace(created.begin(), created.end(), 'T', '-');
  return DWRelativeTimeFromDate(formatter.parse(created));
}

std::string DWPostedLine(const std::string& kind, const std::string& age) {
  std::string word = fnd::asciiLowercase(kind);
  // Example: "PICTURE" gives "Shared a picture " followed by the age; "TEXT" becomes "status
  // update".
  if (word == "text") word = "status update";
  return "Shared a " + word + " " + age;
}

void DWLayOutPostRowHeader(ui::ImageView& photo, ui::Label& name, ui::ImageView& clock, ui::Label& posted,
                           const gfx::Rect& content) {
  photo.setFrame(gfx::Rect(10, 10, kDWPostRowPhotoSize, kDWPostRowPhotoSize));
  const double besidePhoto = photo.frame().maxX() + 10;
  // Widths are clamped at 0 so a narrow content view never produces a negative frame.
  name.setFrame(gfx::Rect(besidePhoto, photo.frame().minY(), std::max(0.0, content.maxX() - besidePhoto), 25));
  const auto clockSize = clock.image() ? clock.image()->size() : gfx::Size();
  clock.setFrame(gfx::Rect(besidePhoto, name.frame().maxY(), clockSize.width, clockSize.height));
  const double besideClock = clock.frame().maxX() + 10;
  posted.setFrame(gfx::Rect(besideClock, name.frame().maxY(), std::max(0.0, content.maxX() - besideClock), 25));
  // The clock is moved vertically to line up with the middle of the posted line.
  clock.setCenter(gfx::Point(clock.center().x, posted.center().y));
}

void DWLayOutPostRowSeparator(ui::View& separator, const ui::View& content) {
  separator.setFrame(gfx::Rect(0, 0, content.bounds().width(), 1));
  // Anchored at its bottom-left and positioned at the content's bottom, so the 1-point line sits
  // on the row's lower edge.
  separator.layer().setAnchorPoint(gfx::Point(0, 1));
  separator.layer().setPosition(gfx::Point(0, content.bounds().maxY()));
}

bool DWOpenWebAddress(const std::string& address) { return ui::openOutsideAddress(address); }
