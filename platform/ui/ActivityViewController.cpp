/*
 * Builds and runs a share sheet. offeredActivities lists built-in entries that fit the items, then
 * the application activities that accept them, minus excluded types; viewDidLoad turns each into a
 * button. chooseActivity records the pick, and perform routes it to a composer, to the activity
 * itself, or straight to finish. Every path ends in finish, which runs once, dismisses the sheet
 * and hands the completion handler the type and result. chosen_ and finished_ gate re-entry, and
 * viewDidAppear clears chosen_ when a presented screen went away without ending the sheet.
 */
#include "ui/ActivityViewController.h"

#include <algorithm>

#include "fnd/Device.h"
#include "social/ComposeViewController.h"
#include "ui/Button.h"

namespace ui {

namespace {

constexpr double kPanelPadding = 8;

// True when at least one item is a string or URL; Mail and Copy, and Message off a pad, depend on
// it.
bool hasTextOrAddress(const std::vector<ActivityItem>& items) {
  return std::any_of(items.begin(), items.end(), [](const ActivityItem& item) {
    return std::holds_alternative<std::string>(item) || std::holds_alternative<net::URL>(item);
  });
}

// Collects only URL items, as absolute strings, in item order; strings and other items are
// skipped.
std::vector<std::string> addresses(const std::vector<ActivityItem>& items) {
  std::vector<std::string> out;
  for (const auto& item : items)
    if (const auto* url = std::get_if<net::URL>(&item)) out.push_back(url->absoluteString());
  return out;
}

}  // namespace

ActivityViewController::ActivityViewController(std::vector<ActivityItem> items,
                                               std::vector<std::shared_ptr<Activity>> applicationActivities)
    : items_(std::move(items)), applicationActivities_(std::move(applicationActivities)) {
  // The screen under the sheet stays (and does not disappear) while it is up.
  setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

std::weak_ptr<ActivityViewController> ActivityViewController::weakSelf() {
  // shared_from_this needs the sheet to be owned by a shared_ptr already, so it must be created
  // that way before an entry runs or the view loads.
  return std::static_pointer_cast<ActivityViewController>(shared_from_this());
}

std::vector<ActivityViewController::Entry> ActivityViewController::builtInActivities(
    const std::vector<ActivityItem>& items) {
  // The push order here is the button order: Message, Mail, Twitter, Facebook, Copy. The two
  // social entries need no text or address, only an available service.
  std::vector<Entry> entries;
  const bool shareable = hasTextOrAddress(items);
  if (shareable && !fnd::Device::isPad()) entries.push_back({kActivityTypeMessage, "Message", nullptr});
  if (shareable && MailComposeViewController::canSendMail()) entries.push_back({kActivityTypeMail, "Mail", nullptr});
  if (social::ComposeViewController::isAvailableForServiceType(social::ComposeService::Twitter))
    entries.push_back({kActivityTypePostToTwitter, "Twitter", nullptr});
  if (social::ComposeViewController::isAvailableForServiceType(social::ComposeService::Facebook))
    entries.push_back({kActivityTypePostToFacebook, "Facebook", nullptr});
  if (shareable) entries.push_back({kActivityTypeCopyToPasteboard, "Copy", nullptr});
  return entries;
}

std::vector<ActivityViewController::Entry> ActivityViewController::offeredActivities() const {
  std::vector<Entry> entries = builtInActivities(items_);
  for (const auto& activity : applicationActivities_)
    if (activity && activity->canPerformWithActivityItems(items_))
      entries.push_back({activity->activityType(), activity->activityTitle(), activity});
  // Exclusion applies to built-in and application entries alike, by exact type string.
  std::erase_if(entries, [this](const Entry& e) {
    return std::find(excluded_.begin(), excluded_.end(), e.type) != excluded_.end();
  });
  return entries;
}

bool ActivityViewController::chooseActivity(const std::string& type) {
  // One pick at a time: a second tap while a chosen entry runs is refused until viewDidAppear
  // clears chosen_.
  if (finished_ || !chosen_.empty()) return false;
  const auto entries = offeredActivities();
  const auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.type == type; });
  // A type not offered now, an excluded one included, changes nothing.
  if (it == entries.end()) return false;
  // Set before perform, because perform may call finish at once, and finish keeps an already set
  // chosen_.
  chosen_ = type;
  perform(*it);
  return true;
}

void ActivityViewController::cancel() { finish("", false); }

std::string ActivityViewController::sharedText() const {
  // Text items come first, then addresses, joined by newlines with none trailing. Two texts and
  // one URL give three lines.
  std::vector<std::string> lines = Activity::textItems(items_);
  for (auto& address : addresses(items_)) lines.push_back(std::move(address));
  std::string text;
  for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

void ActivityViewController::perform(const Entry& entry) {
  // Callbacks capture a weak pointer, so a handler that outlives the sheet does nothing.
  auto weak = weakSelf();
  if (auto activity = entry.activity) {
    activity->setCompletionHandler([weak](Activity& a, bool completed) {
      if (auto self = weak.lock()) self->finish(a.activityType(), completed);
    });
    activity->prepareWithActivityItems(items_);
    // An activity with its own screen is presented over the sheet, which stays until the
    // activity's handler calls finish.
    if (auto screen = activity->activityViewController()) {
      presentViewController(screen, true);
      return;
    }
    // The sheet goes away before the activity acts.
    if (auto presenter = presentingViewController())
      presenter->dismissViewControllerAnimated(true, [activity] { activity->performActivity(); });
    else
      activity->performActivity();
    return;
  }
  if (entry.type == kActivityTypeMail) {
    auto mail = std::make_shared<MailComposeViewController>();
    // The body is plain text (false). The result comes back through
    // mailComposeControllerDidFinishWithResult, because this sheet is the delegate.
    mail->setMessageBody(sharedText(), false);
    mail->setMailComposeDelegate(weak);
    presentViewController(mail, true);
    return;
  }
  if (entry.type == kActivityTypePostToTwitter || entry.type == kActivityTypePostToFacebook) {
    const auto service = entry.type == kActivityTypePostToTwitter ? social::ComposeService::Twitter
                                                                  : social::ComposeService::Facebook;
    auto compose = social::ComposeViewController::composeViewControllerForServiceType(service);
    // With no composer for the service, the sheet ends at once as not completed.
    if (!compose) {
      finish(entry.type, false);
      return;
    }
    std::string text;
    // Unlike Mail, the addresses go in as attached URLs, not in the text.
    for (const auto& t : Activity::textItems(items_)) text += (text.empty() ? "" : "\n") + t;
    compose->setInitialText(text);
    for (const auto& address : addresses(items_)) compose->addURL(address);
    // Copied out so the closure does not refer into entry, which lives in chooseActivity's local
    // vector.
    const std::string type = entry.type;
    compose->setCompletionHandler([weak, type](social::ComposeResult result) {
      if (auto self = weak.lock()) self->finish(type, result == social::ComposeResult::Done);
    });
    presentViewController(compose, true);
    return;
  }
  // Copy writes the pasteboard. Message, or any other built-in type that reaches here, finishes as
  // completed with nothing else done.
  if (entry.type == kActivityTypeCopyToPasteboard) setGeneralPasteboardString(sharedText());
  finish(entry.type, true);
}

void ActivityViewController::mailComposeControllerDidFinishWithResult(MailComposeViewController&,
                                                                      MailComposeResult result,
                                                                      const std::optional<fnd::Error>&) {
  // Sent and Saved count as completed; any other result, and any error, count as not.
  finish(kActivityTypeMail, result == MailComposeResult::Sent || result == MailComposeResult::Saved);
}

void ActivityViewController::finish(const std::string& type, bool completed) {
  // Later completions from the activity or the composer, and a later Cancel, are dropped.
  if (finished_) return;
  finished_ = true;
  // A picked type is kept. For Cancel with nothing picked, chosen_ takes the empty type.
  if (chosen_.empty()) chosen_ = type;
  // The handler is moved out and cleared before anything runs, so it fires at most once even if it
  // re-enters.
  auto handler = std::move(completion_);
  completion_ = nullptr;
  // Holds the sheet alive through the dismissal and the handler call, in case the presenter drops
  // the last owner.
  auto keep = shared_from_this();
  // Whatever the sheet presents goes with it.
  if (auto presenter = presentingViewController(); presenter && !isBeingDismissed())
    presenter->dismissViewControllerAnimated(true);
  if (handler) handler(type, completed);
}

gfx::Size ActivityViewController::preferredContentSize() const {
  // One row per entry plus Cancel. Three entries give 4 × 50 + 16 = 216 points tall by 320 wide.
  const double rows = static_cast<double>(offeredActivities().size() + 1);
  return {kPanelWidth, rows * kRowHeight + 2 * kPanelPadding};
}

void ActivityViewController::viewDidLoad() {
  view()->setBackgroundColor(gfx::Color::white(0, 0.4));
  panel_ = std::make_shared<View>();
  panel_->setBackgroundColor(gfx::Color::white(0.97));
  view()->addSubview(panel_);
  auto weak = weakSelf();
  // Each button's closure holds a weak pointer and its own copy of the action, not the reference
  // captures of this lambda.
  auto addButton = [&](const std::string& title, std::function<void(ActivityViewController&)> action) {
    auto button = Button::buttonWithType(ButtonType::System);
    button->setTitle(title);
    button->addTarget(this, [weak, action](Control&) {
      if (auto self = weak.lock()) action(*self);
    }, ControlEvents::TouchUpInside);
    panel_->addSubview(button);
    buttons_.push_back(button);
  };
  // Buttons follow offeredActivities at load time; exclusions set later do not rebuild them.
  for (const auto& entry : offeredActivities()) {
    const std::string type = entry.type;
    addButton(entry.title, [type](ActivityViewController& self) { self.chooseActivity(type); });
  }
  addButton("Cancel", [](ActivityViewController& self) { self.cancel(); });
}

void ActivityViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // Back on screen without an end: what the entry showed has gone.
  if (finished_ || chosen_.empty()) return;
  // A presented screen that is still up and not leaving means the entry is still running.
  if (auto shown = presentedViewController(); shown && !shown->isBeingDismissed()) return;
  chosen_.clear();
}

void ActivityViewController::viewWillLayoutSubviews() {
  const gfx::Rect b = view()->bounds();
  // The panel fits every button plus padding, capped at the view's height; four buttons give 216
  // points, placed at the bottom.
  const double height = std::min(b.height(), buttons_.size() * kRowHeight + 2 * kPanelPadding);
  panel_->setFrame({0, b.height() - height, b.width(), height});
  // Buttons stack down from the panel's top inside the padding; under a capped height the last
  // ones fall outside the panel.
  double y = kPanelPadding;
  for (const auto& button : buttons_) {
    button->setFrame({kPanelPadding, y, b.width() - 2 * kPanelPadding, kRowHeight});
    y += kRowHeight;
  }
}

}  // namespace ui
