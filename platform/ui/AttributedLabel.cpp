/*
 * Keeps the text as given in base_. Each change of text, detector types or link colour re-runs
 * link detection and hands Label a copy with every link's colour and address added as runs. Hit
 * testing rebuilds the shown lines from the current bounds on each query. A tap on a link goes to
 * the delegate instead of Label.
 */
#include "ui/AttributedLabel.h"

#include "ui/Touch.h"

namespace ui {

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

void AttributedLabel::detect() {
  if (!base_) {
    links_.clear();
    Label::setAttributedText(std::nullopt);
    return;
  }
  links_ = detectLinks(base_->string, detectorTypes_);
  // Runs go onto a copy so base_ never gathers link runs, and a later colour or type change starts
  // again from the plain text.
  AttributedString shown = *base_;
  for (const auto& link : links_) {
    TextAttributes a;
    a.foregroundColor = linkColor_;
    a.link = link.url;
    // Appended runs win per attribute, so the link colour replaces any foreground colour the given
    // text had over those bytes.
    shown.addAttributes(link.location, link.length, a);
  }
  Label::setAttributedText(std::move(shown));
}

ShownTextLines AttributedLabel::shownLines() const {
  return ShownTextLines(text(), displayedLines(bounds().size), font(), textRectForBounds(bounds()), textAlignment());
}

std::optional<AttributedLabel::Link> AttributedLabel::linkAtPoint(gfx::Point p) const {
  if (links_.empty()) return std::nullopt;
  return shownLines().linkAtPoint(links_, p);
}

std::vector<gfx::Rect> AttributedLabel::rectsForLink(const Link& link) const {
  return shownLines().rectsForRange(link.location, link.length);
}

void AttributedLabel::touchesEnded(const Touch& touch) {
  const auto link = linkAtPoint(touch.locationInView(this));
  const auto d = delegate();
  // A tap that misses every link, or that the delegate declines, goes on to Label; with no
  // delegate a tapped link is taken and nothing is reported.
  if (!link || (d && !d->attributedLabelShouldSelectLinkWithURL(*this, link->url))) {
    Label::touchesEnded(touch);
    return;
  }
  if (d) d->attributedLabelDidSelectLinkWithURL(*this, link->url);
}

}  // namespace ui
