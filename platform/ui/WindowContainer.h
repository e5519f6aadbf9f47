#pragma once
// A view that fills its window and keeps what it holds turned to the
// application's status-bar orientation when its mask of supported
// orientations allows that one, else to the first it allows of portrait,
// landscape left, landscape right and upside down. It turns again at each
// device-orientation change. Windows of their own (an ad played full screen)
// use it to show their content in an orientation the interface is not in.
#include <memory>

#include "ui/Orientation.h"
#include "ui/View.h"

namespace ui {

class Window;

class WindowContainer : public View {
public:
  // A container added to the window, turned at once.
  static std::shared_ptr<WindowContainer> containerInWindow(const std::shared_ptr<Window>& window);
  ~WindowContainer() override;

  unsigned supportedInterfaceOrientations() const { return supported_; }
  // Turns at once when the current turn is no longer allowed.
  void setSupportedInterfaceOrientations(unsigned mask);
  // Adds the view framed to the container's bounds, following its size.
  void addViewToContainer(const std::shared_ptr<View>& view);
  void removeFromWindow();

  // The orientation the content is shown in.
  InterfaceOrientation orientation() const { return orientation_; }
  // Turns to the orientation the rules above choose now.
  void updateOrientation();

private:
  unsigned supported_ = InterfaceOrientationMask::All;
  InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
};

}  // namespace ui
