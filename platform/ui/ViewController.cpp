/*
 * Runs a screen controller's lifecycle: it makes the view lazily, tracks the appearance state, and
 * forwards will/did callbacks to the children that follow its appearance. It also keeps the
 * parent/child links and the presenter/presented links. Presentation and dismissal start their
 * "will" callbacks at once, then finish through runTransition, either at once or
 * kTransitionDuration later on the main loop. Every animated transition also pushes forward a
 * run-until time shared through transitionState(). Rotation and memory warnings walk the same
 * tree: children first, then the presented controller.
 */
#include "ui/ViewController.h"
#include "fnd/RunLoop.h"

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "fnd/Device.h"
#include "fnd/ProcessState.h"
#include "fnd/Log.h"
#include "fnd/Text.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/TabBarItem.h"
#include "ui/Window.h"

namespace ui {

namespace {
struct TransitionState {
  // Moves only forward: noteTransitionBegun keeps the later of the old value and the new end.
  double runUntil = 0;  // when the last animated transition begun so far ends (monotonic)
};
// noteTransitionBegun and transitionsRunUntil both reach runUntil only through this accessor.
std::shared_ptr<TransitionState> transitionState() { return fnd::shared<TransitionState>(); }
}  // namespace

ViewController::ViewController() = default;

ViewController::~ViewController() {
  // Clears each child's parent link so a surviving child's parentViewController() and ancestor
  // walks stop here.
  for (auto& c : children_) c->parent_.reset();
}

std::string ViewController::className() const { return fnd::typeName(typeid(*this)); }

// ---------------------------------------------------------------- view

std::shared_ptr<View> ViewController::view() {
  // loading_ stops recursion: a loadView override that calls view() gets null back instead of
  // loading again.
  if (!view_ && !loading_) {
    loading_ = true;
    loadView();
    // If loadView set no view, a plain View is used, so view() returns non-null once loading
    // finishes.
    if (!view_) setView(make<View>());
    loading_ = false;
    // Runs after loading_ is cleared, so viewDidLoad can call view() and get the loaded view.
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  fnd::checkMainThread("ViewController::setView");
  // Clears the old view's back-link only if it still points here, so a view already taken by
  // another controller keeps its link.
  if (view_ && view_->controller_.lock().get() == this) view_->controller_.reset();
  view_ = std::move(view);
  if (view_) view_->controller_ = weak_from_this();
}

void ViewController::loadView() {
  auto screen = fnd::Device::current().screenBounds;
  auto v = make<View>(gfx::Rect(0, 0, screen.width, screen.height));
  v->setBackgroundColor(gfx::Color::whiteColor());
  setView(v);
}

// ---------------------------------------------------------------- touches

void ViewController::touchesBegan(const Touch& touch) {
  // With no view, or a view outside any hierarchy, the touch is dropped.
  if (auto s = view_ ? view_->superview() : nullptr) s->touchesBegan(touch);
}
void ViewController::touchesMoved(const Touch& touch) {
  if (auto s = view_ ? view_->superview() : nullptr) s->touchesMoved(touch);
}
void ViewController::touchesEnded(const Touch& touch) {
  if (auto s = view_ ? view_->superview() : nullptr) s->touchesEnded(touch);
}
void ViewController::touchesCancelled(const Touch& touch) {
  if (auto s = view_ ? view_->superview() : nullptr) s->touchesCancelled(touch);
}

// ---------------------------------------------------------------- appearance

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  // Holds this controller alive while overridden callbacks may drop its last outside reference.
  auto keep = shared_from_this();
  if (appearing) {
    // A controller that is Disappearing can still be turned around to Appearing, and the other way
    // in the else branch.
    if (appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing) return;
    appearance_ = AppearanceState::Appearing;
    view();
    viewWillAppear(animated);
  } else {
    if (appearance_ == AppearanceState::Disappeared || appearance_ == AppearanceState::Disappearing) return;
    appearance_ = AppearanceState::Disappearing;
    viewWillDisappear(animated);
  }
  // Stored so the later did-callback gets the same animated flag as the will-callback.
  appearanceAnimated_ = animated;
  // Records exactly which children got the begin, so the end reaches the same set even if children
  // change in between; weak pointers skip children freed meanwhile.
  forwarded_.clear();
  for (auto& c : childrenForAppearance()) {
    forwarded_.push_back(c);
    c->beginAppearanceTransition(appearing, animated);
  }
}

void ViewController::endAppearanceTransition() {
  auto keep = shared_from_this();
  // An end with no begin before it, or a second end, returns without callbacks or forwarding.
  if (appearance_ == AppearanceState::Appearing) {
    appearance_ = AppearanceState::Appeared;
    viewDidAppear(appearanceAnimated_);
  } else if (appearance_ == AppearanceState::Disappearing) {
    appearance_ = AppearanceState::Disappeared;
    viewDidDisappear(appearanceAnimated_);
  } else {
    return;
  }
  // The list is moved out before recursing, so a child callback that starts a new transition here
  // does not get its new forwarded list overwritten.
  auto forwarded = std::move(forwarded_);
  forwarded_.clear();
  for (auto& w : forwarded)
    if (auto c = w.lock()) c->endAppearanceTransition();
}

void ViewController::runTransition(bool animated, std::function<void()> finish) {
  // Both conditions are needed for a delay; otherwise finish runs before runTransition returns, so
  // callers must set all state before calling it.
  if (animated && View::areAnimationsEnabled()) {
    noteTransitionBegun();
    fnd::RunLoop::main().postAfter(kTransitionDuration, std::move(finish));
  } else {
    finish();
  }
}

void ViewController::noteTransitionBegun() {
  auto state = transitionState();
  // Example: a transition begun at clock 10.0 gives 10.35; one begun at 10.1 raises it to 10.45;
  // an earlier end never shortens it.
  state->runUntil = std::max(state->runUntil, fnd::RunLoop::main().clock()->monotonic() + kTransitionDuration);
}

double ViewController::transitionsRunUntil() { return transitionState()->runUntil; }

// ---------------------------------------------------------------- title and bars

void ViewController::setTitle(const std::string& t) {
  fnd::checkMainThread("ViewController::setTitle");
  title_ = t;
  navigationItem()->setTitle(t);
  if (tabBarItem_) tabBarItem_->setTitle(t);
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
  // Made on first use with the current title; later setTitle calls keep it in step.
  if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
  return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
  if (!tabBarItem_) tabBarItem_ = std::make_shared<TabBarItem>(title_, nullptr);
  return tabBarItem_;
}

// ---------------------------------------------------------------- containment

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
  fnd::checkMainThread("ViewController::addChildViewController");
  // Null or self is ignored, and re-adding to the current parent does nothing.
  if (!child || child.get() == this) return;
  if (child->parent_.lock().get() == this) return;
  // Detaches from the old parent first, which sends that move's
  // didMoveToParentViewController(nullptr).
  if (child->parentViewController()) child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  children_.push_back(child);
  child->parent_ = weak_from_this();
}

void ViewController::removeFromParentViewController() {
  fnd::checkMainThread("ViewController::removeFromParentViewController");
  auto parent = parent_.lock();
  if (!parent) return;
  auto keep = shared_from_this();
  auto& siblings = parent->children_;
  // Compares by pointer, so every entry of this controller in the parent's list is removed.
  siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  // Walks up the parent chain and returns the nearest match first.
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (auto n = std::dynamic_pointer_cast<NavigationController>(p)) return n;
  return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (auto t = std::dynamic_pointer_cast<TabBarController>(p)) return t;
  return nullptr;
}

// ---------------------------------------------------------------- presentation

std::shared_ptr<ViewController> ViewController::rootAncestor() {
  // The top of the parent chain, and the controller that presents and dismisses for everything
  // under it.
  auto r = shared_from_this();
  while (auto p = r->parent_.lock()) r = p;
  return r;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
  // A child inside a presented container reports the presenter of its nearest presented ancestor.
  if (auto p = presenting_.lock()) return p;
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (auto q = p->presenting_.lock()) return q;
  return nullptr;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& vc, bool animated,
                                           std::function<void()> completion) {
  fnd::checkMainThread("ViewController::presentViewController");
  if (!vc) return;
  auto presenter = rootAncestor();
  // Only one presentation per root; the completion is not called when refused.
  if (presenter->presented_) {
    DWLog("%s is already presenting %s; not presenting %s", presenter->className().c_str(),
          presenter->presented_->className().c_str(), vc->className().c_str());
    return;
  }
  // A controller already presented or already a child is refused the same way.
  if (vc->presenting_.lock() || vc->parentViewController()) {
    DWLog("%s is already shown; not presenting it again", vc->className().c_str());
    return;
  }
  presenter->presented_ = vc;
  vc->presenting_ = presenter;
  vc->beingPresented_ = true;

  // Uses the presenter's window, else the key window; with neither, vc's view is loaded but put in
  // no window.
  std::shared_ptr<Window> window = presenter->view_ ? presenter->view_->window() : nullptr;
  if (!window) window = Application::shared()->keyWindow();
  auto v = vc->view();
  if (window) {
    v->setFrame(window->bounds());
    v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    window->addSubview(v);
  }
  const bool presenterShown = presenter->appearance_ == AppearanceState::Appeared ||
                              presenter->appearance_ == AppearanceState::Appearing;
  // The Over styles leave the presenter on screen, so it gets no disappear callbacks and keeps its
  // view.
  const bool covers = vc->presentationStyle_ != ModalPresentationStyle::OverFullScreen &&
                      vc->presentationStyle_ != ModalPresentationStyle::OverCurrentContext;
  // The presented controller starts appearing before the presenter starts disappearing.
  vc->beginAppearanceTransition(true, animated);
  if (presenterShown && covers) presenter->beginAppearanceTransition(false, animated);
  std::weak_ptr<ViewController> weakVc = vc;
  std::weak_ptr<ViewController> weakPresenter = presenter;
  // Weak captures let a pending delayed finish run harmlessly after either controller is freed.
  runTransition(animated, [weakVc, weakPresenter, covers, completion = std::move(completion)] {
    auto vc = weakVc.lock();
    auto presenter = weakPresenter.lock();
    if (vc && vc->beingDismissed_) {
      // Dismissed before it finished coming in: the dismissal ends both
      // transitions and keeps the presenter's view on screen.
      vc->beingPresented_ = false;
      if (completion) completion();
      return;
    }
    if (vc) {
      vc->beingPresented_ = false;
      vc->endAppearanceTransition();
    }
    if (presenter && covers) {
      presenter->endAppearanceTransition();
      // A full-screen presentation takes the presenter's view off the screen.
      if (presenter->presented_ == vc && presenter->view_ && presenter->view_->window())
        presenter->view_->removeFromSuperview();
    }
    if (completion) completion();
  });
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  fnd::checkMainThread("ViewController::dismissViewControllerAnimated");
  // Works from the root, so a call from any child of a presenting or presented container finds the
  // same links.
  auto self = rootAncestor();
  std::shared_ptr<ViewController> presenter, dismissed;
  if (self->presented_) {
    presenter = self;
    dismissed = self->presented_;
  } else if (auto p = self->presenting_.lock()) {
    presenter = p;
    dismissed = self;
  } else {
    if (completion) completion();
    return;
  }
  // Everything presented above the dismissed controller goes with it; only the
  // top one is seen leaving.
  std::vector<std::shared_ptr<ViewController>> chain{dismissed};
  while (chain.back()->presented_) chain.push_back(chain.back()->presented_);
  auto top = chain.back();
  for (auto& c : chain) c->beingDismissed_ = true;

  // The window is taken from the top controller's view, the one actually on screen.
  std::shared_ptr<Window> window = top->view_ ? top->view_->window() : nullptr;
  const bool covers = dismissed->presentationStyle_ != ModalPresentationStyle::OverFullScreen &&
                      dismissed->presentationStyle_ != ModalPresentationStyle::OverCurrentContext;
  // Only a covering presentation removed the presenter's view, so it is re-inserted only when it
  // is out of any window.
  if (window && covers && presenter->view_ && !presenter->view_->window()) {
    // Put the presenter's view back under the dismissed controller's view.
    auto dv = dismissed->view_;
    presenter->view_->setFrame(window->bounds());
    if (dv && dv->superview() == window)
      window->insertSubviewBelow(presenter->view_, dv);
    else
      window->addSubview(presenter->view_);
  }
  top->beginAppearanceTransition(false, animated);
  if (covers) presenter->beginAppearanceTransition(true, animated);
  // The chain is captured by value, so every dismissed controller lives until this finish has run.
  runTransition(animated, [chain, presenter, covers, completion = std::move(completion)] {
    auto top = chain.back();
    top->endAppearanceTransition();
    if (covers) presenter->endAppearanceTransition();
    for (auto& c : chain) {
      // Only views added straight into the window are removed; a view the caller placed elsewhere
      // is left.
      if (c->view_ && c->view_->superview() && c->view_->superview() == c->view_->window())
        c->view_->removeFromSuperview();
      c->beingDismissed_ = false;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      (*it)->presented_.reset();
      (*it)->presenting_.reset();
    }
    // Unlinks the presenter only if it still presents the dismissed controller.
    if (presenter->presented_ == chain.front()) presenter->presented_.reset();
    if (completion) completion();
  });
}

// ---------------------------------------------------------------- orientation

InterfaceOrientation ViewController::interfaceOrientation() const {
  return Application::shared()->statusBarOrientation();
}

void ViewController::setNeedsStatusBarAppearanceUpdate() {
  Application::shared()->updateStatusBarFromControllers();
}

void ViewController::propagateMemoryWarning() {
  auto keep = shared_from_this();
  didReceiveMemoryWarning();
  // A copy, so callbacks that add or remove children cannot break the loop.
  auto children = children_;
  for (auto& c : children) c->propagateMemoryWarning();
  if (presented_) presented_->propagateMemoryWarning();
}

void ViewController::propagateWillRotate(InterfaceOrientation to, double duration) {
  auto keep = shared_from_this();
  willRotateToInterfaceOrientation(to, duration);
  // Unlike the memory warning, rotation reaches only childrenForAppearance, not every child.
  for (auto& c : childrenForAppearance()) c->propagateWillRotate(to, duration);
  if (presented_) presented_->propagateWillRotate(to, duration);
}

void ViewController::propagateWillAnimateRotation(InterfaceOrientation to, double duration) {
  auto keep = shared_from_this();
  willAnimateRotationToInterfaceOrientation(to, duration);
  for (auto& c : childrenForAppearance()) c->propagateWillAnimateRotation(to, duration);
  if (presented_) presented_->propagateWillAnimateRotation(to, duration);
}

void ViewController::propagateDidRotate(InterfaceOrientation from) {
  auto keep = shared_from_this();
  didRotateFromInterfaceOrientation(from);
  for (auto& c : childrenForAppearance()) c->propagateDidRotate(from);
  if (presented_) presented_->propagateDidRotate(from);
}

}  // namespace ui
