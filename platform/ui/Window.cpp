/*
 * Holds a window's root view controller and relays appearance to it only once the window has been
 * made visible. setRootViewController puts the root's view in as the lowest subview sized to the
 * bounds and brackets the swap with appearance transitions. makeKeyAndVisible makes the window key
 * through Application and shows it; setHidden then turns later hide and show changes into
 * disappearing and appearing calls. Keyboard show and hide notifications are posted when the first
 * responder's need for a keyboard changes, unless a KeyboardAnnouncementHold is alive, and layout
 * passes are coalesced into one main-loop post.
 */
#include "ui/Window.h"

#include "fnd/Device.h"
#include "fnd/NotificationCenter.h"
#include "fnd/RunLoop.h"
#include "ui/Application.h"
#include "ui/ViewController.h"

namespace ui {

namespace {
gfx::Rect screenRect() {
  auto s = fnd::Device::current().screenBounds;
  return {0, 0, s.width, s.height};
}
}  // namespace

Window::Window() : View(screenRect()) { setHidden(true); }

Window::Window(const gfx::Rect& frame) : View(frame) { setHidden(true); }

Window::~Window() = default;

void Window::setRootViewController(std::shared_ptr<ViewController> vc) {
  fnd::checkMainThread("Window::setRootViewController");
  if (vc == root_) return;
  auto old = root_;
  // Transitions are sent only while shown; both begins come before either end, the old root's
  // before the new one's.
  const bool shown = isVisible();
  if (old && shown) old->beginAppearanceTransition(false, false);
  if (old && old->viewIfLoaded() && old->viewIfLoaded()->superview().get() == this)
    old->viewIfLoaded()->removeFromSuperview();
  root_ = std::move(vc);
  if (root_) {
    auto v = root_->view();
    v->setFrame(bounds());
    v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    insertSubviewAtIndex(v, 0);
  }
  if (root_ && shown) root_->beginAppearanceTransition(true, false);
  if (old && shown) old->endAppearanceTransition();
  if (root_ && shown) root_->endAppearanceTransition();
}

void Window::rootAppears(bool appearing) {
  if (!root_) return;
  root_->beginAppearanceTransition(appearing, false);
  root_->endAppearanceTransition();
}

void Window::makeKeyAndVisible() {
  fnd::checkMainThread("Window::makeKeyAndVisible");
  makeKeyWindow();
  if (!visible_ || isHidden()) {
    visible_ = true;
    View::setHidden(false);
    rootAppears(true);
  }
}

void Window::makeKeyWindow() {
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  Application::shared()->setKeyWindow(self);
}

bool Window::isKeyWindow() const { return Application::shared()->keyWindow().get() == this; }

void Window::setHidden(bool h) {
  const bool wasVisible = isVisible();
  View::setHidden(h);
  // Until makeKeyAndVisible sets visible_, hiding and showing send nothing to the root.
  if (!visible_) return;
  if (wasVisible && h) rootAppears(false);
  if (!wasVisible && !h) rootAppears(true);
}

std::shared_ptr<ViewController> Window::topViewController() const {
  auto top = root_;
  while (top && top->presentedViewController()) top = top->presentedViewController();
  return top;
}

gfx::Rect Window::keyboardFrame() const {
  const gfx::Size s = bounds().size;
  return {0, s.height - kKeyboardHeight, s.width, kKeyboardHeight};
}

KeyboardAnnouncementHold::KeyboardAnnouncementHold(const View& input) : window_(input.window()) {
  if (window_) ++window_->keyboardHolds_;
}

KeyboardAnnouncementHold::~KeyboardAnnouncementHold() {
  // The last hold released re-checks the first responder, posting any keyboard change that was
  // held back meanwhile.
  if (window_ && --window_->keyboardHolds_ == 0) window_->firstResponderChanged();
}

void Window::firstResponderChanged() {
  if (switchingResponder_ || keyboardHolds_ > 0) return;
  auto fr = firstResponder();
  const bool wantKeyboard = fr && fr->usesKeyboard();
  // Only a change of need posts, so repeated calls with the same responder post nothing.
  if (wantKeyboard == keyboardShown_) return;
  keyboardShown_ = wantKeyboard;
  fnd::Dictionary info;
  info.set(kKeyboardFrameEndKey, wantKeyboard ? keyboardFrame() : keyboardFrame().offset(0, kKeyboardHeight));
  info.set(kKeyboardAnimationDurationKey, 0.25);
  fnd::NotificationCenter::defaultCenter().post(
      wantKeyboard ? kKeyboardWillShowNotification : kKeyboardWillHideNotification, info);
}

void Window::scheduleLayoutPass() {
  // The flag collapses repeated requests into one post; the weak pointer lets a window released
  // meanwhile skip the pass.
  if (layoutScheduled_) return;
  layoutScheduled_ = true;
  std::weak_ptr<View> weak = weak_from_this();
  fnd::RunLoop::main().post([weak] {
    auto self = std::static_pointer_cast<Window>(weak.lock());
    if (!self) return;
    self->layoutScheduled_ = false;
    self->layoutIfNeeded();
  });
}

}  // namespace ui
