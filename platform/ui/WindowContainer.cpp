/*
 * Makes a view that fills its window and rotates its content to an orientation chosen from the
 * status-bar orientation and the supported mask. containerInWindow adds it to the window,
 * subscribes it to device-orientation changes and turns it once. setSupportedInterfaceOrientations
 * runs the same choice again. Views added through addViewToContainer take the container's bounds
 * and resize with them, so they follow each turn.
 */
#include "ui/WindowContainer.h"

#include <algorithm>
#include <numbers>

#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace ui {

std::shared_ptr<WindowContainer> WindowContainer::containerInWindow(const std::shared_ptr<Window>& window) {
  auto container = make<WindowContainer>();
  if (window) window->addSubview(container);
  std::weak_ptr<View> weak = container;
  // The closure holds only a weak pointer, so the subscription does not keep the container alive;
  // the destructor removes the observer registered under this pointer.
  fnd::NotificationCenter::defaultCenter().addObserver(
      container.get(), fnd::kDeviceOrientationDidChangeNotification, [weak](const fnd::Notification&) {
        if (auto self = std::static_pointer_cast<WindowContainer>(weak.lock())) self->updateOrientation();
      });
  // With a null window this only records orientation_, because updateOrientation returns before
  // any geometry when there is no superview.
  container->updateOrientation();
  return container;
}

WindowContainer::~WindowContainer() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

void WindowContainer::setSupportedInterfaceOrientations(unsigned mask) {
  supported_ = mask;
  updateOrientation();
}

void WindowContainer::addViewToContainer(const std::shared_ptr<View>& view) {
  view->setFrame(bounds());
  view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  addSubview(view);
}

void WindowContainer::removeFromWindow() { removeFromSuperview(); }

void WindowContainer::updateOrientation() {
  InterfaceOrientation wanted = Application::shared()->statusBarOrientation();
  // An unknown or unsupported orientation falls back to the first supported one in the listed
  // order; a mask of 0 leaves Portrait.
  if (wanted == InterfaceOrientation::Unknown || !(supported_ & maskFor(wanted))) {
    wanted = InterfaceOrientation::Portrait;
    for (auto o : {InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeLeft,
                   InterfaceOrientation::LandscapeRight, InterfaceOrientation::PortraitUpsideDown})
      if (supported_ & maskFor(o)) {
        wanted = o;
        break;
      }
  }
  orientation_ = wanted;
  auto window = superview();
  if (!window) return;
  const gfx::Rect area = window->bounds();
  const double w = area.size.width, h = area.size.height;
  const bool windowLandscape = w > h;
  // The quarter or half turn that shows `wanted` in a window of this shape.
  double angle = 0;
  // For example, a 320x480 window showing LandscapeRight turns +pi/2 and LandscapeLeft turns
  // -pi/2; a 480x320 window showing PortraitUpsideDown turns +pi/2.
  if (isLandscape(wanted) != windowLandscape) {
    const bool clockwise = windowLandscape ? wanted == InterfaceOrientation::PortraitUpsideDown
                                           : wanted == InterfaceOrientation::LandscapeRight;
    angle = (clockwise ? 1 : -1) * std::numbers::pi / 2;
  } else if (!windowLandscape && wanted == InterfaceOrientation::PortraitUpsideDown) {
    angle = std::numbers::pi;
  }
  const bool across = isLandscape(wanted) != windowLandscape;
  setTransform(gfx::AffineTransform::identity());
  // Bounds swap when turned across: in a 320x480 window a landscape turn gives bounds 480x320,
  // centred at (160,240), which after the quarter turn covers the window exactly.
  setBounds(gfx::Rect(0, 0, across ? h : w, across ? w : h));
  setCenter(gfx::Point(area.origin.x + w / 2, area.origin.y + h / 2));
  setTransform(angle == 0 ? gfx::AffineTransform::identity() : gfx::AffineTransform::rotation(angle));
}

}  // namespace ui
