#pragma once
// Links in a shown text, shared by the attributed label and the text view:
// what the detector finds in a text, and where a wrapped text's characters
// lie, so that a tap finds the link under it and a reader finds where a
// link is drawn.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"

namespace ui {

// The kinds of data a detector finds (DataDetectorTypes of the text view).
namespace DataDetectorTypes {
constexpr unsigned None = 0;
constexpr unsigned PhoneNumber = 1u << 0;
constexpr unsigned Link = 1u << 1;
constexpr unsigned Address = 1u << 2;
constexpr unsigned CalendarEvent = 1u << 3;
constexpr unsigned All = 0xFFFFFFFFu;
}  // namespace DataDetectorTypes

struct TextLink {
  std::size_t location = 0;  // byte offsets into the text
  std::size_t length = 0;
  std::string url;
  unsigned type = DataDetectorTypes::None;
  friend bool operator==(const TextLink&, const TextLink&) = default;
};

// What every detector type finds in a text, left to right: web addresses
// ("http://", "https://", "www.", up to a blank, a mark that parts words or
// the punctuation and markup of the sentence around them), e-mail addresses
// (as "mailto:", whole or not at all) and telephone numbers (as "tel:"; no
// year, date or ISBN). A link is made only of an address that passes
// net::checkOutsideAddress for its scheme, the check made before it is
// opened, so an address is a link up to that check's length; text that
// reads as an address and fails it is no link, and no other link is carved
// out of it.
std::vector<TextLink> detectTextLinks(const std::string& text, unsigned types);

// A text as it is shown: its lines (as wrapping made them) from the top of
// `rect`, one line height each, each placed in the rectangle's width by the
// alignment.
class ShownTextLines {
public:
  ShownTextLines(const std::string& text, std::vector<std::string> lines, const Font& font, const gfx::Rect& rect,
                 TextAlignment alignment);
  // The byte offset of the character drawn at a point, if any.
  std::optional<std::size_t> offsetAtPoint(gfx::Point point) const;
  // Where a range of the text is drawn: one rectangle for each line it is on.
  std::vector<gfx::Rect> rectsForRange(std::size_t location, std::size_t length) const;
  // The link drawn at a point, if any.
  std::optional<TextLink> linkAtPoint(const std::vector<TextLink>& links, gfx::Point point) const;

private:
  double lineX(std::size_t line) const;
  std::vector<std::string> lines_;
  std::vector<std::size_t> starts_;  // where each line starts in the text
  Font font_;
  gfx::Rect rect_;
  TextAlignment alignment_;
};

}  // namespace ui
