// The menu container: opening and closing the menu, dragging the content
// aside, and the effects on the table and the dark view.
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"

#include <cmath>

#include "sdk/Common/DWValueFunctions.h"
#include "sdk/QXSlideOut/DW_QXSlideMechanics.h"
#include "sdk/QXSlideOut/DW_QXSlideOutGlobals.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace {

// Missing options default to shrink on at 0.3, darken on at 0.7 and slide off at 0.3. The options
// are read on each call, so a change takes effect on the next open or drag.
DW_QXAnimationSettings animationSettings(const fnd::Dictionary& o) {
  DW_QXAnimationSettings a;
  a.shrink = DW_QXSlideOutGlobals::boolOption(o, QXOptionsAnimationShrink).value_or(true);
  a.shrinkValue = DW_QXSlideOutGlobals::floatOption(o, QXOptionsAnimationShrinkValue).value_or(0.3f);
  a.darken = DW_QXSlideOutGlobals::boolOption(o, QXOptionsAnimationDarken).value_or(true);
  a.darkenValue = DW_QXSlideOutGlobals::floatOption(o, QXOptionsAnimationDarkenValue).value_or(0.7f);
  a.slide = DW_QXSlideOutGlobals::boolOption(o, QXOptionsAnimationSlide).value_or(false);
  a.slidePercentage = DW_QXSlideOutGlobals::floatOption(o, QXOptionsAnimationSlidePercentage).value_or(0.3f);
  return a;
}

}  // namespace

// A missing or non-finite option falls back to the mechanics default.
double DW_QXSlideOutNavigationController::slideValue() {
  auto s = DW_QXSlideOutGlobals::floatOption(options(), QXOptionsSlideValue);
  return (s && std::isfinite(*s)) ? *s : DW_QXSlideMechanics::kDefaultSlideValue;
}

// Each effect is optional, and only those that DW_QXSlideMechanics returns are applied. The open
// state does not depend on S.
void DW_QXSlideOutNavigationController::applyEffects(double S, bool open) {
  const auto a = animationSettings(options());
  const auto e = open ? DW_QXSlideMechanics::openEffects(a) : DW_QXSlideMechanics::closedEffects(S, a);
  if (e.tableScale) tableView_->setTransform(gfx::AffineTransform::scale(*e.tableScale, *e.tableScale));
  if (e.darkAlpha) darkView_->setAlpha(*e.darkAlpha);
  if (e.tableX) {
    auto f = tableView_->frame();
    f.origin.x = *e.tableX;
    tableView_->setFrame(f);
  }
}

void DW_QXSlideOutNavigationController::toggleMenu() {
  if (menuVisible_)
    hideSideMenu();
  else
    showSideMenu();
}

// Covers the content with a view of its full bounds and raises the key window above the status
// bar. hideSideMenu's completion restores the window level when it removes the view.
void DW_QXSlideOutNavigationController::takeSnapshot(bool aspectFit) {
  auto content = contentController_->view();
  snapshotView_ = std::make_shared<ui::View>(content->bounds());
  if (aspectFit) snapshotView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  content->addSubview(snapshotView_);
  if (auto w = ui::Application::shared()->keyWindow()) w->setWindowLevel(ui::WindowLevel::StatusBar + 1);
}

double DW_QXSlideOutNavigationController::slideDuration() {
  // Defaults to 0.15 s when the option is unset.
  return DW_QXSlideOutGlobals::floatOption(options(), QXOptionsSlideoutTime).value_or(0.15f);
}

void DW_QXSlideOutNavigationController::moveContentTo(double x) {
  auto content = contentController_->view();
  auto f = content->frame();
  f.origin.x = x;
  content->setFrame(f);
}

void DW_QXSlideOutNavigationController::showSideMenu() {
  view();
  if (statusBarBack()) statusBarBack()->setHidden(true);
  recolourBottomBar();
  // -999 is paired with setTimerCount(0) in hideSideMenu.
  if (auto home = std::dynamic_pointer_cast<DWHomeViewController>(currentViewController())) home->setTimerCount(-999);
  // A drag may already have made the snapshot, and in that case it is kept without aspect fit.
  if (!snapshotView_) takeSnapshot(true);
  const double S = slideValue();
  const double duration = slideDuration();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  ui::View::animate(
      duration, 0, ui::AnimationOptions::None,
      [this, S] {
        applyEffects(S, true);
        // The content slides to x = S, the open position.
        moveContentTo(S);
        if (DWIsPad()) layoutMenuForOrientation(ui::Application::shared()->statusBarOrientation());
      },
      [weak](bool) {
        // Completion holds the controller weakly. menuVisible_ is only set here, so a toggle
        // during the animation still sees the menu as closed.
        auto self = std::static_pointer_cast<DW_QXSlideOutNavigationController>(weak.lock());
        if (!self || !self->contentController_) return;
        if (self->tableView_) self->tableView_->setScrollsToTop(true);
        // The overlay goes on top of the content while the menu is open, and is removed in
        // hideSideMenu's completion.
        self->contentController_->view()->addSubview(self->overlayView_);
        self->menuVisible_ = true;
        if (DW_QXSlideOutGlobals::boolOption(self->options(), QXOptionsSetButtonDone).value_or(false) && self->barButton_)
          self->barButton_->setStyle(ui::BarButtonItemStyle::Done);
      });
}

void DW_QXSlideOutNavigationController::hideSideMenu() {
  view();
  if (statusBarBack()) statusBarBack()->setHidden(false);
  if (auto home = std::dynamic_pointer_cast<DWHomeViewController>(currentViewController())) home->setTimerCount(0);
  const double S = slideValue();
  const double duration = slideDuration();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  ui::View::animate(
      duration, 0, ui::AnimationOptions::None,
      [this, S] {
        applyEffects(S, false);
        moveContentTo(0);
      },
      [weak](bool) {
        auto self = std::static_pointer_cast<DW_QXSlideOutNavigationController>(weak.lock());
        if (!self) return;
        // Clears the open-state extras, then removes the snapshot, resets the drag-pause flag and
        // returns the window to its normal level.
        if (self->overlayView_) self->overlayView_->removeFromSuperview();
        self->menuVisible_ = false;
        if (self->tableView_) self->tableView_->setScrollsToTop(false);
        if (self->barButton_) self->barButton_->setStyle(ui::BarButtonItemStyle::Plain);
        if (self->snapshotView_) {
          self->snapshotView_->removeFromSuperview();
          self->snapshotView_.reset();
          self->pausedPlayerForDrag_ = false;
          if (auto w = ui::Application::shared()->keyWindow()) w->setWindowLevel(ui::WindowLevel::Normal);
        }
      });
}

void DW_QXSlideOutNavigationController::handleTap() { hideSideMenu(); }

void DW_QXSlideOutNavigationController::adjustAnchorPointForGestureRecognizer(ui::PanGestureRecognizer& pan) {
  // Acts only when a drag begins. It puts the anchor at the touch as a fraction of the bounds, so
  // a touch at (100, 300) in 320 x 480 gives (0.3125, 0.625). It then centres the view on the same
  // touch, so the frame does not jump.
  if (pan.state() != ui::GestureState::Began) return;
  auto v = contentController_->view();
  auto super = v->superview();
  const gfx::Point p = pan.locationInView(v.get());
  const gfx::Point q = pan.locationInView(super.get());
  const gfx::Rect b = v->bounds();
  // A zero-sized view is skipped, which avoids dividing by zero.
  if (b.size.width > 0 && b.size.height > 0) v->layer().setAnchorPoint(gfx::Point(p.x / b.size.width, p.y / b.size.height));
  v->setCenter(q);
}

void DW_QXSlideOutNavigationController::handlePan(ui::PanGestureRecognizer& pan) {
  if (isPanningDisabled_) return;
  if (statusBarBack() && !statusBarBack()->isHidden()) statusBarBack()->setHidden(true);
  adjustAnchorPointForGestureRecognizer(pan);
  auto v = contentController_->view();
  auto super = v->superview();
  const auto state = pan.state();
  if (state == ui::GestureState::Began || state == ui::GestureState::Changed) {
    // The first moving event takes the snapshot and pauses a top player once. The pause flag lasts
    // until hideSideMenu clears it.
    if (!snapshotView_) {
      takeSnapshot(false);
      if (auto player = std::dynamic_pointer_cast<DWVideoViewController>(contentController_->topViewController())) {
        if (!pausedPlayerForDrag_) player->playerPause();
        pausedPlayerForDrag_ = true;
      }
    }
    const gfx::Point t = pan.translationInView(super.get());
    const gfx::Point c = v->center();
    // Only the horizontal part of the drag moves the content. The frame's x is then clamped by
    // DW_QXSlideMechanics.
    v->setCenter(gfx::Point(c.x + t.x, c.y));
    auto f = v->frame();
    const double clamped = DW_QXSlideMechanics::clampContentX(f.origin.x);
    if (clamped != f.origin.x) {
      f.origin.x = clamped;
      v->setFrame(f);
    }
    // Resetting the translation makes each Changed event deliver only the movement since the last
    // one.
    pan.setTranslation(gfx::Point(0, 0), super.get());
    const auto a = animationSettings(options());
    const auto e = DW_QXSlideMechanics::dragEffects(v->frame().origin.x,
                                                    DW_QXSlideOutGlobals::floatOption(options(), QXOptionsSlideValue), a);
    if (e.tableScale) tableView_->setTransform(gfx::AffineTransform::scale(*e.tableScale, *e.tableScale));
    if (e.darkAlpha) darkView_->setAlpha(*e.darkAlpha);
    if (e.tableX) {
      auto tf = tableView_->frame();
      tf.origin.x = *e.tableX;
      tableView_->setFrame(tf);
    }
  } else if (state == ui::GestureState::Ended) {
    // On release, releaseOpens picks open or closed from the position, S and the current state.
    // Other states, such as a cancelled gesture, leave the content where it is.
    if (DW_QXSlideMechanics::releaseOpens(v->frame().origin.x, slideValue(), menuVisible_))
      showSideMenu();
    else
      hideSideMenu();
  }
}

bool DW_QXSlideOutNavigationController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch&) {
  // Touches reach the gestures unless the option is set to false.
  return DW_QXSlideOutGlobals::boolOption(options(), QXOptionsEnableGesture).value_or(true);
}

void DW_QXSlideOutNavigationController::setMenuScrollingEnabled(bool enabled) {
  if (!tableView_) return;
  // A table whose rows overflow it always scrolls.
  if (tableView_->contentSize().height < tableView_->frame().size.height) {
    // Bounce is switched off along with scrolling, so a short table cannot be pulled either.
    tableView_->setScrollEnabled(enabled);
    tableView_->setAlwaysBounceVertical(enabled);
  }
}
