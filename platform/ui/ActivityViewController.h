#pragma once
// The share sheet (activity sheet): made with the items to share and the
// application's own activities (ui::Activity). It offers, in this order, the
// device's built-in activities that can act on the items, then the
// application's activities whose canPerformWithActivityItems accepts them,
// leaving out every type in excludedActivityTypes, and last "Cancel". Each
// entry is a button titled with the activity's title, so the readable screen
// lists them and a tap (or chooseActivity) picks one.
//
// Built-in activities (type, title, when offered):
//   kActivityTypeMessage          "Message"   on a phone, for texts and addresses
//   kActivityTypeMail             "Mail"      when MailComposeViewController::canSendMail(),
//                                             for texts and addresses
//   kActivityTypePostToTwitter    "Twitter"   when the device has a Twitter account
//   kActivityTypePostToFacebook   "Facebook"  when the device has a Facebook account
//                                             (both: social::ComposeViewController's accounts)
//   kActivityTypeCopyToPasteboard "Copy"      for texts and addresses
//
// Picking an entry:
// - an application activity gets prepareWithActivityItems; the sheet then
//   presents the activity's activityViewController when it returns one, else
//   the sheet goes away and performActivity runs. The activity's
//   activityDidFinish ends the sheet.
// - Mail presents the mail composer with the texts and addresses, one a line,
//   as its body (completed when sent or saved); Twitter and Facebook present
//   the service's compose sheet with the texts and the addresses (completed
//   when posted); Message hands the items to the device's messages and
//   completes at once; Copy puts them on the general pasteboard and completes.
// - Cancel ends the sheet with no activity.
// - A screen the sheet presented for the entry that goes away before the
//   entry has ended (a login given up, say) gives the sheet back to the
//   user: nothing counts as picked, and every entry answers again.
//
// The sheet ends once: it is dismissed (animated) with whatever it presents,
// then the completion handler gets the chosen activity's type and whether it
// completed (an empty type and false for Cancel). A sheet dismissed by its
// owner without an end (dismissViewControllerAnimated) calls nothing.
//
// Presented modally (over the full screen: the screen under it neither
// disappears nor leaves), it dims that screen and shows its entries in a
// panel at the bottom; in a popover (ui::PopoverController) the panel is the
// whole popover (preferredContentSize).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Activity.h"
#include "ui/MailComposeViewController.h"
#include "ui/Pasteboard.h"
#include "ui/ViewController.h"

namespace ui {

class Button;

inline constexpr const char* kActivityTypeMessage = "com.apple.UIKit.activity.Message";
inline constexpr const char* kActivityTypeMail = "com.apple.UIKit.activity.Mail";
inline constexpr const char* kActivityTypePostToTwitter = "com.apple.UIKit.activity.PostToTwitter";
inline constexpr const char* kActivityTypePostToFacebook = "com.apple.UIKit.activity.PostToFacebook";
inline constexpr const char* kActivityTypeCopyToPasteboard = "com.apple.UIKit.activity.CopyToPasteboard";

class ActivityViewController : public ViewController,
                               public MailComposeViewControllerDelegate {
  friend class ActivityViewControllerTestPeer;
public:
  // The chosen activity's type ("" when cancelled) and whether it completed.
  using CompletionHandler = std::function<void(const std::string& activityType, bool completed)>;
  static constexpr double kRowHeight = 50;
  static constexpr double kPanelWidth = 320;

  struct Entry {
    std::string type;
    std::string title;
    std::shared_ptr<Activity> activity;  // null for a built-in one
  };

  ActivityViewController(std::vector<ActivityItem> items, std::vector<std::shared_ptr<Activity>> applicationActivities);

  // Set before the sheet is shown.
  void setExcludedActivityTypes(std::vector<std::string> types) { excluded_ = std::move(types); }
  void setCompletionHandler(CompletionHandler handler) { completion_ = std::move(handler); }

  // The built-in activities this device offers for these items.
  static std::vector<Entry> builtInActivities(const std::vector<ActivityItem>& items);
  // The entries offered, in order (Cancel not included).
  std::vector<Entry> offeredActivities() const;
  // The user picks an offered entry; false (nothing happens) for a type not
  // offered or once something has been picked.
  bool chooseActivity(const std::string& type);
  void cancel();
  // The entry picked (empty until then) and whether the sheet has ended.
  const std::string& chosenActivityType() const { return chosen_; }
  bool isFinished() const { return finished_; }

  // Its size in a popover: the panel of its entries.
  gfx::Size preferredContentSize() const;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillLayoutSubviews() override;

  void mailComposeControllerDidFinishWithResult(MailComposeViewController& controller, MailComposeResult result,
                                                const std::optional<fnd::Error>& error) override;

private:
  std::weak_ptr<ActivityViewController> weakSelf();
  void perform(const Entry& entry);
  void finish(const std::string& type, bool completed);
  std::string sharedText() const;

  std::vector<ActivityItem> items_;
  std::vector<std::shared_ptr<Activity>> applicationActivities_;
  std::vector<std::string> excluded_;
  CompletionHandler completion_;
  std::string chosen_;
  bool finished_ = false;
  std::shared_ptr<View> panel_;
  std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace ui
