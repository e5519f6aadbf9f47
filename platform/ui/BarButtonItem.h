/*
 * Declares a bar item holding one kind of content, chosen by its constructor, with a tag, enabled
 * flag, width, tint and per-state appearance maps. Setters only store values; nothing here redraws
 * a bar. The appearance maps are keyed by a control-state value, or by that value and a
 * BarMetrics, and each getter looks in the item's own map before appearance()'s. sendAction needs
 * the item to be owned by a shared_ptr for its keep-alive to take hold.
 */
#pragma once
// An item of a navigation bar or toolbar: a title, an image, a system item
// or a custom view, with one action. Tests (and the bar) call sendAction().
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Image.h"
#include "ui/AttributedString.h"
#include "ui/View.h"

namespace ui {

enum class BarButtonItemStyle { Plain, Bordered, Done };
// describe() prints one of these as its position in the list, so reordering it changes that
// output.
enum class BarButtonSystemItem { None, Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Compose, Reply,
                                 Action, Organize, Bookmarks, Search, Refresh, Stop, Camera, Trash, Play, Pause,
                                 Rewind, FastForward };
enum class BarMetrics { Default, Compact };

// enable_shared_from_this lets sendAction keep the item alive while its action runs.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
  using Action = std::function<void(BarButtonItem& sender)>;
  BarButtonItem() = default;
  BarButtonItem(std::string title, BarButtonItemStyle style, Action action = {})
      : title_(std::move(title)), style_(style), action_(std::move(action)) {}
  BarButtonItem(std::shared_ptr<gfx::Image> image, BarButtonItemStyle style, Action action = {})
      : image_(std::move(image)), style_(style), action_(std::move(action)) {}
  // Not explicit, so a BarButtonSystemItem converts to an item wherever one is expected.
  BarButtonItem(BarButtonSystemItem item, Action action = {}) : systemItem_(item), action_(std::move(action)) {}
  // Takes no action; sendAction then fires TouchUpInside on the view when it is a Control.
  explicit BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}

  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  std::shared_ptr<gfx::Image> image() const { return image_; }
  void setImage(std::shared_ptr<gfx::Image> i) { image_ = std::move(i); }
  BarButtonItemStyle style() const { return style_; }
  void setStyle(BarButtonItemStyle s) { style_ = s; }
  BarButtonSystemItem systemItem() const { return systemItem_; }
  std::shared_ptr<View> customView() const { return customView_; }
  void setCustomView(std::shared_ptr<View> v) { customView_ = std::move(v); }
  long tag() const { return tag_; }
  void setTag(long t) { tag_ = t; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }
  double width() const { return width_; }
  void setWidth(double w) { width_ = w; }
  std::optional<gfx::Color> tintColor() const { return tintColor_; }
  void setTintColor(std::optional<gfx::Color> c) { tintColor_ = c; }
  void setTitleTextAttributes(const TextAttributes& a, unsigned state) { titleAttributes_[state] = a; }
  std::optional<TextAttributes> titleTextAttributesForState(unsigned state) const;
  void setBackgroundImage(std::shared_ptr<gfx::Image> image, unsigned state, BarMetrics metrics = BarMetrics::Default);
  std::shared_ptr<gfx::Image> backgroundImageForState(unsigned state, BarMetrics metrics = BarMetrics::Default) const;
  void setBackButtonBackgroundImage(std::shared_ptr<gfx::Image> image, unsigned state,
                                    BarMetrics metrics = BarMetrics::Default);
  std::shared_ptr<gfx::Image> backButtonBackgroundImageForState(unsigned state,
                                                                BarMetrics metrics = BarMetrics::Default) const;

  // Tells only whether action_ is set, not whether a custom control would act.
  bool hasAction() const { return static_cast<bool>(action_); }
  void setAction(Action a) { action_ = std::move(a); }
  // Runs the action (nothing when disabled or without one). Returns whether it ran.
  bool sendAction();

  // Shared defaults for every item (cleared with the process state): values
  // set here answer for items that have none of their own.
  static BarButtonItem& appearance();
  // A short bracketed tag for dumps and tests, built from the first content found plus a non-zero
  // tag.
  std::string describe() const;

private:
  std::string title_;
  std::shared_ptr<gfx::Image> image_;
  BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
  BarButtonSystemItem systemItem_ = BarButtonSystemItem::None;
  std::shared_ptr<View> customView_;
  Action action_;
  long tag_ = 0;
  bool enabled_ = true;
  double width_ = 0;
  std::optional<gfx::Color> tintColor_;
  // Keyed by exact state only: an entry for one state does not answer for a combined state.
  std::map<unsigned, TextAttributes> titleAttributes_;
  // A key needs both the state and the metrics to match; there is no fallback between metrics.
  std::map<std::pair<unsigned, BarMetrics>, std::shared_ptr<gfx::Image>> backgroundImages_;
  std::map<std::pair<unsigned, BarMetrics>, std::shared_ptr<gfx::Image>> backButtonImages_;
};

}  // namespace ui
