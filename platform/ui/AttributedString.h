#pragma once
// A text with attribute runs (colour, font, link, underline), as labels, buttons and the
// refresh control's title keep it.
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "ui/Font.h"

namespace ui {

struct TextAttributes {
  std::optional<gfx::Color> foregroundColor;
  std::optional<gfx::Color> backgroundColor;
  std::optional<Font> font;
  std::optional<std::string> link;
  std::optional<bool> underline;
  friend bool operator==(const TextAttributes&, const TextAttributes&) = default;
};

struct AttributedString {
  struct Run {
    std::size_t location = 0;  // byte offsets into `string`
    std::size_t length = 0;
    TextAttributes attributes;
    friend bool operator==(const Run&, const Run&) = default;
  };
  std::string string;
  std::vector<Run> runs;

  AttributedString() = default;
  explicit AttributedString(std::string s, TextAttributes whole = {}) : string(std::move(s)) {
    if (whole != TextAttributes{}) runs.push_back({0, string.size(), whole});
  }
  void addAttributes(std::size_t location, std::size_t length, const TextAttributes& a) {
    runs.push_back({location, length, a});
  }
  // The attributes in force at a byte offset (later runs win per attribute).
  TextAttributes attributesAt(std::size_t offset) const {
    TextAttributes out;
    for (auto& r : runs) {
      if (offset < r.location || offset >= r.location + r.length) continue;
      if (r.attributes.foregroundColor) out.foregroundColor = r.attributes.foregroundColor;
      if (r.attributes.backgroundColor) out.backgroundColor = r.attributes.backgroundColor;
      if (r.attributes.font) out.font = r.attributes.font;
      if (r.attributes.link) out.link = r.attributes.link;
      if (r.attributes.underline) out.underline = r.attributes.underline;
    }
    return out;
  }
  std::size_t length() const { return string.size(); }
  friend bool operator==(const AttributedString&, const AttributedString&) = default;
};

}  // namespace ui
