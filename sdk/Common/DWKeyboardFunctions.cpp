#include "sdk/Common/DWKeyboardFunctions.h"

#include "ui/Window.h"

std::optional<gfx::Rect> DWKeyboardFrameInView(const fnd::Notification& notification, const ui::View& view) {
  const auto frame = notification.userInfo.value<gfx::Rect>(ui::kKeyboardFrameEndKey);
  if (!frame) return std::nullopt;
  // From the window (the root of the view's tree) into the view.
  return view.convertRectFromView(*frame, nullptr);
}

std::optional<double> DWKeyboardTopInView(const fnd::Notification& notification, const ui::View& view) {
  const auto frame = DWKeyboardFrameInView(notification, view);
  if (!frame) return std::nullopt;
  return frame->minY();
}
