#pragma once
// The bar at the top of a navigation controller: a stack of navigation
// items (the controllers' items) and the bar's colours and images.
//
// Appearance: NavigationBar::appearance() holds shared defaults (cleared with
// the process state); a bar answers with its own value when it has one set,
// else with the appearance's.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ui/AttributedString.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationItem.h"
#include "ui/View.h"

namespace ui {

enum class BarStyle { Default, Black };

class NavigationBar : public View {
public:
  using View::View;

  static NavigationBar& appearance();

  BarStyle barStyle() const;
  void setBarStyle(BarStyle s) { barStyle_ = s; }
  bool isTranslucent() const { return translucent_.value_or(true); }
  void setTranslucent(bool t) { translucent_ = t; }
  std::optional<gfx::Color> barTintColor() const;
  void setBarTintColor(std::optional<gfx::Color> c);
  // The item tint (own, else the appearance's, else inherited).
  std::optional<gfx::Color> barItemTintColor() const;
  void setTintColor(std::optional<gfx::Color> c) override;
  std::optional<TextAttributes> titleTextAttributes() const;
  void setTitleTextAttributes(std::optional<TextAttributes> a) { titleAttributes_ = std::move(a); }
  std::shared_ptr<gfx::Image> backgroundImageForBarMetrics(BarMetrics m) const;
  void setBackgroundImage(std::shared_ptr<gfx::Image> image, BarMetrics m = BarMetrics::Default);
  std::shared_ptr<gfx::Image> shadowImage() const;
  void setShadowImage(std::shared_ptr<gfx::Image> i) { shadowImage_ = std::move(i); shadowSet_ = true; }
  std::shared_ptr<gfx::Image> backIndicatorImage() const;
  void setBackIndicatorImage(std::shared_ptr<gfx::Image> i) { backIndicator_ = std::move(i); backIndicatorSet_ = true; }

  // The item stack (the navigation controller keeps it in step with its controllers).
  const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
  void pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated = false);
  std::shared_ptr<NavigationItem> popNavigationItem(bool animated = false);
  std::shared_ptr<NavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
  std::shared_ptr<NavigationItem> backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
  }
  // The back button shown now: the back item's backBarButtonItem, or one
  // titled with its title ("Back" when empty); null at the root or when the
  // top item hides it.
  std::shared_ptr<BarButtonItem> currentBackButton() const;

  // Where the top item's buttons sit, in the bar's coordinates: the back
  // button and then the left items from the left edge, the right items from
  // the right edge. An item is as wide as its custom view, its own width, or
  // its title (in the bar's 17-point font) or image plus padding.
  struct ItemPlace {
    std::shared_ptr<BarButtonItem> item;
    gfx::Rect frame;
    bool isBackButton = false;
  };
  std::vector<ItemPlace> itemPlaces() const;
  // What the back button does (the navigation controller pops its top screen).
  void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

  // The bar keeps its touches: one that ends on an item sends the item's
  // action (a custom control gets TouchUpInside), on the back button the back
  // action; elsewhere it does nothing.
  void touchesBegan(const Touch&) override {}
  void touchesMoved(const Touch&) override {}
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch&) override {}

  gfx::Size sizeThatFits(gfx::Size size) const override { return {size.width, 44}; }
  std::string dumpDescription() const override;

private:
  std::optional<BarStyle> barStyle_;
  std::optional<bool> translucent_;
  std::optional<gfx::Color> barTint_;
  bool barTintSet_ = false;
  std::optional<gfx::Color> itemTint_;
  bool itemTintSet_ = false;
  std::optional<TextAttributes> titleAttributes_;
  std::map<BarMetrics, std::shared_ptr<gfx::Image>> backgrounds_;
  std::shared_ptr<gfx::Image> shadowImage_;
  bool shadowSet_ = false;
  std::shared_ptr<gfx::Image> backIndicator_;
  bool backIndicatorSet_ = false;
  std::vector<std::shared_ptr<NavigationItem>> items_;
  std::function<void()> backAction_;
};

}  // namespace ui
