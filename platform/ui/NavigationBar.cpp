#include "ui/NavigationBar.h"

#include "fnd/ProcessState.h"

namespace ui {

namespace {
struct BarAppearance {
  NavigationBar bar;
};
}  // namespace

NavigationBar& NavigationBar::appearance() { return fnd::shared<BarAppearance>()->bar; }

BarStyle NavigationBar::barStyle() const {
  if (barStyle_) return *barStyle_;
  const auto& a = appearance();
  return this != &a && a.barStyle_ ? *a.barStyle_ : BarStyle::Default;
}

std::optional<gfx::Color> NavigationBar::barTintColor() const {
  if (barTintSet_) return barTint_;
  const auto& a = appearance();
  return this != &a ? a.barTint_ : std::nullopt;
}

void NavigationBar::setBarTintColor(std::optional<gfx::Color> c) {
  barTint_ = c;
  barTintSet_ = true;
  setNeedsDisplay();
}

std::optional<gfx::Color> NavigationBar::barItemTintColor() const {
  if (itemTintSet_) return itemTint_;
  const auto& a = appearance();
  if (this != &a && a.itemTintSet_) return a.itemTint_;
  return View::tintColor();
}

void NavigationBar::setTintColor(std::optional<gfx::Color> c) {
  itemTint_ = c;
  itemTintSet_ = true;
  View::setTintColor(c);
}

std::optional<TextAttributes> NavigationBar::titleTextAttributes() const {
  if (titleAttributes_) return titleAttributes_;
  const auto& a = appearance();
  return this != &a ? a.titleAttributes_ : std::nullopt;
}

std::shared_ptr<gfx::Image> NavigationBar::backgroundImageForBarMetrics(BarMetrics m) const {
  if (auto it = backgrounds_.find(m); it != backgrounds_.end()) return it->second;
  const auto& a = appearance();
  if (this != &a)
    if (auto it = a.backgrounds_.find(m); it != a.backgrounds_.end()) return it->second;
  return nullptr;
}

void NavigationBar::setBackgroundImage(std::shared_ptr<gfx::Image> image, BarMetrics m) {
  // Setting nil is an explicit value too (it hides the appearance's image).
  backgrounds_[m] = std::move(image);
  setNeedsDisplay();
}

std::shared_ptr<gfx::Image> NavigationBar::shadowImage() const {
  if (shadowSet_) return shadowImage_;
  const auto& a = appearance();
  return this != &a ? a.shadowImage_ : nullptr;
}

std::shared_ptr<gfx::Image> NavigationBar::backIndicatorImage() const {
  if (backIndicatorSet_) return backIndicator_;
  const auto& a = appearance();
  return this != &a ? a.backIndicator_ : nullptr;
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool) { items_ = std::move(items); }

void NavigationBar::pushNavigationItem(std::shared_ptr<NavigationItem> item, bool) {
  if (item) items_.push_back(std::move(item));
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItem(bool) {
  if (items_.empty()) return nullptr;
  auto top = items_.back();
  items_.pop_back();
  return top;
}

std::shared_ptr<BarButtonItem> NavigationBar::currentBackButton() const {
  auto top = topItem();
  auto back = backItem();
  if (!top || !back || top->hidesBackButton()) return nullptr;
  if (!top->leftBarButtonItems().empty() && !top->leftItemsSupplementBackButton()) return nullptr;
  if (auto b = back->backBarButtonItem()) return b;
  return std::make_shared<BarButtonItem>(back->title().empty() ? "Back" : back->title(), BarButtonItemStyle::Plain);
}

std::string NavigationBar::dumpDescription() const {
  auto top = topItem();
  if (!top) return {};
  std::string out;
  if (top->titleView())
    out += "titleView " + top->titleView()->className();
  else
    out += "title '" + top->title() + "'";
  if (auto b = currentBackButton()) out += " back " + b->describe();
  if (!top->leftBarButtonItems().empty()) {
    out += " left";
    for (auto& i : top->leftBarButtonItems()) out += " " + i->describe();
  }
  if (!top->rightBarButtonItems().empty()) {
    out += " right";
    for (auto& i : top->rightBarButtonItems()) out += " " + i->describe();
  }
  return out;
}

}  // namespace ui
