#pragma once
// A label that finds links (and the other kinds of data its detector types
// name) in its text, draws them in the link colour and reports a tapped one
// to its delegate. Detection runs whenever the text changes; an attributed
// text keeps its own runs, the links' colour and address are added on top.
//
// The detector knows web addresses ("http://", "https://", "www."), e-mail
// addresses (as "mailto:") and telephone numbers (as "tel:"); only those that
// pass net::checkOutsideAddress become links (ui::detectTextLinks).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Label.h"
#include "ui/TextLinks.h"

namespace ui {

class AttributedLabel;

class AttributedLabelDelegate {
public:
  virtual ~AttributedLabelDelegate() = default;
  // Whether a tap on a link is the link's. When not, the link does nothing
  // and the tap is one on the text like any other: it goes on to the views
  // behind the label (a row takes it as its own).
  virtual bool attributedLabelShouldSelectLinkWithURL(AttributedLabel& /*label*/, const std::string& /*url*/) {
    return true;
  }
  virtual void attributedLabelDidSelectLinkWithURL(AttributedLabel& /*label*/, const std::string& /*url*/) {}
};

class AttributedLabel : public Label {
  friend class AttributedLabelTestPeer;
public:
  using Link = TextLink;

  AttributedLabel();
  explicit AttributedLabel(const gfx::Rect& frame);

  std::shared_ptr<AttributedLabelDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AttributedLabelDelegate> d) { delegate_ = std::move(d); }
  void setDataDetectorTypes(unsigned types);
  const gfx::Color& linkColor() const { return linkColor_; }
  void setLinkColor(const gfx::Color& c);

  void setText(const std::string& t) override;
  // The text with its runs; the detected links are added to it.
  void setAttributedText(std::optional<AttributedString> a) override;

  // The links found in the text, left to right.
  const std::vector<Link>& links() const { return links_; }
  // The link drawn at a point of the label's bounds, if any.
  std::optional<Link> linkAtPoint(gfx::Point p) const;
  // Where a link is drawn, in the label's bounds: a rectangle for each line
  // it is on (none when it lies on no line shown).
  std::vector<gfx::Rect> rectsForLink(const Link& link) const;
  // What every detector type finds in a text (ui::detectTextLinks).
  static std::vector<Link> detectLinks(const std::string& text, unsigned types) {
    return detectTextLinks(text, types);
  }

  void touchesEnded(const Touch& touch) override;

private:
  void detect();
  ShownTextLines shownLines() const;

  std::weak_ptr<AttributedLabelDelegate> delegate_;
  unsigned detectorTypes_ = DataDetectorTypes::Link;
  gfx::Color linkColor_ = gfx::Color::blueColor();
  std::optional<AttributedString> base_;  // the text as given, before the links
  std::vector<Link> links_;
};

}  // namespace ui
