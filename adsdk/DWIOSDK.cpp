// The entry points and the core ad request: building the "getAd" address,
// sending it, and checking the reply.
#include "adsdk/DWIOSDK.h"

#include <cstdio>

#include "adsdk/DWAdResponse.h"
#include "adsdk/DWHTTPRequestOperation.h"
#include "adsdk/DWIOSDK+Refresh.h"
#include "adsdk/DWIOLogging.h"
#include "adsdk/DWInterstitialView.h"
#include "adsdk/DWPrerollView.h"
#include "adsdk/Reachability+NetworkType.h"
#include "fnd/Bundle.h"
#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/NotificationCenter.h"
#include "fnd/ProcessState.h"
#include "fnd/Text.h"
#include "media/QueuePlayer.h"
#include "net/Reachability.h"
#include "net/URL.h"
#include "ui/WebView.h"

namespace {

// The limit set as each getAd request's timeout interval. The request goes out through the layer
// without retries, so a timeout ends in the failure callback at the end of showAdInView.
constexpr double kAdRequestTimeout = 100;

// Keys the SDK sets itself (or that would name the viewer): never taken from
// the extra parameters.
const char* const kReservedKeys[] = {"aid",     "uid", "idfa", "te",      "appurl",   "osvers", "network",
                                     "carrier", "ip",  "ua",   "pageurl", "bundleid", "appname"};

// A linear, exact, case-sensitive scan over the thirteen reserved keys: "aid" is dropped from the
// extras, but "AID" or "Aid" is kept.
bool isReserved(const std::string& key) {
  for (const char* reserved : kReservedKeys)
    if (key == reserved) return true;
  return false;
}

// "No rectangle": the interstitial's, and an in-list frame without area.
bool isZero(const gfx::Rect& rect) { return rect.isEmpty(); }

// A missing Info key gives "", so the query still carries the key, with an empty value.
std::string infoText(const std::string& key) { return fnd::Bundle::main()->infoString(key).value_or(""); }

// Points become pixels printed with no decimals, and "%.f" rounds: 320 points at scale 2 give
// "640", and 100.25 at scale 3 give "301".
std::string pixels(double points, double scale) {
  char text[64];
  std::snprintf(text, sizeof text, "%.f", points * scale);
  return text;
}

// The shape every SDK-made error has: an empty domain, code 0, and the text both as the
// description and under "error" in the user information.
fnd::Error adError(const std::string& text) { return fnd::Error("", 0, text, {{"error", text}}); }

// The replace handler lets a reply with invalid UTF-8 be logged with replacement characters
// instead of throwing.
std::string dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// One core request on its way: what was asked, and who hears the outcome.
struct AdRequest {
  // The view a pre-roll or a new in-list view is built over. It is null for interstitials and
  // refreshes.
  std::shared_ptr<ui::View> hostView;
  // Held weakly so that a request in flight does not keep a dropped row's view alive. It is locked
  // again after the reply and again after the media loads.
  std::weak_ptr<ui::View> refreshView;  // the in-list view of a refresh (the list owns it)
  bool isPreroll = false;
  bool isRefresh = false;
  bool isNewInList = false;
  // Host view, a frame and not a pre-roll: the reply checks answer its caller.
  bool isInListRequest = false;
  std::string appID, adUnitID, gender;
  long age = 0;
  gfx::Rect rect;
  std::string url;
  DWAdSuccess success;
  DWAdFailure failure;
  // The host's pre-roll wait this request belongs to.
  std::uint64_t prerollWait = 0;

  // Only pre-rolls post the pre-roll failure. Interstitials, new in-list requests and refreshes
  // all post the interstitial failure name.
  const char* failureNotification() const {
    return isPreroll ? DWAdPrerollFailedNotification : DWAdInterstitialFailedNotification;
  }
  // In-list callers (new views and refreshes) hear of every failure.
  bool answersFailures() const { return isInListRequest || isRefresh; }
  // A null callback is simply skipped.
  void fail(const fnd::Error& error) const {
    if (failure) failure(error);
  }
  // Each failed reply check posts the notification, but only in-list callers also get an error
  // object. A failed interstitial therefore posts only the notification.
  void failChecks(const std::string& text) const {
    fnd::NotificationCenter::defaultCenter().post(failureNotification());
    if (answersFailures()) fail(adError(text));
  }
};

// The host's waits for pre-rolls: each "com.rodidiv.dwiossdk.dismisspreroll"
// ends one, and a pre-roll request of an ended wait shows and tells nothing
// (the host may wait for another pre-roll by then).
struct PrerollWaits {
  // Counts the host's dismissals. A pre-roll request stores this value when it is sent, and any
  // dismissal after that makes the two differ.
  std::uint64_t current = 0;
};

// One shared instance; its address is also the key of the dismissal observer.
PrerollWaits& prerollWaits() { return *fnd::shared<PrerollWaits>(); }

// The observer is added the first time a pre-roll is requested, and hasObserver keeps it to one,
// so each dismissal adds exactly 1. Dismissals posted before any pre-roll request are not counted,
// and no request is waiting then.
std::uint64_t currentPrerollWait() {
  auto& waits = prerollWaits();
  auto& center = fnd::NotificationCenter::defaultCenter();
  if (!center.hasObserver(&waits, kDWDismissPrerollNotification))
    center.addObserver(&waits, kDWDismissPrerollNotification, [](const fnd::Notification&) {
      ++prerollWaits().current;
    });
  return waits.current;
}

// Only pre-rolls can be abandoned. Example: a request sent while the counter is 2, then a
// dismissal makes it 3; the reply then shows nothing, posts nothing and calls no callback.
bool isAbandoned(const AdRequest& r) {
  if (!r.isPreroll || r.prerollWait == prerollWaits().current) return false;
  DWIOSafeLog("The host no longer waits for this pre-roll: nothing is shown");
  return true;
}

// A zero rectangle (interstitials and refreshes) sends the screen size instead of a frame.
std::string buildAddress(const AdRequest& r, const gfx::Rect& rect, const std::string& iType,
                         const DWAdParams& additionalParams) {
  const auto device = fnd::Device::current();
  const bool pad = device.idiom == fnd::DeviceIdiom::Pad;
  // A zero rectangle on a 375×667-point screen at scale 2 sends width=750 and height=1334.
  const double width = isZero(rect) ? device.screenBounds.width : rect.width();
  const double height = isZero(rect) ? device.screenBounds.height : rect.height();
  auto networkMonitor = net::Reachability::forInternetConnection();
  auto e = DWURLEncodedQueryStringFromString;

  // gender is added unescaped because showAdInView has already reduced it to "m", "f" or "u". age
  // appears only when it is positive.
  std::string url = kServerURL() + "/getAd?aid=" + e(r.appID) + "&uid=" + e(r.adUnitID) +
                    "&p=" + (pad ? "IPAD" : "IPHONE") + "&idfa=" + e(device.advertisingIdentifier) +
                    "&te=" + (device.trackingEnabled ? "true" : "false") +
                    "&network=" + getNetworkType(*networkMonitor) + "&osvers=" + e(device.systemVersion) +
                    "&carrier=" + e(device.carrierName) + "&gender=" + r.gender +
                    (r.age > 0 ? "&age=" + std::to_string(r.age) : std::string()) +
                    "&make=Apple&model=" + (pad ? "iPad" : "iPhone") + "&os=iOS" +
                    // The bundle id and display name are escaped too: a name
                    // with "&" or "=" would otherwise cut the query.
                    "&bundleid=" + e(infoText("CFBundleIdentifier")) +
                    "&appname=" + e(infoText("CFBundleDisplayName")) + "&i_type=" + iType +
                    "&width=" + pixels(width, device.scale) + "&height=" + pixels(height, device.scale);
  // Extras come after the built-in keys, in the caller's order. Keys outside the reserved list,
  // such as "gender" or "width", are appended again beside the SDK's own values.
  for (const auto& [key, value] : additionalParams) {
    if (isReserved(key)) continue;
    url += "&" + e(key) + "=" + e(value);
  }
  // What may not stand in an address is escaped; the escapes above stay.
  return fnd::percentEscape(url, fnd::kURLAllowedChars + "%");
}

// The first media file, when it is a video address the player can take.
std::optional<std::string> usableMediaFile(const DWAdResponse& record) {
  // Only the first media file is tried; later ones are never used, even when the first is
  // rejected.
  const auto& files = record.mediaFiles();
  if (!files || files->empty()) return std::nullopt;
  auto first = fnd::jsonString((*files)[0]);
  if (!first) return std::nullopt;
  // The comparison is case-insensitive and matches anywhere in the text: "clip.MP4?sig=1" counts
  // as video.
  const std::string lower = fnd::asciiLowercase(*first);
  bool video = false;
  for (const char* extension : {".mp4", ".3g2", ".3gp"})
    if (lower.find(extension) != std::string::npos) {
      video = true;
      break;
    }
  // The text must also parse as an http or https address, or it is rejected.
  auto url = net::URL::parse(*first);
  if (!video || !url || !url->isHTTP()) return std::nullopt;
  return first;
}


// A refresh: the view's queue player takes the new media file, rewound and
// paused, and the view the new reply (its tracking starts afresh with it).
void presentRefresh(const AdRequest& r, const std::shared_ptr<DWAdResponse>& record, const std::string& media) {
  // The asset loads asynchronously, so the view is locked again in the callback. If the list let
  // the view go meanwhile, success receives nullptr and the player is left untouched.
  auto asset = media::URLAsset::assetWithURL(media);
  std::weak_ptr<ui::View> weakView = r.refreshView;
  auto success = r.success;
  asset->loadValuesAsynchronously([asset, weakView, success, record] {
    auto view = std::dynamic_pointer_cast<DWPrerollView>(weakView.lock());
    if (!view) {
      if (success) success(nullptr);
      return;
    }
    // The new item goes into the view's queue; when the queue then holds more than one item it
    // advances, so the new item plays next. Pausing at time 0 with a full countdown leaves
    // starting playback to the list.
    auto queue = view->player()->player();
    queue->insertItemAfterItem(media::PlayerItem::playerItemWithAsset(asset));
    if (queue->items().size() > 1) queue->advanceToNextItem();
    queue->pause();
    queue->seekToTime(0);
    view->countDownLabel()->setProgress(1.0f);
    view->replaceAdResponse(record);
    if (success) success(view);
  });
}

// The checks run in a fixed order: abandoned pre-roll, JSON shape, result code, media list, usable
// media file. Each failure stops the request through failChecks.
void handleReply(const std::shared_ptr<AdRequest>& r, const fnd::Data& body) {
  if (isAbandoned(*r)) return;
  const auto parsed = fnd::parseJson(body);
  // Unparsable bodies, scalars, "{}" and "[]" all fail as "Empty result".
  if (!parsed || !(parsed->is_object() || parsed->is_array()) || parsed->empty()) {
    r->failChecks("Empty result");
    return;
  }
  auto record = DWAdResponse::initWithJSONDictionary(*parsed);
  // A record with a non-zero result code fails with the same "Empty result" text, after logging
  // the request and the whole reply.
  if (record && record->result() != 0) {
    DWIOSafeLog("Ad Request Result: Fail");
    DWIOSafeLog("AppID: %s, adUnitId: %s, URLString: %s", r->appID.c_str(), r->adUnitID.c_str(), r->url.c_str());
    DWIOSafeLog("Ad Request Result: %s", dump(*parsed).c_str());
    r->failChecks("Empty result");
    return;
  }
  // A null record, when initWithJSONDictionary declines the JSON, also ends here.
  if (!record || !record->mediaFiles() || record->mediaFiles()->empty()) {
    DWIOSafeLog("No Doviz Files Found.");
    r->failChecks("No Doviz Files Found");
    return;
  }
  auto media = usableMediaFile(*record);
  if (!media) {
    DWIOSafeLog("MediaFile URL is nil or invalid.");
    r->failChecks("MediaFile URL is nil or invalid");
    return;
  }

  if (r->isRefresh) {
    // The view is locked once the reply is in; a refresh never falls through to create a new view.
    auto view = r->refreshView.lock();
    if (!view) {
      // The list let its view go while the ad was on its way: nothing to refresh.
      if (r->success) r->success(nullptr);
      return;
    }
    // The beacon goes out once per reply that passed every check, before any view is made or
    // changed.
    DWIOSDK::sendNielsenOCR();
    // The refresh parameters are recorded before the asset loads, which schedules the next refresh
    // even if the view goes away while the media loads.
    dwio_refresh::inFeedReplyArrived(DWRefreshParams{view, r->appID, r->adUnitID, r->gender, r->age});
    presentRefresh(*r, record, *media);
    return;
  }
  DWIOSDK::sendNielsenOCR();
  // A new in-list view is not shown here: the list receives it through success and places it.
  if (r->isNewInList) {
    auto view = DWPrerollView::initWithAdResponse(record, r->hostView, r->rect);
    dwio_refresh::inFeedReplyArrived(DWRefreshParams{view, r->appID, r->adUnitID, r->gender, r->age});
    view->setIsInFeedAd(true);
    if (r->success) r->success(view);
  } else if (r->isPreroll) {
    auto view = DWPrerollView::initWithAdResponse(record, r->hostView, r->rect);
    view->setIsInFeedAd(false);
    view->show();
    if (r->success) r->success(nullptr);
  } else {
    // Everything else, including an in-list request without a host view or frame, becomes an
    // interstitial in a window of its own.
    DWInterstitialView::initWithAdResponse(record)->show();
    if (r->success) r->success(nullptr);
  }
}

}  // namespace

// An empty or missing setting falls back to the built-in server. Trailing slashes are stripped, so
// a setting ending in "//" still yields a single "/getAd".
std::string kServerURL() {
  std::string base = fnd::Bundle::main()->infoString("DWIOAdServerURL").value_or("");
  if (base.empty()) base = kDWIODefaultServerURL;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::string DWURLEncodedQueryStringFromString(const std::string& text) { return fnd::percentEscapeQuery(text); }

// ---- entry points

void DWIOSDK::showInterstitialAdWithAppIDAdUnitID(const std::string& appID, const std::string& adUnitID) {
  showInterstitialAdWithAppIDAdUnitIDAdditionalParams(appID, adUnitID, {});
}

void DWIOSDK::showInterstitialAdWithAppIDAdUnitIDAdditionalParams(const std::string& appID,
                                                                  const std::string& adUnitID,
                                                                  const DWAdParams& additionalParams) {
  showInterstitialAdWithAppIDAdUnitIDUserGenderUserAgeAdditionalParams(appID, adUnitID, std::nullopt, 0,
                                                                       additionalParams);
}

void DWIOSDK::showInterstitialAdWithAppIDAdUnitIDUserGenderUserAge(const std::string& appID,
                                                                  const std::string& adUnitID,
                                                                  const std::string& userGender, long userAge) {
  showInterstitialAdWithAppIDAdUnitIDUserGenderUserAgeAdditionalParams(appID, adUnitID, userGender, userAge, {});
}

void DWIOSDK::showInterstitialAdWithAppIDAdUnitIDUserGenderUserAgeAdditionalParams(
    const std::string& appID, const std::string& adUnitID, const std::optional<std::string>& userGender,
    long userAge, const DWAdParams& additionalParams) {
  // An interstitial has no host view, a zero rectangle and no marker; its callbacks do nothing, so
  // only notifications report the outcome.
  showAdInView(nullptr, false, gfx::Rect::zero(), appID, adUnitID, userGender, userAge, additionalParams, {},
               [](const std::shared_ptr<ui::View>&) {}, [](const fnd::Error&) {});
}

void DWIOSDK::showAdWithAppID(const std::string& appID, const std::string& adUnitID) {
  showInterstitialAdWithAppIDAdUnitID(appID, adUnitID);
}

void DWIOSDK::showPrerollAdInViewInRectAppIDAdUnitID(const std::shared_ptr<ui::View>& view, const gfx::Rect& rect,
                                                     const std::string& appID, const std::string& adUnitID) {
  showPrerollAdInViewInRectAppIDAdUnitIDUserGenderUserAgeAdditionalParams(view, rect, appID, adUnitID, std::nullopt,
                                                                          0, {});
}

void DWIOSDK::showPrerollAdInViewInRectAppIDAdUnitIDAdditionalParams(const std::shared_ptr<ui::View>& view,
                                                                     const gfx::Rect& rect, const std::string& appID,
                                                                     const std::string& adUnitID,
                                                                     const DWAdParams& additionalParams) {
  showPrerollAdInViewInRectAppIDAdUnitIDUserGenderUserAgeAdditionalParams(view, rect, appID, adUnitID, std::nullopt,
                                                                          0, additionalParams);
}

void DWIOSDK::showPrerollAdInViewInRectAppIDAdUnitIDUserGenderUserAge(const std::shared_ptr<ui::View>& view,
                                                                      const gfx::Rect& rect, const std::string& appID,
                                                                      const std::string& adUnitID,
                                                                      const std::string& userGender, long userAge) {
  showPrerollAdInViewInRectAppIDAdUnitIDUserGenderUserAgeAdditionalParams(view, rect, appID, adUnitID, userGender,
                                                                          userAge, {});
}

void DWIOSDK::showPrerollAdInViewInRectAppIDAdUnitIDUserGenderUserAgeAdditionalParams(
    const std::shared_ptr<ui::View>& view, const gfx::Rect& rect, const std::string& appID,
    const std::string& adUnitID, const std::optional<std::string>& userGender, long userAge,
    const DWAdParams& additionalParams) {
  // Pre-rolls also carry no marker; a zero rectangle here still builds the address from the screen
  // size.
  showAdInView(view, true, rect, appID, adUnitID, userGender, userAge, additionalParams, {},
               [](const std::shared_ptr<ui::View>&) {}, [](const fnd::Error&) {});
}

void DWIOSDK::getInFeedAdInView(const std::shared_ptr<ui::View>& view, const gfx::Rect& rect,
                                const std::string& appID, const std::string& adUnitID,
                                const std::string& userGender, long userAge, DWAdSuccess success,
                                DWAdFailure failure) {
  // The marker text makes a new in-list request only together with a host view and a non-empty
  // rectangle. Without them this becomes an interstitial request.
  showAdInView(view, false, rect, appID, adUnitID, userGender, userAge, {}, std::string(kDWInFeedAdMarker),
               std::move(success), std::move(failure));
}

void DWIOSDK::refreshInFeedAd(const std::shared_ptr<ui::View>& inFeedView, const std::string& appID,
                              const std::string& adUnitID, const std::string& userGender, long userAge,
                              DWAdSuccess success, DWAdFailure failure) {
  if (!inFeedView) {
    // Without its view a refresh would turn into an interstitial request.
    DWIOSafeLog("refreshInFeedAd: no in-list view to refresh");
    // Only the failure callback hears of this; no notification is posted.
    if (failure) failure(adError("No in-list view"));
    return;
  }
  // The host view is null and the rectangle zero, so the request is never an in-list request. It
  // is a refresh only through the view carried in the variant.
  showAdInView(nullptr, false, gfx::Rect::zero(), appID, adUnitID, userGender, userAge, {}, inFeedView,
               std::move(success), std::move(failure));
}

// ---- the core request

void DWIOSDK::showAdInView(const std::shared_ptr<ui::View>& view, bool isPreroll, const gfx::Rect& rect,
                           const std::string& appID, const std::string& adUnitID,
                           const std::optional<std::string>& userGender, long userAge,
                           const DWAdParams& additionalParams, const DWCustomPreroll& customPreroll,
                           DWAdSuccess success, DWAdFailure failure) {
  // Shared so that whichever network callback runs keeps the request alive until the outcome is
  // handled.
  auto r = std::make_shared<AdRequest>();
  r->hostView = view;
  r->isPreroll = isPreroll;
  r->rect = rect;
  const auto* refreshed = std::get_if<std::shared_ptr<ui::View>>(&customPreroll);
  // A null view in the variant does not make a refresh.
  r->isRefresh = refreshed && *refreshed;
  if (r->isRefresh) r->refreshView = *refreshed;
  const bool markerIsText = std::holds_alternative<std::string>(customPreroll);
  r->isInListRequest = view && !isZero(rect) && !isPreroll;
  // Any text in the variant counts as the marker; its value is not compared with
  // kDWInFeedAdMarker.
  r->isNewInList = r->isInListRequest && markerIsText;
  r->appID = appID;
  r->adUnitID = adUnitID;
  // Only exactly "m" or "f" pass through. "M", "male" or no gender at all become "u".
  r->gender = userGender && (*userGender == "m" || *userGender == "f") ? *userGender : "u";
  r->age = userAge;
  r->success = std::move(success);
  r->failure = std::move(failure);
  // The dismissal count at send time, compared again when the reply or the failure arrives.
  if (isPreroll) r->prerollWait = currentPrerollWait();

  // i_type is "feed" for new in-list views and refreshes, "pre" for pre-rolls, and "inte" for
  // everything else, including an in-list request with an empty rectangle.
  const std::string iType = r->isNewInList || r->isRefresh ? "feed" : isPreroll ? "pre" : "inte";
  r->url = buildAddress(*r, rect, iType, additionalParams);
  DWIOSafeLog("%s: URLString = %s", isPreroll ? "showPrerollAdInView" : "showInterstitialAdWithAppID",
              r->url.c_str());

  auto request = std::make_shared<net::URLRequest>();
  request->url = r->url;
  request->timeoutInterval = kAdRequestTimeout;
  // The ad server targets by the browser identification of a web view.
  auto webView = std::make_shared<ui::WebView>(gfx::Rect::zero());
  const std::string userAgent = webView->stringByEvaluatingJavaScriptFromString("navigator.userAgent");
  request->setValueForHTTPHeaderField(userAgent, "User-Agent");
  DWIOSafePlainLog("DWIOSDK UserAgent: %s", userAgent.c_str());

  // Both callbacks capture r. On a transport failure, an abandoned pre-roll is dropped; otherwise
  // the failure notification is posted and the layer's own error goes to the failure callback.
  // Unlike failed checks, this happens whether or not the caller is in-list.
  DWHTTPRequestOperation::startOperationWithRequestSuccessFailure(
      request,
      [r](const DWURLRequestPtr&, const std::optional<net::HTTPURLResponse>&, const fnd::Data& body) {
        handleReply(r, body);
      },
      [r](const DWURLRequestPtr&, const std::optional<net::HTTPURLResponse>&, const fnd::Error& error) {
        if (isAbandoned(*r)) return;
        DWIOSafeLog("Ad Request Failed");
        fnd::NotificationCenter::defaultCenter().post(r->failureNotification());
        r->fail(error);
      });
}
