/*
 * Drives view controllers through a window and records their lifecycle callbacks to check the
 * order in which they run. It covers lazy view loading, navigation push and pop, bar button
 * placement and taps, list insets under the navigation bar, modal presentation and dismissal,
 * refused double presentation, memory warnings, tab switching, rotation queries and touch
 * forwarding through controllers. Each Screen appends "name event" to the fixture's log, and tests
 * clear the log just before the step they check. Animated transitions end only when the fixture's
 * advance moves time forward, so did-callbacks and completions are checked after it.
 */
#include <gtest/gtest.h>

#include "fnd/ProcessState.h"
#include "support/PlatformTest.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "ui/Touch.h"
#include "ui/Window.h"
#include "ui/testing/ApplicationDriver.h"
#include "ui/testing/Synthetic.h"
#include "ui/testing/TabBarControllerTestPeer.h"
#include "ui/testing/ViewControllerTestPeer.h"

namespace {

using Log = std::vector<std::string>;

// Every Screen of a test writes here through a pointer, so one list shows how several controllers'
// callbacks interleave.
class ViewControllerTest : public testing_support::PlatformTest {
protected:
  Log log;
};

// Records each lifecycle callback without calling the base, except loadView, which still calls the
// base so that a view gets created.
struct Screen : ui::ViewController {
  Screen(std::string n, Log* l) : name(std::move(n)), log(l) {}
  std::string name;
  Log* log;
  void add(const std::string& what) { log->push_back(name + " " + what); }
  void loadView() override {
    add("loadView");
    ViewController::loadView();
  }
  void viewDidLoad() override { add("viewDidLoad"); }
  void viewWillAppear(bool) override { add("willAppear"); }
  void viewDidAppear(bool) override { add("didAppear"); }
  void viewWillDisappear(bool) override { add("willDisappear"); }
  void viewDidDisappear(bool) override { add("didDisappear"); }
  void didReceiveMemoryWarning() override { add("memoryWarning"); }
};

// Setting the root and making the window key runs the root's load and appearance callbacks, and
// the caller keeps the returned window.
std::shared_ptr<ui::Window> showInWindow(const std::shared_ptr<ui::ViewController>& root) {
  auto w = ui::make<ui::Window>();
  w->setRootViewController(root);
  w->makeKeyAndVisible();
  return w;
}

TEST_F(ViewControllerTest, ViewLoadsLazilyOnce) {
  auto a = ui::make<Screen>("A", &log);
  EXPECT_FALSE(a->isViewLoaded());
  // The first view() call loads the view, and the second returns the same view without logging
  // again.
  auto v = a->view();
  EXPECT_EQ(a->view(), v);
  EXPECT_EQ(v->viewController(), a);
  EXPECT_EQ(log, (Log{"A loadView", "A viewDidLoad"}));
}

TEST_F(ViewControllerTest, WindowShowsTheRootAndIsKey) {
  auto a = ui::make<Screen>("A", &log);
  auto w = showInWindow(a);
  EXPECT_EQ(ui::Application::shared()->keyWindow(), w);
  EXPECT_TRUE(w->isKeyWindow());
  EXPECT_EQ(a->view()->superview(), w);
  EXPECT_EQ(a->view()->frame(), w->bounds());
  EXPECT_EQ(log, (Log{"A loadView", "A viewDidLoad", "A willAppear", "A didAppear"}));
  // Resetting the process state drops the key window.
  fnd::resetProcessState();
  EXPECT_EQ(ui::Application::shared()->keyWindow(), nullptr);
}

TEST_F(ViewControllerTest, PushAndPopRunTheLifecycleInOrder) {
  auto a = ui::make<Screen>("A", &log);
  auto b = ui::make<Screen>("B", &log);
  auto nav = ui::NavigationController::withRoot(a);
  auto w = showInWindow(nav);
  log.clear();

  // An animated push loads B and sends both will-callbacks at once, and the did-callbacks wait for
  // the transition to end.
  nav->pushViewController(b, true);
  EXPECT_EQ(b->navigationController(), nav);
  EXPECT_EQ(nav->topViewController(), b);
  EXPECT_EQ(log, (Log{"B loadView", "B viewDidLoad", "A willDisappear", "B willAppear"}));
  log.clear();
  advance(ui::ViewController::kTransitionDuration);
  EXPECT_EQ(log, (Log{"A didDisappear", "B didAppear"}));
  // Once the transition finishes, the covered controller's view leaves the hierarchy.
  EXPECT_EQ(a->view()->superview(), nullptr);
  ASSERT_EQ(nav->navigationBar()->items().size(), 2u);
  EXPECT_EQ(nav->navigationBar()->currentBackButton()->title(), "Back");
  log.clear();

  // Without animation all four callbacks run inside the call, with both wills before both dids.
  auto popped = nav->popViewControllerAnimated(false);
  EXPECT_EQ(popped, b);
  EXPECT_EQ(log, (Log{"B willDisappear", "A willAppear", "B didDisappear", "A didAppear"}));
  EXPECT_EQ(b->parentViewController(), nullptr);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  // Only the root is left, so nothing is popped and nullptr comes back.
  EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);
}

TEST_F(ViewControllerTest, TheBarsButtonsTakeTouches) {
  auto a = ui::make<Screen>("A", &log);
  auto b = ui::make<Screen>("B", &log);
  int edits = 0, customs = 0;
  b->navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
      "Edit", ui::BarButtonItemStyle::Plain, [&](ui::BarButtonItem&) { ++edits; }));
  auto custom = ui::make<ui::Button>(gfx::Rect(0, 0, 44, 44));
  custom->addTarget(nullptr, [&](ui::Control&) { ++customs; }, ui::ControlEvents::TouchUpInside);
  b->navigationItem()->setLeftItemsSupplementBackButton(true);
  b->navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(custom));
  auto nav = ui::NavigationController::withRoot(a);
  auto w = showInWindow(nav);
  nav->pushViewController(b, false);

  // The back button ("A" is untitled: "Back") from the left edge, the custom
  // item after it, "Edit" at the right edge; the bar lies under the status bar.
  auto places = nav->navigationBar()->itemPlaces();
  ASSERT_EQ(places.size(), 3u);
  EXPECT_TRUE(places[0].isBackButton);
  EXPECT_EQ(places[0].frame, gfx::Rect(8, 0, 63, 44));  // 4 letters × 8.5 + 16 padding + 13 indicator
  // The custom item starts 8 points after the back button's right edge: 8 + 63 = 71, and 71 + 8 =
  // 79.
  EXPECT_EQ(places[1].frame, gfx::Rect(79, 0, 44, 44));
  // The 50-point Edit item ends 8 points from the window's right edge.
  EXPECT_EQ(places[2].frame, gfx::Rect(w->bounds().width() - 8 - 50, 0, 50, 44));
  // At y = 40 the taps fall inside the bar, which sits below the status bar; x = width − 30 lies
  // within Edit, and x = 100 within the custom button's 79–123.
  ui::testing::tap(w, {w->bounds().width() - 30, 40});
  ui::testing::tap(w, {100, 40});
  ui::testing::tap(w, {200, 40});  // the title: nothing
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(customs, 1);
  EXPECT_EQ(nav->topViewController(), b);
  // x = 20 hits the back button (8–71), which pops with an animation, so time must advance before
  // the top changes.
  ui::testing::tap(w, {20, 40});
  advance(ui::ViewController::kTransitionDuration);
  EXPECT_EQ(nav->topViewController(), a);
}

TEST_F(ViewControllerTest, PopToRootSkipsTheMiddleControllers) {
  auto a = ui::make<Screen>("A", &log);
  auto b = ui::make<Screen>("B", &log);
  auto c = ui::make<Screen>("C", &log);
  auto nav = ui::NavigationController::withRoot(a);
  auto w = showInWindow(nav);
  nav->pushViewController(b, false);
  nav->pushViewController(c, false);
  log.clear();
  // The popped controllers come back in stack order, and B, which is never on screen, gets no
  // callbacks.
  auto popped = nav->popToRootViewControllerAnimated(false);
  EXPECT_EQ(popped, (std::vector<std::shared_ptr<ui::ViewController>>{b, c}));
  EXPECT_EQ(log, (Log{"C willDisappear", "A willAppear", "C didDisappear", "A didAppear"}));
}

// A screen whose list is its first view: under the shown bar the list's
// content starts below the bar (and the status bar) and scrolls under it;
// under a hidden bar, or for a screen that opts out, it starts at the top.
struct ListScreen : ui::ViewController {
  std::shared_ptr<ui::TableView> list;
  // The list takes the view's bounds at load time, and the insets checked below are applied to it
  // when it is shown.
  void viewDidLoad() override {
    list = ui::make<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
    view()->addSubview(list);
  }
};

TEST_F(ViewControllerTest, AShownBarPutsTheTopScreensListBelowIt) {
  struct Row {
    const char* name;
    bool barHidden;
    bool adjusts;
    double inset;
  };
  // 64 is the 44-point bar plus the 20 points above it for the status bar.
  const Row rows[] = {
      {"bar shown", false, true, 64},
      {"bar hidden", true, true, 0},
      {"screen opts out", false, false, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto a = ui::make<ListScreen>();
    a->setAutomaticallyAdjustsScrollViewInsets(row.adjusts);
    auto nav = ui::NavigationController::withRoot(a);
    nav->setNavigationBarHidden(row.barHidden);
    auto w = showInWindow(nav);
    EXPECT_EQ(a->list->contentInset().top, row.inset);
    EXPECT_EQ(a->list->scrollIndicatorInsets().top, row.inset);
    // A negative offset equal to the inset rests the first row just below the bar.
    EXPECT_EQ(a->list->contentOffset().y, -row.inset) << "resting at its top";
    // Pushed as a second screen, the same.
    auto b = ui::make<ListScreen>();
    b->setAutomaticallyAdjustsScrollViewInsets(row.adjusts);
    nav->pushViewController(b, false);
    EXPECT_EQ(b->list->contentInset().top, row.inset);
    EXPECT_EQ(b->list->contentOffset().y, -row.inset);
  }

  // The bar shown and hidden again: the inset follows it, added once, and a
  // list scrolled down stays where it is.
  auto a = ui::make<ListScreen>();
  auto nav = ui::NavigationController::withRoot(a);
  nav->setNavigationBarHidden(true);
  auto w = showInWindow(nav);
  a->list->setContentInset({0, 0, 300, 0});
  nav->setNavigationBarHidden(false);
  // Laying out again must not add the 64 a second time.
  w->layoutIfNeeded();
  nav->viewWillLayoutSubviews();
  EXPECT_EQ(a->list->contentInset(), gfx::EdgeInsets(64, 0, 300, 0));
  EXPECT_EQ(a->list->contentOffset().y, -64);
  a->list->setContentOffset({0, 200});
  nav->setNavigationBarHidden(true);
  EXPECT_EQ(a->list->contentInset(), gfx::EdgeInsets(0, 0, 300, 0));
  // Hiding the bar changes only the inset, not the offset of a list that has been scrolled down.
  EXPECT_EQ(a->list->contentOffset().y, 200);
}

TEST_F(ViewControllerTest, PushWhileAnimatingFinishesTheFirstTransition) {
  auto a = ui::make<Screen>("A", &log);
  auto b = ui::make<Screen>("B", &log);
  auto c = ui::make<Screen>("C", &log);
  auto nav = ui::NavigationController::withRoot(a);
  auto w = showInWindow(nav);
  // Pushing C while B's push is animating ends that transition first, so B is already
  // disappearing.
  nav->pushViewController(b, true);
  nav->pushViewController(c, true);
  EXPECT_EQ(b->appearanceState(), ui::AppearanceState::Disappearing);
  // Once time passes, C is visible and both covered controllers have fully disappeared.
  advance(1);
  EXPECT_TRUE(c->isVisible());
  EXPECT_EQ(b->appearanceState(), ui::AppearanceState::Disappeared);
  EXPECT_EQ(a->appearanceState(), ui::AppearanceState::Disappeared);
}

TEST_F(ViewControllerTest, PresentAndDismissWithCompletions) {
  auto a = ui::make<Screen>("A", &log);
  auto nav = ui::NavigationController::withRoot(a);
  auto w = showInWindow(nav);
  auto m = ui::make<Screen>("M", &log);
  log.clear();
  bool presented = false;
  // The completion waits until the animated presentation finishes.
  a->presentViewController(m, true, [&] { presented = true; });
  // The root of the parent chain presents.
  EXPECT_EQ(m->presentingViewController(), nav);
  EXPECT_EQ(nav->presentedViewController(), m);
  EXPECT_TRUE(ui::ViewControllerTestPeer::isBeingPresented(*m));
  // Unlike a push, the presented controller's will-appear comes before the covered A's
  // will-disappear.
  EXPECT_EQ(log, (Log{"M loadView", "M viewDidLoad", "M willAppear", "A willDisappear"}));
  EXPECT_FALSE(presented);
  // Advancing 0.35 finishes the presentation and runs its completion.
  advance(0.35);
  EXPECT_TRUE(presented);
  EXPECT_EQ(w->topViewController(), m);
  EXPECT_EQ(nav->view()->superview(), nullptr);  // off screen under a full-screen presentation
  log.clear();

  bool dismissed = false;
  // A non-animated dismissal runs its completion and all callbacks before returning, and it puts
  // the navigation view back in the window.
  m->dismissViewControllerAnimated(false, [&] { dismissed = true; });
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(log, (Log{"M willDisappear", "A willAppear", "M didDisappear", "A didAppear"}));
  EXPECT_EQ(nav->presentedViewController(), nullptr);
  EXPECT_EQ(m->presentingViewController(), nullptr);
  EXPECT_EQ(nav->view()->superview(), w);
  EXPECT_EQ(m->view()->superview(), nullptr);
}

TEST_F(ViewControllerTest, DismissedWhilePresentingTheScreenUnderComesBack) {
  auto a = ui::make<Screen>("A", &log);
  auto w = showInWindow(a);
  auto m = ui::make<Screen>("M", &log);
  bool presented = false, dismissed = false;
  a->presentViewController(m, true, [&] { presented = true; });
  // The dismissal starts 0.1 into the presentation, while that presentation is still running.
  advance(0.1);
  m->dismissViewControllerAnimated(true, [&] { dismissed = true; });
  log.clear();
  advance(0.25);  // the presentation's end comes first
  EXPECT_TRUE(presented);
  EXPECT_EQ(a->view()->superview(), w) << "the screen under stays while the sheet leaves";
  EXPECT_TRUE(log.empty()) << "the dismissal ends both transitions";
  // Another 0.2 finishes the dismissal, and only then are the did-callbacks sent.
  advance(0.2);
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(log, (Log{"M didDisappear", "A didAppear"}));
  EXPECT_EQ(a->view()->superview(), w);
  EXPECT_EQ(m->view()->superview(), nullptr);
  EXPECT_EQ(w->topViewController(), a);
}

TEST_F(ViewControllerTest, PresentingTwiceIsRefused) {
  auto a = ui::make<Screen>("A", &log);
  auto w = showInWindow(a);
  auto m1 = ui::make<Screen>("M1", &log);
  auto m2 = ui::make<Screen>("M2", &log);
  a->presentViewController(m1, false);
  bool called = false;
  // A second presentation from a controller that already presents is refused: its completion never
  // runs and M2 gets no presenter.
  a->presentViewController(m2, false, [&] { called = true; });
  EXPECT_FALSE(called);
  EXPECT_EQ(a->presentedViewController(), m1);
  EXPECT_EQ(m2->presentingViewController(), nullptr);
}

TEST_F(ViewControllerTest, AnimationsOffMakeAnimatedTransitionsImmediate) {
  // With animations off, an animated push completes without advancing time.
  ui::View::setAnimationsEnabled(false);
  auto a = ui::make<Screen>("A", &log);
  auto b = ui::make<Screen>("B", &log);
  auto nav = ui::NavigationController::withRoot(a);
  auto w = showInWindow(nav);
  nav->pushViewController(b, true);
  EXPECT_TRUE(b->isVisible());
}

TEST_F(ViewControllerTest, MemoryWarningReachesEveryController) {
  auto a = ui::make<Screen>("A", &log);
  auto b = ui::make<Screen>("B", &log);
  auto nav = ui::NavigationController::withRoot(a);
  auto w = showInWindow(nav);
  nav->pushViewController(b, false);
  log.clear();
  // The warning also reaches A, whose view is off screen, and the controllers get it in stack
  // order.
  ui::testing::ApplicationDriver::receiveMemoryWarning();
  EXPECT_EQ(log, (Log{"A memoryWarning", "B memoryWarning"}));
}

TEST_F(ViewControllerTest, TabBarControllerShowsOnlyTheSelectedChild) {
  auto a = ui::make<Screen>("A", &log);
  auto b = ui::make<Screen>("B", &log);
  a->setTitle("First");
  auto tabs = ui::make<ui::TabBarController>();
  // Only the first tab, the selected one, appears, and B's view is not loaded until its tab is
  // chosen.
  tabs->setViewControllers({a, b});
  auto w = showInWindow(tabs);
  EXPECT_TRUE(a->isVisible());
  EXPECT_FALSE(b->isViewLoaded());
  log.clear();
  EXPECT_TRUE(tabs->tapTab(1));
  // Switching tabs loads B during the switch, between A's will-disappear and did-disappear.
  EXPECT_EQ(log, (Log{"A willDisappear", "B loadView", "B viewDidLoad", "B willAppear", "A didDisappear",
                      "B didAppear"}));
  // Index 5 is out of range, so the tap is refused and the selection stays at 1.
  EXPECT_FALSE(tabs->tapTab(5));
  EXPECT_EQ(ui::TabBarControllerTestPeer::selectedIndex(*tabs), 1u);
  EXPECT_EQ(tabs->tabBar()->dumpDescription(), "[First] [*]");
}

TEST_F(ViewControllerTest, NavigationControllerAsksTheTopAboutRotation) {
  struct Portrait : ui::ViewController {
    // This screen refuses rotation and allows only portrait, and the navigation controller and the
    // application report what their top controller says.
    bool shouldAutorotate() override { return false; }
    unsigned supportedInterfaceOrientations() override { return ui::InterfaceOrientationMask::Portrait; }
  };
  auto nav = ui::NavigationController::withRoot(ui::make<Portrait>());
  EXPECT_FALSE(nav->shouldAutorotate());
  auto w = showInWindow(nav);
  EXPECT_EQ(ui::Application::shared()->supportedInterfaceOrientationsForWindow(w.get()),
            ui::InterfaceOrientationMask::Portrait);
}

}  // namespace

namespace {

// Touches that no view keeps reach the controller of the view they pass.
struct TouchedScreen : ui::ViewController {
  int began = 0, ended = 0;
  // Each touch is counted first; passOn then decides whether it also goes on to the base handler.
  bool passOn = false;
  void touchesBegan(const ui::Touch& touch) override {
    ++began;
    if (passOn) ViewController::touchesBegan(touch);
  }
  void touchesEnded(const ui::Touch& touch) override {
    ++ended;
    if (passOn) ViewController::touchesEnded(touch);
  }
};

struct TouchRecorder : ui::View {
  using View::View;
  int began = 0;
  // Counts touches and always hands them on to the base view handler.
  void touchesBegan(const ui::Touch& touch) override {
    ++began;
    View::touchesBegan(touch);
  }
};

TEST_F(ViewControllerTest, TouchesPassThroughTheControllerOfAView) {
  // The outer view holds the 300-point-high recorder, and the inner child's 100-point-high view
  // sits inside the recorder rather than directly in the outer view.
  auto outer = std::make_shared<TouchedScreen>();
  auto window = showInWindow(outer);
  auto recorder = ui::make<TouchRecorder>(gfx::Rect(0, 0, 320, 300));
  outer->view()->addSubview(recorder);
  auto inner = std::make_shared<TouchedScreen>();
  outer->addChildViewController(inner);
  inner->view()->setFrame(gfx::Rect(0, 0, 320, 100));
  recorder->addSubview(inner->view());

  ui::testing::tap(window, gfx::Point(10, 50));  // inside the inner controller's view
  EXPECT_EQ(inner->began, 1);
  EXPECT_EQ(inner->ended, 1);
  EXPECT_EQ(recorder->began, 0);  // the inner controller kept it
  EXPECT_EQ(outer->began, 0);

  inner->passOn = true;  // on to the view's superview, then the outer controller
  // Once passed on, the touch climbs from the inner view to the recorder and then to the outer
  // controller, whose view holds the recorder.
  ui::testing::tap(window, gfx::Point(10, 50));
  EXPECT_EQ(inner->began, 2);
  EXPECT_EQ(recorder->began, 1);
  EXPECT_EQ(outer->began, 1);
}

}  // namespace
