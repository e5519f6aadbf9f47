/*
 * Places the content controller's view as a panel beside an anchor rectangle. It presents the
 * controller from the topmost presented screen of the anchor's window and derives visibility from
 * that presentation.
 */
#include "ui/PopoverController.h"

#include <algorithm>

#include "fnd/Log.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

namespace {
// Room between the anchor and the panel (where the arrow would be).
constexpr double kArrowGap = 8;
}  // namespace

PopoverController::PopoverController(std::shared_ptr<ViewController> content) : content_(std::move(content)) {}

// Example: an anchor of (100,100,40,20), a size of 320×480 and bounds of (0,0,768,1024) give y =
// 128, which fits below. The x of 120 − 160 clamps to 0, so the result is (0,128,320,480).
gfx::Rect PopoverController::panelFrame(const gfx::Rect& anchor, gfx::Size size, const gfx::Rect& bounds) {
  // Shrinking the panel to the bounds keeps each later clamp's bounds ordered.
  const double w = std::min(size.width, bounds.width());
  const double h = std::min(size.height, bounds.height());
  double y = anchor.maxY() + kArrowGap;
  // The panel flips above the anchor when it would run past the bottom. The clamp that follows
  // still pulls it inside if above does not fit either.
  if (y + h > bounds.maxY()) y = anchor.minY() - kArrowGap - h;
  y = std::clamp(y, bounds.minY(), bounds.maxY() - h);
  const double x = std::clamp(anchor.midX() - w / 2, bounds.minX(), bounds.maxX() - w);
  return {x, y, w, h};
}

void PopoverController::presentPopoverFromRect(const gfx::Rect& rect, const std::shared_ptr<View>& view,
                                               unsigned arrowDirections, bool animated) {
  auto window = view ? view->window() : nullptr;
  // Refused when the view is in no window, there is no content, or the popover is already up.
  if (!window || !content_ || isPopoverVisible()) {
    DWLog("a popover needs an anchor view in a window and is shown once");
    return;
  }
  auto top = window->rootViewController();
  if (!top) return;
  while (top->presentedViewController()) top = top->presentedViewController();
  // The anchor is kept in window coordinates, matching window->bounds() below.
  anchor_ = view->convertRectToView(rect, window.get());
  arrows_ = arrowDirections;
  content_->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
  top->presentViewController(content_, animated);
  auto v = content_->view();
  // The frame is set after presenting. Turning off autoresizing keeps the placed frame from being
  // resized with the view's superview.
  v->setAutoresizingMask(0);
  v->setFrame(panelFrame(anchor_, size_, window->bounds()));
}

void PopoverController::dismissPopoverAnimated(bool animated) {
  if (isPopoverVisible()) content_->dismissViewControllerAnimated(animated);
}

bool PopoverController::isPopoverVisible() const {
  // Counts as visible while presented, and stops counting as soon as a dismissal has begun.
  return content_ && content_->presentingViewController() && !content_->isBeingDismissed();
}

}  // namespace ui
