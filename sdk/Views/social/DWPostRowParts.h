#pragma once
// What the post rows of the Instagram and Vine feeds share: the labels in
// the account colour, the caption's text view, the picture scaled to the
// row's width, the header (avatar, name, clock and posted line), the age
// line and the separator along the row's bottom edge.
#include <memory>
#include <optional>
#include <string>

#include "fnd/Text.h"
#include "gfx/Image.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

inline constexpr const char* kDWPostRowTextColor = "38536E";
inline constexpr const char* kDWPostRowBandColor = "DCE1E6";
inline constexpr double kDWPostRowPhotoSize = 50;
inline constexpr double kDWPostRowLikesHeight = 18;
inline constexpr double kDWPostRowActionBarHeight = 42;

// The main screen's width in points.
double DWPostRowScreenWidth();

// A wrapping label of any number of lines in the account colour.
std::shared_ptr<ui::Label> DWPostRowLabel(const ui::Font& font);
// The row's name label: bold 16, shrinking to fit its width down to 14.
std::shared_ptr<ui::Label> DWPostRowNameLabel();

// A caption: bold system 13, (0, 0, screen width − 20, its height), dark grey.
void DWConfigurePostCaptionView(ui::TextView& view);
// The height of a caption holding `text`, styled so and fitted.
double DWPostCaptionHeight(const std::string& text);

// The picture re-made with the same pixels so that its width in points is the
// screen width − 20; null for no picture or one without width.
std::shared_ptr<gfx::Image> DWPictureAtRowWidth(const std::shared_ptr<gfx::Image>& image);

// The age of a post from its creation time ("T" read as "-", the GMT pattern
// of the rows' formatter) as relative time.
std::string DWPostAge(const fnd::DateFormatter& formatter, const std::optional<std::string>& created);

// A feed row's posted line, "Shared a picture 3 days ago": the post's kind in
// lower case ("text" reads "status update") and its age.
std::string DWPostedLine(const std::string& kind, const std::string& age);

// Lays out the header in a content view whose frame is `content`: the avatar
// at (10, 10, 50, 50), the name beside it (25 high, to the content's right
// edge), the clock under the name, centred on the posted line beside it.
void DWLayOutPostRowHeader(ui::ImageView& photo, ui::Label& name, ui::ImageView& clock, ui::Label& posted,
                           const gfx::Rect& content);

// Opens an address from a feed with the system when it passes the check of
// addresses opened outside (ui::openOutsideAddress). Whether it was opened.
bool DWOpenWebAddress(const std::string& address);

// The 1-point line along the bottom edge of the content view.
void DWLayOutPostRowSeparator(ui::View& separator, const ui::View& content);
