#include "ui/AttributedLabel.h"

#include <algorithm>

#include "fnd/Text.h"
#include "net/OutsideAddress.h"

namespace ui {

namespace {

// Closing punctuation that ends a sentence rather than an address.
std::size_t trimmedLength(const std::string& text, std::size_t location, std::size_t length) {
  while (length > 0 && std::string_view(".,;:!?)]}'\"").find(text[location + length - 1]) != std::string_view::npos)
    --length;
  return length;
}

bool overlaps(const std::vector<AttributedLabel::Link>& links, std::size_t location, std::size_t length) {
  return std::any_of(links.begin(), links.end(), [&](const AttributedLabel::Link& l) {
    return location < l.location + l.length && l.location < location + length;
  });
}

}  // namespace

AttributedLabel::AttributedLabel() { setUserInteractionEnabled(true); }

AttributedLabel::AttributedLabel(const gfx::Rect& frame) : Label(frame) { setUserInteractionEnabled(true); }

void AttributedLabel::setDataDetectorTypes(unsigned types) {
  detectorTypes_ = types;
  detect();
}

void AttributedLabel::setLinkColor(const gfx::Color& c) {
  linkColor_ = c;
  detect();
}

void AttributedLabel::setText(const std::string& t) {
  base_ = AttributedString(t);
  detect();
}

void AttributedLabel::setAttributedText(std::optional<AttributedString> a) {
  base_ = std::move(a);
  detect();
}

std::vector<AttributedLabel::Link> AttributedLabel::detectLinks(const std::string& text, unsigned types) {
  static const fnd::Regex web(R"((?:https?://|www\.)[^\s<>"]+)", fnd::Regex::kCaseInsensitive);
  static const fnd::Regex mail(R"([A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,})", fnd::Regex::kCaseInsensitive);
  static const fnd::Regex phone(R"((?<![\w+])\+?\d[\d\- ()]{5,}\d(?!\w))");
  std::vector<Link> links;
  auto add = [&](const fnd::Regex& regex, unsigned type, auto address) {
    for (const auto& m : regex.allMatches(text)) {
      const auto range = m.range();
      const std::size_t length = trimmedLength(text, range.location, range.length);
      if (length == 0 || overlaps(links, range.location, length)) continue;
      std::string url = address(text.substr(range.location, length));
      if (url.empty()) continue;
      links.push_back({range.location, length, std::move(url), type});
    }
  };
  if (types & DataDetectorTypes::Link) {
    // A web link is made only for an address that can be opened: "www..."
    // at the end of a sentence is no link ("www" is no address).
    add(web, DataDetectorTypes::Link, [](const std::string& s) {
      std::string url = fnd::asciiLowercase(s).starts_with("www.") ? "http://" + s : s;
      return net::checkOutsideAddress(url) ? url : std::string();
    });
    add(mail, DataDetectorTypes::Link, [](const std::string& s) { return "mailto:" + s; });
  }
  if (types & DataDetectorTypes::PhoneNumber) {
    add(phone, DataDetectorTypes::PhoneNumber, [](const std::string& s) {
      std::string digits;
      for (char c : s)
        if (c == '+' || (c >= '0' && c <= '9')) digits += c;
      return "tel:" + digits;
    });
  }
  std::sort(links.begin(), links.end(), [](const Link& a, const Link& b) { return a.location < b.location; });
  return links;
}

void AttributedLabel::detect() {
  if (!base_) {
    links_.clear();
    Label::setAttributedText(std::nullopt);
    return;
  }
  links_ = detectLinks(base_->string, detectorTypes_);
  AttributedString shown = *base_;
  for (const auto& link : links_) {
    TextAttributes a;
    a.foregroundColor = linkColor_;
    a.link = link.url;
    shown.addAttributes(link.location, link.length, a);
  }
  Label::setAttributedText(std::move(shown));
}

std::optional<AttributedLabel::Link> AttributedLabel::linkAtPoint(gfx::Point p) const {
  if (links_.empty()) return std::nullopt;
  const gfx::Rect textRect = textRectForBounds(bounds());
  const double lineHeight = font().lineHeight();
  if (p.y < textRect.minY() || p.y >= textRect.maxY() || lineHeight <= 0) return std::nullopt;
  const auto lines = displayedLines(bounds().size);
  const auto lineIndex = static_cast<std::size_t>((p.y - textRect.minY()) / lineHeight);
  if (lineIndex >= lines.size()) return std::nullopt;
  // Where each shown line starts in the text (wrapping drops the spaces at breaks).
  std::size_t start = 0;
  for (std::size_t i = 0; i <= lineIndex; ++i) {
    const std::size_t found = text().find(lines[i], start);
    if (found == std::string::npos) return std::nullopt;
    start = i == lineIndex ? found : found + lines[i].size();
  }
  const std::string& line = lines[lineIndex];
  std::size_t offset = std::string::npos;
  for (std::size_t end = 0; end < line.size();) {
    std::size_t next = end + 1;
    while (next < line.size() && (static_cast<unsigned char>(line[next]) & 0xC0) == 0x80) ++next;
    if (p.x - textRect.minX() < TextMetrics::widthOfLine(line.substr(0, next), font())) {
      offset = start + end;
      break;
    }
    end = next;
  }
  if (offset == std::string::npos) return std::nullopt;
  for (const auto& link : links_)
    if (offset >= link.location && offset < link.location + link.length) return link;
  return std::nullopt;
}

void AttributedLabel::touchesEnded(const Touch& touch) {
  const auto link = linkAtPoint(touch.locationInView(this));
  if (!link) {
    Label::touchesEnded(touch);
    return;
  }
  if (auto d = delegate()) d->attributedLabelDidSelectLinkWithURL(*this, link->url);
}

}  // namespace ui
