/*
 * Each bar property resolves in three steps: the bar's own value if set, then the value on one
 * shared appearance bar, then a built-in default. The appearance bar skips the second step by
 * comparing its address with its own. The navigation item stack is a plain vector whose last entry
 * is the top, and the back button is derived from the top two entries. itemPlaces lays out the top
 * item's buttons, and touchesEnded hit-tests against those same places, so drawing positions and
 * touch handling always agree.
 */
#include "ui/NavigationBar.h"

#include "fnd/ProcessState.h"
#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/Touch.h"

namespace ui {

namespace {
// Wrapped in a struct so fnd::shared can keep one bar for the whole process state.
struct BarAppearance {
  NavigationBar bar;
};
}  // namespace

// Returns the same bar until the process state is cleared, so values set on it become the fallback
// for every bar that lacks its own.
NavigationBar& NavigationBar::appearance() { return fnd::shared<BarAppearance>()->bar; }

BarStyle NavigationBar::barStyle() const {
  if (barStyle_) return *barStyle_;
  const auto& a = appearance();
  // The appearance bar itself falls straight through to Default.
  return this != &a && a.barStyle_ ? *a.barStyle_ : BarStyle::Default;
}

std::optional<gfx::Color> NavigationBar::barTintColor() const {
  // The flag tells an explicit "no tint" apart from never set: a bar given nullopt answers nullopt
  // rather than the appearance's tint.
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
  // With neither the bar nor the appearance set, the tint comes from View's own tintColor.
  return View::tintColor();
}

void NavigationBar::setTintColor(std::optional<gfx::Color> c) {
  itemTint_ = c;
  itemTintSet_ = true;
  // Also handed to View, so View::tintColor answers with the same value.
  View::setTintColor(c);
}

std::optional<TextAttributes> NavigationBar::titleTextAttributes() const {
  // There is no separate flag here, so setting nullopt brings the appearance's attributes back,
  // unlike the bar tint.
  if (titleAttributes_) return titleAttributes_;
  const auto& a = appearance();
  return this != &a ? a.titleAttributes_ : std::nullopt;
}

std::shared_ptr<gfx::Image> NavigationBar::backgroundImageForBarMetrics(BarMetrics m) const {
  // An entry that is present answers even when it holds null; see setBackgroundImage.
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

// The animated flag is ignored and the whole stack is replaced.
void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool) { items_ = std::move(items); }

void NavigationBar::pushNavigationItem(std::shared_ptr<NavigationItem> item, bool) {
  // Null items are dropped rather than pushed.
  if (item) items_.push_back(std::move(item));
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItem(bool) {
  // Popping an empty stack returns null and leaves it unchanged.
  if (items_.empty()) return nullptr;
  auto top = items_.back();
  items_.pop_back();
  return top;
}

std::shared_ptr<BarButtonItem> NavigationBar::currentBackButton() const {
  auto top = topItem();
  auto back = backItem();
  // The stack needs at least two items, so the root has no back button.
  if (!top || !back || top->hidesBackButton()) return nullptr;
  // Left items replace the back button unless the top item asks for both.
  if (!top->leftBarButtonItems().empty() && !top->leftItemsSupplementBackButton()) return nullptr;
  if (auto b = back->backBarButtonItem()) return b;
  // For example, the stack [Inbox, Detail] gives a plain "Inbox" button. A new item is made on
  // each call, so two calls never return the same object.
  return std::make_shared<BarButtonItem>(back->title().empty() ? "Back" : back->title(), BarButtonItemStyle::Plain);
}

namespace {

constexpr double kItemMargin = 8;
constexpr double kItemPadding = 8;
constexpr double kBackIndicatorWidth = 13;

// Width precedence: the custom view's frame, then an explicit width, then the title in the
// 17-point system font plus 8 on each side, then the image plus padding, else 44. A title 40
// points wide gives 56.
double itemWidth(const BarButtonItem& item) {
  if (auto custom = item.customView()) return custom->frame().width();
  if (item.width() > 0) return item.width();
  if (!item.title().empty())
    return TextMetrics::widthOfLine(item.title(), Font::systemFontOfSize(17)) + 2 * kItemPadding;
  if (auto image = item.image(); image && !image->isEmpty()) return image->size().width + 2 * kItemPadding;
  return 44;
}

}  // namespace

// Every place spans the bar's full height. Left places advance x by their width plus 8, starting
// at 8. On a 320-wide bar, a back button titled 40 points wide is 56 + 13 = 69 wide at x 8, and
// the next left item starts at 85.
std::vector<NavigationBar::ItemPlace> NavigationBar::itemPlaces() const {
  std::vector<ItemPlace> places;
  auto top = topItem();
  if (!top) return places;
  const double height = bounds().height();
  double x = kItemMargin;
  auto placeLeft = [&](std::shared_ptr<BarButtonItem> item, double width, bool back) {
    places.push_back({std::move(item), gfx::Rect(x, 0, width, height), back});
    x += width + kItemMargin;
  };
  if (auto back = currentBackButton()) {
    // The 13 points for the back indicator are added only when there is no custom view.
    const double width = itemWidth(*back) + (back->customView() ? 0 : kBackIndicatorWidth);
    placeLeft(back, width, true);
  }
  for (auto& item : top->leftBarButtonItems())
    if (item) placeLeft(item, itemWidth(*item), false);
  double right = bounds().width() - kItemMargin;
  // Right items are placed from the right edge inward in list order, so the first one is
  // outermost. A 30-wide first item on a 320-wide bar sits at x 282.
  for (auto& item : top->rightBarButtonItems()) {
    if (!item) continue;
    const double width = itemWidth(*item);
    right -= width;
    places.push_back({item, gfx::Rect(right, 0, width, height), false});
    right -= kItemMargin;
  }
  return places;
}

void NavigationBar::touchesEnded(const Touch& touch) {
  const gfx::Point p = touch.locationInView(this);
  // The first place containing the point wins; the back button is listed first, so it takes any
  // overlap.
  for (const auto& place : itemPlaces()) {
    if (!place.frame.contains(p)) continue;
    if (place.isBackButton) {
      if (backAction_) backAction_();
    } else if (auto control = std::dynamic_pointer_cast<Control>(place.item->customView())) {
      if (control->isEnabled()) control->sendActionsForControlEvents(ControlEvents::TouchUpInside);
    } else {
      // Every other item, including one whose custom view is not a Control, sends its own action.
      place.item->sendAction();
    }
    return;
  }
}

std::string NavigationBar::dumpDescription() const {
  auto top = topItem();
  // An empty stack gives an empty description.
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
