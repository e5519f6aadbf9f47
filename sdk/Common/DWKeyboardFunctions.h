#pragma once
// Where the keyboard stands, for a view that places itself by it. The
// keyboard's will-show and will-hide notices give its frame in the window's
// coordinates; a view that does not fill the window (a screen inside the
// menu container ends on its tab bar) needs it in its own.
#include <optional>

#include "fnd/NotificationCenter.h"
#include "gfx/Geometry.h"
#include "ui/View.h"

// The keyboard's end frame in `view`'s coordinates; none when the notice
// carries no frame.
std::optional<gfx::Rect> DWKeyboardFrameInView(const fnd::Notification& notification, const ui::View& view);

// The top edge of that frame: the bottom of what the keyboard leaves in sight.
std::optional<double> DWKeyboardTopInView(const fnd::Notification& notification, const ui::View& view);
