#pragma once
// A controller of one screen: its view is made lazily (loadView, then
// viewDidLoad, on the first view() call), and it receives the appearance
// callbacks in the platform's order when it is shown by a window, pushed or
// popped by a navigation controller, or presented and dismissed.
//
// Transitions: an animated transition (with animations on) finishes
// kTransitionDuration seconds later on the main loop (the "did" callbacks and
// completions run then); a transition without animation finishes at once.
//
// Controllers are shared; a parent holds its children, a presenter holds the
// controller it presents; the child's parent and the presented controller's
// presenter are weak references.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fnd/RunLoop.h"
#include "ui/NavigationItem.h"
#include "ui/Orientation.h"
#include "ui/View.h"

namespace ui {

class NavigationController;
class TabBarController;
class TabBarItem;
struct Touch;

enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet, CurrentContext, OverFullScreen,
                                    OverCurrentContext, Custom };
enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };
enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

class ViewController : public std::enable_shared_from_this<ViewController> {
  friend class ViewControllerTestPeer;
public:
  static constexpr double kTransitionDuration = 0.35;
  // When the last animated transition begun so far (a presentation, a
  // dismissal, a navigation controller's push, pop or new stack) ends, on the
  // main loop's monotonic clock (0 before any): until then the screen coming
  // or going is still in the window, and the one under it takes no touch.
  static double transitionsRunUntil();

  ViewController();
  virtual ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // --- view ---
  std::shared_ptr<View> view();
  std::shared_ptr<View> viewIfLoaded() const { return view_; }
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<View> view);
  // Makes the view; the default is a plain view the size of the screen.
  virtual void loadView();

  // --- lifecycle ---
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual void didReceiveMemoryWarning() {}
  AppearanceState appearanceState() const { return appearance_; }
  bool isVisible() const { return appearance_ == AppearanceState::Appeared; }
  // Begins or ends an appearance change of this controller (and of the
  // children it shows). Repeated calls in the same direction do nothing.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

  // --- touches ---
  // The next responder after the controller's view: the defaults pass the
  // touch on to the view's superview.
  virtual void touchesBegan(const Touch& touch);
  virtual void touchesMoved(const Touch& touch);
  virtual void touchesEnded(const Touch& touch);
  virtual void touchesCancelled(const Touch& touch);

  // --- title and bars ---
  const std::string& title() const { return title_; }
  // Also the navigation item's title.
  virtual void setTitle(const std::string& t);
  std::shared_ptr<NavigationItem> navigationItem();
  std::shared_ptr<TabBarItem> tabBarItem();
  void setTabBarItem(std::shared_ptr<TabBarItem> item) { tabBarItem_ = std::move(item); }
  bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
  void setHidesBottomBarWhenPushed(bool h) { hidesBottomBar_ = h; }
  // Under a navigation controller's shown bar, the screen's scroll view (its
  // view, or the first of its subviews) gets as top inset the part of the bar
  // and the status bar that lies over it when the screen comes in or the bar
  // is shown or hidden: its content starts below the bar and scrolls under it.
  // A screen that places its list itself turns this off (on by default).
  bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
  void setAutomaticallyAdjustsScrollViewInsets(bool a) { adjustsInsets_ = a; }

  // --- containment ---
  std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  void addChildViewController(const std::shared_ptr<ViewController>& child);
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
  virtual void didMoveToParentViewController(ViewController* /*parent*/) {}
  bool isMovingToParentViewController() const { return movingTo_; }
  bool isMovingFromParentViewController() const { return movingFrom_; }
  // The nearest navigation / tab bar controller among the ancestors.
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<TabBarController> tabBarController() const;

  // --- presentation ---
  // Presents from the root of this controller's parent chain (it becomes the
  // presenting controller). Refused (logged, no completion) while that one
  // already presents something.
  void presentViewController(const std::shared_ptr<ViewController>& vc, bool animated,
                             std::function<void()> completion = {});
  // Dismisses the controller this one presents, or else the one presenting it
  // dismisses this one (with everything presented above it).
  void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
  std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
  std::shared_ptr<ViewController> presentingViewController() const;
  bool isBeingDismissed() const { return beingDismissed_; }
  ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
  void setModalPresentationStyle(ModalPresentationStyle s) { presentationStyle_ = s; }
  ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
  void setModalTransitionStyle(ModalTransitionStyle s) { transitionStyle_ = s; }

  // --- orientation and status bar ---
  virtual bool shouldAutorotate() { return true; }
  virtual unsigned supportedInterfaceOrientations() { return InterfaceOrientationMask::AllButUpsideDown; }
  virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() {
    return InterfaceOrientation::Portrait;
  }
  virtual void willRotateToInterfaceOrientation(InterfaceOrientation /*o*/, double /*duration*/) {}
  virtual void willAnimateRotationToInterfaceOrientation(InterfaceOrientation /*o*/, double /*duration*/) {}
  virtual void didRotateFromInterfaceOrientation(InterfaceOrientation /*from*/) {}
  // The application's status bar orientation.
  InterfaceOrientation interfaceOrientation() const;
  virtual StatusBarStyle preferredStatusBarStyle() { return StatusBarStyle::Default; }
  virtual bool prefersStatusBarHidden() { return false; }
  void setNeedsStatusBarAppearanceUpdate();

  // Sends the memory warning to this controller, its children and what it presents.
  void propagateMemoryWarning();
  // Send the rotation callbacks through this controller, its shown children
  // and what it presents (Application::rotateInterface runs the three steps).
  void propagateWillRotate(InterfaceOrientation to, double duration);
  void propagateWillAnimateRotation(InterfaceOrientation to, double duration);
  void propagateDidRotate(InterfaceOrientation from);

  // The class name shown in screen dumps.
  std::string className() const;

protected:
  // The children that follow this controller's appearance (default: all).
  virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const { return children_; }
  // Runs `finish` at once, or after the transition time when animated.
  static void runTransition(bool animated, std::function<void()> finish);
  // An animated transition begins now (kTransitionDuration long).
  static void noteTransitionBegun();

private:
  friend class Window;
  friend class NavigationController;
  void finishPresentation();
  std::shared_ptr<ViewController> rootAncestor();

  std::shared_ptr<View> view_;
  bool loading_ = false;
  std::string title_;
  std::shared_ptr<NavigationItem> navigationItem_;
  std::shared_ptr<TabBarItem> tabBarItem_;
  bool hidesBottomBar_ = false;
  bool adjustsInsets_ = true;
  // The top inset the navigation controller added, and to which scroll view.
  double barInsetAdded_ = 0;
  std::weak_ptr<View> barInsetView_;
  AppearanceState appearance_ = AppearanceState::Disappeared;
  bool appearanceAnimated_ = false;
  std::vector<std::weak_ptr<ViewController>> forwarded_;
  std::weak_ptr<ViewController> parent_;
  std::vector<std::shared_ptr<ViewController>> children_;
  bool movingTo_ = false;
  bool movingFrom_ = false;
  std::shared_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;
  ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
  ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
};

}  // namespace ui
