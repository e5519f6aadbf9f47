#pragma once
// The interstitial gate of a screen that opens videos (the channel page and
// the likes list, the player's MORE VIDEOS list): every video the user opens
// counts one interstitial view; when interstitials are on and the count has
// reached the configured frequency, the screen asks the facade for an
// interstitial ("ShowDWIOInterstitialAd") and waits for it to end.
//
// The gate hears every ending, whichever screen asked for the interstitial:
// "com.rodidiv.dwiossdk.interstitialcomplete",
// "com.rodidiv.dwiossdk.interstitialclosed" and "InterstitialShowVideoError".
// A request that the ad layer never answers must not hold the screen: when
// no interstitial has started kWaitLimit seconds after this gate asked, the
// wait ends by itself ("interstitial wait limit"). Once the screen has done
// what the ending means for it, it lets a shown interstitial close with
// dismissInterstitial().
#include <functional>
#include <string>

#include "fnd/RunLoop.h"

class DWInterstitialGate {
  friend class DWInterstitialGateTestPeer;

public:
  static constexpr double kWaitLimit = 10;
  static constexpr const char* kWaitLimitEnding = "interstitial wait limit";

  // `ended` runs at every ending, with the notification's name (or
  // kWaitLimitEnding); it may not destroy the gate.
  using Ended = std::function<void(const std::string& ending)>;
  explicit DWInterstitialGate(Ended ended);
  ~DWInterstitialGate();
  DWInterstitialGate(const DWInterstitialGate&) = delete;
  DWInterstitialGate& operator=(const DWInterstitialGate&) = delete;

  // Counts one view (interstitials on or not); true when an interstitial is
  // due now.
  static bool countViewAndCheck();
  static bool isDue();
  // Asks for an interstitial when one is due (true) and waits for its end.
  bool ask();
  // "com.rodidiv.dwiossdk.dismissinterstitial".
  static void dismissInterstitial();

private:
  void end(const std::string& ending);
  void cancelWaitLimit();

  Ended ended_;
  bool waiting_ = false;
  fnd::TaskId waitLimit_ = 0;
};
