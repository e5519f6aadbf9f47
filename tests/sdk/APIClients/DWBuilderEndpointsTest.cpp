// Every endpoint's path and parameter set, soft failures and adapters,
// against the local stub backend.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "fnd/Log.h"
#include "fnd/Paths.h"
#include "fnd/SearchableIndex.h"
#include "fnd/Text.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/APIClients/DWTwitterCredentials.h"
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWComment.h"
#include "sdk/DataObjects/DWReply.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "ui/AlertView.h"

namespace {

using Params = std::map<std::string, std::string>;
using devserver::Reply;

// Drives each DWBuilderClient call against the test server and checks what it sends: path, HTTP
// method, parameters once the common signing keys are dropped, signature status, bodies and
// uploaded files. It also checks how replies become pages, lists, records or empty soft results.
// SetUp fixes the vendor identifier and the analytics identifier, which is where the later
// "VENDOR-1" and "U1" come from. logIn puts user "42" with key "LK" into the shared user manager.
// Most cases go through sent(), and settings made on shared managers or the bundle stay in force
// for the later requests of the same test.
const nlohmann::json kOK = {{"status", "SUCCESS"}};

// Adds a fixed device identity and two helpers for the request-and-reply round trips that the
// tests below repeat.
class DWBuilderEndpointsTest : public testing_support::BackendTest {
protected:
  // Base setup runs first, then the identity is fixed. The vendor id later appears as device_token
  // on Vine calls, and "U1" appears as uuid in user and registration requests.
  void SetUp() override {
    BackendTest::SetUp();
    // auto deduces a copy, so the edited value only takes effect once it is written back through
    // setCurrent.
    auto d = fnd::Device::current();
    d.identifierForVendor = "VENDOR-1";
    fnd::Device::setCurrent(d);
    DWAnalyticsManager::sharedManager()->storeUniqueIdentifier("U1");
  }
  // Requests sent after this call carry "42" as user_id or id and "LK" as login_key, as the
  // expected maps in later tests show.
  void logIn() { DWUserManager::sharedManager()->loginSucceededWithId("42", std::string("LK")); }

  // Runs `send` (which must call back through `r`), answers `reply` at `path`
  // and returns the caller's parameters (the common keys and the signature
  // taken out).
  Params sent(const std::string& path, const std::function<void(std::shared_ptr<Result>)>& send,
              const nlohmann::json& reply = kOK, std::string* method = nullptr) {
    // Every builder endpoint sits under this prefix, so callers pass only the tail, e.g.
    // "groups/get" becomes "/dwbbuilder/client/groups/get".
    const std::string full = "/dwbbuilder/client/" + path;
    // Clears old requests first, so the one examined belongs to this call and not to an earlier
    // case that hit the same path.
    server.clearRequests();
    server.setJSONReply(full, reply);
    auto r = result();
    send(r);
    auto request = waitFor(r, full);
    // Every builder request is expected to carry a valid signature. The path is streamed into the
    // failure message so it names the failing case.
    EXPECT_EQ(request.signature, devserver::SignatureCheck::Valid) << path;
    // method is an optional output; only callers that pass a pointer get the HTTP verb back.
    if (method) *method = request.method;
    Params p = request.params;
    // These keys go on every signed request and some change with time. Dropping them leaves only
    // the call's own keys, e.g. {feed_id, limit, pn} for a feed page.
    for (auto k : {"app_build_id", "d", "v", "timestamp", "access_key"}) p.erase(k);
    return p;
  }
  // Builds a callback of any signature that only marks r done. It serves calls whose success type
  // differs from what onSuccess takes; r is captured by shared_ptr, so the lambda keeps it alive.
  template <class... A>
  static std::function<void(A...)> done(const std::shared_ptr<Result>& r) {
    return [r](A...) { r->done = true; };
  }
};

// Catalogue calls made with no one logged in send only their own keys. Defaults show in the
// expected maps: featured videos send rpp 10, and the paged channel-videos form sends rpp 24.
TEST_F(DWBuilderEndpointsTest, CatalogueRequests) {
  auto c = client();
  // Each row holds the path after the prefix, the call to make, and the exact map expected once
  // sent() strips the common keys.
  struct Case {
    std::string path;
    std::function<void(std::shared_ptr<Result>)> send;
    Params params;
  } cases[] = {
      {"api/get_build_info", [&](auto r) { c->getBuildInfowithSuccess(onSuccess(r), onFailure(r)); }, {}},
      {"groups/get", [&](auto r) { c->getGroupsWithSuccess(onSuccess(r), onFailure(r)); }, {{"api", "2"}}},
      {"api/get_adConfig_v2", [&](auto r) { c->getAdConfigWithSuccess(onSuccess(r), onFailure(r)); }, {}},
      {"api/get_home", [&](auto r) { c->getHomewithSuccess(onSuccess(r), onFailure(r)); }, {}},
      {"api/get_featured_videos", [&](auto r) { c->getFeatureVideosWithPage(3, onSuccess(r), onFailure(r)); },
       {{"p", "3"}, {"rpp", "10"}}},
      {"api/get_recent_videos", [&](auto r) { c->getRecentVideosWithPage(2, onSuccess(r), onFailure(r)); },
       {{"p", "2"}}},
      {"api/get_videos", [&](auto r) { c->getVideosWithPage(1, onSuccess(r), onFailure(r)); }, {{"p", "1"}}},
      {"api/get_channelvideos",
       [&](auto r) { c->getChannelVideosWithChannelIDPageSuccessFailure("ch9", 2, done<const DWVideoPage&>(r), onFailure(r)); },
       {{"channel_id", "ch9"}, {"p", "2"}, {"rpp", "24"}}},
      {"api/get_channelvideos",
       [&](auto r) {
         // The items-per-page form passes its 6 through as rpp, in place of the paged form's 24.
         c->getChannelVideosWithChannelIDPageItemsPerPageSuccessFailure("ch9", 1, 6, done<const DWVideoPage&>(r),
                                                                        onFailure(r));
       },
       {{"channel_id", "ch9"}, {"p", "1"}, {"rpp", "6"}}},
      {"api/get_video",
       [&](auto r) { c->getVideoDetailsWithVideoID("v7", done<const std::shared_ptr<DWVideo>&>(r), onFailure(r)); },
       {{"i", "v7"}}},
      {"api/search",
       [&](auto r) {
         // The query holds a space and an ampersand. It must come back from the server's parsed
         // map unchanged, which needs the & escaped on the wire.
         c->searchVideosWithQuery("cats & dogs", done<const std::vector<std::shared_ptr<DWVideo>>&>(r), onFailure(r));
       },
       {{"query", "cats & dogs"}}},
      {"api/getChannels",
       [&](auto r) { c->getChannelswithSuccess(done<const std::vector<std::shared_ptr<DWChannel>>&>(r), onFailure(r)); },
       {}},
      {"api/get_project_properties", [&](auto r) { c->getProjectSettingsWithSuccess(onSuccess(r), onFailure(r)); },
       {}},
  };
  // The cases are independent because sent() clears the requests and sets the reply for each path
  // anew.
  for (const auto& k : cases) EXPECT_EQ(sent(k.path, k.send), k.params) << k.path;

  // With a session in place, the two channel-videos forms differ. The paged form adds user_id,
  // login_key and api=2.
  logIn();
  EXPECT_EQ(sent("api/get_channelvideos",
                 [&](auto r) {
                   c->getChannelVideosWithChannelIDPageSuccessFailure("ch9", 1, done<const DWVideoPage&>(r),
                                                                      onFailure(r));
                 }),
            (Params{{"channel_id", "ch9"}, {"p", "1"}, {"rpp", "24"}, {"user_id", "42"}, {"login_key", "LK"},
                    {"api", "2"}}));
  // The items-per-page form with rpp 6 adds only user_id: no login_key and no api.
  EXPECT_EQ(sent("api/get_channelvideos",
                 [&](auto r) {
                   c->getChannelVideosWithChannelIDPageItemsPerPageSuccessFailure("ch9", 1, 6,
                                                                                  done<const DWVideoPage&>(r),
                                                                                  onFailure(r));
                 }),
            (Params{{"channel_id", "ch9"}, {"p", "1"}, {"rpp", "6"}, {"user_id", "42"}}));

  // Another application's settings are signed with its own key and id.
  server.setJSONReply("/dwbbuilder/client/api/get_project_properties", kOK);
  // Switching the server's key first lets it check requests signed with "other-key". Only
  // app_build_id is asserted below.
  server.setAppKey("other-key");
  auto r = result();
  c->getProjectSettingsForAppID("99", "other-key", onSuccess(r), onFailure(r));
  auto req = waitFor(r, "/dwbbuilder/client/api/get_project_properties");
  // The app id passed in replaces the client's own app_build_id.
  EXPECT_EQ(req.param("app_build_id"), "99");
  // This call hands back no request object.
  EXPECT_EQ(c->reportFailedVideoWithVideoID("v", "why", onSuccess(r), onFailure(r)), nullptr);
}

// Varies the replies to show when a refusal becomes an empty success, and how JSON is turned into
// pages and records.
TEST_F(DWBuilderEndpointsTest, SoftFailuresAndAdapters) {
  auto c = client();
  const std::string videos = "/dwbbuilder/client/api/get_channelvideos";
  const std::string search = "/dwbbuilder/client/api/search";
  auto refusal = [](const char* text) { return nlohmann::json{{"status", "ERROR"}, {"error_details", text}}; };

  // success says whether the success callback fires, and empty says whether that page is the empty
  // page. Only the exact text "No Videos Found" counts as a soft refusal; the lower-case one
  // reaches the failure callback. A SUCCESS reply with total 0 and an empty array is a real page,
  // not the empty page.
  struct PageCase {
    nlohmann::json reply;
    bool success, empty;
    std::size_t count;
  } pages[] = {
      {{{"status", "SUCCESS"}, {"total", 51}, {"data", {{{"id", 1}}, {{"id", 2}}}}}, true, false, 2},
      {{{"status", "SUCCESS"}, {"total", 0}, {"data", nlohmann::json::array()}}, true, false, 0},
      {refusal("No Videos Found"), true, true, 0},
      {refusal("no videos found"), false, false, 0},
  };
  // Each row replaces the reply and makes a fresh call with fresh result holders.
  for (const auto& k : pages) {
    server.setJSONReply(videos, k.reply);
    std::optional<DWVideoPage> page;
    std::optional<fnd::Error> error;
    // Both callbacks write optionals, so the wait below stops on whichever one fires.
    c->getChannelVideosWithChannelIDPageItemsPerPageSuccessFailure(
        "c", 1, 6, [&](const DWVideoPage& p) { page = p; }, [&](const fnd::Error& e) { error = e; });
    // If neither callback fires, runUntil fails, and ASSERT stops the test before unset optionals
    // are read.
    ASSERT_TRUE(runUntil([&] { return page || error; }));
    EXPECT_EQ(page.has_value(), k.success) << k.reply;
    // A refused page has nothing more to check.
    if (!page) continue;
    EXPECT_EQ(page->empty(), k.empty);
    // total and videos are read only on non-empty pages, where they are expected to be set.
    if (!k.empty) {
      // total mirrors the reply's total field, not the number of entries: 51 against 2 in the
      // first row.
      EXPECT_EQ(*page->total, k.reply["total"]);
      EXPECT_EQ(page->videos->size(), k.count);
    }
  }
  server.setJSONReply(videos, pages[0].reply);
  std::optional<DWVideoPage> first;
  // A nullptr failure callback is accepted here, and the paged form builds the same page from the
  // same reply.
  c->getChannelVideosWithChannelIDPageSuccessFailure("c", 1, [&](const DWVideoPage& p) { first = p; }, nullptr);
  ASSERT_TRUE(runUntil([&] { return first.has_value(); }));
  // Numeric ids in the reply become string video ids: the second entry's id 2 reads back as "2".
  EXPECT_EQ(*(*first->videos)[1]->videoID(), "2");

  // Search follows the same exact-text rule with "No Entry Found". The soft refusal reports an
  // empty list, and the lower-case text reports an error.
  for (auto [reply, soft] : {std::pair{refusal("No Entry Found"), true}, std::pair{refusal("No entry found"), false}}) {
    server.setJSONReply(search, reply);
    std::optional<std::size_t> found;
    std::optional<fnd::Error> error;
    c->searchVideosWithQuery(
        "q", [&](const std::vector<std::shared_ptr<DWVideo>>& v) { found = v.size(); },
        [&](const fnd::Error& e) { error = e; });
    ASSERT_TRUE(runUntil([&] { return found || error; }));
    EXPECT_EQ(found.has_value(), soft);
    if (found) {
      EXPECT_EQ(*found, 0u);
    }
  }

  // The video details reply is itself the entry.
  server.setJSONReply("/dwbbuilder/client/api/get_video", {{"status", "SUCCESS"}, {"id", 11}, {"title", "T"}});
  // The numeric id 11 reads back as "11", and the title comes from the same top-level object that
  // holds status.
  std::shared_ptr<DWVideo> detail;
  c->getVideoDetailsWithVideoID("v1", [&](const std::shared_ptr<DWVideo>& v) { detail = v; }, nullptr);
  ASSERT_TRUE(runUntil([&] { return detail != nullptr; }));
  EXPECT_EQ(*detail->videoID(), "11");
  EXPECT_EQ(*detail->title(), "T");

  // Channels come from the "channels" array, one DWChannel per entry.
  server.setJSONReply("/dwbbuilder/client/api/getChannels",
                      {{"status", "SUCCESS"}, {"channels", {{{"id", "c1"}}, {{"id", "c2"}}}}});
  std::optional<std::size_t> channels;
  c->getChannelswithSuccess([&](const std::vector<std::shared_ptr<DWChannel>>& v) { channels = v.size(); }, nullptr);
  ASSERT_TRUE(runUntil([&] { return channels.has_value(); }));
  EXPECT_EQ(*channels, 2u);
}

// The calls with a soft failure (channel videos, search, RSS) turn their own
// refusal into an empty result without an alert, and hand a transport failure
// on marked, so that "Connection Error" shows even for a caller with no
// failure callback of its own.
TEST_F(DWBuilderEndpointsTest, SoftFailuresStillShowTheConnectionAlert) {
  // All three endpoints first get a soft refusal, so each of the four calls should reach its
  // success callback with an empty result.
  auto c = client();
  auto refusal = [](const char* text) { return nlohmann::json{{"status", "ERROR"}, {"error_details", text}}; };
  server.setJSONReply("/dwbbuilder/client/api/get_channelvideos", refusal("No Videos Found"));
  server.setJSONReply("/dwbbuilder/client/api/search", refusal("No Entry Found"));
  server.setJSONReply("/dwbbuilder/client/rss/list", refusal("No Videos Found"));
  // Counts success callbacks across both rounds. Once the server stops, the count must stay at 4,
  // which shows transport failures never reach the success path.
  int empties = 0;
  // Each call wraps a null failure callback in DWAlertingConnectionFailures. In that case only the
  // wrapper can raise an alert.
  auto sendAll = [&] {
    c->getChannelVideosWithChannelIDPageSuccessFailure("c", 1, [&](const DWVideoPage&) { ++empties; },
                                                       DWAlertingConnectionFailures(nullptr));
    c->getChannelVideosWithChannelIDPageItemsPerPageSuccessFailure("c", 1, 6, [&](const DWVideoPage&) { ++empties; },
                                                                   DWAlertingConnectionFailures(nullptr));
    c->searchVideosWithQuery("q", [&](const std::vector<std::shared_ptr<DWVideo>>&) { ++empties; },
                             DWAlertingConnectionFailures(nullptr));
    c->getRSSContentWithRSSID("n", 1, 10, [&](const DWRSSContent&) { ++empties; },
                              DWAlertingConnectionFailures(nullptr));
  };
  sendAll();
  // Four empty results and no alert: soft refusals stay silent.
  ASSERT_TRUE(runUntil([&] { return empties == 4; }));
  EXPECT_EQ(alertCount(), 0u);

  // Failing together, the four leave one alert in sight.
  server.stop();
  // With the server down, the same four calls fail in transport. settle() must succeed before
  // anything is counted.
  sendAll();
  ASSERT_TRUE(settle());
  EXPECT_EQ(empties, 4);
  // Four transport failures leave a single alert in sight, not one for each call.
  EXPECT_EQ(alertCount(), 1u);
  EXPECT_EQ(ui::AlertJournal::shared()->topAlert()->title(), "Connection Error");
}

// Shows that channel pages feed the search index only under some system versions, and what each
// stored item holds.
TEST_F(DWBuilderEndpointsTest, ChannelVideosGoToTheSearchIndex) {
  auto c = client();
  auto index = fnd::SearchableIndex::defaultSearchableIndex();
  // Serves the thumbnail as plain bytes, so the stored copy can be compared byte for byte later.
  server.setReply("/thumb.jpg", Reply::text("JPEGDATA", 200, "image/jpeg"));
  // Two entries, the second with no description. Both are expected in the index once indexing
  // runs.
  nlohmann::json reply = {{"status", "SUCCESS"},
                          {"total", 2},
                          {"data", {{{"id", 101}, {"title", "First"}, {"description", "About one"}},
                                    {{"id", 102}, {"title", "Second"}}}}};
  server.setJSONReply("/dwbbuilder/client/api/get_channelvideos", reply);

  // Version 8.4 indexes nothing and 9.0 indexes both entries. The count builds up within the test,
  // so the 9.0 row expects 2 after the 8.4 row added 0.
  for (auto [version, indexed] : {std::pair{"8.4", 0u}, std::pair{"9.0", 2u}}) {
    auto d = fnd::Device::current();
    d.systemVersion = version;
    fnd::Device::setCurrent(d);
    bool done = false;
    c->getChannelVideosWithChannelIDPageSuccessFailure("c", 1, [&](const DWVideoPage&) { done = true; }, nullptr);
    ASSERT_TRUE(runUntil([&] { return done; }));
    // Waits for settle as well before counting, so work still pending after the callback is
    // included.
    ASSERT_TRUE(settle());
    EXPECT_EQ(index->count(), indexed) << version;
  }
  // Items are keyed by the video id as text. Item 101 carries the entry's title plus a fixed
  // content type, domain and keywords, and has no thumbnail because its entry gave none.
  auto item = index->itemWithUniqueIdentifier("101");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->title, "First");
  EXPECT_EQ(item->contentType, "video.driftwellmedia");
  EXPECT_EQ(item->domainIdentifier, "com.example.channel");
  EXPECT_EQ(item->keywords, (std::vector<std::string>{"driftwell", "Channel"}));
  EXPECT_FALSE(item->thumbnailData);

  // A thumbnail that downloads is kept with the item.
  auto video = DWVideo::initWithEntry({{"id", 103}, {"title", "Third"}});
  // Pointing the thumbnail at the server lets the download succeed, so the stored data must equal
  // the served bytes.
  video->setThumbnail(server.baseURL() + "/thumb.jpg");
  // Indexes directly, with no channel request. The device is still at 9.0 from the loop's last
  // row.
  c->addVideosToSpotlight({video});
  ASSERT_TRUE(settle());
  auto third = index->itemWithUniqueIdentifier("103");
  ASSERT_TRUE(third && third->thumbnailData);
  EXPECT_EQ(std::string(third->thumbnailData->begin(), third->thumbnailData->end()), "JPEGDATA");
  // "second" finds only the entry titled "Second", so the search ignores case here.
  EXPECT_EQ(index->search("second").size(), 1u);

  // The items-per-page form indexes nothing.
  index->deleteAllSearchableItems();
  // After the index is cleared, the items-per-page form adds nothing, even at 9.0.
  bool done = false;
  c->getChannelVideosWithChannelIDPageItemsPerPageSuccessFailure("c", 1, 5, [&](const DWVideoPage&) { done = true; },
                                                                 nullptr);
  ASSERT_TRUE(runUntil([&] { return done; }));
  ASSERT_TRUE(settle());
  EXPECT_EQ(index->count(), 0u);
}

// An update of the search index that failed was dropped without a line: it
// is a failed save, logged with the index's file and the reason (and so said
// on the terminal, fnd/Log.h).
TEST_F(DWBuilderEndpointsTest, AFailedUpdateOfTheSearchIndexIsLogged) {
  // Builds a clash between the index database and the client's expected schema, then checks that
  // the failed insert is logged.
  auto c = client();
  // 9.0 is the version under which the previous test saw indexing run.
  auto d = fnd::Device::current();
  d.systemVersion = "9.0";
  fnd::Device::setCurrent(d);
  auto index = fnd::SearchableIndex::defaultSearchableIndex();
  // A table of the same name that something else made, with other columns.
  ASSERT_TRUE(fnd::makeOwnerOnlyFolder(index->file().parent_path()));
  // Creates the database file by hand before the client touches it, with an items table that lacks
  // the columns the client writes.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(index->file().c_str(), &db), SQLITE_OK);
  // Only unique_id exists, so the client's insert is expected to fail on domain_id.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE items (unique_id TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  // Clearing the journal makes the search below look only at lines from this update.
  fnd::clearLogJournal();
  c->addVideosToSpotlight({DWVideo::initWithEntry({{"id", 104}, {"title", "Fourth"}})});
  ASSERT_TRUE(settle());
  // The expected line holds the index file path and sqlite's message after a colon, and ends with
  // a newline. On failure the whole journal is printed.
  EXPECT_NE(fnd::logJournal().find("] cannot update the search index " + index->file().string() +
                                   ": table items has no column named domain_id\n"),
            std::string::npos)
      << fnd::logJournal();
}

// Covers user, comment and watch-later calls, which mix session keys with per-call keys.
TEST_F(DWBuilderEndpointsTest, UserCommentAndWatchLaterRequests) {
  auto c = client();
  logIn();
  // Authenticated user calls send id, login_key, uuid and platform. with() adds a call's own keys;
  // std::map::insert keeps any key already present.
  const Params who = {{"id", "42"}, {"login_key", "LK"}, {"uuid", "U1"}, {"platform", "iOS"}};
  auto with = [&](Params extra) {
    Params p = who;
    p.insert(extra.begin(), extra.end());
    return p;
  };
  using Comments = const std::vector<std::shared_ptr<DWComment>>&;
  using Replies = const std::vector<std::shared_ptr<DWReply>>&;
  // In the rows, user/get sends the explicit "7" and "K7" rather than the session. Password reset
  // sends email, uuid and platform, and the token argument never appears.
  struct Case {
    std::string path;
    std::function<void(std::shared_ptr<Result>)> send;
    Params params;
  } cases[] = {
      {"user/get", [&](auto r) { c->getUserWithUserLoginId("7", "K7", onSuccess(r), onFailure(r)); },
       {{"id", "7"}, {"login_key", "K7"}, {"uuid", "U1"}, {"platform", "iOS"}}},
      {"user/update",
       [&](auto r) {
         // Update maps camelCase keys to snake_case, e.g. firstName to first_name, and sends the
         // session as user_id, not id.
         c->updateUserWithDictSuccessFailure(
             {{"firstName", "Ann"}, {"lastName", "Lee"}, {"country", "NZ"}, {"gender", "f"}, {"dob", "2000-01-02"}},
             onSuccess(r), onFailure(r));
       },
       {{"user_id", "42"}, {"login_key", "LK"}, {"uuid", "U1"}, {"first_name", "Ann"}, {"last_name", "Lee"},
        {"country", "NZ"}, {"gender", "f"}, {"dob", "2000-01-02"}, {"platform", "iOS"}}},
      {"user/resetPassword",
       [&](auto r) { c->requestPasswordResetWithEmail("a@b.c", "token-not-sent", onSuccess(r), onFailure(r)); },
       {{"email", "a@b.c"}, {"uuid", "U1"}, {"platform", "iOS"}}},
      {"user/comment/list",
       [&](auto r) {
         // Comment listing sends no session keys, only the content keys, pn, rpp and platform.
         c->getCommentListForId("v1", "VIDEO", "VIDEO", 1, 10, [r](long, long, Comments) { r->done = true; },
                                onFailure(r));
       },
       {{"content_id", "v1"}, {"content_type", "VIDEO"}, {"content_subtype", "VIDEO"}, {"pn", "1"}, {"rpp", "10"},
        {"platform", "iOS"}}},
      {"user/comment/create",
       [&](auto r) { c->createCommentForId("a1", "FEED", "RSS", "Nice!", onSuccess(r), onFailure(r)); },
       with({{"content_id", "a1"}, {"content_type", "FEED"}, {"content_subtype", "RSS"}, {"text", "Nice!"}})},
      {"user/comment/delete", [&](auto r) { c->deleteCommentWithId("c5", onSuccess(r), onFailure(r)); },
       with({{"comment_id", "c5"}})},
      {"user/comment/listReplies",
       [&](auto r) {
         // Reply listing likewise sends only the comment id, paging and platform.
         c->getReplyListForComment("c5", 1, 10, [r](long, long, Replies) { r->done = true; }, onFailure(r));
       },
       {{"comment_id", "c5"}, {"pn", "1"}, {"rpp", "10"}, {"platform", "iOS"}}},
      {"user/comment/addReply", [&](auto r) { c->createReplyForComment("c5", "Yes", onSuccess(r), onFailure(r)); },
       with({{"comment_id", "c5"}, {"text", "Yes"}})},
      {"user/comment/deleteReply", [&](auto r) { c->deleteReplyWithId("r9", onSuccess(r), onFailure(r)); },
       with({{"comment_reply_id", "r9"}})},
      {"user/addContent",
       [&](auto r) { c->addWatchLaterContentWithID("v1", "VIDEO", "VIDEO", onSuccess(r), onFailure(r)); },
       with({{"content_id", "v1"}, {"content_type", "VIDEO"}, {"content_subtype", "VIDEO"}})},
      {"user/removeContent",
       [&](auto r) { c->removeWatchLaterContentWithID("v1", "VIDEO", "VIDEO", onSuccess(r), onFailure(r)); },
       with({{"content_id", "v1"}, {"content_type", "VIDEO"}, {"content_subtype", "VIDEO"}})},
      {"user/getWatchLaterVideos",
       [&](auto r) {
         // Watch-later listing sends the session plus state "0".
         c->getWatchLaterVideosWithSuccess([r](const std::vector<std::shared_ptr<DWVideo>>&) { r->done = true; },
                                           onFailure(r));
       },
       with({{"state", "0"}})},
  };
  for (const auto& k : cases) EXPECT_EQ(sent(k.path, k.send), k.params) << k.path;
}

// Checks the records and the two numbers that list callbacks receive.
TEST_F(DWBuilderEndpointsTest, CommentListsAndWatchLaterBuildRecords) {
  auto c = client();
  server.setJSONReply("/dwbbuilder/client/user/comment/list",
                      {{"status", "SUCCESS"}, {"comments", {{{"id", "c1"}}, {{"id", "c2"}}}}});
  // Holds the callback's two numbers and the record count.
  std::optional<std::tuple<long, long, std::size_t>> got;
  c->getCommentListForId("v", "VIDEO", "VIDEO", 1, 10,
                         [&](long a, long b, const std::vector<std::shared_ptr<DWComment>>& v) {
                           got = std::make_tuple(a, b, v.size());
                         },
                         nullptr);
  ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
  // Without a "total" the second number is -1.
  EXPECT_EQ(*got, std::make_tuple(0L, -1L, std::size_t{2}));

  // An empty "replies" array still reaches success, with 0 records and the same 0 and -1.
  server.setJSONReply("/dwbbuilder/client/user/comment/listReplies", {{"status", "SUCCESS"}, {"replies", nlohmann::json::array()}});
  // Reset so the wait below cannot pass on the previous value.
  got.reset();
  c->getReplyListForComment("c1", 1, 10,
                            [&](long a, long b, const std::vector<std::shared_ptr<DWReply>>& v) {
                              got = std::make_tuple(a, b, v.size());
                            },
                            nullptr);
  ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
  EXPECT_EQ(*got, std::make_tuple(0L, -1L, std::size_t{0}));

  // The reply's "total" as a number or a text of digits; anything else is none.
  struct Total {
    nlohmann::json value;
    long expected;
  };
  // Each pair is the total sent and the number the callback gets. 25 stays 25, "12" parses to 12
  // and 0 stays 0. "many", -3 and null all give -1, so a negative total counts as none.
  for (const auto& t : std::vector<Total>{{25, 25}, {"12", 12}, {0, 0}, {"many", -1}, {-3, -1}, {nullptr, -1}}) {
    server.setJSONReply("/dwbbuilder/client/user/comment/list",
                        {{"status", "SUCCESS"}, {"comments", {{{"id", "c1"}}}}, {"total", t.value}});
    server.setJSONReply("/dwbbuilder/client/user/comment/listReplies",
                        {{"status", "SUCCESS"}, {"replies", {{{"id", "r1"}}}}, {"total", t.value}});
    // Both lists are requested at once, and each must report the same total.
    std::optional<long> comments, replies;
    c->getCommentListForId("v", "VIDEO", "VIDEO", 1, 10,
                           [&](long, long total, const std::vector<std::shared_ptr<DWComment>>&) { comments = total; },
                           nullptr);
    c->getReplyListForComment("c1", 1, 10,
                              [&](long, long total, const std::vector<std::shared_ptr<DWReply>>&) { replies = total; },
                              nullptr);
    ASSERT_TRUE(runUntil([&] { return comments && replies; }));
    EXPECT_EQ(*comments, t.expected) << t.value.dump();
    EXPECT_EQ(*replies, t.expected) << t.value.dump();
  }

  // Watch-later entries come from "data", one DWVideo per entry.
  server.setJSONReply("/dwbbuilder/client/user/getWatchLaterVideos",
                      {{"status", "SUCCESS"}, {"data", {{{"id", "w1"}}}}});
  std::optional<std::size_t> later;
  c->getWatchLaterVideosWithSuccess([&](const std::vector<std::shared_ptr<DWVideo>>& v) { later = v.size(); }, nullptr);
  ASSERT_TRUE(runUntil([&] { return later.has_value(); }));
  EXPECT_EQ(*later, 1u);
}

// Covers bodies built as single-quoted object text, and the one call that sends real JSON.
TEST_F(DWBuilderEndpointsTest, QuotedBodiesEscapeQuotesAndBackslashes) {
  auto c = client();
  DWUserManager::sharedManager();
  const std::string registerPath = "/dwbbuilder/client/user/register";
  const std::string loginPath = "/dwbbuilder/client/user/login";
  server.setJSONReply(registerPath, kOK);
  server.setJSONReply(loginPath, kOK);

  auto r = result();
  // The input holds quotes and a backslash: O'Neil, and a password made of p'w\d followed by a
  // double quote.
  c->registerUserWithFirstName("Ann", "O'Neil", "a@b.c", "p'w\\d\"", "2000-01-02", "female", onSuccess(r),
                               onFailure(r));
  auto reg = waitFor(r, registerPath);
  // The body is not JSON. Each ' becomes \', a backslash doubles, and " becomes \". Missing fields
  // appear as "(unknown)", and the uneven spacing after some commas is part of the expected bytes.
  EXPECT_EQ(reg.body,
            "{'firstName':'Ann','lastName':'O\\'Neil', 'email':'a@b.c','password':'p\\'w\\\\d\\\"','birthday':"
            "'2000-01-02','gender':'female','country':'(unknown)','platform':'iOS','phone':'(unknown)','uuid':'U1',"
            "'notificationToken':'','deviceDetail':'iPhone (9.3)','sourceType':'DIRECT', "
            "'sourceScreenName':'unknown_field'}");
  // The body travels outside the query. httpPostBody is a query key with no value, and the query
  // keys hold no access_key and no version.
  EXPECT_EQ(reg.queryKeys(), (std::vector<std::string>{"app_build_id", "d", "httpPostBody", "timestamp", "v"}));
  EXPECT_EQ(reg.param("httpPostBody"), "");

  auto l = result();
  // Login escapes the password the same way and sends version 1.0, with a trailing space after the
  // closing brace.
  c->loginWithEmail("a@b.c", "x'y", onSuccess(l), onFailure(l));
  auto login = waitFor(l, loginPath);
  EXPECT_EQ(login.body,
            "{'email':'a@b.c', 'password':'x\\'y', 'platform':'iOS', 'deviceDetail':'(unknown)', 'uuid':'U1'} ");
  EXPECT_EQ(login.param("version"), "1.0");
  // The raw password must not appear in the log.
  EXPECT_EQ(fnd::logJournal().find("x'y"), std::string::npos);

  server.clearRequests();
  auto f = result();
  // This form sends real JSON with keys in sorted order, a before b, and the number left unquoted.
  c->registerUserWithInfo({{"b", 1}, {"a", "x y"}}, onSuccess(f), onFailure(f));
  auto info = waitFor(f, registerPath);
  EXPECT_EQ(info.body, R"({"a":"x y","b":1})");
  EXPECT_EQ(info.param("version"), "1.0");
}

// Covers the profile update with an image: nothing is sent without one, and a signed multipart
// POST is sent with one.
TEST_F(DWBuilderEndpointsTest, ProfileUpdateWithAPictureIsASignedMultipartUpload) {
  auto c = client();
  logIn();
  // A fixed wall clock makes the timestamp predictable: 1500000000 seconds becomes "1500000000000"
  // milliseconds.
  clock->setWallTime(fnd::Date{1500000000.0});
  auto r = result();
  // Without an image the call returns nullptr, and once pending work has run no callback has
  // fired.
  EXPECT_EQ(c->updateUserWithDictImageSuccessFailure({{"firstName", "Ann"}}, std::nullopt, onSuccess(r), onFailure(r)),
            nullptr);
  runUntilIdle();
  EXPECT_FALSE(r->done);

  const std::string path = "/dwbbuilder/client/user/updateWithImage";
  server.setJSONReply(path, kOK);
  // A four-byte payload is enough to check the upload's file part.
  fnd::Data png = {0x89, 'P', 'N', 'G'};
  c->updateUserWithDictImageSuccessFailure({{"firstName", "Ann"}, {"lastName", "Lee"}, {"phone", "+64 1"}}, png,
                                           onSuccess(r), onFailure(r));
  auto sent = waitFor(r, path);
  EXPECT_EQ(sent.method, "POST");
  // Query keys are the sorted session, platform and profile fields, including country, dob and
  // gender even though they were not in the dictionary. d is absent.
  EXPECT_EQ(sent.queryKeys(), (std::vector<std::string>{"app_build_id", "country", "dob", "first_name", "gender",
                                                        "last_name", "login_key", "phone", "platform", "timestamp",
                                                        "user_id", "uuid"}));
  EXPECT_EQ(sent.param("timestamp"), "1500000000000");
  EXPECT_FALSE(sent.has("d"));
  ASSERT_EQ(sent.files.size(), 1u);
  EXPECT_EQ(sent.files[0].name, "image");
  EXPECT_EQ(sent.files[0].fileName, "profile.png");
  EXPECT_EQ(sent.files[0].contentType, "image/png");
  EXPECT_EQ(sent.form.at("first_name"), "Ann");
  EXPECT_EQ(sent.form.at("phone"), "+64 1");
  // access_key also goes in the form, as the percent-escaped form of the query's value.
  EXPECT_EQ(sent.form.at("access_key"), fnd::percentEscapeQuery(sent.param("access_key")));
}

// Shows which stored credentials each social call attaches, chosen by the feed's channel subtype
// or by the kind of call.
TEST_F(DWBuilderEndpointsTest, SocialFeedRequests) {
  auto c = client();
  auto user = DWUserManager::sharedManager();
  // Builds a channel whose id and subtype decide which credentials a feed id picks up.
  auto channel = [](const char* id, const char* subtype) {
    auto ch = DWChannel::initWithEntry({{"id", id}});
    ch->setChannelID(std::string(id));
    ch->setSubtype(std::string(subtype));
    return ch;
  };
  // fb1 is registered as Facebook and ig1 as Instagram. A feed id not among them takes the Twitter
  // credentials, as shown below.
  DWConfigManager::sharedManager()->setChannels(
      std::vector<std::shared_ptr<DWChannel>>{channel("fb1", "FACEBOOK"), channel("ig1", "INSTAGRAM")});

  // Each before-item request sends feed_id, before and limit. plus() adds the credentials expected
  // on top.
  auto before = [&](const char* feed) {
    return sent("social/getContent", [&](auto r) {
      c->getFeedWithIdBeforeItemLimitSuccessFailure(feed, "b7", 5, onSuccess(r), onFailure(r));
    });
  };
  const Params base = {{"before", "b7"}, {"limit", "5"}};
  auto plus = [&](const char* feed, Params extra) {
    Params p = base;
    p["feed_id"] = feed;
    p.insert(extra.begin(), extra.end());
    return p;
  };
  user->setFacebookToken(std::string("FBT"));
  EXPECT_EQ(before("fb1"), plus("fb1", {}));  // a token without a secret sends nothing
  user->setFacebookSecret(std::string("FBS"));
  // With both token and secret set, the fb1 feed sends device_token and device_secret.
  EXPECT_EQ(before("fb1"), plus("fb1", {{"device_token", "FBT"}, {"device_secret", "FBS"}}));
  // ig1 sends nothing until an Instagram token exists, and then only device_token, with no secret.
  EXPECT_EQ(before("ig1"), plus("ig1", {}));
  user->setInstagramAccessToken(std::string("IGT"));
  // The Instagram token travels as every other feed's token does, signed with the rest.
  EXPECT_EQ(before("ig1"), plus("ig1", {{"device_token", "IGT"}}));
  // The latest getContent request is the Instagram one, and its signature must be valid.
  EXPECT_EQ(server.requestsForPath("/dwbbuilder/client/social/getContent").back().signature,
            devserver::SignatureCheck::Valid);
  EXPECT_EQ(before("unknown"), plus("unknown", {}));  // a Twitter feed, not authorized
  // The provider supplies token and secret. Before it was set, the unknown feed sent none.
  DWSetTwitterCredentialsProvider([] { return std::make_optional(std::make_pair(std::string("TK"), std::string("TS"))); });
  EXPECT_EQ(before("unknown"), plus("unknown", {{"device_token", "TK"}, {"device_secret", "TS"}}));

  // The default limit is 10 and comment pages use rpp 25. Tumblr calls send both credential keys
  // before any Tumblr login, and Twitter info uses the provider set above. Post details and
  // Facebook comments carry the Facebook pair, while Instagram comments carry nothing.
  struct Case {
    std::string path;
    std::function<void(std::shared_ptr<Result>)> send;
    Params params;
  } cases[] = {
      {"social/getContent",
       [&](auto r) { c->getFeedWithIdPageLimitSuccessFailure("f", 2, 7, onSuccess(r), onFailure(r)); },
       {{"limit", "7"}, {"feed_id", "f"}, {"pn", "2"}}},
      {"social/getContent", [&](auto r) { c->getFeedWithIdPageSuccessFailure("f", 3, onSuccess(r), onFailure(r)); },
       {{"limit", "10"}, {"feed_id", "f"}, {"pn", "3"}}},
      {"social/getContent", [&](auto r) { c->getTumblrFeedWithId("f", 1, 4, onSuccess(r), onFailure(r)); },
       {{"limit", "4"}, {"feed_id", "f"}, {"pn", "1"}, {"device_token", ""}, {"device_secret", ""}}},
      {"social/getContent",
       [&](auto r) { c->getFeedWithIdAfterItemLimitSuccessFailure("f", "a1", 3, onSuccess(r), onFailure(r)); },
       {{"feed_id", "f"}, {"after", "a1"}, {"limit", "3"}}},
      {"social/getInfo", [&](auto r) { c->getFeedInfoWithIdSuccessFailure("f", onSuccess(r), onFailure(r)); },
       {{"feed_id", "f"}}},
      {"social/getInfo",
       [&](auto r) { c->getFeedInfoWithIdVineKeySuccessFailure("f", std::string("VK"), onSuccess(r), onFailure(r)); },
       {{"feed_id", "f"}, {"device_token", "VK"}}},
      {"social/getInfo", [&](auto r) { c->getTwitterFeedInfoWithId("f", onSuccess(r), onFailure(r)); },
       {{"feed_id", "f"}, {"device_token", "TK"}, {"device_secret", "TS"}}},
      {"social/getInfo", [&](auto r) { c->getTumblrFeedInfoWithId("f", onSuccess(r), onFailure(r)); },
       {{"feed_id", "f"}, {"device_token", ""}, {"device_secret", ""}}},
      {"social/getInfo", [&](auto r) { c->getRSSInfoWithId("f", onSuccess(r), onFailure(r)); }, {{"feed_id", "f"}}},
      {"social/getPostDetail", [&](auto r) { c->getPostDetailsWithId("p1", "f", onSuccess(r), onFailure(r)); },
       {{"content_id", "p1"}, {"feed_id", "f"}, {"device_token", "FBT"}, {"device_secret", "FBS"}}},
      {"social/getComments", [&](auto r) { c->getCommentsWithId("p1", "FACEBOOK", 2, onSuccess(r), onFailure(r)); },
       {{"content_id", "p1"}, {"content_type", "FACEBOOK"}, {"pn", "2"}, {"rpp", "25"}, {"device_token", "FBT"},
        {"device_secret", "FBS"}}},
      {"social/getComments", [&](auto r) { c->getCommentsWithId("p1", "INSTAGRAM", 1, onSuccess(r), onFailure(r)); },
       {{"content_id", "p1"}, {"content_type", "INSTAGRAM"}, {"pn", "1"}, {"rpp", "25"}}},
      {"rss/list",
       [&](auto r) { c->getRSSContentWithRSSID("n1", 2, 15, [r](const DWRSSContent&) { r->done = true; }, onFailure(r)); },
       {{"feed_id", "n1"}, {"p", "2"}, {"rpp", "15"}}},
  };
  for (const auto& k : cases) EXPECT_EQ(sent(k.path, k.send), k.params) << k.path;

  // With a Vine key and Tumblr credentials set, the plain page call sends the Vine key as
  // device_token, and Tumblr info sends the Tumblr pair.
  user->setVineKey(std::string("UVK"));
  user->setTumblrWithTokenAndTokenSecret(std::string("TT"), std::string("TTS"));
  EXPECT_EQ(sent("social/getContent", [&](auto r) { c->getFeedWithIdPageSuccessFailure("f", 1, onSuccess(r), onFailure(r)); }),
            (Params{{"limit", "10"}, {"feed_id", "f"}, {"pn", "1"}, {"device_token", "UVK"}}));
  EXPECT_EQ(sent("social/getInfo", [&](auto r) { c->getTumblrFeedInfoWithId("f", onSuccess(r), onFailure(r)); }),
            (Params{{"feed_id", "f"}, {"device_token", "TT"}, {"device_secret", "TTS"}}));
}

// Checks which parts of an RSS reply reach the DWRSSContent given to the success callback.
TEST_F(DWBuilderEndpointsTest, RSSResultStopsAtTheFirstAbsentValue) {
  auto c = client();
  const std::string path = "/dwbbuilder/client/rss/list";
  // Rows say whether content and settings are expected present. Settings without content are
  // dropped, and the soft refusal still reaches success with neither part.
  struct Case {
    nlohmann::json reply;
    bool content, settings;
  } cases[] = {
      {{{"status", "SUCCESS"}, {"content", {1}}, {"settings", {{"a", 1}}}}, true, true},
      {{{"status", "SUCCESS"}, {"content", {1}}}, true, false},
      {{{"status", "SUCCESS"}, {"settings", {{"a", 1}}}}, false, false},
      {{{"status", "ERROR"}, {"error_details", "No Videos Found"}}, false, false},
  };
  for (const auto& k : cases) {
    server.setJSONReply(path, k.reply);
    std::optional<DWRSSContent> got;
    c->getRSSContentWithRSSID("n", 1, 10, [&](const DWRSSContent& rc) { got = rc; }, nullptr);
    ASSERT_TRUE(runUntil([&] { return got.has_value(); })) << k.reply;
    EXPECT_EQ(got->content.has_value(), k.content) << k.reply;
    EXPECT_EQ(got->settings.has_value(), k.settings) << k.reply;
  }
}

// Covers Vine login and actions, and which key each action sends.
TEST_F(DWBuilderEndpointsTest, VineService) {
  auto c = client();
  auto user = DWUserManager::sharedManager();
  // The login reply carries userKey. The client keeps it and also stores it in the user session.
  server.setJSONReply("/dwbbuilder/client/vineService/vineLogin", {{"status", "SUCCESS"}, {"userKey", "VUK"}});
  auto r = result();
  c->vineLogin("me", "p'w", onSuccess(r), onFailure(r));
  auto login = waitFor(r, "/dwbbuilder/client/vineService/vineLogin");
  // Single-quoted body, like the registration one, with the password quote escaped.
  EXPECT_EQ(login.body, "{'userName':'me', 'password':'p\\'w'} ");
  // device_token is the vendor id fixed in SetUp.
  EXPECT_EQ(login.param("device_token"), "VENDOR-1");
  EXPECT_EQ(login.param("version"), "1.0");
  EXPECT_EQ(c->vineUserKey(), "VUK");
  EXPECT_EQ(user->vineKey(), "VUK");

  // Every action sends the stored key, the vendor id and version 1.0. Follow and like pick their
  // path by the boolean.
  const Params common = {{"userKey", "VUK"}, {"device_token", "VENDOR-1"}, {"version", "1.0"}};
  auto with = [&](Params extra) {
    Params p = common;
    p.insert(extra.begin(), extra.end());
    return p;
  };
  EXPECT_EQ(sent("vineService/vineFollow", [&](auto r) { c->vineFollow("u1", true, onSuccess(r), onFailure(r)); }),
            with({{"userId", "u1"}}));
  EXPECT_EQ(sent("vineService/vineUnfollow", [&](auto r) { c->vineFollow("u1", false, onSuccess(r), onFailure(r)); }),
            with({{"userId", "u1"}}));
  EXPECT_EQ(sent("vineService/vineLike", [&](auto r) { c->vineLike("p1", true, onSuccess(r), onFailure(r)); }),
            with({{"postId", "p1"}}));
  EXPECT_EQ(sent("vineService/vineUnlike", [&](auto r) { c->vineLike("p1", false, onSuccess(r), onFailure(r)); }),
            with({{"postId", "p1"}}));
  EXPECT_EQ(sent("vineService/vineComment", [&](auto r) { c->vineComment("p1", "hi", onSuccess(r), onFailure(r)); }),
            with({{"postId", "p1"}, {"comment", "hi"}}));
  // Without a key of its own the client takes the user session's.
  c->setVineUserK(std::nullopt);
  // With the client's own key cleared, the session's key is sent.
  user->setVineKey(std::string("SESSION"));
  EXPECT_EQ(sent("vineService/vineLike", [&](auto r) { c->vineLike("p1", true, onSuccess(r), onFailure(r)); })["userKey"],
            "SESSION");
}

// Checks that calls to Instagram, Tumblr, YouTube and Vine hosts carry no builder signature, and
// how each lays out its fields.
TEST_F(DWBuilderEndpointsTest, OutsideServicesAreUnsigned) {
  auto c = client();
  // Points every outside host at the test server so the requests can be recorded.
  for (auto key : {"DWInstagramAPIHost", "DWTumblrAPIHost", "DWYouTubeDataAPIHost", "DWVineAPIHost"})
    fnd::Bundle::main()->setInfoValue(key, server.baseURL());
  DWUserManager::sharedManager()->setInstagramAccessToken(std::string("IGT"));
  // Replies with meta code 200 and expects the success callback to have stored a reply.
  auto call = [&](const std::string& path, const std::function<void(std::shared_ptr<Result>)>& send) {
    server.clearRequests();
    server.setJSONReply(path, {{"meta", {{"code", 200}}}});
    auto r = result();
    send(r);
    auto req = waitFor(r, path);
    EXPECT_EQ(req.signature, devserver::SignatureCheck::NotSigned);
    EXPECT_TRUE(r->reply) << path;
    return req;
  };
  // A like is a POST with the token and instagram_method in the form and an empty query. An unlike
  // is a DELETE with the token in the query instead.
  auto like = call("/v1/media/m1/likes", [&](auto r) { c->instagramLike(true, "m1", onSuccess(r), onFailure(r)); });
  EXPECT_EQ(like.method, "POST");
  EXPECT_EQ(like.query, "");
  EXPECT_EQ(like.form, (Params{{"access_token", "IGT"}, {"instagram_method", "POST"}}));
  auto unlike = call("/v1/media/m1/likes", [&](auto r) { c->instagramLike(false, "m1", onSuccess(r), onFailure(r)); });
  EXPECT_EQ(unlike.method, "DELETE");
  EXPECT_EQ(unlike.query, "access_token=IGT");
  auto comment =
      call("/v1/media/m1/comments", [&](auto r) { c->instagramCommentWithId("m1", "wow", onSuccess(r), onFailure(r)); });
  EXPECT_EQ(comment.form, (Params{{"access_token", "IGT"}, {"text", "wow"}}));
  auto follow =
      call("/v1/users/u1/relationship", [&](auto r) { c->instagramFollowWithId("u1", false, onSuccess(r), onFailure(r)); });
  EXPECT_EQ(follow.form.at("action"), "unfollow");
  // Reblog sends comment, id and reblog_key in the form. The info call sends api_key and id in the
  // query.
  auto reblog = call("/v2/blog/blog.example/post/reblog", [&](auto r) {
    c->tumblrReblogWithHostname("blog.example", "9", "rk", "nice", onSuccess(r), onFailure(r));
  });
  EXPECT_EQ(reblog.form, (Params{{"comment", "nice"}, {"id", "9"}, {"reblog_key", "rk"}}));
  auto info = call("/v2/blog/blog.example/posts/text", [&](auto r) {
    c->tumblrGetInfoWithHostname("blog.example", std::string("5"), onSuccess(r), onFailure(r));
  });
  EXPECT_EQ(info.query, "api_key=&id=5");
  // YouTube data is fetched with v=2 and alt=jsonc as the whole query.
  auto youtube = call("/feeds/api/videos/yt1", [&](auto r) { c->getYoutubeVideoData("yt1", onSuccess(r), onFailure(r)); });
  EXPECT_EQ(youtube.query, "v=2&alt=jsonc");

  // A body that is not JSON, sent for a single Vine post.
  server.setReply("/timelines/posts/s/vp1", Reply::text("not json", 200, "text/html"));
  bool done = false, onMain = false;
  nlohmann::json vine = 1;
  // The callback runs later, not inside the call, and on the main thread. vine starts as 1, so
  // is_null shows the unparsable body arrived as null JSON rather than as a failure.
  c->getVineSinglePost("vp1", [&](const nlohmann::json& j) {
    vine = j;
    onMain = fnd::RunLoop::main().isMainThread();
    done = true;
  }, nullptr);
  EXPECT_FALSE(done);
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_TRUE(vine.is_null());
  EXPECT_TRUE(onMain);
}

// Builds the two stream-address requests under each reachability status, without sending them.
TEST_F(DWBuilderEndpointsTest, StreamAddressRequestsAreBuiltNotSent) {
  auto c = client();
  auto video = DWVideo::initWithEntry({{"id", "v1"}});
  video->setSourceType(std::string("YOUTUBE"));
  video->setRemoteId(std::string("abc"));
  // A null video gives no request.
  EXPECT_FALSE(c->getVideoURLGenerationRequestforVideo(nullptr));
  // On Wi-Fi the generate request uses "wifi" and the fetch uses "3g". Cellular and unknown both
  // use "3g" to generate and "2g" to fetch.
  for (auto [status, gen, fetch] : {std::tuple{net::ReachabilityStatus::ReachableViaWiFi, "wifi", "3g"},
                                    std::tuple{net::ReachabilityStatus::ReachableViaWWAN, "3g", "2g"},
                                    std::tuple{net::ReachabilityStatus::Unknown, "3g", "2g"}}) {
    net::ManualReachability::setStatus(status);
    auto g = c->getVideoURLGenerationRequestforVideo(video);
    ASSERT_TRUE(g);
    // The generate URL lists app_build_id 57, connection_type, d=ios and the remote id as key, in
    // that order, before the timestamp.
    EXPECT_NE(g->url.find("/dwbbuilder/client/urlapi/generate?app_build_id=57&connection_type=" + std::string(gen) +
                          "&d=ios&key=abc&timestamp="),
              std::string::npos);
    // The fetch request POSTs the given bytes as its body, with no Content-Type header.
    auto f = c->getVideoURLFetchRequestforVideo(video, fnd::dataFromString("<html>"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->method, "POST");
    EXPECT_EQ(std::string(f->body.begin(), f->body.end()), "<html>");
    EXPECT_FALSE(f->valueForHTTPHeaderField("Content-Type"));
    EXPECT_NE(f->url.find("connection_type=" + std::string(fetch)), std::string::npos);
  }
  // Both forms only build requests; the server has recorded none.
  EXPECT_EQ(server.requestCount(), 0u);
}

// Covers the admin login, the project list and the project search, and how the host is chosen.
TEST_F(DWBuilderEndpointsTest, PreviewRequests) {
  auto c = client();
  clock->setWallTime(fnd::Date{1500000000.0});
  const std::string login = "/dwbbuilder/client/clientadmin/login";
  server.setJSONReply(login, kOK);
  auto r = result();
  c->loginToSimulatorWithEmail("me@x.y", "pw", onSuccess(r), onFailure(r));
  auto req = waitFor(r, login);
  EXPECT_EQ(req.signature, devserver::SignatureCheck::Valid);
  // Everything before access_key is the sorted keys, with @ escaped as %40 and the timestamp in
  // milliseconds.
  EXPECT_EQ(req.query.substr(0, req.query.find("&access_key=")),
            "password=pw&timestamp=1500000000000&username=me%40x.y");
  // The password is kept out of the log.
  EXPECT_EQ(fnd::logJournal().find("password=pw"), std::string::npos);

  auto list = result();
  server.setJSONReply("/dwbbuilder/client/clientadmin/getProjectsPaginated", kOK);
  c->getProjectsWithAccessToken("AT", 2, 20, onSuccess(list), onFailure(list));
  auto l = waitFor(list, "/dwbbuilder/client/clientadmin/getProjectsPaginated");
  // Project listing sends authToken, pn, rpp, sort_by=name and timestamp, with no app_build_id and
  // no d.
  EXPECT_EQ(l.queryKeys(), (std::vector<std::string>{"authToken", "pn", "rpp", "sort_by", "timestamp"}));
  EXPECT_EQ(l.param("sort_by"), "name");

  auto search = result();
  server.setJSONReply("/dwbbuilder/client/clientadmin/searchProjects", kOK);
  c->searchProjectsWithAccessToken("AT", 1, 20, "name", "my app", onSuccess(search), onFailure(search));
  auto s = waitFor(search, "/dwbbuilder/client/clientadmin/searchProjects");
  // A space in the search keyword is escaped as %20.
  EXPECT_NE(s.query.find("search_keyword=my%20app&sort_by=name&timestamp="), std::string::npos);

  // The host follows "DW_DEBUG" at each request.
  fnd::Bundle::main()->setInfoValue("DWBuilderDevelopmentHost", "http://127.0.0.1:1");
  fnd::Bundle::main()->setInfoValue("DW_DEBUG", true);
  // The request is only built and returned here, so an unreachable development address does no
  // harm.
  auto dev = c->requestSimulatorForMethod("GET", "clientadmin/login", {{"username", "a"}}, false);
  EXPECT_EQ(dev.url.rfind("http://127.0.0.1:1/dwbbuilder/client/clientadmin/login?", 0), 0u);
  fnd::Bundle::main()->setInfoValue("DW_DEBUG", false);
  auto prod = c->requestSimulatorForMethod("GET", "clientadmin/login", {{"username", "a"}}, false);
  EXPECT_EQ(prod.url.rfind(server.baseURL() + "/dwbbuilder/client/clientadmin/login?", 0), 0u);
  // A second later the access_key differs, so it depends on the timestamp.
  clock->setWallTime(fnd::Date{1500000001.0});
  auto later = c->requestSimulatorForMethod("GET", "clientadmin/login", {{"username", "a"}}, false);
  EXPECT_NE(later.url.substr(later.url.find("access_key")), prod.url.substr(prod.url.find("access_key")));
}

}  // namespace
