#pragma once
// A label: text (plain or attributed) measured and wrapped by TextMetrics.
#include <optional>
#include <string>

#include "ui/AttributedString.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/View.h"

namespace ui {

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

class Label : public View {
  friend class LabelTestPeer;
public:
  Label();
  explicit Label(const gfx::Rect& frame);

  const std::string& text() const { return text_; }
  // Plain text; drops any attributed text.
  virtual void setText(const std::string& t);
  // Sets the text too.
  virtual void setAttributedText(std::optional<AttributedString> a);
  const Font& font() const { return font_; }
  void setFont(const Font& f);
  const gfx::Color& textColor() const { return textColor_; }
  void setTextColor(const gfx::Color& c);
  std::optional<gfx::Color> highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(std::optional<gfx::Color> c) { highlightedTextColor_ = c; }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool h) { highlighted_ = h; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  // 0: as many lines as the text needs.
  std::size_t numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(std::size_t n);
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode m) { lineBreakMode_ = m; }
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
  void setAdjustsFontSizeToFitWidth(bool a) { adjustsFontSize_ = a; }
  void setMinimumScaleFactor(double f) { minimumScaleFactor_ = f; }
  std::optional<gfx::Color> shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<gfx::Color> c) { shadowColor_ = c; }
  void setShadowOffset(gfx::Size s) { shadowOffset_ = s; }
  double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
  void setPreferredMaxLayoutWidth(double w) { preferredMaxLayoutWidth_ = w; }

  // One line (numberOfLines 1): the width of the whole text and one line
  // height. Otherwise the text wrapped for size.width (no limit when zero;
  // preferredMaxLayoutWidth when set), limited to numberOfLines.
  gfx::Size sizeThatFits(gfx::Size size) const override;
  // The lines shown in a rectangle of this width and height.
  std::vector<std::string> displayedLines(gfx::Size size) const;
  // Where the text is drawn: the text's height centred vertically in `bounds`.
  gfx::Rect textRectForBounds(const gfx::Rect& bounds) const;

  void drawRect(GraphicsContext& ctx, const gfx::Rect& rect) override;
  std::string dumpDescription() const override;

private:
  std::string text_;
  std::optional<AttributedString> attributed_;
  Font font_ = Font::systemFontOfSize(17);
  gfx::Color textColor_ = gfx::Color::blackColor();
  std::optional<gfx::Color> highlightedTextColor_;
  bool highlighted_ = false;
  bool enabled_ = true;
  TextAlignment alignment_ = TextAlignment::Natural;
  std::size_t numberOfLines_ = 1;
  LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
  bool adjustsFontSize_ = false;
  double minimumScaleFactor_ = 0;
  std::optional<gfx::Color> shadowColor_;
  gfx::Size shadowOffset_{0, -1};
  double preferredMaxLayoutWidth_ = 0;
};

}  // namespace ui
