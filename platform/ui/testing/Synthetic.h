#pragma once
// Synthetic touches for tests and for the terminal console that stands in
// for the touch screen (ui/testing/Console.h). Screens never include this
// header.
// Points are in the given view's coordinates; the touch goes to the root of
// the view's tree (its window) and is hit-tested from there. Timestamps come
// from the main loop's clock; the clock itself is not moved.
#include <memory>
#include <string>

#include "gfx/Geometry.h"
#include "ui/Touch.h"

namespace ui {
class View;
class Window;
namespace testing {

// Touch down and up at the point. Returns the view that was hit (or null).
std::shared_ptr<View> tap(const std::shared_ptr<View>& view, gfx::Point point);
// Touch down at `from`, `steps` moves evenly to `to` spread over `duration`
// seconds of touch time, then up. Both points are taken in the view's
// coordinates as they are when the touch starts.
std::shared_ptr<View> pan(const std::shared_ptr<View>& view, gfx::Point from, gfx::Point to, int steps = 5,
                          double duration = 0.25);
// Taps the first thing seen on the window that reads `text` (as
// ui::readScreen reads it: a button by its title or image name). False, and
// no touch, when nothing in sight reads so.
bool tapSeen(const std::shared_ptr<Window>& window, const std::string& text);
// A touch the test moves by hand.
TouchSequence touchDown(const std::shared_ptr<View>& view, gfx::Point point);

}  // namespace testing
}  // namespace ui
