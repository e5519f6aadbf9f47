#pragma once
// The video-ad SDK's public face: class methods only. The host asks it for an
// interstitial (a full-screen ad of its own), a pre-roll (an ad over a host
// view before the host's video) or an in-list ad (a view handed back to a list
// screen, replaced 300 s after each load, or 3600 s after an impression or a
// dismissal).
//
// Every kind goes through one core request (showAdInView): a GET of the ad
// server's "getAd" address with the app, placement, device, network and user
// data, sent once; the JSON reply is read into a DWAdResponse and checked, the
// measurement beacon is sent (off the main loop, never waited for), and the
// ad's view is made: an interstitial shown in a window of its own
// (DWInterstitialView), a pre-roll shown over its host view, or an in-list
// view (DWPrerollView) handed to its list; a refresh gives an in-list view its
// new media and reply.
//
// The SDK calls nothing of the host: it reports by notification, posted on the
// main loop with no sender, and in-list callers also hear through callbacks.
// Everything here is called and answers on the main loop.
//
// Settings (Info dictionary): "DWIOAdServerURL", the ad server's base address
// (`kServerURL`), and "DWIOMeasurementHost", the measurement partner's beacon
// host (a bare host is reached over https).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "fnd/Error.h"
#include "gfx/Geometry.h"

namespace ui {
class View;
}

// Notifications of the ad SDK.
inline constexpr const char* DWAdInterstitialOpenedNotification = "com.rodidiv.dwiossdk.interstitialopened";
inline constexpr const char* DWAdInterstitialStartedNotification = "com.rodidiv.dwiossdk.interstitialstarted";
inline constexpr const char* DWAdInterstitialCompletedNotification = "com.rodidiv.dwiossdk.interstitialcomplete";
inline constexpr const char* DWAdInterstitialClosedNotification = "com.rodidiv.dwiossdk.interstitialclosed";
inline constexpr const char* DWAdInterstitialFailedNotification = "com.rodidiv.dwiossdk.interstitialfailed";
inline constexpr const char* DWAdPrerollStartedNotification = "com.rodidiv.dwiossdk.prerollstarted";
inline constexpr const char* DWAdPrerollCompletedNotification = "com.rodidiv.dwiossdk.prerollcomplete";
inline constexpr const char* DWAdPrerollFailedNotification = "com.rodidiv.dwiossdk.prerollfailed";
// Posted by the host when it no longer waits for the pre-roll it asked for:
// every pre-roll view goes away without tracking an end it did not reach,
// and a pre-roll reply still on its way shows nothing.
inline constexpr const char* kDWDismissPrerollNotification = "com.rodidiv.dwiossdk.dismisspreroll";

// The built-in ad server, used when the Info dictionary names none. The
// measurement partner's beacon host has no default: without the setting
// "DWIOMeasurementHost" no beacon is sent.
inline constexpr const char* kDWIODefaultServerURL = "https://ads.driftwell.com";

// The marker that asks the core request for a new in-list view.
inline constexpr const char* kDWInFeedAdMarker = "IN_FEED";

// Extra query pairs, sent in this order (keys the SDK sets itself are dropped).
using DWAdParams = std::vector<std::pair<std::string, std::string>>;
// The core request's last argument: nothing, the in-list marker text, or the
// in-list view whose ad is refreshed.
using DWCustomPreroll = std::variant<std::monostate, std::string, std::shared_ptr<ui::View>>;
// In-list outcomes: the in-list view (or nothing), or an error. The SDK's own
// errors have an empty domain, code 0 and {"error": text} as user information.
using DWAdSuccess = std::function<void(const std::shared_ptr<ui::View>& adView)>;
using DWAdFailure = std::function<void(const fnd::Error& error)>;

// What an in-list refresh needs: the in-list view (held weakly: the list owns
// it), the app id, the ad unit id, the gender symbol and the age.
struct DWRefreshParams {
  std::weak_ptr<ui::View> view;
  std::string appID;
  std::string adUnitID;
  std::string gender;
  long age = 0;
  bool operator==(const DWRefreshParams& other) const;
};

// The ad server's base address: the "DWIOAdServerURL" setting (without a
// trailing "/"), else kDWIODefaultServerURL.
std::string kServerURL();
// UTF-8 percent escaping of a query value: everything but ASCII letters,
// digits and "-_.[]" becomes %XX.
std::string DWURLEncodedQueryStringFromString(const std::string& text);

class DWIOSDK {
public:
  DWIOSDK() = delete;

  // ---- interstitial
  static void showInterstitialAdWithAppIDAdUnitID(const std::string& appID, const std::string& adUnitID);
  static void showInterstitialAdWithAppIDAdUnitIDAdditionalParams(const std::string& appID,
                                                                  const std::string& adUnitID,
                                                                  const DWAdParams& additionalParams);
  static void showInterstitialAdWithAppIDAdUnitIDUserGenderUserAge(const std::string& appID,
                                                                  const std::string& adUnitID,
                                                                  const std::string& userGender, long userAge);
  static void showInterstitialAdWithAppIDAdUnitIDUserGenderUserAgeAdditionalParams(
      const std::string& appID, const std::string& adUnitID, const std::optional<std::string>& userGender,
      long userAge, const DWAdParams& additionalParams);
  // The old name of showInterstitialAdWithAppIDAdUnitID.
  static void showAdWithAppID(const std::string& appID, const std::string& adUnitID);

  // ---- pre-roll, over `view` at `rect` (in the view's coordinates)
  static void showPrerollAdInViewInRectAppIDAdUnitID(const std::shared_ptr<ui::View>& view, const gfx::Rect& rect,
                                                     const std::string& appID, const std::string& adUnitID);
  static void showPrerollAdInViewInRectAppIDAdUnitIDAdditionalParams(const std::shared_ptr<ui::View>& view,
                                                                     const gfx::Rect& rect, const std::string& appID,
                                                                     const std::string& adUnitID,
                                                                     const DWAdParams& additionalParams);
  static void showPrerollAdInViewInRectAppIDAdUnitIDUserGenderUserAge(const std::shared_ptr<ui::View>& view,
                                                                      const gfx::Rect& rect, const std::string& appID,
                                                                      const std::string& adUnitID,
                                                                      const std::string& userGender, long userAge);
  static void showPrerollAdInViewInRectAppIDAdUnitIDUserGenderUserAgeAdditionalParams(
      const std::shared_ptr<ui::View>& view, const gfx::Rect& rect, const std::string& appID,
      const std::string& adUnitID, const std::optional<std::string>& userGender, long userAge,
      const DWAdParams& additionalParams);

  // ---- in-list ads
  // A new in-list view for a row of `view` at `rect`; `success` receives it
  // (not shown: the list places and starts it). Without a host view or with
  // an empty rectangle this is an interstitial request.
  static void getInFeedAdInView(const std::shared_ptr<ui::View>& view, const gfx::Rect& rect,
                                const std::string& appID, const std::string& adUnitID,
                                const std::string& userGender, long userAge, DWAdSuccess success,
                                DWAdFailure failure);
  // A new ad for an existing in-list view; `success` receives that view, or
  // nothing when the view went away before its new ad was in.
  static void refreshInFeedAd(const std::shared_ptr<ui::View>& inFeedView, const std::string& appID,
                              const std::string& adUnitID, const std::string& userGender, long userAge,
                              DWAdSuccess success, DWAdFailure failure);
  // The timed refresh: refreshInFeedAd with the parameters and callbacks that
  // do nothing. A refresh whose view has gone is dropped.
  static void refreshAdAfterDelay(const DWRefreshParams& params);
  // Called when an in-list view has counted its impression or been dismissed:
  // the pending refresh of the latest in-list parameters moves to 3600 s
  // from now.
  static void cancelRefreshAd();
  // The parameters of the latest in-list reply that made or refreshed a view.
  static std::optional<DWRefreshParams> _params();

  // Set and cleared by the in-list view's play clock: it has counted its
  // impression during the current play.
  static bool impressionIsCalledAlready();
  static void setImpressionIsCalledAlready(bool called);

  // The core request. Returns at once; the outcome arrives on the main loop.
  static void showAdInView(const std::shared_ptr<ui::View>& view, bool isPreroll, const gfx::Rect& rect,
                           const std::string& appID, const std::string& adUnitID,
                           const std::optional<std::string>& userGender, long userAge,
                           const DWAdParams& additionalParams, const DWCustomPreroll& customPreroll,
                           DWAdSuccess success, DWAdFailure failure);

  // The measurement beacon: one GET of "/cgi-bin/m" on the beacon host,
  // counting one ad view. It runs on a worker with a 10 s limit and returns
  // at once; the answer is only logged ("Nielsen: ...").
  static void sendNielsenOCR();
};
