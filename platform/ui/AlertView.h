#pragma once
// Alert views and the journal tests read.
//
// Buttons are numbered in the platform's order: the cancel button first
// (index 0) when there is one, then the other buttons in the order given.
// show() puts the alert in AlertJournal::shared(), which keeps it alive while
// it is visible; a tap on a button (tests make one with ui/testing/Dialogs.h)
// calls the delegate's clickedButtonAtIndex and the handler, then dismisses
// it; dismissWithClickedButtonIndex() dismisses without the click callback.
// An alert that closes by itself (a confirmation shown for a moment) is
// closed through closeByItselfAfter(), which marks it so for its readers.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/DialogButtons.h"

namespace ui {

class AlertView;
class TextField;
namespace testing {
class DialogInput;
}

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

// Every method is optional.
class AlertViewDelegate {
public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertViewClickedButtonAtIndex(AlertView&, long /*buttonIndex*/) {}
  virtual void alertViewCancel(AlertView&) {}
  virtual void willPresentAlertView(AlertView&) {}
  virtual void didPresentAlertView(AlertView&) {}
  virtual void alertViewWillDismissWithButtonIndex(AlertView&, long /*buttonIndex*/) {}
  virtual void alertViewDidDismissWithButtonIndex(AlertView&, long /*buttonIndex*/) {}
  virtual bool alertViewShouldEnableFirstOtherButton(AlertView&) { return true; }
};

class AlertView : public std::enable_shared_from_this<AlertView> {
  friend class AlertViewTestPeer;
public:
  using Handler = std::function<void(AlertView&, long buttonIndex)>;

  AlertView() = default;
  AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate = {},
            std::optional<std::string> cancelButtonTitle = std::nullopt,
            std::vector<std::string> otherButtonTitles = {});
  static std::shared_ptr<AlertView> make(std::string title, std::string message,
                                         std::optional<std::string> cancelButtonTitle = std::nullopt,
                                         std::vector<std::string> otherButtonTitles = {},
                                         Handler handler = {});

  const std::string& title() const { return title_; }
  void setTitle(std::string t) { title_ = std::move(t); }
  const std::string& message() const { return message_; }
  void setMessage(std::string m) { message_ = std::move(m); }
  std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }
  // Called after the delegate's clickedButtonAtIndex on a tap.
  void setHandler(Handler h) { handler_ = std::move(h); }
  long tag() const { return tag_; }
  void setTag(long t) { tag_ = t; }
  AlertViewStyle alertViewStyle() const { return style_; }
  void setAlertViewStyle(AlertViewStyle s);
  // The input fields of the text styles (index 0, and 1 for the password of
  // the login style); null for other indices.
  std::shared_ptr<TextField> textFieldAtIndex(std::size_t index) const;

  long addButtonWithTitle(const std::string& title) { return buttons_.add(title); }
  long numberOfButtons() const { return buttons_.count(); }
  std::string buttonTitleAtIndex(long index) const { return buttons_.titleAt(index); }
  long cancelButtonIndex() const { return cancelIndex_; }
  void setCancelButtonIndex(long i) { cancelIndex_ = i; }
  // The first button that is not the cancel button (-1 when none).
  long firstOtherButtonIndex() const;
  // The index of the button with this title (-1 when none).
  long indexOfButton(const std::string& title) const { return buttons_.indexOf(title); }

  void show();
  bool isVisible() const { return visible_; }
  // Dismisses without the click callback (will/did dismiss are called).
  void dismissWithClickedButtonIndex(long index, bool animated);
  // The alert closes by itself: `seconds` from now (on the main loop's
  // clock) `close` runs, which takes it away; without one it is dismissed
  // with index 0. From now on it reads as an alert that goes by itself
  // (closesByItself), not one that waits for a tap. Callable from any
  // thread; the alert is kept alive until `close` has run.
  void closeByItselfAfter(double seconds, std::function<void(AlertView&)> close = {});
  bool closesByItself() const { return closesByItself_; }

  // "Title — Message [Cancel] [OK]"
  std::string describe() const;

private:
  friend class testing::DialogInput;
  friend class AlertJournal;
  // A user's tap on a button: click callbacks, then the dismissal. False when
  // the alert is not visible or the index is out of range.
  bool clickButton(long index);

  std::string title_;
  std::string message_;
  std::weak_ptr<AlertViewDelegate> delegate_;
  Handler handler_;
  long tag_ = 0;
  AlertViewStyle style_ = AlertViewStyle::Default;
  std::vector<std::shared_ptr<TextField>> fields_;
  DialogButtons buttons_;
  long cancelIndex_ = -1;
  bool visible_ = false;
  long dismissedIndex_ = -1;
  std::atomic<bool> closesByItself_ = false;
  std::uint64_t showing_ = 0;  // the journal's count of showings at its last one
};

// The alerts and action sheets shown in this process (cleared with the
// process state): the screen dump and the host list them, tests read them.
class ActionSheet;
class AlertJournal {
  friend class AlertJournalTestPeer;
public:
  static std::shared_ptr<AlertJournal> shared();

  std::vector<std::shared_ptr<AlertView>> visibleAlerts() const;
  // The newest visible alert, or null.
  std::shared_ptr<AlertView> topAlert() const;

  // A mark of the alerts shown so far (every showing counts), for
  // alertsShownSince().
  std::uint64_t alertShowings() const { return showings_; }
  // The alerts shown after the mark was taken, in the order of their last
  // showing (one shown twice is there once).
  std::vector<std::shared_ptr<AlertView>> alertsShownSince(std::uint64_t mark) const;

  std::vector<std::shared_ptr<ActionSheet>> visibleActionSheets() const;
  std::shared_ptr<ActionSheet> topActionSheet() const;

  void recordShown(const std::shared_ptr<AlertView>& a);
  void recordShown(const std::shared_ptr<ActionSheet>& s);
  void clear();
  // Called with each alert as it is shown (the host shell watches for the
  // alert that stops a launch).
  void setAlertShownHandler(std::function<void(const std::shared_ptr<AlertView>&)> handler) {
    alertShown_ = std::move(handler);
  }

private:
  std::function<void(const std::shared_ptr<AlertView>&)> alertShown_;
  std::vector<std::shared_ptr<AlertView>> alerts_;
  std::vector<std::shared_ptr<ActionSheet>> sheets_;
  std::uint64_t showings_ = 0;
};

}  // namespace ui
