#pragma once
// Action sheets: a title and a list of buttons (with a cancel and a
// destructive one), shown in a view or from a bar item, kept in the alert
// journal like alerts. Button indices follow the order the buttons were
// added; the constructor adds the destructive button first, then the others,
// then the cancel button.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/DialogButtons.h"

namespace ui {

class ActionSheet;
class View;
class BarButtonItem;
namespace testing {
class DialogInput;
}

enum class ActionSheetStyle { Automatic, Default, BlackTranslucent, BlackOpaque };

// Every method is optional.
class ActionSheetDelegate {
public:
  virtual ~ActionSheetDelegate() = default;
  virtual void actionSheetClickedButtonAtIndex(ActionSheet&, long /*buttonIndex*/) {}
  virtual void actionSheetCancel(ActionSheet&) {}
  virtual void willPresentActionSheet(ActionSheet&) {}
  virtual void didPresentActionSheet(ActionSheet&) {}
  virtual void actionSheetWillDismissWithButtonIndex(ActionSheet&, long /*buttonIndex*/) {}
  virtual void actionSheetDidDismissWithButtonIndex(ActionSheet&, long /*buttonIndex*/) {}
};

class ActionSheet : public std::enable_shared_from_this<ActionSheet> {
  friend class ActionSheetTestPeer;
public:
  using Handler = std::function<void(ActionSheet&, long buttonIndex)>;

  ActionSheet() = default;
  ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
              std::optional<std::string> cancelButtonTitle = std::nullopt,
              std::optional<std::string> destructiveButtonTitle = std::nullopt,
              std::vector<std::string> otherButtonTitles = {});

  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ActionSheetDelegate> d) { delegate_ = std::move(d); }
  void setHandler(Handler h) { handler_ = std::move(h); }
  long tag() const { return tag_; }
  void setTag(long t) { tag_ = t; }
  ActionSheetStyle actionSheetStyle() const { return style_; }
  void setActionSheetStyle(ActionSheetStyle s) { style_ = s; }

  long addButtonWithTitle(const std::string& title) { return buttons_.add(title); }
  long numberOfButtons() const { return buttons_.count(); }
  std::string buttonTitleAtIndex(long index) const { return buttons_.titleAt(index); }
  long indexOfButton(const std::string& title) const { return buttons_.indexOf(title); }
  long cancelButtonIndex() const { return cancelIndex_; }
  void setCancelButtonIndex(long i) { cancelIndex_ = i; }
  void setDestructiveButtonIndex(long i) { destructiveIndex_ = i; }
  long firstOtherButtonIndex() const;

  void showInView(const std::shared_ptr<View>& view);
  void showFromBarButtonItem(const std::shared_ptr<BarButtonItem>& item, bool animated);
  bool isVisible() const { return visible_; }
  void dismissWithClickedButtonIndex(long index, bool animated);
  std::string describe() const;

private:
  friend class testing::DialogInput;
  // A user's tap on a button (tests make one with ui/testing/Dialogs.h).
  bool clickButton(long index);
  void show();
  std::string title_;
  std::weak_ptr<ActionSheetDelegate> delegate_;
  Handler handler_;
  long tag_ = 0;
  ActionSheetStyle style_ = ActionSheetStyle::Automatic;
  DialogButtons buttons_;
  long cancelIndex_ = -1;
  long destructiveIndex_ = -1;
  bool visible_ = false;
  long dismissedIndex_ = -1;
  std::weak_ptr<View> shownIn_;
};

}  // namespace ui
