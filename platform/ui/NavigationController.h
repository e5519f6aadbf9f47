#pragma once
// A stack of controllers under a navigation bar. The top controller's view
// fills the navigation controller's view (under the bar); while the bar is
// shown, a top controller that adjusts its scroll view's insets has its
// content start below the bar (ViewController::
// automaticallyAdjustsScrollViewInsets). Push and pop run the appearance
// callbacks of the controllers coming and going while the navigation
// controller itself is on screen.
#include <functional>
#include <memory>
#include <vector>

#include "ui/GestureRecognizer.h"
#include "ui/NavigationBar.h"
#include "ui/ViewController.h"

namespace ui {

class NavigationController;

// Every method is optional.
class NavigationControllerDelegate {
public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void navigationControllerWillShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
  virtual void navigationControllerDidShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
};

class NavigationController : public ViewController {
public:
  static constexpr double kBarHeight = 44;
  static constexpr double kStatusBarHeight = 20;

  NavigationController();
  // Makes a navigation controller with a root controller.
  static std::shared_ptr<NavigationController> withRoot(const std::shared_ptr<ViewController>& root);
  // Sets the stack to the one root controller (for subclasses made with make<>()).
  void initWithRootViewController(const std::shared_ptr<ViewController>& root);
  // The kinds of navigation bar and toolbar the controller makes; a null
  // maker stands for the kit's own. Takes effect for a bar or toolbar not yet
  // made (call it before the view loads).
  using NavigationBarClass = std::function<std::shared_ptr<NavigationBar>()>;
  using ToolbarClass = std::function<std::shared_ptr<View>()>;
  void initWithNavigationBarClass(NavigationBarClass navigationBarClass, ToolbarClass toolbarClass);

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs, bool animated = false);
  std::shared_ptr<ViewController> topViewController() const;
  // What is seen: the controller the top one presents, else the top one.
  std::shared_ptr<ViewController> visibleViewController() const;

  virtual void pushViewController(const std::shared_ptr<ViewController>& vc, bool animated);
  // The controller popped, or null at the root.
  virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& vc,
                                                                   bool animated);

  std::shared_ptr<NavigationBar> navigationBar();
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);
  // The toolbar (made on first use; hidden unless shown).
  std::shared_ptr<View> toolbar();
  bool isToolbarHidden() const { return toolbarHidden_; }
  void setToolbarHidden(bool hidden, bool animated = false) { toolbarHidden_ = hidden; (void)animated; }

  // The back swipe: a drag from the screen's left edge over at least a third
  // of the width (or a quick flick) pops the top controller. It begins only
  // with a controller under the top one; its delegate at first is the
  // navigation controller's own, which also wants the bar shown. A screen
  // may give it no delegate (then a hidden bar does not stop it).
  std::shared_ptr<ScreenEdgePanGestureRecognizer> interactivePopGestureRecognizer();

  std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<NavigationControllerDelegate> d) { delegate_ = std::move(d); }

  // Rotation questions go to the top controller.
  bool shouldAutorotate() override;
  unsigned supportedInterfaceOrientations() override;
  StatusBarStyle preferredStatusBarStyle() override;

  // Finishes a running push or pop at once (tests; a new push does it too).
  void finishPendingTransition();

  void loadView() override;
  void viewWillLayoutSubviews() override;

protected:
  std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
  void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                  std::vector<std::shared_ptr<ViewController>> removed, bool animated);
  void installTopView();
  void adjustScrollViewInsets(ViewController& vc);
  void syncBarItems();
  gfx::Rect contentFrame() const;
  bool onScreen() const;

  std::shared_ptr<NavigationBar> bar_;
  std::shared_ptr<View> toolbar_;
  std::shared_ptr<ScreenEdgePanGestureRecognizer> backSwipe_;
  std::shared_ptr<GestureRecognizerDelegate> backSwipeRule_;
  NavigationBarClass navigationBarClass_;
  ToolbarClass toolbarClass_;
  bool barHidden_ = false;
  bool toolbarHidden_ = true;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  fnd::TaskId pendingTask_ = 0;
  std::function<void()> pendingFinish_;
};

}  // namespace ui
