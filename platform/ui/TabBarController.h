#pragma once
// A container with a tab bar at the bottom: one child controller per tab;
// the selected child's view fills the space above the bar and only it
// follows the container's appearance.
#include <memory>
#include <vector>

#include "ui/TabBarItem.h"
#include "ui/ViewController.h"

namespace ui {

class TabBarController;

// The bar: a view showing the children's tab bar items.
class TabBar : public View {
public:
  using View::View;
  static constexpr double kHeight = 49;

  const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool animated = false) {
    items_ = std::move(items);
    (void)animated;
  }
  std::shared_ptr<TabBarItem> selectedItem() const { return selected_; }
  void setSelectedItem(std::shared_ptr<TabBarItem> item) { selected_ = std::move(item); }
  std::optional<gfx::Color> barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<gfx::Color> c) { barTint_ = c; }
  std::optional<gfx::Color> selectedImageTintColor() const { return selectedTint_; }
  void setSelectedImageTintColor(std::optional<gfx::Color> c) { selectedTint_ = c; }
  std::shared_ptr<gfx::Image> backgroundImage() const { return background_; }
  void setBackgroundImage(std::shared_ptr<gfx::Image> i) { background_ = std::move(i); }
  std::string dumpDescription() const override;

private:
  std::vector<std::shared_ptr<TabBarItem>> items_;
  std::shared_ptr<TabBarItem> selected_;
  std::optional<gfx::Color> barTint_, selectedTint_;
  std::shared_ptr<gfx::Image> background_;
};

// Every method is optional.
class TabBarControllerDelegate {
public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool tabBarControllerShouldSelectViewController(TabBarController&, ViewController&) { return true; }
  virtual void tabBarControllerDidSelectViewController(TabBarController&, ViewController&) {}
};

class TabBarController : public ViewController {
  friend class TabBarControllerTestPeer;
public:
  static constexpr std::size_t kNoSelection = static_cast<std::size_t>(-1);

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return childViewControllers(); }
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> vcs, bool animated = false);
  // Out of range: ignored.
  void setSelectedIndex(std::size_t index);
  std::shared_ptr<ViewController> selectedViewController() const;
  void setSelectedViewController(const std::shared_ptr<ViewController>& vc);
  // A user's tap on a tab: asks the delegate, selects, tells the delegate.
  bool tapTab(std::size_t index);
  std::shared_ptr<TabBar> tabBar();
  std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<TabBarControllerDelegate> d) { delegate_ = std::move(d); }

  bool shouldAutorotate() override;
  unsigned supportedInterfaceOrientations() override;
  void loadView() override;
  void viewWillLayoutSubviews() override;

protected:
  std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
  void select(std::size_t index);
  void installSelectedView();
  gfx::Rect contentFrame() const;
  std::shared_ptr<TabBar> bar_;
  std::size_t selected_ = kNoSelection;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace ui
