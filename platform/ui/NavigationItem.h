/*
 * Keeps a controller's bar contents as plain values: a title and prompt, an optional title view, a
 * back item with its two flags, and a left and a right list of bar buttons. Each single-item
 * setter replaces its whole list, so the one-item and many-item accessors always read the same
 * vector. The animated arguments are accepted and dropped. Nothing is drawn or checked here; a bar
 * that shows the item reads these values.
 */
#pragma once
// What a controller shows in the navigation bar while it is on top.
#include <memory>
#include <string>
#include <vector>

#include "ui/BarButtonItem.h"

namespace ui {

class NavigationItem {
  friend class NavigationItemTestPeer;
public:
  NavigationItem() = default;
  explicit NavigationItem(std::string title) : title_(std::move(title)) {}

  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  const std::string& prompt() const { return prompt_; }
  void setPrompt(std::string p) { prompt_ = std::move(p); }
  std::shared_ptr<View> titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> v) { titleView_ = std::move(v); }

  std::shared_ptr<BarButtonItem> backBarButtonItem() const { return back_; }
  void setBackBarButtonItem(std::shared_ptr<BarButtonItem> b) { back_ = std::move(b); }
  bool hidesBackButton() const { return hidesBack_; }
  // The animated flag has no effect; the value is stored at once.
  void setHidesBackButton(bool h, bool animated = false) { hidesBack_ = h; (void)animated; }
  bool leftItemsSupplementBackButton() const { return supplementBack_; }
  void setLeftItemsSupplementBackButton(bool s) { supplementBack_ = s; }

  void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> b, bool animated = false);
  // The first entry of the right list stands for the single item. After setRightBarButtonItems({a,
  // b}) this returns a; with an empty list it returns null.
  std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
  void setRightBarButtonItem(std::shared_ptr<BarButtonItem> b, bool animated = false);
  const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
  void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
  const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return right_; }
  void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);

private:
  std::string title_;
  std::string prompt_;
  std::shared_ptr<View> titleView_;
  std::shared_ptr<BarButtonItem> back_;
  bool hidesBack_ = false;
  bool supplementBack_ = false;
  std::vector<std::shared_ptr<BarButtonItem>> left_;
  std::vector<std::shared_ptr<BarButtonItem>> right_;
};

// Clears first and adds only a non-null item. Passing null therefore empties the list instead of
// storing a null entry, and leftBarButtonItems() then has size 0.
inline void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> b, bool) {
  left_.clear();
  if (b) left_.push_back(std::move(b));
}
inline void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> b, bool) {
  right_.clear();
  if (b) right_.push_back(std::move(b));
}
// The list is stored as given: no entry is checked for null or duplicates, unlike the single-item
// setters.
inline void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
  left_ = std::move(items);
}
inline void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
  right_ = std::move(items);
}

}  // namespace ui
