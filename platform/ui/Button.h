/*
 * Declares a Control subclass whose titles, attributed titles, colours and images are kept per
 * state in maps and resolved for the current state() through one lookup. The title label and image
 * view are made on first use, by their getters or by setting a title or image, and every state
 * change refreshes them. Edge-inset setters only mark the layout dirty.
 */
#pragma once
// A button: per-state titles, title colours, images and background images
// (a state without its own value uses the normal state's), a title label and
// an image view laid out side by side, and target-action from Control.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Image.h"
#include "ui/AttributedString.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

// buttonWithType gives non-Custom types a default title colour and font, and the info, disclosure
// and add types a 22×22 frame.
enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

class Button : public Control {
public:
  Button();
  explicit Button(const gfx::Rect& frame);
  static std::shared_ptr<Button> buttonWithType(ButtonType type);

  ButtonType buttonType() const { return type_; }

  void setTitle(std::optional<std::string> title, unsigned state = ControlState::Normal);
  std::optional<std::string> titleForState(unsigned state) const;
  void setAttributedTitle(std::optional<AttributedString> title, unsigned state = ControlState::Normal);
  std::optional<AttributedString> attributedTitleForState(unsigned state) const;
  void setTitleColor(std::optional<gfx::Color> color, unsigned state = ControlState::Normal);
  std::optional<gfx::Color> titleColorForState(unsigned state) const;
  void setTitleShadowColor(std::optional<gfx::Color> color, unsigned state = ControlState::Normal);
  std::optional<gfx::Color> titleShadowColorForState(unsigned state) const;
  void setImage(std::shared_ptr<gfx::Image> image, unsigned state = ControlState::Normal);
  std::shared_ptr<gfx::Image> imageForState(unsigned state) const;
  void setBackgroundImage(std::shared_ptr<gfx::Image> image, unsigned state = ControlState::Normal);
  std::shared_ptr<gfx::Image> backgroundImageForState(unsigned state) const;

  // An unset title reads as an empty string, which also hides the title label.
  std::string currentTitle() const { return titleForState(state()).value_or(""); }
  std::optional<gfx::Color> currentTitleColor() const { return titleColorForState(state()); }
  std::shared_ptr<gfx::Image> currentImage() const { return imageForState(state()); }
  std::shared_ptr<gfx::Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

  // Creates and adds the label on first call, so even a read makes the subview.
  std::shared_ptr<Label> titleLabel();
  std::shared_ptr<ImageView> imageView();

  gfx::EdgeInsets contentEdgeInsets() const { return contentInsets_; }
  void setContentEdgeInsets(gfx::EdgeInsets i) { contentInsets_ = i; setNeedsLayout(); }
  gfx::EdgeInsets titleEdgeInsets() const { return titleInsets_; }
  void setTitleEdgeInsets(gfx::EdgeInsets i) { titleInsets_ = i; setNeedsLayout(); }
  gfx::EdgeInsets imageEdgeInsets() const { return imageInsets_; }
  void setImageEdgeInsets(gfx::EdgeInsets i) { imageInsets_ = i; setNeedsLayout(); }
  bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
  void setAdjustsImageWhenHighlighted(bool a) { adjustsImageWhenHighlighted_ = a; }
  bool showsTouchWhenHighlighted() const { return showsTouch_; }
  void setShowsTouchWhenHighlighted(bool s) { showsTouch_ = s; }

  void setEnabled(bool e) override;
  void setSelected(bool s) override;
  void setHighlighted(bool h) override;

  // Image width + title width (+ insets) by the current title's font; height
  // the larger of the two.
  gfx::Size sizeThatFits(gfx::Size size) const override;
  void layoutSubviews() override;
  void drawRect(GraphicsContext& ctx, const gfx::Rect& rect) override;
  std::string dumpDescription() const override;

private:
  // Resolves a state against one map: exact match, then Selected, Highlighted and Disabled bits in
  // that order, then Normal.
  template <class V>
  static std::optional<V> lookup(const std::map<unsigned, V>& m, unsigned state);
  void updateContent();
  ButtonType type_ = ButtonType::Custom;
  // Keys are ControlState values, possibly combined bits; an exact combined key beats every
  // fallback.
  std::map<unsigned, std::string> titles_;
  std::map<unsigned, AttributedString> attributedTitles_;
  std::map<unsigned, gfx::Color> titleColors_;
  std::map<unsigned, gfx::Color> titleShadowColors_;
  std::map<unsigned, std::shared_ptr<gfx::Image>> images_;
  std::map<unsigned, std::shared_ptr<gfx::Image>> backgroundImages_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
  // Content insets frame image and title together; title and image insets shift or pad each within
  // that frame.
  gfx::EdgeInsets contentInsets_, titleInsets_, imageInsets_;
  bool adjustsImageWhenHighlighted_ = true;
  bool showsTouch_ = false;
};

}  // namespace ui
