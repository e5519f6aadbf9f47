/*
 * Builds per-state button content and lays it out. Setters store a value in a map keyed by state
 * and refresh the lazily made title label and image view; getters go through lookup, which falls
 * back from a combined state to single states and then to normal. updateContent pushes the current
 * state's values into the subviews. layoutSubviews and sizeThatFits both measure image width plus
 * title width, so the two agree.
 */
#include "ui/Button.h"

#include <algorithm>

namespace ui {

Button::Button() {}

Button::Button(const gfx::Rect& frame) : Control(frame) {}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
  auto b = make<Button>();
  b->type_ = type;
  if (type != ButtonType::Custom) {
    // Any type but Custom starts with a blue normal title colour and a 15-point system font.
    b->setTitleColor(gfx::Color::rgb(0, 122.0 / 255, 1));
    b->titleLabel()->setFont(Font::systemFontOfSize(15));
  }
  // These four types get a 22×22 frame; the other types keep a zero frame until one is set.
  if (type == ButtonType::DetailDisclosure || type == ButtonType::InfoLight || type == ButtonType::InfoDark ||
      type == ButtonType::ContactAdd)
    b->setFrame({0, 0, 22, 22});
  return b;
}

template <class V>
std::optional<V> Button::lookup(const std::map<unsigned, V>& m, unsigned state) {
  if (auto it = m.find(state); it != m.end()) return it->second;
  // Combined states fall back to a single state (selected, then highlighted,
  // then disabled), then to normal.
  for (unsigned s : {ControlState::Selected, ControlState::Highlighted, ControlState::Disabled})
    if ((state & s) && m.count(s)) return m.at(s);
  if (auto it = m.find(ControlState::Normal); it != m.end()) return it->second;
  return std::nullopt;
}

std::shared_ptr<Label> Button::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = make<Label>();
    titleLabel_->setFont(Font::systemFontOfSize(15));
    titleLabel_->setTextColor(gfx::Color::whiteColor());
    addSubview(titleLabel_);
    // Runs after titleLabel_ is assigned, so updateContent fills the new label instead of skipping
    // it.
    updateContent();
  }
  return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
  if (!imageView_) {
    imageView_ = make<ImageView>();
    addSubview(imageView_);
    updateContent();
  }
  return imageView_;
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
  if (title)
    titles_[state] = *title;
  else
    titles_.erase(state);
  // Makes sure the label exists; otherwise updateContent would have nowhere to put the title.
  titleLabel();
  updateContent();
}

std::optional<std::string> Button::titleForState(unsigned state) const {
  // An attributed title wins even when it comes from a fallback: an attributed normal title beats
  // a plain selected title in the selected state.
  if (auto a = lookup(attributedTitles_, state)) return a->string;
  return lookup(titles_, state);
}

void Button::setAttributedTitle(std::optional<AttributedString> title, unsigned state) {
  if (title)
    attributedTitles_[state] = *title;
  else
    attributedTitles_.erase(state);
  titleLabel();
  updateContent();
}

std::optional<AttributedString> Button::attributedTitleForState(unsigned state) const {
  return lookup(attributedTitles_, state);
}

// Does not make the title label, so a colour set before any title is only applied once the label
// exists.
void Button::setTitleColor(std::optional<gfx::Color> color, unsigned state) {
  if (color)
    titleColors_[state] = *color;
  else
    titleColors_.erase(state);
  updateContent();
}

std::optional<gfx::Color> Button::titleColorForState(unsigned state) const { return lookup(titleColors_, state); }

// Only stored; no refresh follows, as updateContent does not use shadow colours.
void Button::setTitleShadowColor(std::optional<gfx::Color> color, unsigned state) {
  if (color)
    titleShadowColors_[state] = *color;
  else
    titleShadowColors_.erase(state);
}

std::optional<gfx::Color> Button::titleShadowColorForState(unsigned state) const {
  return lookup(titleShadowColors_, state);
}

void Button::setImage(std::shared_ptr<gfx::Image> image, unsigned state) {
  if (image)
    images_[state] = std::move(image);
  else
    images_.erase(state);
  imageView();
  updateContent();
}

std::shared_ptr<gfx::Image> Button::imageForState(unsigned state) const {
  return lookup(images_, state).value_or(nullptr);
}

void Button::setBackgroundImage(std::shared_ptr<gfx::Image> image, unsigned state) {
  if (image)
    backgroundImages_[state] = std::move(image);
  else
    backgroundImages_.erase(state);
  setNeedsDisplay();
}

std::shared_ptr<gfx::Image> Button::backgroundImageForState(unsigned state) const {
  return lookup(backgroundImages_, state).value_or(nullptr);
}

void Button::setEnabled(bool e) {
  Control::setEnabled(e);
  updateContent();
}

void Button::setSelected(bool s) {
  Control::setSelected(s);
  updateContent();
}

void Button::setHighlighted(bool h) {
  Control::setHighlighted(h);
  updateContent();
}

void Button::updateContent() {
  if (titleLabel_) {
    if (auto a = attributedTitleForState(state()))
      titleLabel_->setAttributedText(*a);
    else
      titleLabel_->setText(currentTitle());
    if (auto c = currentTitleColor()) titleLabel_->setTextColor(*c);
    // Hidden on an empty title, including one from an attributed title with an empty string.
    titleLabel_->setHidden(currentTitle().empty());
  }
  if (imageView_) {
    imageView_->setImage(currentImage());
    imageView_->setHidden(currentImage() == nullptr);
  }
  setNeedsLayout();
  setNeedsDisplay();
}

// Example: a 20×20 image and a title 40 wide with a line height of 18, no insets, gives 60×20
// before content insets are added.
gfx::Size Button::sizeThatFits(gfx::Size) const {
  double w = 0, h = 0;
  if (auto img = currentImage()) {
    auto s = img->size();
    w += s.width + imageInsets_.left + imageInsets_.right;
    h = std::max(h, s.height + imageInsets_.top + imageInsets_.bottom);
  }
  const std::string title = currentTitle();
  if (!title.empty()) {
    Font f = titleLabel_ ? titleLabel_->font() : Font::systemFontOfSize(15);
    w += TextMetrics::widthOfLine(title, f) + titleInsets_.left + titleInsets_.right;
    h = std::max(h, f.lineHeight() + titleInsets_.top + titleInsets_.bottom);
  }
  // The background image's size is the answer only when there is no image and no title; content
  // insets are not added then.
  if (w == 0 && h == 0) {
    if (auto bg = currentBackgroundImage()) return bg->size();
  }
  return {w + contentInsets_.left + contentInsets_.right, h + contentInsets_.top + contentInsets_.bottom};
}

void Button::layoutSubviews() {
  const gfx::Rect content = gfx::insetRect(bounds(), contentInsets_);
  gfx::Size imgSize = currentImage() ? currentImage()->size() : gfx::Size{};
  Font f = titleLabel_ ? titleLabel_->font() : Font::systemFontOfSize(15);
  const std::string title = currentTitle();
  gfx::Size titleSize = title.empty() ? gfx::Size{} : gfx::Size{TextMetrics::widthOfLine(title, f), f.lineHeight()};
  // Example: content 100 wide, image 30, title 90 gives a title 70 wide, so image and title just
  // fill the content.
  titleSize.width = std::min(titleSize.width, std::max(0.0, content.size.width - imgSize.width));
  const double total = imgSize.width + titleSize.width;
  double x = content.origin.x;
  switch (contentHorizontalAlignment()) {
    case ControlContentHorizontalAlignment::Center: x += (content.size.width - total) / 2; break;
    case ControlContentHorizontalAlignment::Right: x += content.size.width - total; break;
    default: break;
  }
  // Image and title are each centred vertically in the content rect.
  auto yFor = [&](double h) { return content.origin.y + (content.size.height - h) / 2; };
  if (imageView_)
    imageView_->setFrame(gfx::insetRect({x, yFor(imgSize.height), imgSize.width, imgSize.height},
                                        gfx::EdgeInsets(-imageInsets_.top, -imageInsets_.left, 0, 0)));
  if (titleLabel_) {
    // Title edge insets shift the title: left minus right moves it across, top minus bottom moves
    // it down; its size is unchanged.
    gfx::Rect tr{x + imgSize.width + titleInsets_.left - titleInsets_.right, yFor(titleSize.height) + titleInsets_.top -
                                                                                  titleInsets_.bottom,
                 titleSize.width, titleSize.height};
    titleLabel_->setFrame(tr);
  }
}

void Button::drawRect(GraphicsContext& ctx, const gfx::Rect& rect) {
  // Draws into the rect passed in, so a partial redraw stretches the image to that rect.
  if (auto bg = currentBackgroundImage()) ctx.drawImage(bg, rect);
}

// E.g. "'Save' selected disabled"; an empty title shows as ''.
std::string Button::dumpDescription() const {
  std::string out = "'" + currentTitle() + "'";
  if (isSelected()) out += " selected";
  if (!isEnabled()) out += " disabled";
  return out;
}

}  // namespace ui
