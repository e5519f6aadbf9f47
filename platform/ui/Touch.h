#pragma once
// Touches and their delivery. There is no input device: touches are made by
// tests (ui/testing/Synthetic.h) and handed to deliverTouch(), which does what
// the event system would: hit testing, gesture recognisers along the view's
// superview chain, then the view itself.
#include <memory>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {

class View;
class GestureRecognizer;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct Touch {
  TouchPhase phase = TouchPhase::Began;
  gfx::Point windowLocation;  // in the coordinates of the root of the tree
  gfx::Point previousWindowLocation;
  double timestamp = 0;       // seconds (the main loop's clock)
  int tapCount = 1;
  std::weak_ptr<View> view;   // the view hit when the touch began

  gfx::Point locationInView(const View* view) const;
  gfx::Point previousLocationInView(const View* view) const;
};

// One touch sequence in progress (one finger).
class TouchSequence {
public:
  // Starts a touch at a point in `root`'s coordinates (a window or any root view).
  TouchSequence(const std::shared_ptr<View>& root, gfx::Point point, double timestamp);
  void moveTo(gfx::Point point, double timestamp);
  void end(double timestamp);
  void cancel(double timestamp);
  std::shared_ptr<View> hitView() const { return hit_; }

private:
  void deliver();
  std::shared_ptr<View> root_;
  std::shared_ptr<View> hit_;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  Touch touch_;
  bool viewCancelled_ = false;
};

}  // namespace ui
