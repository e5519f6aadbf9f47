#pragma once
// Scrolling multi-line text, editable or not. Its content height follows the
// text wrapped for its width (TextMetrics) plus the text container insets.
// A tap on an editable one starts editing; on one that is not, a tap on a
// link its data detector types find asks the delegate
// (textViewShouldInteractWithURL) and, unless it says no, opens the address
// with the system (ui::openOutsideAddress).
#include <memory>
#include <string>

#include "ui/AttributedString.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/TextLinks.h"

namespace ui {

class TextView;

// Every method is optional.
class TextViewDelegate : public ScrollViewDelegate {
public:
  virtual bool textViewShouldBeginEditing(TextView&) { return true; }
  virtual void textViewDidBeginEditing(TextView&) {}
  virtual bool textViewShouldEndEditing(TextView&) { return true; }
  virtual void textViewDidEndEditing(TextView&) {}
  virtual bool textViewShouldChangeTextInRange(TextView&, TextRange, const std::string& /*replacement*/) { return true; }
  virtual void textViewDidChange(TextView&) {}
  virtual bool textViewShouldInteractWithURL(TextView&, const std::string& /*url*/) { return true; }
};

class TextView : public ScrollView {
  friend class TextViewTestPeer;
public:
  TextView();
  explicit TextView(const gfx::Rect& frame);

  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  void setAttributedText(std::optional<AttributedString> a);
  const Font& font() const { return font_; }
  void setFont(const Font& f);
  const gfx::Color& textColor() const { return textColor_; }
  void setTextColor(const gfx::Color& c) { textColor_ = c; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  bool isEditable() const { return editable_; }
  void setEditable(bool e) { editable_ = e; }
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool s) { selectable_ = s; }
  void setDataDetectorTypes(unsigned t) { dataDetectors_ = t; }
  gfx::EdgeInsets textContainerInset() const { return inset_; }
  void setTextContainerInset(gfx::EdgeInsets i);
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType r) { returnKeyType_ = r; }
  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType k) { keyboardType_ = k; }
  std::shared_ptr<TextViewDelegate> textDelegate() const { return textDelegate_.lock(); }
  void setDelegate(std::weak_ptr<TextViewDelegate> d);

  bool canBecomeFirstResponder() const override { return editable_; }
  bool usesKeyboard() const override { return true; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  // Keyboard input while editing (becomes first responder when it can).
  bool insertText(const std::string& s);
  bool deleteBackward();

  // The links the data detectors find in the text of one that is not
  // editable, left to right (none in an editable one).
  std::vector<TextLink> links() const;
  // The link drawn at a point of the view's bounds, if any.
  std::optional<TextLink> linkAtPoint(gfx::Point p) const;
  // Where a link is drawn, in the view's bounds: a rectangle for each line.
  std::vector<gfx::Rect> rectsForLink(const TextLink& link) const;
  void touchesEnded(const Touch& touch) override;

  // The wrapped text's size plus the insets, for the given width.
  gfx::Size sizeThatFits(gfx::Size size) const override;
  void drawRect(GraphicsContext& ctx, const gfx::Rect& rect) override;
  std::string dumpDescription() const override;

protected:
  void boundsSizeDidChange(gfx::Size old) override;

private:
  void updateContentSize();
  ShownTextLines shownLines() const;
  bool replace(TextRange range, const std::string& replacement);
  std::string text_;
  std::optional<AttributedString> attributed_;
  Font font_ = Font::systemFontOfSize(12);
  gfx::Color textColor_ = gfx::Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Natural;
  bool editable_ = true;
  bool selectable_ = true;
  unsigned dataDetectors_ = DataDetectorTypes::None;
  gfx::EdgeInsets inset_{8, 0, 8, 0};
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  KeyboardType keyboardType_ = KeyboardType::Default;
  std::weak_ptr<TextViewDelegate> textDelegate_;
  bool editing_ = false;
};

}  // namespace ui
