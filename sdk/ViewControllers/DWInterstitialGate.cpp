/*
 * Tracks one screen's wait for an interstitial through notification observers that live as long as
 * the gate. ask posts the show request and starts a timer on the main run loop. A start
 * notification cancels the timer. Any ending notification, or the timer firing, calls end, which
 * clears the wait and runs the callback. The destructor removes the observers and the timer,
 * because both capture this.
 */
#include "sdk/ViewControllers/DWInterstitialGate.h"

#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "sdk/Common/DWSDKNotifications.h"
#include "sdk/Managers/DWConfigManager.h"

namespace {

fnd::NotificationCenter& center() { return fnd::NotificationCenter::defaultCenter(); }

}  // namespace

DWInterstitialGate::DWInterstitialGate(Ended ended) : ended_(std::move(ended)) {
  // These observers capture this, which is why the destructor must remove them before the gate
  // goes.
  for (const char* name : {kDWIOInterstitialComplete, kDWIOInterstitialClosed, kDWInterstitialShowVideoError})
    center().addObserver(this, name, [this](const fnd::Notification& n) { end(n.name); });
  // An interstitial on screen ends with its own notifications: the limit
  // only covers the wait for it to start.
  center().addObserver(this, kDWIOInterstitialStarted, [this](const fnd::Notification&) { cancelWaitLimit(); });
}

DWInterstitialGate::~DWInterstitialGate() {
  center().removeObserver(this);
  cancelWaitLimit();
}

bool DWInterstitialGate::countViewAndCheck() {
  // The count rises before the check, so the view that reaches the frequency is the one that
  // triggers the interstitial.
  DWConfigManager::sharedManager()->dwioInterstitialIncrementViewCount();
  return isDue();
}

bool DWInterstitialGate::isDue() {
  auto cfg = DWConfigManager::sharedManager();
  return cfg->interstitialAdsEnabled() && cfg->dwioInterstitialViewCountReached();
}

bool DWInterstitialGate::ask() {
  if (!isDue()) return false;
  // A repeated ask replaces the earlier limit rather than stacking timers.
  cancelWaitLimit();
  waiting_ = true;
  waitLimit_ = fnd::RunLoop::main().postAfter(kWaitLimit, [this] {
    // The id is cleared first, so the cancel inside end does not target the task already running.
    waitLimit_ = 0;
    DWLog("no interstitial after %.0f s: the wait ends", kWaitLimit);
    end(kWaitLimitEnding);
  });
  center().post(kDWShowInterstitialAdNotification);
  return true;
}

void DWInterstitialGate::dismissInterstitial() { center().post(kDWIODismissInterstitial); }

void DWInterstitialGate::end(const std::string& ending) {
  // Endings also arrive for interstitials asked for by other screens, so this runs whether or not
  // this gate was waiting.
  cancelWaitLimit();
  waiting_ = false;
  if (ended_) ended_(ending);
}

void DWInterstitialGate::cancelWaitLimit() {
  if (waitLimit_) fnd::RunLoop::main().cancel(waitLimit_);
  // Zero marks that no task is pending.
  waitLimit_ = 0;
}
