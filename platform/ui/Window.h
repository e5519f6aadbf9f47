#pragma once
// The root of a view tree on screen. Its root controller's view fills it;
// controllers presented from inside it put their views above. It keeps the
// first responder and runs the layout pass on the next turn of the main loop
// after a view in it asked for layout.
#include <memory>

#include "ui/View.h"

namespace ui {

class ViewController;

// Posted on the default centre (object: none) when a text input becomes first
// responder with no keyboard up (after the input's begin-editing
// notification), and when the keyboard goes away. userInfo:
// kKeyboardFrameEndKey (gfx::Rect, window coordinates) and
// kKeyboardAnimationDurationKey (double, seconds).
inline constexpr const char* kKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* kKeyboardFrameEndKey = "keyboardFrameEnd";
inline constexpr const char* kKeyboardAnimationDurationKey = "keyboardAnimationDuration";
constexpr double kKeyboardHeight = 216;

// Holds the keyboard's announcements of the input's window while a text
// input begins editing, so that the input's delegate and its begin-editing
// notification come first, as on the platform; what changed is announced
// when the last hold ends.
class KeyboardAnnouncementHold {
public:
  explicit KeyboardAnnouncementHold(const View& input);
  ~KeyboardAnnouncementHold();
  KeyboardAnnouncementHold(const KeyboardAnnouncementHold&) = delete;
  KeyboardAnnouncementHold& operator=(const KeyboardAnnouncementHold&) = delete;

private:
  std::shared_ptr<Window> window_;
};

namespace WindowLevel {
constexpr double Normal = 0;
constexpr double Alert = 2000;
constexpr double StatusBar = 1000;
}  // namespace WindowLevel

class Window : public View {
public:
  // A window the size of the screen (the device profile's screen bounds).
  Window();
  explicit Window(const gfx::Rect& frame);
  ~Window() override;

  std::shared_ptr<ViewController> rootViewController() const { return root_; }
  // Replaces the root controller; while the window is visible the old one
  // disappears and the new one appears (no animation).
  void setRootViewController(std::shared_ptr<ViewController> vc);

  // Shows the window and makes it the application's key window; the root
  // controller appears.
  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  bool isVisible() const { return visible_ && !isHidden(); }
  void setHidden(bool h) override;
  double windowLevel() const { return level_; }
  void setWindowLevel(double l) { level_ = l; }

  std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }
  bool isKeyboardShown() const { return keyboardShown_; }
  // Where the keyboard is while shown (the bottom kKeyboardHeight points).
  gfx::Rect keyboardFrame() const;

  // The controller on top: the root's deepest presented controller, else the root.
  std::shared_ptr<ViewController> topViewController() const;

  // Posts one layout pass of this window to the main loop.
  void scheduleLayoutPass();

private:
  friend class View;
  friend class KeyboardAnnouncementHold;
  void rootAppears(bool appearing);
  void firstResponderChanged();
  bool keyboardShown_ = false;
  bool switchingResponder_ = false;
  int keyboardHolds_ = 0;
  std::shared_ptr<ViewController> root_;
  bool visible_ = false;
  double level_ = WindowLevel::Normal;
  std::weak_ptr<View> firstResponder_;
  bool layoutScheduled_ = false;
};

}  // namespace ui
