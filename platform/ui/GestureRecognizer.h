#pragma once
// Tap and pan recognisers. They watch the touches that reach their view (or
// its subviews), move through their states and call their targets on every
// state change that matters (began, changed, ended/recognised, cancelled).
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/Touch.h"

namespace ui {

class View;
class GestureRecognizer;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };
constexpr GestureState GestureRecognized = GestureState::Ended;

// Every method is optional.
class GestureRecognizerDelegate {
public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
  virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
  virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) {
    return false;
  }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
  using Action = std::function<void(GestureRecognizer&)>;
  GestureRecognizer() = default;
  explicit GestureRecognizer(Action action) { addTarget(nullptr, std::move(action)); }
  virtual ~GestureRecognizer() = default;

  // `owner` only serves removeTarget.
  void addTarget(const void* owner, Action action);
  void removeTarget(const void* owner);

  GestureState state() const { return state_; }
  std::shared_ptr<View> view() const { return view_.lock(); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool e);
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool c) { cancelsTouchesInView_ = c; }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<GestureRecognizerDelegate>& d) { delegate_ = d; }
  // Where the (last) touch is, in the view's coordinates (null: the root's).
  gfx::Point locationInView(const View* view) const;
  std::size_t numberOfTouches() const { return touching_ ? 1 : 0; }

  // Called by the touch dispatcher.
  virtual void touchBegan(const Touch& touch);
  virtual void touchMoved(const Touch& touch);
  virtual void touchEnded(const Touch& touch);
  virtual void touchCancelled(const Touch& touch);
  // Back to Possible after a finished sequence.
  virtual void reset();
  // True while the recogniser has begun or recognised in this sequence.
  bool hasRecognized() const { return recognizedInSequence_; }
  // A scroll view's drag: it also sees a touch that begins in a control
  // (whose touch it cancels once it begins), which other recognisers of the
  // control's ancestors do not.
  virtual bool takesDragsStartedInControls() const { return false; }

protected:
  // Moves to a state; Began and Ended ask the delegate's shouldBegin first
  // (refused: Failed) and every state but Possible/Failed calls the targets.
  void setState(GestureState s);
  // The recogniser's own condition for beginning, asked before the
  // delegate's (false: Failed).
  virtual bool canBegin() { return true; }
  Touch lastTouch_;
  bool touching_ = false;

private:
  friend class View;
  struct Target {
    const void* owner;
    Action action;
  };
  std::vector<Target> targets_;
  GestureState state_ = GestureState::Possible;
  std::weak_ptr<View> view_;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  bool recognizedInSequence_ = false;
};

// Recognised when a touch ends within 10 points of where it began
// (numberOfTapsRequired taps in a row, each ending within 0.35 s of the last).
class TapGestureRecognizer : public GestureRecognizer {
public:
  using GestureRecognizer::GestureRecognizer;
  int numberOfTapsRequired() const { return tapsRequired_; }
  void setNumberOfTapsRequired(int n) { tapsRequired_ = n; }
  int numberOfTouchesRequired() const { return 1; }

  void touchBegan(const Touch& touch) override;
  void touchMoved(const Touch& touch) override;
  void touchEnded(const Touch& touch) override;
  void reset() override;

private:
  int tapsRequired_ = 1;
  int taps_ = 0;
  double lastTapTime_ = -1;
  gfx::Point start_;
  bool moved_ = false;
};

// Begins once a touch has moved 10 points from where it started, while the
// number of touches lies between the minimum and the maximum; reports changes
// while it moves and ends when it lifts.
class PanGestureRecognizer : public GestureRecognizer {
  friend class PanGestureRecognizerTestPeer;
public:
  using GestureRecognizer::GestureRecognizer;
  static constexpr double kHysteresis = 10;

  gfx::Point translationInView(const View* view) const;
  void setTranslation(gfx::Point translation, const View* view);
  // Points per second, from the last two touch samples.
  gfx::Point velocityInView(const View* view) const;
  std::size_t minimumNumberOfTouches() const { return minimumTouches_; }
  void setMinimumNumberOfTouches(std::size_t n) { minimumTouches_ = n; }
  // Unlimited unless set.
  void setMaximumNumberOfTouches(std::size_t n) { maximumTouches_ = n; }

  void touchBegan(const Touch& touch) override;
  void touchMoved(const Touch& touch) override;
  void touchEnded(const Touch& touch) override;
  void touchCancelled(const Touch& touch) override;
  void reset() override;

protected:
  // The finger's travel since the touch began (root coordinates).
  gfx::Point travel() const { return {previous_.x - start_.x, previous_.y - start_.y}; }

private:
  gfx::Point start_;          // root coordinates
  gfx::Point previous_;
  double previousTime_ = 0;
  gfx::Point velocity_;       // root coordinates, per second
  std::size_t minimumTouches_ = 1;
  std::size_t maximumTouches_ = static_cast<std::size_t>(-1);
};

// A pan that begins only from the left edge of the screen: the touch starts
// within kEdgeWidth points of the root's left side and moves rightwards more
// than up or down. Touch delivery offers it a touch before the recognisers
// of the views under it, as the system's edge gestures come first; a drag
// that starts further in is left to them (the side menu's drag, say).
class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
public:
  using PanGestureRecognizer::PanGestureRecognizer;
  static constexpr double kEdgeWidth = 8;

  void touchBegan(const Touch& touch) override;

protected:
  bool canBegin() override;

private:
  bool fromEdge_ = false;
};

}  // namespace ui
