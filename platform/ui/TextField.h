/*
 * Declares a one-line text input control, the delegate it consults, and the enums and byte range
 * its settings and edits use. Most settings are plain fields with inline accessors. The delegate
 * is held weakly, so the field never keeps it alive. Edits from insertText, deleteBackward and
 * clear go through the private replace() with a byte range of text_.
 */
#pragma once
// A one-line text input. Keyboard input arrives through insertText,
// deleteBackward and returnKey (what a keyboard would send); each edit asks
// the delegate first and sends EditingChanged.
#include <memory>
#include <string>

#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"

namespace ui {

// Declared ahead so that the delegate's methods can take a TextField& before the class is defined.
class TextField;

// Posted (object: the field) when a field begins editing.
inline constexpr const char* kTextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad,
                          EmailAddress, DecimalPad, Twitter, WebSearch };
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class TextAutocapitalizationType { None, Words, Sentences, AllCharacters };
enum class TextAutocorrectionType { Default, No, Yes };

// A byte range of the text.
struct TextRange {
  std::size_t location = 0;
  std::size_t length = 0;
};

// Every method is optional.
class TextFieldDelegate {
public:
  // Virtual, so that deleting a derived delegate through a base pointer runs the derived
  // destructor.
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
  virtual void textFieldDidBeginEditing(TextField&) {}
  virtual bool textFieldShouldEndEditing(TextField&) { return true; }
  virtual void textFieldDidEndEditing(TextField&) {}
  // Each default returns true, so a delegate that overrides nothing allows every edit, begin, end,
  // clear and return.
  virtual bool textFieldShouldChangeCharactersInRange(TextField&, TextRange, const std::string& /*replacement*/) {
    return true;
  }
  virtual bool textFieldShouldClear(TextField&) { return true; }
  virtual bool textFieldShouldReturn(TextField&) { return true; }
};

class TextField : public Control {
  // The test peer gets access to the private replace() and fields.
  friend class TextFieldTestPeer;
public:
  TextField();
  explicit TextField(const gfx::Rect& frame);

  // The reference stays tied to text_, so later edits show through it; copy it to keep a snapshot.
  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  const std::string& placeholder() const { return placeholder_; }
  // Takes its argument by value and moves it in, so a caller passing a temporary makes no extra
  // copy.
  void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
  const Font& font() const { return font_; }
  void setFont(const Font& f) { font_ = f; }
  const gfx::Color& textColor() const { return textColor_; }
  void setTextColor(const gfx::Color& c) { textColor_ = c; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  // Shrinking the font to fit the width, down to the minimum size.
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
  void setAdjustsFontSizeToFitWidth(bool a) { adjustsFontSize_ = a; }
  double minimumFontSize() const { return minimumFontSize_; }
  void setMinimumFontSize(double size) { minimumFontSize_ = size; }
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool s) { secure_ = s; }
  TextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextBorderStyle s) { borderStyle_ = s; }
  TextFieldViewMode clearButtonMode() const { return clearMode_; }
  void setClearButtonMode(TextFieldViewMode m) { clearMode_ = m; }
  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType k) { keyboardType_ = k; }
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType r) { returnKeyType_ = r; }
  TextAutocapitalizationType autocapitalizationType() const { return autocap_; }
  void setAutocapitalizationType(TextAutocapitalizationType t) { autocap_ = t; }
  TextAutocorrectionType autocorrectionType() const { return autocorrect_; }
  void setAutocorrectionType(TextAutocorrectionType t) { autocorrect_ = t; }
  // Returns a shared_ptr copy: the caller shares ownership of the view with the field.
  std::shared_ptr<View> leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<View> v) { leftView_ = std::move(v); }
  TextFieldViewMode leftViewMode() const { return leftMode_; }
  void setLeftViewMode(TextFieldViewMode m) { leftMode_ = m; }
  std::shared_ptr<View> rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<View> v) { rightView_ = std::move(v); }
  TextFieldViewMode rightViewMode() const { return rightMode_; }
  void setRightViewMode(TextFieldViewMode m) { rightMode_ = m; }
  // lock() gives a null shared_ptr once the delegate is destroyed, so callers must check it.
  // Holding the result keeps the delegate alive for the length of a call.
  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
  // Held as a weak_ptr, so a delegate that owns this field forms no reference cycle.
  void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }

  // Follows isEnabled(), so a disabled field cannot become first responder.
  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool usesKeyboard() const override { return true; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // Keyboard input (while editing; the field becomes first responder when it
  // can). Each returns whether the text changed.
  bool insertText(const std::string& s);
  bool deleteBackward();
  // The return key: asks shouldReturn; sends EditingDidEndOnExit when allowed.
  bool returnKey();
  // The clear button.
  bool clear();

  // Where the text, the text being edited and the placeholder are drawn
  // (the defaults: the bounds).
  virtual gfx::Rect textRectForBounds(const gfx::Rect& bounds) const { return bounds; }
  // Virtual, so that subclasses can inset these areas; each default returns the bounds unchanged.
  virtual gfx::Rect editingRectForBounds(const gfx::Rect& bounds) const { return bounds; }
  virtual gfx::Rect placeholderRectForBounds(const gfx::Rect& bounds) const { return bounds; }

  void touchesEnded(const Touch& touch) override;
  gfx::Size sizeThatFits(gfx::Size size) const override;
  void drawRect(GraphicsContext& ctx, const gfx::Rect& rect) override;
  std::string dumpDescription() const override;

private:
  // Takes a byte range of text_ and the string to put in its place.
  bool replace(TextRange range, const std::string& replacement);
  std::string text_;
  std::string placeholder_;
  // The default is the system font at size 17.
  Font font_ = Font::systemFontOfSize(17);
  gfx::Color textColor_ = gfx::Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Natural;
  bool adjustsFontSize_ = false;
  // Starts at 0, which sets no lower limit until a minimum size is set.
  double minimumFontSize_ = 0;
  bool secure_ = false;
  TextBorderStyle borderStyle_ = TextBorderStyle::None;
  TextFieldViewMode clearMode_ = TextFieldViewMode::Never;
  KeyboardType keyboardType_ = KeyboardType::Default;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  // Autocapitalization defaults to Sentences, while keyboard, return key and autocorrection
  // default to their Default values.
  TextAutocapitalizationType autocap_ = TextAutocapitalizationType::Sentences;
  TextAutocorrectionType autocorrect_ = TextAutocorrectionType::Default;
  std::shared_ptr<View> leftView_, rightView_;
  TextFieldViewMode leftMode_ = TextFieldViewMode::Never, rightMode_ = TextFieldViewMode::Never;
  // Weak reference behind delegate() and setDelegate().
  std::weak_ptr<TextFieldDelegate> delegate_;
  // Starts false, so a new field is not editing.
  bool editing_ = false;
};

}  // namespace ui
