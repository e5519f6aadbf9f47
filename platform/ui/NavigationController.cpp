/*
 * The controller stack is the child controller list, whose last entry is the top. Pushing, popping
 * and setViewControllers all update that list and then call transition with the old top, the new
 * top and any controllers leaving. transition syncs the bar's items and installs the new top view.
 * While on screen, it also runs the appearance callbacks and delegate calls, either at once or
 * after kTransitionDuration through a task on the main run loop. Each stack change first calls
 * finishPendingTransition, so at most one finish ever waits. The bar, toolbar and back swipe are
 * made on first use and reach the controller only through weak references.
 */
#include "ui/NavigationController.h"
#include "fnd/RunLoop.h"

#include <algorithm>

#include "fnd/Log.h"
#include "ui/ScrollView.h"

namespace ui {

namespace {

// The back swipe begins only with a controller under the top one.
class BackSwipe : public ScreenEdgePanGestureRecognizer {
public:
  BackSwipe(std::weak_ptr<ViewController> nav, Action action)
      : ScreenEdgePanGestureRecognizer(std::move(action)), nav_(std::move(nav)) {}

protected:
  // A dead controller or a one-entry stack stops the swipe before the edge test runs.
  bool canBegin() override {
    auto nav = std::static_pointer_cast<NavigationController>(nav_.lock());
    return nav && nav->viewControllers().size() > 1 && ScreenEdgePanGestureRecognizer::canBegin();
  }

private:
  std::weak_ptr<ViewController> nav_;
};

// The navigation controller's own rule for its back swipe: the bar is shown.
class BarShownRule : public GestureRecognizerDelegate {
public:
  explicit BarShownRule(std::weak_ptr<ViewController> nav) : nav_(std::move(nav)) {}
  // Returning false while the bar is hidden keeps the swipe from starting.
  bool gestureRecognizerShouldBegin(GestureRecognizer&) override {
    auto nav = std::static_pointer_cast<NavigationController>(nav_.lock());
    return nav && !nav->isNavigationBarHidden();
  }

private:
  std::weak_ptr<ViewController> nav_;
};

// Release speed, to the right, that pops even after a short drag.
constexpr double kBackSwipeFlick = 500;  // points per second

}  // namespace

NavigationController::NavigationController() = default;

std::shared_ptr<ScreenEdgePanGestureRecognizer> NavigationController::interactivePopGestureRecognizer() {
  if (!backSwipe_) {
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The action only acts when the pan ends. With a 320-wide view, it pops once the drag reaches
    // about 106.7 points or the release speed reaches 500.
    backSwipe_ = std::make_shared<BackSwipe>(weak, [weak](GestureRecognizer& g) {
      auto self = std::static_pointer_cast<NavigationController>(weak.lock());
      auto view = self ? self->viewIfLoaded() : nullptr;
      if (!view || g.state() != GestureState::Ended) return;
      const auto& pan = static_cast<PanGestureRecognizer&>(g);
      if (pan.translationInView(view.get()).x >= view->bounds().size.width / 3 ||
          pan.velocityInView(view.get()).x >= kBackSwipeFlick)
        self->popViewControllerAnimated(true);
    });
    backSwipeRule_ = std::make_shared<BarShownRule>(weak);
    backSwipe_->setDelegate(backSwipeRule_);
    // Before the view loads, the recognizer is not attached here; loadView attaches it later, so
    // it ends up on the view either way.
    if (auto v = viewIfLoaded()) v->addGestureRecognizer(backSwipe_);
  }
  return backSwipe_;
}

std::shared_ptr<NavigationController> NavigationController::withRoot(const std::shared_ptr<ViewController>& root) {
  auto nav = make<NavigationController>();
  nav->initWithRootViewController(root);
  return nav;
}

void NavigationController::initWithRootViewController(const std::shared_ptr<ViewController>& root) {
  // A null root gives an empty stack rather than a null entry.
  setViewControllers(root ? std::vector<std::shared_ptr<ViewController>>{root}
                          : std::vector<std::shared_ptr<ViewController>>{},
                     false);
}

void NavigationController::initWithNavigationBarClass(NavigationBarClass navigationBarClass,
                                                      ToolbarClass toolbarClass) {
  navigationBarClass_ = std::move(navigationBarClass);
  toolbarClass_ = std::move(toolbarClass);
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
  if (!bar_) {
    // A maker that returns null falls back to a plain NavigationBar.
    if (navigationBarClass_) bar_ = navigationBarClass_();
    if (!bar_) bar_ = make<NavigationBar>();
    bar_->setAutoresizingMask(Autoresizing::FlexibleWidth);
    std::weak_ptr<ViewController> weak = weak_from_this();
    // The back action captures a weak reference, so the bar, which the controller owns, does not
    // keep the controller alive.
    bar_->setBackAction([weak] {
      if (auto self = std::static_pointer_cast<NavigationController>(weak.lock())) self->popViewControllerAnimated(true);
    });
    // Fills a newly made bar with the items of any controllers already on the stack.
    syncBarItems();
  }
  return bar_;
}

std::shared_ptr<View> NavigationController::toolbar() {
  if (!toolbar_) {
    if (toolbarClass_) toolbar_ = toolbarClass_();
    // The default toolbar is a plain View that is 44 tall and 0 wide until its width flexes.
    if (!toolbar_) toolbar_ = make<View>(gfx::Rect(0, 0, 0, kBarHeight));
    toolbar_->setAutoresizingMask(Autoresizing::FlexibleWidth);
  }
  return toolbar_;
}

void NavigationController::loadView() {
  ViewController::loadView();
  auto v = viewIfLoaded();
  auto bar = navigationBar();
  // The bar sits below the 20-point status bar, so its bottom edge is at 64.
  bar->setFrame({0, kStatusBarHeight, v->bounds().size.width, kBarHeight});
  bar->setHidden(barHidden_);
  v->addSubview(bar);
  v->addGestureRecognizer(interactivePopGestureRecognizer());
  // Runs after the bar is added, so installTopView can put the top view below it.
  installTopView();
}

void NavigationController::viewWillLayoutSubviews() {
  if (auto v = viewIfLoaded()) {
    if (bar_) bar_->setFrame({0, kStatusBarHeight, v->bounds().size.width, kBarHeight});
    // The top view is re-framed only while it is a direct subview of this view.
    if (auto top = topViewController(); top && top->viewIfLoaded() && top->viewIfLoaded()->superview() == v) {
      top->viewIfLoaded()->setFrame(contentFrame());
      adjustScrollViewInsets(*top);
    }
  }
}

void NavigationController::adjustScrollViewInsets(ViewController& vc) {
  auto v = vc.viewIfLoaded();
  if (!v) return;
  std::shared_ptr<ScrollView> scroll = std::dynamic_pointer_cast<ScrollView>(v);
  // Only the view itself or its first subview counts as the screen's scroll view.
  if (!scroll && !v->subviews().empty()) scroll = std::dynamic_pointer_cast<ScrollView>(v->subviews().front());
  // An inset added to a view that is no longer the screen's scroll view goes.
  if (auto earlier = std::static_pointer_cast<ScrollView>(vc.barInsetView_.lock()); earlier && earlier != scroll) {
    auto inset = earlier->contentInset();
    inset.top -= vc.barInsetAdded_;
    earlier->setContentInset(inset);
    auto indicators = earlier->scrollIndicatorInsets();
    indicators.top -= vc.barInsetAdded_;
    earlier->setScrollIndicatorInsets(indicators);
    vc.barInsetAdded_ = 0;
    vc.barInsetView_.reset();
  }
  if (!scroll) return;
  // As far as the bar (and the status bar above it) lies over the list.
  double wanted = 0;
  if (vc.automaticallyAdjustsScrollViewInsets() && bar_ && !barHidden_)
    wanted = std::max(0.0, bar_->frame().maxY() - scroll->convertRectToView(scroll->bounds(), viewIfLoaded().get()).minY());
  // barInsetAdded_ records what was already added, so only the difference is applied. Hiding the
  // bar after adding 64 gives a change of -64.
  const double change = wanted - vc.barInsetAdded_;
  // The scroll view is recorded even when nothing changes, so a later switch to another scroll
  // view can undo the inset.
  vc.barInsetView_ = scroll;
  if (change == 0) return;
  auto inset = scroll->contentInset();
  // Content resting at its top stays at its (new) top.
  const bool atTop = scroll->contentOffset().y <= -inset.top;
  inset.top += change;
  scroll->setContentInset(inset);
  auto indicators = scroll->scrollIndicatorInsets();
  indicators.top += change;
  scroll->setScrollIndicatorInsets(indicators);
  vc.barInsetAdded_ = wanted;
  // With inset 0 and offset 0 before the change, the content stays at its top, and the offset
  // becomes -64.
  if (atTop) scroll->setContentOffset({scroll->contentOffset().x, -inset.top});
}

gfx::Rect NavigationController::contentFrame() const {
  // Content runs under the bar (the whole view), as screens expect.
  auto v = viewIfLoaded();
  return v ? v->bounds() : gfx::Rect{};
}

bool NavigationController::onScreen() const {
  // A controller that is still appearing counts as on screen too.
  return appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
  auto& s = childViewControllers();
  return s.empty() ? nullptr : s.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
  auto top = topViewController();
  if (top && top->presentedViewController()) return top->presentedViewController();
  if (presentedViewController()) return presentedViewController();
  return top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const {
  auto top = topViewController();
  // Only the top controller receives the appearance calls forwarded from this controller.
  if (top) return {top};
  return {};
}

void NavigationController::syncBarItems() {
  if (!bar_) return;
  std::vector<std::shared_ptr<NavigationItem>> items;
  // Items follow stack order, so the bar's top and back items match the top two controllers.
  for (auto& c : childViewControllers()) items.push_back(c->navigationItem());
  bar_->setItems(std::move(items));
}

void NavigationController::installTopView() {
  auto v = viewIfLoaded();
  auto top = topViewController();
  if (!v || !top) return;
  auto tv = top->view();
  tv->setFrame(contentFrame());
  tv->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  if (tv->superview() != v) {
    // Keeps the bar drawn above the content, which runs under it.
    if (bar_ && bar_->superview() == v)
      v->insertSubviewBelow(tv, bar_);
    else
      v->addSubview(tv);
  }
  adjustScrollViewInsets(*top);
}

void NavigationController::finishPendingTransition() {
  if (!pendingFinish_) return;
  // The scheduled task is cancelled so the finish cannot run twice. The finish is cleared before
  // it is called because it may start another transition.
  fnd::RunLoop::main().cancel(pendingTask_);
  auto f = std::move(pendingFinish_);
  pendingFinish_ = nullptr;
  f();
}

void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to,
                                      std::vector<std::shared_ptr<ViewController>> removed, bool animated) {
  syncBarItems();
  // If the top does not change, for example when only lower entries are replaced, the leaving
  // controllers are simply detached.
  if (from == to) {
    for (auto& r : removed) r->removeFromParentViewController();
    return;
  }
  const bool shown = onScreen() && isViewLoaded();
  // The movingFrom_ and movingTo_ flags are cleared at once, since no finish step will run later.
  if (!shown) {
    // Off screen: only the views change; appearance comes with the navigation controller's.
    if (from && from->viewIfLoaded() && isViewLoaded() && from->viewIfLoaded()->superview() == viewIfLoaded())
      from->viewIfLoaded()->removeFromSuperview();
    for (auto& r : removed) {
      r->movingFrom_ = false;
      r->removeFromParentViewController();
    }
    if (to) to->movingTo_ = false;
    installTopView();
    return;
  }
  animated = animated && View::areAnimationsEnabled();
  auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
  if (auto d = delegate(); d && to) d->navigationControllerWillShowViewController(*this, *to, animated);
  installTopView();
  // The appearance callbacks start after the new top view is installed.
  if (from) from->beginAppearanceTransition(false, animated);
  if (to) to->beginAppearanceTransition(true, animated);
  std::weak_ptr<NavigationController> weakSelf = self;
  auto finish = [weakSelf, from, to, removed, animated] {
    auto self = weakSelf.lock();
    if (from) {
      // The old view stays if it has become the top again by the time the finish runs.
      if (self && from->viewIfLoaded() && from->viewIfLoaded()->superview() == self->viewIfLoaded() &&
          from != self->topViewController())
        from->viewIfLoaded()->removeFromSuperview();
      from->endAppearanceTransition();
    }
    if (to) {
      to->endAppearanceTransition();
      to->movingTo_ = false;
    }
    for (auto& r : removed) {
      r->removeFromParentViewController();
      r->movingFrom_ = false;
    }
    if (self && to)
      if (auto d = self->delegate()) d->navigationControllerDidShowViewController(*self, *to, animated);
  };
  if (animated) {
    noteTransitionBegun();
    pendingFinish_ = finish;
    // Both this task and finishPendingTransition move pendingFinish_ out and clear it, so
    // whichever runs first does the work and the other finds nothing to do.
    pendingTask_ = fnd::RunLoop::main().postAfter(kTransitionDuration, [weakSelf] {
      if (auto self = weakSelf.lock()) {
        auto f = std::move(self->pendingFinish_);
        self->pendingFinish_ = nullptr;
        if (f) f();
      }
    });
  } else {
    finish();
  }
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs, bool animated) {
  fnd::checkMainThread("NavigationController::setViewControllers");
  finishPendingTransition();
  // Null entries are dropped before anything is compared.
  vcs.erase(std::remove(vcs.begin(), vcs.end(), nullptr), vcs.end());
  auto from = topViewController();
  std::vector<std::shared_ptr<ViewController>> removed;
  for (auto& c : children_)
    if (std::find(vcs.begin(), vcs.end(), c) == vcs.end()) removed.push_back(c);
  for (auto& vc : vcs) {
    // Only newcomers are marked as moving to the stack and added as children.
    if (vc->parentViewController().get() != this) {
      vc->movingTo_ = true;
      addChildViewController(vc);
    }
  }
  // The stack is the new list at once; the controllers leaving keep their
  // parent link until the transition has finished.
  children_ = vcs;
  for (auto& r : removed) r->movingFrom_ = true;
  transition(from, vcs.empty() ? nullptr : vcs.back(), removed, animated);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& vc, bool animated) {
  fnd::checkMainThread("NavigationController::pushViewController");
  if (!vc) return;
  finishPendingTransition();
  auto& s = childViewControllers();
  // A controller already on the stack is logged and not pushed again.
  if (std::find(s.begin(), s.end(), vc) != s.end()) {
    DWLog("%s is already on the stack", vc->className().c_str());
    return;
  }
  auto from = topViewController();
  vc->movingTo_ = true;
  addChildViewController(vc);
  transition(from, vc, {}, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
  fnd::checkMainThread("NavigationController::popViewControllerAnimated");
  finishPendingTransition();
  auto& s = childViewControllers();
  // Pops nothing at the root or on an empty stack.
  if (s.size() < 2) return nullptr;
  auto popped = s.back();
  // A pop is a setViewControllers call with the top removed.
  std::vector<std::shared_ptr<ViewController>> next(s.begin(), s.end() - 1);
  setViewControllers(next, animated);
  return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& vc, bool animated) {
  finishPendingTransition();
  auto& s = childViewControllers();
  auto it = std::find(s.begin(), s.end(), vc);
  // A controller that is not on the stack, or is already the top, pops nothing.
  if (it == s.end()) return {};
  std::vector<std::shared_ptr<ViewController>> popped(it + 1, s.end());
  if (popped.empty()) return {};
  std::vector<std::shared_ptr<ViewController>> next(s.begin(), it + 1);
  setViewControllers(next, animated);
  return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
  fnd::checkMainThread("NavigationController::popToRootViewControllerAnimated");
  auto& s = childViewControllers();
  if (s.empty()) return {};
  return popToViewController(s.front(), animated);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  barHidden_ = hidden;
  if (bar_) bar_->setHidden(hidden);
  // Insets depend on barHidden_, so they are recomputed for a top view that is installed.
  if (auto top = topViewController(); top && isViewLoaded() && top->viewIfLoaded() &&
                                      top->viewIfLoaded()->superview() == viewIfLoaded())
    adjustScrollViewInsets(*top);
}

bool NavigationController::shouldAutorotate() {
  auto top = topViewController();
  // On an empty stack the base controller's answer is used.
  return top ? top->shouldAutorotate() : ViewController::shouldAutorotate();
}

unsigned NavigationController::supportedInterfaceOrientations() {
  auto top = topViewController();
  return top ? top->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

StatusBarStyle NavigationController::preferredStatusBarStyle() {
  auto top = topViewController();
  return top ? top->preferredStatusBarStyle() : ViewController::preferredStatusBarStyle();
}

}  // namespace ui
