#pragma once
// A popover (the pad's way of showing a small screen): a content screen shown
// over the window as a panel of popoverContentSize (its owner sets it from
// the content, e.g. ActivityViewController::preferredContentSize) next to an anchor
// rectangle of a view, below it when there is room, else above it, kept
// inside the window. It is presented (over the full screen, the screen under
// it stays) from the screen on top of the anchor view's window and stays
// until its owner dismisses it.
#include <memory>

#include "gfx/Geometry.h"

namespace ui {

class View;
class ViewController;

namespace PopoverArrowDirection {
constexpr unsigned Up = 1u << 0;
constexpr unsigned Down = 1u << 1;
constexpr unsigned Left = 1u << 2;
constexpr unsigned Right = 1u << 3;
constexpr unsigned Any = Up | Down | Left | Right;
}  // namespace PopoverArrowDirection

class PopoverController {
  friend class PopoverControllerTestPeer;
public:
  static constexpr double kDefaultWidth = 320;
  static constexpr double kDefaultHeight = 480;

  explicit PopoverController(std::shared_ptr<ViewController> content);

  const std::shared_ptr<ViewController>& contentViewController() const { return content_; }
  gfx::Size popoverContentSize() const { return size_; }
  void setPopoverContentSize(gfx::Size size) { size_ = size; }

  // `rect` is in `view`'s coordinates; the view must be in a window.
  void presentPopoverFromRect(const gfx::Rect& rect, const std::shared_ptr<View>& view, unsigned arrowDirections,
                              bool animated);
  void dismissPopoverAnimated(bool animated);
  bool isPopoverVisible() const;
  // The arrow directions asked for.
  unsigned arrowDirections() const { return arrows_; }

  // Where a panel of `size` goes for an anchor in a window of `bounds`.
  static gfx::Rect panelFrame(const gfx::Rect& anchor, gfx::Size size, const gfx::Rect& bounds);

private:
  std::shared_ptr<ViewController> content_;
  gfx::Size size_{kDefaultWidth, kDefaultHeight};
  gfx::Rect anchor_;
  unsigned arrows_ = PopoverArrowDirection::Any;
};

}  // namespace ui
