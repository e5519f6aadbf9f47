/*
 * Exercises ui::View geometry, hierarchy, layout, animation and drawing on the
 * testing_support::PlatformTest fixture, whose runUntilIdle and advance drive the run loop and a
 * virtual clock. Each test builds views with ui::make, attaches them to a ui::Window or a plain
 * parent, and checks the results: frames, coordinate conversions, hit tests, autoresizing,
 * deferred layout passes, animation completions and recorded drawing calls. HookView counts layout
 * passes and logs window moves, and MadeWithParts builds a subtree in its constructor. The
 * animation switch is process-wide state, and fnd::resetProcessState turns it back on.
 */
#include <gtest/gtest.h>

#include "fnd/ProcessState.h"
#include "support/PlatformTest.h"
#include "ui/GraphicsContext.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testing/ViewTestPeer.h"

namespace {

using gfx::Point;
using gfx::Rect;

class ViewTest : public testing_support::PlatformTest {};

// Counts layoutSubviews calls and, when log is set, records each didMoveToWindow as whether the
// view now has a window.
struct HookView : ui::View {
  using View::View;
  std::vector<std::string>* log = nullptr;
  int layouts = 0;
  void layoutSubviews() override { ++layouts; }
  void didMoveToWindow() override {
    if (log) log->push_back(window() ? "in window" : "out of window");
  }
};

TEST_F(ViewTest, FrameBoundsCenterAndAnchorPoint) {
  auto v = ui::make<ui::View>(Rect(10, 20, 100, 50));
  EXPECT_EQ(v->bounds(), Rect(0, 0, 100, 50));
  // Center is the frame's middle: (10 + 100/2, 20 + 50/2) = (60, 45). Bounds keep the size with a
  // zero origin.
  EXPECT_EQ(v->center(), Point(60, 45));
  v->setCenter({100, 100});
  // Setting the center moves the origin to (100 - 50, 100 - 25) = (50, 75) and leaves the size
  // unchanged.
  EXPECT_EQ(v->frame(), Rect(50, 75, 100, 50));
  // Anchor at the bottom-left corner: the position stays, the frame moves.
  v->layer().setAnchorPoint({0, 1});
  v->layer().setPosition({0, 200});
  // Origin is position minus anchor times size: x = 0 - 0*100 = 0 and y = 200 - 1*50 = 150.
  EXPECT_EQ(v->frame(), Rect(0, 150, 100, 50));
  // The bounds size changes about the anchor point.
  v->setBounds({0, 0, 40, 40});
  // The anchor stays at (0, 200), so a 40-high bounds puts the top at 200 - 40 = 160.
  EXPECT_EQ(v->frame(), Rect(0, 160, 40, 40));
  v->setTransform(gfx::AffineTransform::scale(2, 2));
  // Scaling by 2 about the anchor gives an 80x80 frame whose top is 200 - 80 = 120.
  EXPECT_EQ(v->frame(), Rect(0, 120, 80, 80));
}

TEST_F(ViewTest, HierarchyOrderTagsAndWindowHooks) {
  std::vector<std::string> log;
  auto window = ui::make<ui::Window>(Rect(0, 0, 320, 480));
  auto a = ui::make<HookView>(Rect(0, 0, 10, 10));
  auto b = ui::make<ui::View>();
  auto c = ui::make<ui::View>();
  a->log = &log;
  a->setTag(7);
  window->addSubview(a);
  window->addSubview(b);
  // a is at index 0, so c goes below it and takes index 0, giving the order c, a, b.
  window->insertSubviewBelow(c, a);
  ASSERT_EQ(window->subviews().size(), 3u);
  EXPECT_EQ(window->subviews()[0], c);
  window->bringSubviewToFront(c);
  EXPECT_EQ(window->subviews().back(), c);
  window->sendSubviewToBack(b);
  EXPECT_EQ(window->subviews().front(), b);
  // viewWithTag finds a subview by its tag, and an unused tag gives nullptr.
  EXPECT_EQ(window->viewWithTag(7), a);
  EXPECT_EQ(window->viewWithTag(99), nullptr);
  EXPECT_EQ(a->window(), window);
  // Moving a view to another parent takes it out of the first.
  c->addSubview(a);
  EXPECT_EQ(window->subviews().size(), 2u);
  EXPECT_EQ(a->superview(), c);
  a->removeFromSuperview();
  EXPECT_EQ(a->superview(), nullptr);
  EXPECT_EQ(a->window(), nullptr);
  // Only a is a HookView, so the log holds its move into the window and its move out. Moving it
  // under c, which is still in the window, logged nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"in window", "out of window"}));
}

TEST_F(ViewTest, SuperviewIsWeak) {
  auto child = ui::make<ui::View>();
  {
    auto parent = ui::make<ui::View>();
    parent->addSubview(child);
    EXPECT_EQ(child->superview(), parent);
  }
  // The parent is destroyed at the end of the block, and the child's superview then reads nullptr,
  // so the child keeps no strong reference upward.
  EXPECT_EQ(child->superview(), nullptr);
}

TEST_F(ViewTest, CoordinateConversionBetweenViewsAndWindow) {
  auto window = ui::make<ui::Window>(Rect(0, 0, 320, 480));
  auto a = ui::make<ui::View>(Rect(10, 20, 200, 200));
  auto b = ui::make<ui::View>(Rect(5, 5, 50, 50));
  auto other = ui::make<ui::View>(Rect(100, 0, 100, 100));
  window->addSubview(a);
  a->addSubview(b);
  window->addSubview(other);
  // b's (1,1) is (6,6) in a and (16,26) in the window, and nullptr stands for window coordinates.
  EXPECT_EQ(b->convertPointToView({1, 1}, nullptr), Point(16, 26));
  EXPECT_EQ(b->convertPointFromView({16, 26}, nullptr), Point(1, 1));
  // b's origin is (15,25) in the window and other's is (100,0), so b's origin in other's
  // coordinates is (-85,25).
  EXPECT_EQ(b->convertRectToView({0, 0, 10, 10}, other.get()), Rect(-85, 25, 10, 10));
  // A scrolled superview (bounds origin moved) shifts its content.
  a->setBounds({0, 30, 200, 200});
  // With a's bounds origin at (0,30), b's origin lands at (10+5, 20+5-30) = (15,-5).
  EXPECT_EQ(b->convertPointToView({0, 0}, nullptr), Point(15, -5));
  // other's origin (100,0) minus b's window origin (15,-5) gives (85,5).
  EXPECT_EQ(other->convertPointToView({0, 0}, b.get()), Point(85, 5));
  // Hit testing follows the same geometry; hidden views are skipped.
  window->makeKeyAndVisible();
  // b now covers the window from (15,-5) to (65,45) and is the topmost view under (20,20).
  EXPECT_EQ(window->hitTest({20, 20}), b);
  b->setHidden(true);
  EXPECT_EQ(window->hitTest({20, 20}), a);
  EXPECT_EQ(window->hitTest({20, 0}), window);  // above a's visible bounds
}

// A view that adds its parts in its constructor, before it is shared.
struct MadeWithParts : ui::View {
  // Member initialisers run before the constructor body, so inner and part exist when the body
  // links them.
  std::shared_ptr<ui::View> inner = ui::make<ui::View>(Rect(5, 5, 20, 20));
  std::shared_ptr<ui::Label> part = ui::make<ui::Label>(Rect(10, 0, 50, 20));
  MadeWithParts() {
    inner->addSubview(part);
    addSubview(inner);
  }
};

TEST_F(ViewTest, PartsAddedInAConstructorAreLinkedOnceTheViewIsInserted) {
  auto window = ui::make<ui::Window>(Rect(0, 0, 320, 480));
  auto view = ui::make<MadeWithParts>();
  view->setFrame(Rect(0, 100, 200, 40));
  window->addSubview(view);
  EXPECT_EQ(view->inner->superview(), view);
  EXPECT_EQ(view->part->superview(), view->inner);
  EXPECT_EQ(view->part->window(), window);
  // part sits at (10,0) in inner, inner at (5,5) in view, and view at (0,100), for a total of
  // (15,105).
  EXPECT_EQ(view->part->convertPointToView({0, 0}, nullptr), Point(15, 105));
}

TEST_F(ViewTest, AutoresizingFollowsTheSuperviewSize) {
  auto parent = ui::make<ui::View>(Rect(0, 0, 300, 300));
  auto fill = ui::make<ui::View>(Rect(10, 10, 280, 280));
  fill->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  auto bottom = ui::make<ui::View>(Rect(0, 250, 300, 50));
  bottom->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin);
  auto fixed = ui::make<ui::View>(Rect(5, 5, 20, 20));
  parent->addSubview(fill);
  parent->addSubview(bottom);
  parent->addSubview(fixed);
  parent->setFrame({0, 0, 400, 500});
  // The parent grew by 100 in width and 200 in height, and flexible width and height absorb both:
  // 280+100 and 280+200.
  EXPECT_EQ(fill->frame(), Rect(10, 10, 380, 480));
  // A flexible top margin takes the extra 200 of height and moves y from 250 to 450, while the
  // width stretches to 400.
  EXPECT_EQ(bottom->frame(), Rect(0, 450, 400, 50));
  // A view with no mask keeps its frame.
  EXPECT_EQ(fixed->frame(), Rect(5, 5, 20, 20));
}

TEST_F(ViewTest, LayoutPassRunsOnTheNextLoopTurnInAWindow) {
  auto window = ui::make<ui::Window>(Rect(0, 0, 320, 480));
  auto v = ui::make<HookView>(Rect(0, 0, 10, 10));
  window->addSubview(v);
  // Drain any pass already queued, so later counts are compared against a settled value.
  runUntilIdle();
  int before = v->layouts;
  v->setNeedsLayout();
  v->setNeedsLayout();
  // Each request only marks the view, and the two requests coalesce into one pass that runs when
  // the loop turns.
  EXPECT_EQ(v->layouts, before);
  runUntilIdle();
  EXPECT_EQ(v->layouts, before + 1);
  v->setNeedsLayout();
  // layoutIfNeeded runs the pending pass at once and clears the flag that the peer reads.
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, before + 2);
  EXPECT_FALSE(ui::ViewTestPeer::needsLayout(*v));
}

TEST_F(ViewTest, AnimationsSetEndValuesAtOnceAndCompleteOnTheVirtualClock) {
  auto v = ui::make<ui::View>(Rect(0, 0, 10, 10));
  int done = 0;
  // The duration is 0.3 after a delay of 0.2, so the completion is due at 0.5 virtual seconds.
  ui::View::animate(0.3, 0.2, ui::AnimationOptions::CurveEaseIn, [&] { v->setAlpha(0); }, [&](bool finished) {
    EXPECT_TRUE(finished);
    ++done;
  });
  // The model value changes at once, and only the completion waits.
  EXPECT_EQ(v->alpha(), 0);
  advance(0.49);
  EXPECT_EQ(done, 0);
  advance(0.01);
  // 0.49 + 0.01 reaches the 0.5 end and fires the completion once, with finished true.
  EXPECT_EQ(done, 1);
}

TEST_F(ViewTest, AnimationsOffCompleteOnTheNextLoopTurn) {
  ui::View::setAnimationsEnabled(false);
  auto v = ui::make<ui::View>(Rect(0, 0, 10, 10));
  bool done = false;
  double inside = -1;
  ui::View::animate(
      1.0, [&] { v->setFrame({5, 5, 10, 10}); inside = ui::View::inheritedAnimationDuration(); },
      [&](bool) { done = true; });
  // With animations off, the block sees an inherited duration of 0 and the frame change is
  // immediate.
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(v->frame(), Rect(5, 5, 10, 10));
  // The completion is still deferred to the next loop turn and is not called inside animate.
  EXPECT_FALSE(done);
  runUntilIdle();
  EXPECT_TRUE(done);
}

TEST_F(ViewTest, AnimationSwitchIsResetWithTheProcessState) {
  ui::View::setAnimationsEnabled(false);
  fnd::resetProcessState();
  EXPECT_TRUE(ui::View::areAnimationsEnabled());
}

TEST_F(ViewTest, DrawingIsRecordedInWindowCoordinates) {
  // Draws a 10-point red line from its own origin.
  struct Box : ui::View {
    using View::View;
    void drawRect(ui::GraphicsContext& ctx, const Rect&) override {
      ctx.strokeLine({0, 0}, {10, 0}, gfx::Color::redColor(), 1);
    }
  };
  auto root = ui::make<ui::View>(Rect(0, 0, 100, 100));
  root->setBackgroundColor(gfx::Color::whiteColor());
  auto box = ui::make<Box>(Rect(10, 20, 30, 30));
  auto label = ui::make<ui::Label>(Rect(0, 50, 100, 40));
  label->setText("Hi");
  label->setFont(ui::Font::systemFontOfSize(18));
  auto hidden = ui::make<ui::Label>(Rect(0, 0, 10, 10));
  hidden->setText("secret");
  hidden->setHidden(true);
  root->addSubview(box);
  root->addSubview(label);
  root->addSubview(hidden);
  ui::RecordingGraphicsContext ctx;
  root->drawHierarchy(ctx);
  // The records are the root's white fill, the box's line shifted by the box's (10,20) origin, and
  // the label's text in a 20-high rect 10 points down its 40-high frame. The hidden label draws
  // nothing.
  EXPECT_EQ(ctx.describe(),
            "fillRect 0 0 100 100 GREY 1 1\n"
            "strokeLine 10 20 -> 20 20 RGBA 1 0 0 1\n"
            "text 'Hi' 0 60 100 20 GREY 0 1 System 18\n");
  // texts() lists only the strings that were drawn, so the hidden label's text is absent.
  EXPECT_EQ(ctx.texts(), std::vector<std::string>{"Hi"});
}

}  // namespace
