/*
 * Declares a search bar view and its optional delegate. The bar keeps its text, editing state and
 * per-bar appearance values. Values never set on a bar fall back to the shared appearance() bar.
 * Editing follows the responder calls, and text changes from insertText or deleteBackward are
 * passed to the delegate.
 */
#pragma once
// A search field in a bar. SearchBar::appearance() holds shared defaults
// (cleared with the process state) that bars without their own value use.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Image.h"
#include "ui/NavigationBar.h"
#include "ui/TextField.h"

namespace ui {

class SearchBar;

// Every method is optional.
class SearchBarDelegate {
public:
  virtual ~SearchBarDelegate() = default;
  // Returning false stops becomeFirstResponder, which then reports failure.
  virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
  virtual void searchBarTextDidBeginEditing(SearchBar&) {}
  virtual void searchBarTextDidEndEditing(SearchBar&) {}
  virtual void searchBarTextDidChange(SearchBar&, const std::string& /*text*/) {}
  virtual void searchBarSearchButtonClicked(SearchBar&) {}
  virtual void searchBarCancelButtonClicked(SearchBar&) {}
};

class SearchBar : public View {
  friend class SearchBarTestPeer;
public:
  SearchBar();
  explicit SearchBar(const gfx::Rect& frame);
  // Setting values on this shared bar changes the defaults that every bar without its own value
  // reads.
  static SearchBar& appearance();

  const std::string& text() const { return text_; }
  // Replaces the text without calling the delegate's searchBarTextDidChange.
  void setText(const std::string& t) { text_ = t; }
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
  const std::string& prompt() const { return prompt_; }
  void setPrompt(std::string p) { prompt_ = std::move(p); }
  // The animated flag is ignored; the state changes at once.
  void setShowsCancelButton(bool s, bool animated = false) { showsCancel_ = s; (void)animated; }
  BarStyle barStyle() const { return barStyle_; }
  void setBarStyle(BarStyle s) { barStyle_ = s; }
  std::optional<gfx::Color> barTintColor() const;
  // Setting also marks the value as set, so even nullopt stops the fallback to appearance().
  void setBarTintColor(std::optional<gfx::Color> c) { barTint_ = c; barTintSet_ = true; }
  std::shared_ptr<gfx::Image> backgroundImage() const;
  // A null image set here also blocks the fallback to the appearance image.
  void setBackgroundImage(std::shared_ptr<gfx::Image> i) { background_ = std::move(i); backgroundSet_ = true; }
  std::shared_ptr<gfx::Image> searchFieldBackgroundImageForState(unsigned state) const;
  // Each state has its own entry, and a missing state falls back to the appearance bar's entry for
  // that state.
  void setSearchFieldBackgroundImage(std::shared_ptr<gfx::Image> i, unsigned state) { fieldBackgrounds_[state] = std::move(i); }
  std::optional<TextAttributes> searchFieldTextAttributes() const;
  // No set flag here: nullopt means "use the appearance value".
  void setSearchFieldTextAttributes(std::optional<TextAttributes> a) { fieldAttributes_ = std::move(a); }
  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType k) { keyboardType_ = k; }
  std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SearchBarDelegate> d) { delegate_ = std::move(d); }

  bool canBecomeFirstResponder() const override { return true; }
  bool usesKeyboard() const override { return true; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  // A tap on the bar starts editing, as a tap on its field does.
  void touchesEnded(const Touch& touch) override;
  // Keyboard input and the bar's buttons.
  void insertText(const std::string& s);
  // Does nothing on empty text; otherwise removes one whole UTF-8 code point.
  void deleteBackward();
  void clickSearchButton();
  void clickCancelButton();

  // The height is always 44, whatever height is offered; the width is taken as given.
  gfx::Size sizeThatFits(gfx::Size size) const override { return {size.width, 44}; }
  std::string dumpDescription() const override;

private:
  // Tells the delegate the current text after each keyboard edit.
  void changed();
  std::string text_, placeholder_, prompt_;
  bool showsCancel_ = false;
  BarStyle barStyle_ = BarStyle::Default;
  std::optional<gfx::Color> barTint_;
  // Separates "set to nothing" from "never set" for the tint.
  bool barTintSet_ = false;
  std::shared_ptr<gfx::Image> background_;
  bool backgroundSet_ = false;
  std::map<unsigned, std::shared_ptr<gfx::Image>> fieldBackgrounds_;
  std::optional<TextAttributes> fieldAttributes_;
  KeyboardType keyboardType_ = KeyboardType::Default;
  std::weak_ptr<SearchBarDelegate> delegate_;
  // True between a successful becomeFirstResponder and the next resignFirstResponder.
  bool editing_ = false;
};

}  // namespace ui
