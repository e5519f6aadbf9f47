/*
 * Drives gestures through synthetic touches in a 320 by 480 key window and checks who gets them:
 * the navigation controller's back swipe, tap and pan recognisers with their delegates, states,
 * translation and velocity, buttons and text fields under recognisers, and scroll views that share
 * drags with the views around them. ui::testing::tap and pan send the touches, and runUntilIdle
 * lets pushes and pops settle before counts are read.
 */
#include <gtest/gtest.h>

#include "KitViews.h"
#include "support/PlatformTest.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/GestureRecognizer.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Synthetic.h"
#include "ui/testing/TextFieldTestPeer.h"

namespace {

using gfx::Point;
using gfx::Rect;

class GestureTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The window must be key and visible before any test sends touches into it.
    window->makeKeyAndVisible();
  }
  std::shared_ptr<ui::Window> window = ui::make<ui::Window>(Rect(0, 0, 320, 480));
};

// The navigation controller's back swipe: from the left edge, far or quick
// enough, with a screen under the top one, and (while its own delegate
// rules) only under a shown bar; it comes before a list under the finger.
TEST_F(GestureTest, TheBackSwipePopsAPushedScreenFromTheLeftEdge) {
  // One back-swipe scenario: where the pan starts and ends, how long it takes, and whether the
  // screen count should drop by one.
  struct Case {
    const char* what;
    Point from, to;
    double seconds;
    bool barHidden, noDelegate, pushed, pops;
  };
  // Speed decides the short drags: 55 points in 0.05 s is 1100 points per second and pops, while
  // the same 55 points in 1.0 s is 55 points per second and does not.
  const Case cases[] = {
      {"from the edge over most of the width", {5, 200}, {250, 200}, 0.5, false, false, true, true},
      {"a quick flick from the edge", {5, 200}, {60, 200}, 0.05, false, false, true, true},
      {"a slow short drag from the edge", {5, 200}, {60, 200}, 1.0, false, false, true, false},
      {"away from the edge", {60, 200}, {300, 200}, 0.5, false, false, true, false},
      {"from the edge upwards", {5, 300}, {40, 100}, 0.5, false, false, true, false},
      {"at the root", {5, 200}, {250, 200}, 0.5, false, false, false, false},
      {"under a hidden bar", {5, 200}, {250, 200}, 0.5, true, false, true, false},
      {"under a hidden bar, its delegate taken away", {5, 200}, {250, 200}, 0.5, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto nav = ui::NavigationController::withRoot(kit_views::screen("Home"));
    window->setRootViewController(nav);
    nav->setNavigationBarHidden(c.barHidden);
    // With the delegate cleared, a hidden bar no longer blocks the swipe, as the last case
    // expects.
    if (c.noDelegate) nav->interactivePopGestureRecognizer()->setDelegate({});
    if (c.pushed) {
      // A list under the finger: the edge comes first.
      auto detail = kit_views::screen("Detail");
      // The content is 640 wide against a 320-wide view, so the list could scroll along the swipe
      // itself; the edge gesture must still win.
      auto list = ui::make<ui::ScrollView>(window->bounds());
      list->setContentSize({640, 2000});
      detail->view()->addSubview(list);
      nav->pushViewController(detail, false);
    }
    runUntilIdle();
    const auto before = nav->viewControllers().size();
    ui::testing::pan(window, c.from, c.to, 8, c.seconds);
    runUntilIdle();
    // Completes any pop still animating so the count reflects it.
    nav->finishPendingTransition();
    EXPECT_EQ(nav->viewControllers().size(), c.pops ? before - 1 : before);
  }
}

TEST_F(GestureTest, TapRecogniserFiresOnATapOnly) {
  auto v = ui::make<ui::View>(Rect(100, 100, 100, 100));
  window->addSubview(v);
  int taps = 0;
  Point where;
  auto tap = std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer& g) {
    ++taps;
    where = g.locationInView(g.view().get());
    // The action runs while the recogniser is in the recognised state; afterwards it is back at
    // Possible.
    EXPECT_EQ(g.state(), ui::GestureRecognized);
  });
  v->addGestureRecognizer(tap);
  // tap returns the view it hit, and the location is in that view's own coordinates.
  EXPECT_EQ(ui::testing::tap(v, {10, 20}), v);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(where, Point(10, 20));
  EXPECT_EQ(tap->state(), ui::GestureState::Possible);
  ui::testing::pan(v, {10, 10}, {60, 10});
  EXPECT_EQ(taps, 1);
  // The window point (5, 5) lies outside the view at (100, 100), so no tap is counted.
  ui::testing::tap(window, {5, 5});  // outside the view
  EXPECT_EQ(taps, 1);
}

TEST_F(GestureTest, DelegateCanRefuseTouchesAndBeginning) {
  struct Gate : ui::GestureRecognizerDelegate {
    bool receive = true, begin = true;
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch&) override { return receive; }
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return begin; }
  };
  auto gate = std::make_shared<Gate>();
  auto v = ui::make<ui::View>(Rect(0, 0, 100, 100));
  window->addSubview(v);
  int fired = 0;
  auto pan = std::make_shared<ui::PanGestureRecognizer>([&](ui::GestureRecognizer&) { ++fired; });
  pan->setDelegate(gate);
  v->addGestureRecognizer(pan);
  // With touches refused the recogniser never sees the drag; with beginning refused it sees it but
  // never begins.
  gate->receive = false;
  ui::testing::pan(v, {10, 10}, {90, 10});
  EXPECT_EQ(fired, 0);
  gate->receive = true;
  gate->begin = false;
  ui::testing::pan(v, {10, 10}, {90, 10});
  EXPECT_EQ(fired, 0);
  gate->begin = true;
  ui::testing::pan(v, {10, 10}, {90, 10});
  // More than two calls: one for Began, at least one for Changed, and one for Ended.
  EXPECT_GT(fired, 2);
}

TEST_F(GestureTest, PanReportsTranslationAndVelocity) {
  auto v = ui::make<ui::View>(Rect(0, 0, 300, 300));
  window->addSubview(v);
  std::vector<ui::GestureState> states;
  Point translation, velocity;
  auto pan = std::make_shared<ui::PanGestureRecognizer>();
  // The target is this fixture; the action reads state, translation and velocity at every call.
  pan->addTarget(this, [&](ui::GestureRecognizer& g) {
    auto& p = static_cast<ui::PanGestureRecognizer&>(g);
    states.push_back(p.state());
    translation = p.translationInView(v.get());
    velocity = p.velocityInView(v.get());
  });
  v->addGestureRecognizer(pan);
  // 4 steps of 25 points over 0.2 s: 500 points per second.
  ui::testing::pan(v, {0, 50}, {100, 50}, 4, 0.2);
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(states.front(), ui::GestureState::Began);
  EXPECT_EQ(states.back(), ui::GestureState::Ended);
  EXPECT_EQ(translation, Point(100, 0));
  EXPECT_NEAR(velocity.x, 500, 1e-6);
  EXPECT_EQ(velocity.y, 0);
}

TEST_F(GestureTest, PanBeginsOnlyWithinItsNumberOfTouches) {
  // One finger: within 1...2, not within 2...3 nor 1...0.
  struct Case { std::size_t minimum, maximum; bool begins; };
  // One synthetic finger lies within 1...2 only; a maximum of 0 below a minimum of 1 admits no
  // count at all.
  for (const Case c : {Case{1, 2, true}, Case{2, 3, false}, Case{1, 0, false}}) {
    auto v = ui::make<ui::View>(Rect(0, 0, 300, 300));
    window->addSubview(v);
    int began = 0;
    auto pan = std::make_shared<ui::PanGestureRecognizer>([&](ui::GestureRecognizer& g) {
      if (g.state() == ui::GestureState::Began) ++began;
    });
    pan->setMinimumNumberOfTouches(c.minimum);
    pan->setMaximumNumberOfTouches(c.maximum);
    v->addGestureRecognizer(pan);
    ui::testing::pan(v, {0, 50}, {100, 50}, 4, 0.2);
    EXPECT_EQ(began, c.begins ? 1 : 0) << c.minimum << "..." << c.maximum;
    // Each case's view is removed so the next one's view, at the same place, gets the touches
    // alone.
    v->removeFromSuperview();
  }
}

TEST_F(GestureTest, ButtonsGetTouchUpInsideEvenUnderATapRecogniser) {
  auto container = ui::make<ui::View>(Rect(0, 0, 320, 200));
  auto button = ui::make<ui::Button>(Rect(10, 10, 100, 40));
  button->setTitle("Go");
  container->addSubview(button);
  window->addSubview(container);
  int containerTaps = 0, pressed = 0, outside = 0;
  container->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++containerTaps; }));
  button->addTarget(this, [&](ui::Control&) { ++pressed; }, ui::ControlEvents::TouchUpInside);
  button->addTarget(this, [&](ui::Control&) { ++outside; }, ui::ControlEvents::TouchUpOutside);
  // The tap lands inside the button, so the button takes it and the container's tap recogniser
  // stays silent.
  ui::testing::tap(button, {50, 20});
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(containerTaps, 0);
  // Moving 100 points down leaves the 40-point-high button, so lifting counts as TouchUpOutside.
  ui::testing::pan(button, {50, 20}, {50, 120});
  EXPECT_EQ(outside, 1);
  // (200, 150) lies outside the button, so this tap is the container's.
  ui::testing::tap(container, {200, 150});
  EXPECT_EQ(containerTaps, 1);
  button->setEnabled(false);
  ui::testing::tap(button, {50, 20});
  EXPECT_EQ(pressed, 1);
  // Removing this target drops every action it added, for all events.
  button->removeTarget(this);
  EXPECT_EQ(button->actionCount(ui::ControlEvents::AllEvents), 0u);
}

TEST_F(GestureTest, TextFieldTakesFocusAndTyping) {
  struct NoDigits : ui::TextFieldDelegate {
    bool textFieldShouldChangeCharactersInRange(ui::TextField&, ui::TextRange, const std::string& r) override {
      // Refuses any replacement that contains a digit, so inserting "1" fails.
      return r.find_first_of("0123456789") == std::string::npos;
    }
  };
  auto d = std::make_shared<NoDigits>();
  auto field = ui::make<ui::TextField>(Rect(0, 0, 200, 30));
  field->setDelegate(d);
  window->addSubview(field);
  ui::testing::tap(field, {5, 5});
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_TRUE(field->insertText("ab"));
  EXPECT_FALSE(field->insertText("1"));
  // Deletes the "b", leaving "a".
  EXPECT_TRUE(field->deleteBackward());
  EXPECT_EQ(field->text(), "a");
  // Forced end of editing: the field resigns and the window has no first responder.
  window->endEditing(true);
  EXPECT_FALSE(ui::TextFieldTestPeer::isEditing(*field));
  EXPECT_EQ(window->firstResponder(), nullptr);
}

}  // namespace

namespace {

// A list that only scrolls up and down leaves sideways drags to the views
// around it (a slide-out container's pan, for one); along an axis it can
// scroll, it takes the drag itself.
TEST_F(GestureTest, AScrollViewTakesOnlyDragsAlongAnAxisItCanScroll) {
  auto container = ui::make<ui::View>(Rect(0, 0, 320, 480));
  window->addSubview(container);
  int containerPans = 0;
  container->addGestureRecognizer(std::make_shared<ui::PanGestureRecognizer>([&](ui::GestureRecognizer& g) {
    if (g.state() == ui::GestureState::Began) ++containerPans;
  }));
  auto list = ui::make<ui::ScrollView>(Rect(0, 0, 320, 480));
  // The content is as wide as the view, so the list can scroll vertically only.
  list->setContentSize({320, 2000});
  container->addSubview(list);
  list->addSubview(ui::make<ui::View>(Rect(0, 0, 320, 2000)));

  ui::testing::pan(list, {100, 300}, {100, 200});
  EXPECT_GE(list->contentOffset().y, 100) << "vertical: the list scrolls";
  EXPECT_EQ(containerPans, 0);
  // 140 points sideways against 5 down reads as a horizontal drag, which this list cannot scroll.
  ui::testing::pan(list, {10, 300}, {150, 305});
  EXPECT_EQ(containerPans, 1) << "sideways: the container's";
  EXPECT_EQ(list->contentOffset().x, 0);
  // Bouncing sideways counts as an axis the list can move along, so it keeps the next horizontal
  // drag.
  list->setAlwaysBounceHorizontal(true);
  ui::testing::pan(list, {10, 300}, {150, 305});
  EXPECT_EQ(containerPans, 1) << "a list that bounces sideways keeps the drag";
}

}  // namespace

namespace {

// A finger that comes down on a button in a list and moves on scrolls the
// list, as on a touch screen: the list's drag takes the touch once it has
// moved beyond its slop and cancels the button's; a tap there is still the
// button's, and a drag does not reach other recognisers around the button.
TEST_F(GestureTest, ADragThatStartsOnAButtonInAListScrollsItAndCancelsTheButton) {
  auto list = ui::make<ui::ScrollView>(Rect(0, 0, 320, 480));
  list->setContentSize({320, 2000});
  window->addSubview(list);
  auto row = ui::make<ui::View>(Rect(0, 200, 320, 100));
  list->addSubview(row);
  int rowTaps = 0, pressed = 0, cancelled = 0;
  row->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++rowTaps; }));
  auto button = ui::make<ui::Button>(Rect(10, 10, 300, 80));
  button->setTitle("Read more");
  button->addTarget(this, [&](ui::Control&) { ++pressed; }, ui::ControlEvents::TouchUpInside);
  button->addTarget(this, [&](ui::Control&) { ++cancelled; }, ui::ControlEvents::TouchCancel);
  row->addSubview(button);

  // (160, 250) lies in the button, since the row starts at 200 and the button spans 210 to 290;
  // the 150-point drag up goes beyond the list's slop.
  ui::testing::pan(window, {160, 250}, {160, 100});
  EXPECT_GE(list->contentOffset().y, 100) << "the list scrolls";
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(cancelled, 1);

  // Back at the top so the tap below lands on the button again.
  list->setContentOffset({0, 0});
  ui::testing::tap(window, {160, 250});
  EXPECT_EQ(pressed, 1) << "a tap is still the button's";
  EXPECT_EQ(rowTaps, 0);
  EXPECT_EQ(list->contentOffset().y, 0);
}

}  // namespace
