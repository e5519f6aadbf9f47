/*
 * Builds the strip's buttons, lays them out and reports selections to the delegate.
 * setupTabViewWithTitles makes one button per title with newTabItem and then forces layout, which
 * gives each button its index as tag and its frame. Taps, selectTabAtIndex and setTitle all find
 * buttons by that tag. The look setters store their value for later buttons and also apply it to
 * the current ones.
 */
#include "sdk/Views/DWTabView.h"

#include "fnd/Device.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Managers/DWConfigManager.h"
#include "ui/Control.h"
#include "ui/Label.h"

namespace {

constexpr double kGap = 2;
// The platform's standard label font size.
constexpr double kStandardLabelFontSize = 17;

gfx::Color videoColor(const std::string& specifier) {
  return DWConfigManager::sharedManager()->videoColorForSpecifier(specifier);
}

}  // namespace

DWTabView::DWTabView(const gfx::Rect& frame) : ui::View(frame) { doInit(); }

void DWTabView::doInit() {
  tabItemBackgroundColor_ = gfx::Color::redColor();
  tabItemFont_ = ui::Font::systemFontOfSize(fnd::Device::isPad() ? 17 : 12);
  setBackgroundColor(DWLeadingColor());
}

std::shared_ptr<ui::Button> DWTabView::newTabItem() {
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // shared_from_this needs the view to be owned by a shared_ptr already, so this cannot run from
  // the constructor. The weak capture keeps the button's action from holding the view that holds
  // the button.
  std::weak_ptr<DWTabView> weak = std::static_pointer_cast<DWTabView>(shared_from_this());
  button->addTarget(this, [weak](ui::Control& sender) {
    if (auto self = weak.lock())
      if (auto* b = dynamic_cast<ui::Button*>(&sender)) self->buttonTapped(*b);
  }, ui::ControlEvents::TouchUpInside);
  button->setBackgroundColor(tabItemBackgroundColor_);
  button->titleLabel()->setFont(tabItemFont_);
  // Replays the stored per-state images and colours so that a button made after those setters
  // matches the rest.
  for (const auto& [state, image] : backgroundImages_) button->setBackgroundImage(image, state);
  for (const auto& [state, color] : titleColors_) button->setTitleColor(color, state);
  return button;
}

void DWTabView::setupTabViewWithTitles(const std::vector<std::string>& titles) {
  // Iterates a copy, since each removal changes the subviews. Every subview goes, not only earlier
  // tabs.
  const auto subviews = this->subviews();
  for (const auto& v : subviews) v->removeFromSuperview();
  tabItems_.clear();
  for (const auto& title : titles) {
    auto button = newTabItem();
    // 10/17 ≈ 0.59, so with the 12-point phone font a title can shrink to about 7 points.
    button->titleLabel()->setMinimumScaleFactor(10.0 / kStandardLabelFontSize);
    button->setTitle(title, ui::ControlState::Normal);
    tabItems_.push_back(button);
    addSubview(button);
  }
  // Layout runs at once because only layoutSubviews sets the tags that selection and setTitle
  // match.
  setNeedsLayout();
  layoutIfNeeded();
}

void DWTabView::layoutSubviews() {
  ui::View::layoutSubviews();
  const std::size_t n = tabItems_.size();
  if (n == 0) return;
  const double width = bounds().width();
  const double height = bounds().height();
  // For a width of 320 and 3 tabs: (320 − 2·2)/3 ≈ 105.3 each, placed at x = 0, 107.3 and 214.7.
  const double itemWidth = (width - kGap * static_cast<double>(n - 1)) / static_cast<double>(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto& button = tabItems_[i];
    button->setTag(static_cast<long>(i));
    button->setFrame(gfx::Rect(static_cast<double>(i) * (itemWidth + kGap), kGap, itemWidth, height - kGap));
  }
}

void DWTabView::buttonTapped(ui::Button& button) { selectTabAtIndex(static_cast<std::int32_t>(button.tag())); }

void DWTabView::selectTabAtIndex(std::int32_t index) {
  std::shared_ptr<ui::Button> selected;
  for (const auto& button : tabItems_) {
    // Every button is reset to the "tab" colour, so only the match keeps "tab_selected". An index
    // with no button leaves currentTabIndex_ as it was, yet the delegate is still told, with no
    // title.
    button->setBackgroundColor(videoColor("tab"));
    button->setSelected(button->tag() == index);
    if (button->tag() == index) {
      button->setBackgroundColor(videoColor("tab_selected"));
      selected = button;
      currentTabIndex_ = index;
    }
  }
  std::optional<std::string> title;
  if (selected) title = selected->currentTitle();
  if (auto d = delegate()) d->tabView(*this, index, title);
}

void DWTabView::setTitle(const std::string& title, std::int32_t index) {
  for (const auto& button : tabItems_)
    if (button->tag() == index) {
      button->setTitle(title, ui::ControlState::Normal);
      return;
    }
}

void DWTabView::setBackgroundImage(std::shared_ptr<gfx::Image> image, unsigned state) {
  backgroundImages_[state] = image;
  for (const auto& button : tabItems_) button->setBackgroundImage(image, state);
}

void DWTabView::setTitleColor(const gfx::Color& color, unsigned state) {
  titleColors_[state] = color;
  for (const auto& button : tabItems_) button->setTitleColor(color, state);
}

void DWTabView::setTabItemBackgroundColor(const gfx::Color& color) {
  tabItemBackgroundColor_ = color;
  for (const auto& button : tabItems_) button->setBackgroundColor(color);
}

void DWTabView::setTabItemFont(const ui::Font& font) {
  tabItemFont_ = font;
  for (const auto& button : tabItems_) button->titleLabel()->setFont(font);
}
