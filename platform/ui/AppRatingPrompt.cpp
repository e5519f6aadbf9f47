/*
 * Shows at most one rating alert at a time and turns the user's button choice into a notification
 * on the default centre. The alert is held only weakly, so visiblePrompt returns it only while
 * something else keeps it alive and it is on screen. The tap handler works from the pressed
 * button's title, not its index.
 */
#include "ui/AppRatingPrompt.h"

#include "fnd/Bundle.h"
#include "fnd/NotificationCenter.h"
#include "fnd/ProcessState.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/OpenOutside.h"

namespace ui {

std::shared_ptr<AppRatingPrompt> AppRatingPrompt::shared() { return fnd::shared<AppRatingPrompt>(); }

std::shared_ptr<AlertView> AppRatingPrompt::visiblePrompt() const {
  auto alert = alert_.lock();
  return alert && alert->isVisible() ? alert : nullptr;
}

void AppRatingPrompt::promptForRating() {
  if (visiblePrompt()) return;
  auto info = fnd::Bundle::main();
  const std::string name = info->infoString("CFBundleDisplayName").value_or("");
  const std::string app = name.empty() ? std::string("this app") : name;
  // Without a display name the texts fall back to generic wording; with the name Foo the title is
  // "Rate Foo".
  const std::string title = name.empty() ? std::string("Rate this app") : "Rate " + name;
  const std::string message = "If you enjoy using " + app +
                              ", would you mind taking a moment to rate it? It won't take more than a minute.";
  auto alert = AlertView::make(title, message, std::string(kDeclineButton), {kRateButton, kLaterButton},
                               [](AlertView& a, long index) {
                                 const std::string button = a.buttonTitleAtIndex(index);
                                 auto& center = fnd::NotificationCenter::defaultCenter();
                                 if (button == kDeclineButton) {
                                   center.post(kAppRatingPromptDidDeclineNotification);
                                 } else if (button == kRateButton) {
                                   auto url = fnd::Bundle::main()->infoString("DWAppStoreReviewURL");
                                   // The store page opens only when the review setting is present
                                   // and non-empty, but the opt-to-rate notification is posted
                                   // either way. The later button matches neither branch and posts
                                   // nothing.
                                   if (url && !url->empty()) openOutsideAddress(*url);
                                   center.post(kAppRatingPromptDidOptToRateNotification);
                                 }
                               });
  alert_ = alert;
  ++prompts_;
  alert->show();
}

}  // namespace ui
