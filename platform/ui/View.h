#pragma once
// The base of every view: a rectangle in its superview with subviews, the
// properties the screens set and read, layout and display passes, hit testing,
// coordinate conversion, gestures and animations on the virtual clock.
//
// Geometry follows the layer model: a view has a position (its centre in the
// superview), bounds (its own coordinate space), an anchor point (0...1 in the
// bounds, default the middle) and a transform applied about the anchor point.
// frame() is derived from these; setFrame() sets position and bounds size.
//
// Views are shared (std::make_shared / ui::make<T>()); a superview owns its
// subviews, and the back reference to the superview is weak.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/Animation.h"
#include "ui/LayerNode.h"

namespace ui {

class View;
class Window;
class ViewController;
class GestureRecognizer;
class GraphicsContext;
struct Touch;

// Creates a shared view, controller or other kit object.
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
  return std::make_shared<T>(std::forward<Args>(args)...);
}

enum class ContentMode {
  ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right,
  TopLeft, TopRight, BottomLeft, BottomRight
};

// Autoresizing mask bits.
namespace Autoresizing {
constexpr unsigned None = 0;
constexpr unsigned FlexibleLeftMargin = 1u << 0;
constexpr unsigned FlexibleWidth = 1u << 1;
constexpr unsigned FlexibleRightMargin = 1u << 2;
constexpr unsigned FlexibleTopMargin = 1u << 3;
constexpr unsigned FlexibleHeight = 1u << 4;
constexpr unsigned FlexibleBottomMargin = 1u << 5;
}  // namespace Autoresizing

// Animation option bits (curves and behaviour are kept for callers to read;
// the headless kit does not interpolate).
namespace AnimationOptions {
constexpr unsigned None = 0;
constexpr unsigned AllowUserInteraction = 1u << 1;
constexpr unsigned BeginFromCurrentState = 1u << 2;
constexpr unsigned Repeat = 1u << 3;
constexpr unsigned Autoreverse = 1u << 4;
constexpr unsigned CurveEaseInOut = 0;
constexpr unsigned CurveEaseIn = 1u << 16;
constexpr unsigned CurveEaseOut = 2u << 16;
constexpr unsigned CurveLinear = 3u << 16;
constexpr unsigned TransitionCrossDissolve = 5u << 20;
}  // namespace AnimationOptions

// The layer-level properties of a view (owned by the view; position and
// anchor point are shared with the view's geometry). It also holds sublayers
// (layers that are not views) and animations by key.
class Layer : public SublayerHost, public AnimationHost {
  friend class LayerTestPeer;
public:
  explicit Layer(View& view) : view_(view) {}
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double r) { cornerRadius_ = r; }
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double w) { borderWidth_ = w; }
  std::optional<gfx::Color> borderColor() const { return borderColor_; }
  void setBorderColor(std::optional<gfx::Color> c) { borderColor_ = c; }
  std::optional<gfx::Color> shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<gfx::Color> c) { shadowColor_ = c; }
  double shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(double o) { shadowOpacity_ = o; }
  void setShadowOffset(gfx::Size s) { shadowOffset_ = s; }
  double shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(double r) { shadowRadius_ = r; }
  double zPosition() const { return zPosition_; }
  void setZPosition(double z) { zPosition_ = z; }

  // Shared with the view.
  bool masksToBounds() const;
  void setMasksToBounds(bool m);
  gfx::Point anchorPoint() const;
  // Changing the anchor point keeps the position: the frame moves.
  void setAnchorPoint(gfx::Point p);
  gfx::Point position() const;
  void setPosition(gfx::Point p);
  gfx::Rect frame() const;
  gfx::Rect bounds() const;
  double opacity() const;
  void setOpacity(double o);

private:
  View& view_;
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  std::optional<gfx::Color> borderColor_;
  std::optional<gfx::Color> shadowColor_;
  double shadowOpacity_ = 0;
  gfx::Size shadowOffset_{0, -3};
  double shadowRadius_ = 3;
  double zPosition_ = 0;
};

class View : public std::enable_shared_from_this<View> {
  friend class ViewTestPeer;
public:
  View();
  explicit View(const gfx::Rect& frame);
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // --- geometry ---
  gfx::Rect frame() const;
  virtual void setFrame(const gfx::Rect& frame);
  gfx::Rect bounds() const { return bounds_; }
  virtual void setBounds(const gfx::Rect& bounds);
  gfx::Point center() const { return position_; }
  void setCenter(gfx::Point c);
  gfx::AffineTransform transform() const { return transform_; }
  void setTransform(const gfx::AffineTransform& t);
  gfx::Point anchorPoint() const { return anchor_; }
  void setAnchorPoint(gfx::Point p) { anchor_ = p; }

  // --- appearance ---
  bool isHidden() const { return hidden_; }
  virtual void setHidden(bool h);
  double alpha() const { return alpha_; }
  void setAlpha(double a) { alpha_ = a; }
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool o) { opaque_ = o; }
  std::optional<gfx::Color> backgroundColor() const { return backgroundColor_; }
  virtual void setBackgroundColor(std::optional<gfx::Color> c);
  std::optional<gfx::Color> tintColor() const;  // own, else the superview's
  virtual void setTintColor(std::optional<gfx::Color> c) { tintColor_ = c; }
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool c) { clipsToBounds_ = c; }
  void setContentMode(ContentMode m) { contentMode_ = m; }
  Layer& layer() { return layer_; }
  const Layer& layer() const { return layer_; }

  // --- identity and interaction ---
  long tag() const { return tag_; }
  void setTag(long t) { tag_ = t; }
  // This view or the first descendant (depth first) with the tag.
  std::shared_ptr<View> viewWithTag(long tag);
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool e) { userInteractionEnabled_ = e; }
  bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
  void setMultipleTouchEnabled(bool e) { multipleTouchEnabled_ = e; }
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool e) { exclusiveTouch_ = e; }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string s) { accessibilityLabel_ = std::move(s); }
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string s) { accessibilityIdentifier_ = std::move(s); }

  // --- autoresizing ---
  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned m) { autoresizingMask_ = m; }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool a) { autoresizesSubviews_ = a; }

  // --- hierarchy ---
  std::shared_ptr<View> superview() const { return superview_.lock(); }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  // The window at the root of this view's tree, or null.
  std::shared_ptr<Window> window() const;
  void addSubview(const std::shared_ptr<View>& view);
  void insertSubviewAtIndex(const std::shared_ptr<View>& view, std::size_t index);
  void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void removeFromSuperview();
  void bringSubviewToFront(const std::shared_ptr<View>& view);
  void sendSubviewToBack(const std::shared_ptr<View>& view);
  void exchangeSubviewAtIndex(std::size_t a, std::size_t b);
  bool isDescendantOfView(const View* view) const;
  // Every descendant (depth first, back to front) of type T.
  template <class T>
  std::vector<std::shared_ptr<T>> descendantsOfType() {
    std::vector<std::shared_ptr<T>> out;
    collect<T>(out);
    return out;
  }

  // The controller whose view this is (null for other views).
  std::shared_ptr<ViewController> viewController() const { return controller_.lock(); }

  // --- layout ---
  void setNeedsLayout();
  // Lays out this view (when marked) and then its subviews.
  void layoutIfNeeded();
  virtual void layoutSubviews() {}
  virtual gfx::Size sizeThatFits(gfx::Size size) const;
  // Sets the bounds size to sizeThatFits(current size), keeping the origin.
  virtual void sizeToFit();

  // --- display ---
  void setNeedsDisplay() { needsDisplay_ = true; }
  bool needsDisplay() const { return needsDisplay_; }
  // Draws the view's own content in its bounds coordinates.
  virtual void drawRect(GraphicsContext& ctx, const gfx::Rect& rect);
  // Draws this view and its visible subviews (background, drawRect, layer
  // border) into the context, in this view's coordinates; clears needsDisplay.
  void drawHierarchy(GraphicsContext& ctx);

  // --- coordinates ---
  // A null `view` means the window (the root of the tree).
  gfx::Point convertPointToView(gfx::Point p, const View* view) const;
  gfx::Point convertPointFromView(gfx::Point p, const View* view) const;
  gfx::Rect convertRectToView(const gfx::Rect& r, const View* view) const;
  gfx::Rect convertRectFromView(const gfx::Rect& r, const View* view) const;
  virtual bool pointInside(gfx::Point p) const;
  // The deepest visible, interactive descendant holding the point (own coordinates).
  virtual std::shared_ptr<View> hitTest(gfx::Point p);

  // --- responder ---
  virtual bool canBecomeFirstResponder() const { return false; }
  // Text inputs bring up the keyboard while they are first responder.
  virtual bool usesKeyboard() const { return false; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  // Resigns the first responder among this view and its descendants.
  bool endEditing(bool force);

  // --- touches (delivered by the touch dispatcher; see ui/Touch.h) ---
  // The defaults pass the touch on along the responder chain: to the view's
  // controller when it is a controller's view, else to the superview.
  virtual void touchesBegan(const Touch& touch);
  virtual void touchesMoved(const Touch& touch);
  virtual void touchesEnded(const Touch& touch);
  virtual void touchesCancelled(const Touch& touch);
  // Controls keep their own touches: recognisers of their ancestors do not
  // see touches that start in them, but for the drags of scroll views
  // (GestureRecognizer::takesDragsStartedInControls).
  virtual bool keepsTouchesFromAncestorGestures() const { return false; }

  // --- gestures ---
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);
  void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestures_; }

  // --- hierarchy hooks ---
  virtual void willMoveToSuperview(View* /*newSuperview*/) {}
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(Window* /*newWindow*/) {}
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(View* /*subview*/) {}
  virtual void willRemoveSubview(View* /*subview*/) {}

  // --- screen dump ---
  // The class name shown in screen dumps ("ui::Label", "DWTabView").
  std::string className() const;
  // Extra text for the screen dump line (a label's text, a button's title).
  virtual std::string dumpDescription() const { return {}; }
  // A line the readable screen (ui/ReadableScreen.h) shows for this view, for
  // a state a person sees that is not text: a player's "player: playing 0:03
  // / 0:06". Empty: nothing of its own.
  virtual std::string readableState() const { return {}; }

  // --- animations (virtual clock) ---
  // Runs `animations` at once (end values are readable immediately); the
  // completion runs with finished = true after delay + duration on the main
  // loop, or on the next loop turn when animations are off or the time is zero.
  static void animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                      std::function<void(bool)> completion = {});
  static void animate(double duration, const std::function<void()>& animations,
                      std::function<void(bool)> completion = {});
  static void setAnimationsEnabled(bool enabled);
  static bool areAnimationsEnabled();
  static void performWithoutAnimation(const std::function<void()>& actions);
  // Duration of the animation block running now (0 outside one).
  static double inheritedAnimationDuration();
  // When the last animation begun so far ends, on the main loop's monotonic
  // clock (0 before any): until then what it animates may still change, as
  // controls that take touches only once their showing has ended.
  static double animationsRunUntil();

protected:
  // Called after the bounds size changed (before layout).
  virtual void boundsSizeDidChange(gfx::Size /*old*/) {}

private:
  friend class ViewController;
  friend class Window;
  template <class T>
  void collect(std::vector<std::shared_ptr<T>>& out) {
    for (auto& s : subviews_) {
      if (auto t = std::dynamic_pointer_cast<T>(s)) out.push_back(t);
      s->collect<T>(out);
    }
  }
  void insertAt(const std::shared_ptr<View>& view, std::size_t index);
  // Subviews added while this view was being made (in a constructor, before
  // it was shared) have no link back to it; they get it once it is inserted.
  void linkSubviews();
  void detach();
  void autoresizeSubviews(gfx::Size oldSize);
  void notifyWindowChange(Window* newWindow, bool did);
  // This view's coordinates → its superview's, and back.
  gfx::Point toSuperview(gfx::Point p) const;
  gfx::Point fromSuperview(gfx::Point p) const;
  const View* root() const;
  gfx::Point toRoot(gfx::Point p) const;
  gfx::Point fromRoot(gfx::Point p) const;
  void drawInto(GraphicsContext& ctx);

  gfx::Rect bounds_;
  gfx::Point position_;
  gfx::Point anchor_{0.5, 0.5};
  gfx::AffineTransform transform_;
  bool hidden_ = false;
  double alpha_ = 1;
  bool opaque_ = true;
  std::optional<gfx::Color> backgroundColor_;
  std::optional<gfx::Color> tintColor_;
  bool clipsToBounds_ = false;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  long tag_ = 0;
  bool userInteractionEnabled_ = true;
  bool multipleTouchEnabled_ = false;
  bool exclusiveTouch_ = false;
  std::string accessibilityLabel_;
  std::string accessibilityIdentifier_;
  unsigned autoresizingMask_ = Autoresizing::None;
  bool autoresizesSubviews_ = true;
  bool needsLayout_ = true;
  bool needsDisplay_ = true;
  std::weak_ptr<View> superview_;
  std::vector<std::shared_ptr<View>> subviews_;
  std::weak_ptr<ViewController> controller_;
  std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
  Layer layer_;
};

}  // namespace ui
