#pragma once
// The app-rating prompt: asked to prompt, it shows an alert that invites the
// user to rate the application in the store, with "No, Thanks" (the cancel
// button), "Rate" and "Remind Me Later". The answer is reported on the
// default centre (object: none):
// - kAppRatingPromptDidDeclineNotification when the user declined;
// - kAppRatingPromptDidOptToRateNotification when the user went on to rate;
//   the store's review page (the Info setting "DWAppStoreReviewURL") is then
//   opened when one is set.
// "Remind Me Later" reports nothing. The application's name in the texts is
// Info "CFBundleDisplayName" ("this app" without one). Tests answer through
// the alert journal, like any alert.
#include <memory>
#include <string>

namespace ui {

class AlertView;

inline constexpr const char* kAppRatingPromptDidDeclineNotification = "AppRatingPromptDidDeclineToRate";
inline constexpr const char* kAppRatingPromptDidOptToRateNotification = "AppRatingPromptDidOptToRate";

class AppRatingPrompt {
  friend class AppRatingPromptTestPeer;
public:
  static constexpr const char* kDeclineButton = "No, Thanks";
  static constexpr const char* kRateButton = "Rate";
  static constexpr const char* kLaterButton = "Remind Me Later";

  // One per process; resetProcessState() drops it.
  static std::shared_ptr<AppRatingPrompt> shared();

  // Shows the prompt, unless it is on screen already.
  void promptForRating();
  // The prompt on screen, or null.
  std::shared_ptr<AlertView> visiblePrompt() const;

private:
  std::weak_ptr<AlertView> alert_;
  int prompts_ = 0;
};

}  // namespace ui
