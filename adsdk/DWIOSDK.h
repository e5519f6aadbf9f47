#pragma once
// The video-ad SDK's entry points for full-screen ads. Until the ad player is
// built, every request is recorded and answered, on the next turn of the main
// loop, with the matching failure notification
// ("com.rodidiv.dwiossdk.interstitialfailed" or
// "com.rodidiv.dwiossdk.prerollfailed"), so that a screen waiting for an ad
// always goes on.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {
class View;
}

struct DWIOAdRequest {
  enum class Kind { Interstitial, Preroll };
  Kind kind = Kind::Interstitial;
  std::string appID;
  std::string adUnitID;
  // User targeting: "m", "f" or "u" and the age in whole years (0 unknown).
  std::optional<std::string> userGender;
  std::optional<long> userAge;
  // Pre-roll only: the host view and the ad's frame in it.
  std::weak_ptr<ui::View> hostView;
  gfx::Rect rect;
};

class DWIOSDK {
public:
  static void showInterstitialAdWithAppIDAdUnitID(const std::string& appID, const std::string& adUnitID);
  static void showInterstitialAdWithAppIDAdUnitIDUserGenderUserAge(const std::string& appID,
                                                                  const std::string& adUnitID,
                                                                  const std::string& userGender, long userAge);
  static void showPrerollAdInViewInRectAppIDAdUnitID(const std::shared_ptr<ui::View>& view, const gfx::Rect& rect, const std::string& appID,
                                  const std::string& adUnitID);
  static void showPrerollAdInViewInRectAppIDAdUnitIDUserGenderUserAge(const std::shared_ptr<ui::View>& view, const gfx::Rect& rect,
                                                                      const std::string& appID,
                                                                      const std::string& adUnitID,
                                                                      const std::string& userGender, long userAge);

  // The requests made in this process, oldest first (cleared with the process state).
  static std::vector<DWIOAdRequest> requests();

private:
  static void record(DWIOAdRequest request);
};
