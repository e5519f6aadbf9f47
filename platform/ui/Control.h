#pragma once
// The base of buttons, switches, text fields and refresh controls:
// target-action per event, and the enabled / selected / highlighted states.
#include <functional>
#include <vector>

#include "ui/View.h"

namespace ui {

namespace ControlEvents {
constexpr unsigned TouchDown = 1u << 0;
constexpr unsigned TouchDownRepeat = 1u << 1;
constexpr unsigned TouchDragInside = 1u << 2;
constexpr unsigned TouchDragOutside = 1u << 3;
constexpr unsigned TouchDragEnter = 1u << 4;
constexpr unsigned TouchDragExit = 1u << 5;
constexpr unsigned TouchUpInside = 1u << 6;
constexpr unsigned TouchUpOutside = 1u << 7;
constexpr unsigned TouchCancel = 1u << 8;
constexpr unsigned ValueChanged = 1u << 12;
constexpr unsigned EditingDidBegin = 1u << 16;
constexpr unsigned EditingChanged = 1u << 17;
constexpr unsigned EditingDidEnd = 1u << 18;
constexpr unsigned EditingDidEndOnExit = 1u << 19;
constexpr unsigned AllTouchEvents = 0x00000FFFu;
constexpr unsigned AllEditingEvents = 0x000F0000u;
constexpr unsigned AllEvents = 0xFFFFFFFFu;
}  // namespace ControlEvents

namespace ControlState {
constexpr unsigned Normal = 0;
constexpr unsigned Highlighted = 1u << 0;
constexpr unsigned Disabled = 1u << 1;
constexpr unsigned Selected = 1u << 2;
}  // namespace ControlState

enum class ControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ControlContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
public:
  using Action = std::function<void(Control& sender)>;
  using View::View;

  // `target` identifies the registration for removeTarget (may be null).
  void addTarget(const void* target, Action action, unsigned events);
  // Removes the target's actions for those events (null target: every target).
  void removeTarget(const void* target, unsigned events = ControlEvents::AllEvents);
  // Number of registrations for an event.
  std::size_t actionCount(unsigned events) const;
  // Runs every action registered for any of the events, in registration order.
  virtual void sendActionsForControlEvents(unsigned events);

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool e);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool s);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool h);
  bool isTracking() const { return tracking_; }
  unsigned state() const;

  ControlContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
  void setContentHorizontalAlignment(ControlContentHorizontalAlignment a) { hAlign_ = a; }
  ControlContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
  void setContentVerticalAlignment(ControlContentVerticalAlignment a) { vAlign_ = a; }

  // Touch tracking: down highlights and sends TouchDown; up sends
  // TouchUpInside or TouchUpOutside; a cancelled touch sends TouchCancel.
  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;
  bool keepsTouchesFromAncestorGestures() const override { return true; }

private:
  struct Registration {
    const void* target;
    Action action;
    unsigned events;
  };
  std::vector<Registration> actions_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool inside_ = false;
  ControlContentHorizontalAlignment hAlign_ = ControlContentHorizontalAlignment::Center;
  ControlContentVerticalAlignment vAlign_ = ControlContentVerticalAlignment::Center;
};

}  // namespace ui
