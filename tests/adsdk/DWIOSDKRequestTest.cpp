// The core ad request: the "getAd" query of each kind, and what each reply
// leads to.
#include "adsdk/DWIOSDK.h"

#include <algorithm>
#include <functional>

#include "AdSDKTest.h"
#include "adsdk/DWInterstitialView.h"
#include "adsdk/DWPrerollView.h"
#include "ui/Application.h"
#include "fnd/Text.h"
#include "net/Errors.h"
#include "ui/WebView.h"
#include "ui/testing/NotificationJournal.h"

namespace {

using namespace adsdk_test;

// Fixture for the "getAd" request: its query for each kind of call, and the outcome of each kind
// of reply.
class DWIOSDKRequestTest : public AdSDKTest {};

// A host view of 320 x 568, the frame some rows place their ads in.
std::shared_ptr<ui::View> hostView() { return std::make_shared<ui::View>(gfx::Rect{0, 0, 320, 568}); }

// The kind, size, gender and age that each entry point puts in its "getAd" query.
TEST_F(DWIOSDKRequestTest, QueryTable) {
  struct Row {
    const char* name;
    std::function<void()> call;
    const char* iType;
    const char* width;
    const char* height;
    const char* gender;
    const char* age;  // nullptr: not sent
  };
  auto host = hostView();
  auto inList = std::make_shared<ui::View>();
  // Traced: frame sizes are doubled, so 300 x 169 gives 600 x 338 and 320 x 180 gives 640 x 360. A
  // zero frame gives the full screen, 640 x 1136. Only "m" and "f" pass as gender, so "male"
  // becomes "u". An age of 0 or below is left out. An in-list call without a host view or with an
  // empty frame becomes "inte", and a refresh is "feed" at full-screen size.
  const Row rows[] = {
      {"interstitial", [] { DWIOSDK::showInterstitialAdWithAppIDAdUnitID("A1", "U1"); }, "inte", "640", "1136", "u",
       nullptr},
      {"old name", [] { DWIOSDK::showAdWithAppID("A1", "U1"); }, "inte", "640", "1136", "u", nullptr},
      {"age 0 and gender male",
       [] { DWIOSDK::showInterstitialAdWithAppIDAdUnitIDUserGenderUserAge("A1", "U1", "male", 0); }, "inte", "640",
       "1136", "u", nullptr},
      {"negative age", [] { DWIOSDK::showInterstitialAdWithAppIDAdUnitIDUserGenderUserAge("A1", "U1", "f", -3); },
       "inte", "640", "1136", "f", nullptr},
      {"gender m, age 31",
       [] { DWIOSDK::showInterstitialAdWithAppIDAdUnitIDUserGenderUserAge("A1", "U1", "m", 31); }, "inte", "640",
       "1136", "m", "31"},
      {"pre-roll in a frame",
       [host] { DWIOSDK::showPrerollAdInViewInRectAppIDAdUnitID(host, {0, 64, 320, 180}, "A1", "U1"); }, "pre",
       "640", "360", "u", nullptr},
      {"pre-roll without a frame",
       [host] {
         DWIOSDK::showPrerollAdInViewInRectAppIDAdUnitIDUserGenderUserAge(host, gfx::Rect::zero(), "A1", "U1", "f", 20);
       },
       "pre", "640", "1136", "f", "20"},
      {"in-list row of 300 x 169",
       [host] { DWIOSDK::getInFeedAdInView(host, {10, 200, 300, 169}, "A1", "U1", "m", 0, nullptr, nullptr); },
       "feed", "600", "338", "m", nullptr},
      {"in-list without host view",
       [] { DWIOSDK::getInFeedAdInView(nullptr, {10, 200, 300, 169}, "A1", "U1", "m", 0, nullptr, nullptr); },
       "inte", "600", "338", "m", nullptr},
      {"in-list with an empty frame",
       [host] { DWIOSDK::getInFeedAdInView(host, {10, 200, 0, 0}, "A1", "U1", "u", 0, nullptr, nullptr); }, "inte",
       "640", "1136", "u", nullptr},
      {"refresh of an in-list view",
       [inList] { DWIOSDK::refreshInFeedAd(inList, "A1", "U1", "f", 44, nullptr, nullptr); }, "feed", "640", "1136",
       "f", "44"},
  };
  // The server is not cleared between rows, so request n is row n's; adRequest(++n) picks it.
  std::size_t n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.call();
    auto r = adRequest(++n);
    EXPECT_EQ(r.param("i_type"), row.iType);
    EXPECT_EQ(r.param("width"), row.width);
    EXPECT_EQ(r.param("height"), row.height);
    EXPECT_EQ(r.param("gender"), row.gender);
    EXPECT_EQ(r.has("age"), row.age != nullptr);
    if (row.age) {
      EXPECT_EQ(r.param("age"), row.age);
    }
    EXPECT_EQ(r.param("aid"), "A1");
    EXPECT_EQ(r.param("uid"), "U1");
  }
  // Lets every reply to the rows' requests finish.
  ASSERT_TRUE(settle());
}

// The full key order of an interstitial query, and where each device and application value comes
// from.
TEST_F(DWIOSDKRequestTest, EveryKeyInOrderWithItsDeviceAndApplicationValues) {
  auto profile = testPhone();
  profile.trackingEnabled = false;
  profile.carrierName = "Tom & Jerry's Net";
  fnd::Device::setCurrent(profile);
  auto info = fnd::Bundle::main()->infoDictionary();
  info["CFBundleDisplayName"] = "Fish & Ships = TV";
  fnd::Bundle::setMainInfo(info);
  net::ManualReachability::setStatus(net::ReachabilityStatus::ReachableViaWWAN);

  // The app ID and unit contain "/", "?", "&", "=" and "#"; they must come back unchanged after
  // decoding, so they are escaped.
  DWIOSDK::showInterstitialAdWithAppIDAdUnitIDUserGenderUserAge("app/1?x=&y", "unit #2", "f", 27);
  auto r = adRequest(1);
  EXPECT_EQ(r.queryKeys(), (std::vector<std::string>{"aid", "uid", "p", "idfa", "te", "network", "osvers", "carrier",
                                                     "gender", "age", "make", "model", "os", "bundleid", "appname",
                                                     "i_type", "width", "height"}));
  EXPECT_EQ(r.param("aid"), "app/1?x=&y");
  EXPECT_EQ(r.param("uid"), "unit #2");
  EXPECT_EQ(r.param("p"), "IPHONE");
  EXPECT_EQ(r.param("idfa"), kIdentifier);
  // With tracking off, the identifier is still sent, and "te" reports false.
  EXPECT_EQ(r.param("te"), "false");
  EXPECT_EQ(r.param("network"), "c");
  EXPECT_EQ(r.param("osvers"), "9.3");
  EXPECT_EQ(r.param("carrier"), "Tom & Jerry's Net");
  EXPECT_EQ(r.param("make"), "Apple");
  EXPECT_EQ(r.param("model"), "iPhone");
  EXPECT_EQ(r.param("os"), "iOS");
  EXPECT_EQ(r.param("bundleid"), "com.example.channel");
  EXPECT_EQ(r.param("appname"), "Fish & Ships = TV");
  EXPECT_EQ(r.path, "/getAd");
  EXPECT_EQ(r.method, "GET");
  // The web view's browser identification goes along.
  EXPECT_EQ(r.header("User-Agent"), ui::WebView::userAgent());
  EXPECT_NE(ui::WebView::userAgent().find("iPhone OS 9_3"), std::string::npos);
  EXPECT_TRUE(logged("DWIOSDK UserAgent: " + ui::WebView::userAgent()));
  ASSERT_TRUE(settle());

  // A tablet without a network.
  auto pad = fnd::DeviceProfile::pad();
  fnd::Device::setCurrent(pad);
  net::ManualReachability::setStatus(net::ReachabilityStatus::NotReachable);
  DWIOSDK::showInterstitialAdWithAppIDAdUnitID("A", "U");
  r = adRequest(2);
  EXPECT_EQ(r.param("p"), "IPAD");
  EXPECT_EQ(r.param("model"), "iPad");
  EXPECT_EQ(r.param("network"), "u");
  EXPECT_EQ(r.param("idfa"), "");
  EXPECT_EQ(r.param("width"), "1536");
  EXPECT_EQ(r.param("height"), "2048");
  ASSERT_TRUE(settle());
}

// Extra parameters are added after the SDK's own keys; reserved ones such as "aid" and "ip" are
// dropped.
TEST_F(DWIOSDKRequestTest, ExtraParametersAreEscapedAndReservedKeysDropped) {
  DWIOSDK::showInterstitialAdWithAppIDAdUnitIDAdditionalParams(
      "A1", "U1", {{"aid", "hijack"}, {"ip", "10.0.0.1"}, {"section", "news & sport=1"}, {"gender", "f"}});
  auto r = adRequest(1);
  auto keys = r.queryKeys();
  // 18 own keys without "age" make 17, plus "section" and "gender": 19, so the extras are at
  // positions 17 and 18.
  ASSERT_EQ(keys.size(), 19u);  // 17 of the SDK's own (no age) and two extra
  EXPECT_EQ(keys[17], "section");
  EXPECT_EQ(keys[18], "gender");  // appended even though the query has one
  EXPECT_EQ(r.queryItems[17].second, "news & sport=1");
  EXPECT_EQ(r.queryItems[18].second, "f");
  EXPECT_EQ(r.param("aid"), "A1");
  EXPECT_FALSE(r.has("ip"));
  // Each value is escaped once: "&" and "=" inside it do not cut the query.
  EXPECT_NE(r.query.find("&section=news%20%26%20sport%3D1"), std::string::npos) << r.query;
  ASSERT_TRUE(settle());

  // Pre-roll calls take extra parameters too; a key with a space arrives unchanged after decoding.
  DWIOSDK::showPrerollAdInViewInRectAppIDAdUnitIDAdditionalParams(hostView(), {0, 0, 160, 90}, "A1", "U1",
                                                                  {{"page url", "a/b"}});
  r = adRequest(2);
  EXPECT_EQ(r.param("i_type"), "pre");
  EXPECT_EQ(r.param("page url"), "a/b");
  ASSERT_TRUE(settle());
}

// Every key the SDK sets itself, or that would name the viewer, is dropped
// from a caller's extra parameters: none may replace or repeat the SDK's own
// value (the advertising identifier and the tracking flag above all).
TEST_F(DWIOSDKRequestTest, EveryReservedKeyOfTheExtraParametersIsDropped) {
  // The keys the SDK sets itself; each of them must appear exactly once, with the SDK's value.
  const std::vector<std::string> ownKeys = {"aid", "uid", "idfa", "te", "osvers", "network", "carrier", "bundleid",
                                            "appname"};
  const std::vector<std::string> viewerKeys = {"ip", "ua", "pageurl", "appurl"};
  // Extra parameters are a list of key and value pairs, so a key may repeat.
  DWAdParams extras;
  for (const auto& key : ownKeys) extras.push_back({key, "MARKER"});
  for (const auto& key : viewerKeys) extras.push_back({key, "MARKER"});
  extras.push_back({"section", "news"});
  // 9 own keys, 4 viewer keys and "section" make 14.
  ASSERT_EQ(extras.size(), 14u);
  DWIOSDK::showInterstitialAdWithAppIDAdUnitIDAdditionalParams("A1", "U1", extras);
  auto r = adRequest(1);
  // No "MARKER" anywhere in the query: no reserved extra replaced an own value or was appended.
  EXPECT_EQ(r.query.find("MARKER"), std::string::npos) << r.query;
  for (const auto& key : ownKeys) {
    const auto keys = r.queryKeys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), key), 1) << key;
  }
  for (const auto& key : viewerKeys) EXPECT_FALSE(r.has(key)) << key;
  EXPECT_EQ(r.param("idfa"), kIdentifier);
  EXPECT_EQ(r.param("aid"), "A1");
  EXPECT_EQ(r.param("section"), "news");
  ASSERT_TRUE(settle());
}

// What a reply leads to, for an in-list caller and for the notifications.
struct ReplyRow {
  const char* name;
  // The server's answer to the row's request.
  Reply reply;
  const char* log;        // a line the outcome logs (nullptr: none expected)
  const char* errorText;  // the in-list caller's error text
  // True only for a good reply; such a reply sends one beacon and gives a view.
  bool beacon;
};

std::vector<ReplyRow> replyRows(const devserver::AdServer& ads) {
  // The server's standard reply with MediaFiles replaced by the one address given.
  auto withMedia = [&](const std::string& media) {
    json r = ads.adReply();
    r["MediaFiles"] = {media};
    return Reply::json(r);
  };
  // Traced: a result other than "OK", an empty object or array, and non-JSON all give "Empty
  // result". An array of one, or "OK" without MediaFiles, gives "No Doviz Files Found". A .mov
  // file or a relative name is an invalid media URL. MP4 in capitals with a query, or 3gp, is
  // good. A 503 reaches the caller as the request operation's own error.
  return {
      {"result not OK", Reply::json({{"Result", "NoAd"}}), "DWIOSSDK: Ad Request Result: Fail", "Empty result", false},
      {"empty object", Reply::json(json::object()), nullptr, "Empty result", false},
      {"empty array", Reply::json(json::array()), nullptr, "Empty result", false},
      {"not JSON", Reply::text("<html>busy</html>"), nullptr, "Empty result", false},
      {"array of one", Reply::json(json::array({1})), "DWIOSSDK: No Doviz Files Found.", "No Doviz Files Found",
       false},
      {"OK without media", Reply::json({{"Result", "OK"}, {"Background", "{}"}}), "DWIOSSDK: No Doviz Files Found.",
       "No Doviz Files Found", false},
      {"a mov file", withMedia(ads.url("/ads/media/spot.mov")), "DWIOSSDK: MediaFile URL is nil or invalid.",
       "MediaFile URL is nil or invalid", false},
      {"not an address", withMedia("spot.mp4"), "DWIOSSDK: MediaFile URL is nil or invalid.",
       "MediaFile URL is nil or invalid", false},
      {"MP4 in capitals with a query", withMedia(ads.url("/ads/media/SPOT.MP4?v=2")), nullptr, nullptr, true},
      {"3gp", withMedia(ads.url("/ads/media/spot.3gp")), nullptr, nullptr, true},
      {"server error", Reply::text("down", 503), "DWIOSSDK: Ad Request Failed", nullptr, false},
  };
}

// Each reply kind through an in-list request: the notification, the caller's callbacks and the
// stored parameters.
TEST_F(DWIOSDKRequestTest, InListRepliesTable) {
  auto host = hostView();
  for (const auto& row : replyRows(ads)) {
    SCOPED_TRACE(row.name);
    fnd::clearLogJournal();
    server.clearRequests();
    ads.queueReply(row.reply);
    // Notifications add up across rows, so each row compares against its own starting count.
    const auto before = posted(DWAdInterstitialFailedNotification);
    const auto paramsBefore = DWIOSDK::_params();
    auto outcome = std::make_shared<Outcome>();
    DWIOSDK::getInFeedAdInView(host, {0, 0, 300, 169}, "A1", "U1", "m", 30, onSuccess(outcome), onFailure(outcome));
    ASSERT_TRUE(settle());
    EXPECT_EQ(ads.beacons().size(), row.beacon ? 1u : 0u);
    EXPECT_EQ(posted(DWAdPrerollFailedNotification), 0u);
    // A good reply builds a new in-list view without attaching it, at the requested frame, and
    // stores it as the refresh target.
    if (row.beacon) {
      // A good reply: the new in-list view, not shown, with its refresh due.
      EXPECT_EQ(posted(DWAdInterstitialFailedNotification), before);
      EXPECT_EQ(outcome->successes, 1);
      auto view = std::dynamic_pointer_cast<DWPrerollView>(outcome->view);
      ASSERT_TRUE(view);
      EXPECT_TRUE(view->isInFeedAd());
      EXPECT_FALSE(view->superview());
      EXPECT_EQ(view->frame(), gfx::Rect(0, 0, 300, 169));
      ASSERT_TRUE(DWIOSDK::_params());
      EXPECT_EQ(DWIOSDK::_params()->view.lock(), view);
      EXPECT_TRUE(outcome->failures.empty());
      continue;
    }
    // In-list failures are posted as interstitial failures, once each, and never as pre-roll
    // failures.
    EXPECT_EQ(posted(DWAdInterstitialFailedNotification), before + 1);
    EXPECT_EQ(outcome->successes, 0);
    ASSERT_EQ(outcome->failures.size(), 1u);
    const auto& error = outcome->failures[0];
    // Errors made by the SDK have an empty domain, code 0 and the text under "error"; a server
    // error keeps the operation's URL error.
    if (row.errorText) {
      EXPECT_EQ(error.domain, "");
      EXPECT_EQ(error.code, 0);
      EXPECT_EQ(error.userInfo, (json{{"error", row.errorText}}));
    } else {
      EXPECT_EQ(error.domain, net::kURLErrorDomain);  // the operation's own error
    }
    if (row.log) {
      EXPECT_TRUE(logged(row.log)) << fnd::logJournal();
    }
    // A failure leaves the stored parameters as they were.
    EXPECT_EQ(DWIOSDK::_params(), paramsBefore);  // no in-list view was made
  }
}

// A result other than "OK" logs the IDs, the request address and the whole reply.
TEST_F(DWIOSDKRequestTest, AFailedResultLogsTheRequestAndTheReply) {
  ads.queueJSON({{"Result", "NoFill"}, {"reason", "no campaign"}});
  DWIOSDK::showInterstitialAdWithAppIDAdUnitID("A1", "U1");
  ASSERT_TRUE(settle());
  const std::string log = fnd::logJournal();
  EXPECT_NE(log.find("DWIOSSDK: Ad Request Result: Fail"), std::string::npos);
  // The logged address begins with the query's first two keys, "aid=A1&uid=U1".
  EXPECT_NE(log.find("DWIOSSDK: AppID: A1, adUnitId: U1, URLString: " + ads.url("/getAd?aid=A1&uid=U1")),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("DWIOSSDK: Ad Request Result: {\"Result\":\"NoFill\",\"reason\":\"no campaign\"}"),
            std::string::npos);
  EXPECT_NE(log.find("DWIOSSDK: showInterstitialAdWithAppID: URLString = " + ads.url("/getAd?")), std::string::npos);
  EXPECT_EQ(posted(DWAdInterstitialFailedNotification), 1u);
}

// Each failing reply is posted as a pre-roll failure for a pre-roll call and as an interstitial
// failure for an interstitial call.
TEST_F(DWIOSDKRequestTest, PrerollAndInterstitialFailuresNameTheirKind) {
  auto host = hostView();
  for (const auto& row : replyRows(ads)) {
    if (row.beacon) continue;  // a good reply shows its ad
    SCOPED_TRACE(row.name);
    // Queued twice because the row makes two requests, one of each kind.
    ads.queueReply(row.reply);
    ads.queueReply(row.reply);
    const auto pre = posted(DWAdPrerollFailedNotification);
    const auto inte = posted(DWAdInterstitialFailedNotification);
    DWIOSDK::showPrerollAdInViewInRectAppIDAdUnitID(host, {0, 64, 320, 180}, "A1", "U1");
    ASSERT_TRUE(settle());
    EXPECT_EQ(posted(DWAdPrerollFailedNotification), pre + 1);
    DWIOSDK::showInterstitialAdWithAppIDAdUnitID("A1", "U1");
    ASSERT_TRUE(settle());
    EXPECT_EQ(posted(DWAdInterstitialFailedNotification), inte + 1);
    EXPECT_EQ(posted(DWAdPrerollFailedNotification), pre + 1);
  }
  // Posted without a sender.
  for (const auto& note : ui::testing::NotificationJournal::shared()->notifications()) EXPECT_EQ(note.sender, nullptr);
}

// No host view and a zero frame: the ad is shown as an interstitial in the key window, and the
// caller gets a success with no view.
TEST_F(DWIOSDKRequestTest, AnInListRequestWithoutAHostOrAFrameShowsAnInterstitial) {
  auto outcome = std::make_shared<Outcome>();
  DWIOSDK::getInFeedAdInView(nullptr, gfx::Rect::zero(), "A1", "U1", "m", 0, onSuccess(outcome), onFailure(outcome));
  ASSERT_TRUE(settle());
  EXPECT_EQ(adRequest(1).param("i_type"), "inte");
  EXPECT_EQ(failuresPosted(), 0u);
  EXPECT_EQ(outcome->successes, 1);
  EXPECT_EQ(outcome->view, nullptr);
  EXPECT_EQ(ads.beacons().size(), 1u);
  auto key = ui::Application::shared()->keyWindow();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->descendantsOfType<DWInterstitialView>().size(), 1u);
  // Dismisses the interstitial and gives it half a second to close.
  center().post(kDWDismissInterstitialNotification);
  advance(0.5);
}

// Two in-list requests in flight at once: one queued "NoAd" reaches only one of them, and the
// other gets the standard reply.
TEST_F(DWIOSDKRequestTest, RequestsInFlightAreIndependent) {
  ads.queueJSON({{"Result", "NoAd"}});
  auto first = std::make_shared<Outcome>(), second = std::make_shared<Outcome>();
  auto host = hostView();
  DWIOSDK::getInFeedAdInView(host, {0, 0, 300, 169}, "A1", "U1", "m", 0, onSuccess(first), onFailure(first));
  DWIOSDK::getInFeedAdInView(host, {0, 300, 300, 169}, "A1", "U2", "m", 0, onSuccess(second), onFailure(second));
  ASSERT_TRUE(settle());
  EXPECT_EQ(ads.adRequests().size(), 2u);
  // Whichever the server answered first got the refusal, the other its ad.
  EXPECT_EQ(first->failures.size() + second->failures.size(), 1u);
  EXPECT_EQ(first->successes + second->successes, 1);
  EXPECT_EQ(posted(DWAdInterstitialFailedNotification), 1u);
}

// The server address comes from DWIOAdServerURL, with its trailing "/" dropped; without the
// setting the https default is used.
TEST_F(DWIOSDKRequestTest, TheServerAddressIsASetting) {
  auto info = fnd::Bundle::main()->infoDictionary();
  info["DWIOAdServerURL"] = server.baseURL() + "/";
  fnd::Bundle::setMainInfo(info);
  EXPECT_EQ(kServerURL(), server.baseURL());
  info.erase("DWIOAdServerURL");
  fnd::Bundle::setMainInfo(info);
  EXPECT_EQ(kServerURL(), kDWIODefaultServerURL);
  EXPECT_EQ(std::string(kDWIODefaultServerURL).rfind("https://", 0), 0u);
  // Letters, digits, "-", ".", "_", "[" and "]" stay as they are; every other byte is
  // percent-encoded, so a space gives "%20" and "é" gives its two UTF-8 bytes "%C3%A9".
  EXPECT_EQ(DWURLEncodedQueryStringFromString("a b[1].c:/?&=;+!@#$()~',*é"),
            "a%20b[1].c%3A%2F%3F%26%3D%3B%2B%21%40%23%24%28%29%7E%27%2C%2A%C3%A9");
}

// Values that could name the viewer reach the server but never the log, even though a failed
// result logs the request and the reply.
TEST_F(DWIOSDKRequestTest, NoLogLineNamesTheViewer) {
  // The reply echoes the identifier and an e-mail address, so the logged reply must hide them as
  // well.
  ads.queueJSON({{"Result", "NoAd"}, {"echo", std::string("idfa ") + kIdentifier + " ann@example.com"}});
  DWIOSDK::showInterstitialAdWithAppIDAdUnitIDAdditionalParams(
      "A1", "U1", {{"email", "ann@example.com"}, {"login_key", "LK-SECRET-77"}, {"note", "write to bo.b@mail.example.org"}});
  auto r = adRequest(1);
  ASSERT_TRUE(settle());
  // The server got every value...
  EXPECT_EQ(r.param("email"), "ann@example.com");
  EXPECT_EQ(r.param("login_key"), "LK-SECRET-77");
  EXPECT_EQ(r.param("idfa"), kIdentifier);
  // ...and the log none of them.
  const std::string log = fnd::logJournal();
  EXPECT_TRUE(logged("DWIOSSDK: Ad Request Result: Fail"));
  // Both the plain and the percent-encoded form of each address are looked for, since the logged
  // request address is encoded.
  for (const std::string& secret : {std::string(kIdentifier), std::string("ann@example.com"),
                                    std::string("ann%40example.com"), std::string("LK-SECRET-77"),
                                    std::string("bo.b@mail"), std::string("bo.b%40mail")})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
}

}  // namespace
