/*
 * Runs a tab container that owns one child controller per tab, builds a TabBar on demand and pins
 * it to the bottom of its view, and keeps only the selected child's view installed in the space
 * above it. Every selection change goes through select, which swaps the child views and, when the
 * container has appeared, brackets the swap with appearance transitions on the outgoing and
 * incoming children. setViewControllers rebuilds the children and bar items and then selects
 * again. tapTab wraps select in the delegate's should and did calls. Rotation questions go to the
 * selected child when there is one.
 */
#include "ui/TabBarController.h"
#include "fnd/RunLoop.h"

#include <algorithm>

namespace ui {

// Items appear in order, each in brackets and separated by spaces; the selected one gets a star,
// matched by pointer identity, so items A and B with B selected give "[A] [B*]".
std::string TabBar::dumpDescription() const {
  std::string out;
  for (auto& i : items_) {
    if (!out.empty()) out += " ";
    out += "[" + i->title() + (i == selected_ ? "*" : "") + "]";
  }
  return out;
}

// The bar is created on first use, so it can be reached before the view loads; flexible width and
// top margin keep it on the bottom edge when the container resizes.
std::shared_ptr<TabBar> TabBarController::tabBar() {
  if (!bar_) {
    bar_ = make<TabBar>();
    bar_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin);
  }
  return bar_;
}

void TabBarController::loadView() {
  ViewController::loadView();
  auto v = viewIfLoaded();
  auto bar = tabBar();
  const auto b = v->bounds();
  // Full width and kHeight tall at the bottom: a 320 by 480 view gives the frame 0, 431, 320, 49.
  bar->setFrame({0, b.size.height - TabBar::kHeight, b.size.width, TabBar::kHeight});
  v->addSubview(bar);
  // Runs after the bar is added, so the selected view is inserted below the bar.
  installSelectedView();
}

void TabBarController::viewWillLayoutSubviews() {
  auto v = viewIfLoaded();
  if (!v) return;
  const auto b = v->bounds();
  if (bar_) bar_->setFrame({0, b.size.height - TabBar::kHeight, b.size.width, TabBar::kHeight});
  // Only a child view that is already loaded is resized, so layout never makes a child load its
  // view.
  if (auto sel = selectedViewController(); sel && sel->viewIfLoaded()) sel->viewIfLoaded()->setFrame(contentFrame());
}

gfx::Rect TabBarController::contentFrame() const {
  auto v = viewIfLoaded();
  if (!v) return {};
  auto b = v->bounds();
  // Clamped at zero, so a view shorter than the bar gives an empty content area rather than a
  // negative one.
  return {0, 0, b.size.width, std::max(0.0, b.size.height - TabBar::kHeight)};
}

void TabBarController::installSelectedView() {
  auto v = viewIfLoaded();
  auto sel = selectedViewController();
  if (!v || !sel) return;
  auto sv = sel->view();
  sv->setFrame(contentFrame());
  sv->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
  // The view is added only once; while the bar is a subview the view goes beneath it, so the bar
  // stays on top.
  if (sv->superview() != v) {
    if (bar_ && bar_->superview() == v)
      v->insertSubviewBelow(sv, bar_);
    else
      v->addSubview(sv);
  }
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() const {
  if (auto s = selectedViewController()) return {s};
  return {};
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
  auto& c = childViewControllers();
  // kNoSelection is the largest size_t, so it always fails this test and gives null, as does an
  // index past the end.
  return selected_ < c.size() ? c[selected_] : nullptr;
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs, bool) {
  fnd::checkMainThread("TabBarController::setViewControllers");
  auto old = selectedViewController();
  const bool shown = appearanceState() == AppearanceState::Appeared;
  if (old && shown) old->beginAppearanceTransition(false, false);
  if (old && old->viewIfLoaded() && old->viewIfLoaded()->superview() == viewIfLoaded())
    old->viewIfLoaded()->removeFromSuperview();
  auto children = childViewControllers();
  for (auto& c : children)
    if (std::find(vcs.begin(), vcs.end(), c) == vcs.end()) c->removeFromParentViewController();
  for (auto& vc : vcs) addChildViewController(vc);
  std::vector<std::shared_ptr<TabBarItem>> items;
  for (auto& vc : vcs) items.push_back(vc->tabBarItem());
  tabBar()->setItems(items);
  // With selected_ reset, select sees no old child, so the old one's disappearance begun above is
  // not repeated, and even the same index is selected again.
  selected_ = kNoSelection;
  if (old && shown) old->endAppearanceTransition();
  // Keep the old selection when it is still there, else the first tab.
  std::size_t index = 0;
  // The last position of the old child in the new list, else 0: if the old child is third in the
  // new list, tab 2 is selected.
  for (std::size_t i = 0; i < vcs.size(); ++i)
    if (vcs[i] == old) index = i;
  // An empty list leaves nothing selected.
  if (!vcs.empty()) select(index);
}

void TabBarController::select(std::size_t index) {
  auto& c = childViewControllers();
  // An index out of range or equal to the current one changes nothing.
  if (index >= c.size() || index == selected_) return;
  auto old = selectedViewController();
  auto next = c[index];
  const bool shown = appearanceState() == AppearanceState::Appeared;
  if (old && shown) old->beginAppearanceTransition(false, false);
  if (old && old->viewIfLoaded() && old->viewIfLoaded()->superview() == viewIfLoaded())
    old->viewIfLoaded()->removeFromSuperview();
  selected_ = index;
  tabBar()->setSelectedItem(next->tabBarItem());
  installSelectedView();
  // The new child begins appearing after its view is installed; the old transition ends first,
  // then the new one. Nothing is sent unless the container has appeared.
  if (shown) next->beginAppearanceTransition(true, false);
  if (old && shown) old->endAppearanceTransition();
  if (shown) next->endAppearanceTransition();
}

void TabBarController::setSelectedIndex(std::size_t index) {
  fnd::checkMainThread("TabBarController::setSelectedIndex");
  select(index);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& vc) {
  auto& c = childViewControllers();
  auto it = std::find(c.begin(), c.end(), vc);
  if (it != c.end()) select(static_cast<std::size_t>(it - c.begin()));
}

bool TabBarController::tapTab(std::size_t index) {
  auto& c = childViewControllers();
  if (index >= c.size()) return false;
  auto vc = c[index];
  // A refusal leaves the selection as it is and returns false; the delegate is held weakly, so one
  // that no longer exists counts as absent.
  if (auto d = delegate(); d && !d->tabBarControllerShouldSelectViewController(*this, *vc)) return false;
  select(index);
  // Sent even when the tab was already selected, since select silently ignores that case.
  if (auto d = delegate()) d->tabBarControllerDidSelectViewController(*this, *vc);
  return true;
}

bool TabBarController::shouldAutorotate() {
  auto s = selectedViewController();
  return s ? s->shouldAutorotate() : ViewController::shouldAutorotate();
}

unsigned TabBarController::supportedInterfaceOrientations() {
  auto s = selectedViewController();
  return s ? s->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

}  // namespace ui
