// The demo backend, spoken to through the application's own clients: every
// reply the launch needs passes their signing, envelope and parsing, and
// gives the configuration store a channel application with a home page and
// without ads.
#include "devserver/DemoBackend.h"
#include "devserver/DemoTwitterFeed.h"

#include "adsdk/DWAdResponse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <set>

#include "devserver/DemoBackendFixture.h"
#include "devserver/DemoInstagram.h"
#include "fnd/NotificationCenter.h"
#include "gfx/Image.h"
#include "net/Errors.h"
#include "net/Transfer.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/Extractors/DWVideoURLExtractionOperation.h"
#include "sdk/Extractors/DWVideoURLFetchOperation.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/Managers/testing/DWAnalyticsManagerTestPeer.h"

namespace {

using devserver::DemoBackend;

// Adds helpers for calls whose failure should fail the test, and a check that the server saw no
// badly signed request.
class DemoBackendTest : public testing_support::DemoBackendFixture {
protected:
  // Sends one builder call and returns its reply; a failure is expected only
  // where the caller asks for it through `error`.
  template <typename Send>
  std::optional<nlohmann::json> call(Send send, std::optional<fnd::Error>* error = nullptr) {
    // outcomeOf already fails the test when no outcome arrives before runUntil gives up.
    auto out = outcomeOf(send);
    // The error is copied out only when the caller passed somewhere to put it.
    if (error) *error = out.error;
    // An error fails the test only when the caller did not ask for it. The streamed description is
    // evaluated only on failure, and that happens only when out.error holds a value, so the
    // dereference is never reached on an empty optional.
    EXPECT_FALSE(out.error && !error) << out.error->localizedDescription;
    // A refused call returns nullopt, which callers test with EXPECT_FALSE.
    return out.reply;
  }

  // Fetches one page of a channel's videos. A failure is recorded and still sets done, so the wait
  // ends and nullopt is returned.
  std::optional<DWVideoPage> channelPage(const std::string& channelID, long page) {
    std::optional<DWVideoPage> result;
    bool done = false;
    client()->getChannelVideosWithChannelIDPageSuccessFailure(
        channelID, page, [&](const DWVideoPage& p) { result = p, done = true; },
        [&](const fnd::Error& e) {
          ADD_FAILURE() << e.localizedDescription;
          done = true;
        });
    EXPECT_TRUE(runUntil([&] { return done; }));
    return result;
  }

  // Walks every request the server recorded. Any signature state other than Invalid passes, and
  // the request path names a failing request.
  void expectEverySignatureValid() {
    for (const auto& r : backend.server().requests())
      EXPECT_NE(r.signature, devserver::SignatureCheck::Invalid) << r.path;
  }

};

TEST_F(DemoBackendTest, TheOwnerLogsInAndFindsTheDemoChannelAmongTheProjects) {
  std::optional<fnd::Error> refused;
  // A wrong password for the owner is refused through the error slot, not as a test failure.
  EXPECT_FALSE(call(
      [&](auto ok, auto fail) { client()->loginToSimulatorWithEmail(DemoBackend::kOwnerEmail, "wrong", ok, fail); },
      &refused));
  EXPECT_TRUE(refused);
  refused.reset();
  // A token the server never issued is refused for the project list.
  EXPECT_FALSE(call([&](auto ok, auto fail) { client()->getProjectsWithAccessToken("guessed", 1, 20, ok, fail); },
                    &refused));
  EXPECT_TRUE(refused);

  auto login = call([&](auto ok, auto fail) {
    client()->loginToSimulatorWithEmail(DemoBackend::kOwnerEmail, DemoBackend::kOwnerPassword, ok, fail);
  });
  ASSERT_TRUE(login);
  // A missing "authToken" yields an empty string, which the next assertion catches.
  const std::string token = login->value("authToken", "");
  ASSERT_FALSE(token.empty());
  auto page = call([&](auto ok, auto fail) { client()->getProjectsWithAccessToken(token, 1, 20, ok, fail); });
  ASSERT_TRUE(page);
  EXPECT_EQ((*page)["total"], 1);
  ASSERT_EQ((*page)["projects"].size(), 1u);
  const auto project = (*page)["projects"][0];
  EXPECT_EQ(project["name"], DemoBackend::kChannelName);
  // The project id comes as a number, and its decimal text must equal the build id string.
  EXPECT_EQ(std::to_string(project["id"].get<long>()), DemoBackend::kBuildID);
  // The app key deciphers under the preview key's first 16 characters.
  const auto appKey = DWConfigManager::AES128DecryptWithKey(project["appkey"].get<std::string>(),
                                                            std::string(DemoBackend::kPreviewKey).substr(0, 16), true);
  // Decryption must succeed and give exactly the demo application key.
  EXPECT_EQ(appKey, std::optional<std::string>(DemoBackend::kAppKey));

  auto found = call([&](auto ok, auto fail) {
    client()->searchProjectsWithAccessToken(token, 1, 20, "name", "tidewater", ok, fail);
  });
  ASSERT_TRUE(found);
  EXPECT_EQ((*found)["projects"].size(), 1u);
  refused.reset();
  // A search with no match comes back as a refusal rather than an empty list.
  EXPECT_FALSE(call([&](auto ok, auto fail) {
    client()->searchProjectsWithAccessToken(token, 1, 20, "name", "no such project", ok, fail);
  }, &refused));
  EXPECT_TRUE(refused);
  // Every request made in this test, the refused ones included, must carry a valid signature.
  expectEverySignatureValid();
}

TEST_F(DemoBackendTest, InfoDictionaryPointsEveryHostHere) {
  // Each of the four builder and analytics hosts must be the local backend.
  auto info = backend.infoDictionary();
  for (const char* key : {"DWBuilderProductionHost", "DWBuilderDevelopmentHost", "DWAnalyticsProductionHost",
                          "DWAnalyticsDevelopmentHost"})
    EXPECT_EQ(info[key], backend.baseURL()) << key;
  EXPECT_EQ(info["DWNetworkStatus"], "wifi");
  EXPECT_EQ(info["DWAppBundleKey"], DemoBackend::kAppKey);
  EXPECT_EQ(info["DWAppBundleId"], DemoBackend::kBuildID);
  // The backend listens on the loopback address; only the port varies from run to run.
  EXPECT_EQ(backend.baseURL().rfind("http://127.0.0.1:", 0), 0u);
  // No host of the dictionary leaves this computer.
  for (auto it = info.begin(); it != info.end(); ++it) {
    // Non-string values and plain strings are skipped.
    if (it->is_string() && it->get<std::string>().find("://") != std::string::npos) {
      EXPECT_EQ(it->get<std::string>().rfind(backend.baseURL(), 0), 0u) << it.key();
    }
  }
}

TEST_F(DemoBackendTest, BuildDescriptionAndAdsGiveAChannelAppWithAHomePageSignUpAndWithoutAds) {
  // The build description is fed to the shared configuration store just as the launch would feed
  // it.
  auto build = call([&](auto ok, auto fail) { client()->getBuildInfowithSuccess(ok, fail); });
  ASSERT_TRUE(build);
  // The app key is set before the build info is given to the store.
  auto config = DWConfigManager::sharedManager();
  config->setAppKey(DemoBackend::kAppKey);
  config->setBuildInfo(*build);
  EXPECT_TRUE(config->homeEnabled());
  EXPECT_FALSE(config->hideSignUp()) << "the launch offers the login landing";
  EXPECT_FALSE(config->disableLogin());
  EXPECT_EQ(config->applicationName(), DemoBackend::kChannelName);
  EXPECT_EQ(config->logoImageUrl(), backend.logoURL());
  auto rgb = [](const gfx::Color& c) { return std::vector<int>{c.red8(), c.green8(), c.blue8()}; };
  // The header background must come out as RGB 0x10, 0x2A, 0x43, compared as whole bytes.
  EXPECT_EQ(rgb(config->headerColorForSpecifier("background")), (std::vector<int>{0x10, 0x2A, 0x43}));
  EXPECT_EQ(rgb(config->menuColorForSpecifier("background_selected")), (std::vector<int>{0x2E, 0x86, 0xAB}));

  // The ad configuration reply is handed to both configuration setters.
  auto ads = call([&](auto ok, auto fail) { client()->getAdConfigWithSuccess(ok, fail); });
  ASSERT_TRUE(ads);
  config->setConfigInfo(*ads);
  config->setDWIOConfigWithInfo(*ads);
  // With ads off on the backend, every ad kind reads as disabled.
  EXPECT_FALSE(config->areAdsEnabled());
  EXPECT_FALSE(config->interstitialAdsEnabled());
  EXPECT_FALSE(config->prerollAdsEnabled());
  EXPECT_FALSE(config->areInFeedAdsEnabled());
  EXPECT_FALSE(config->areBannerAdsEnabled());
  expectEverySignatureValid();
}

TEST_F(DemoBackendTest, WithAdsOnTheConfigurationOffersEveryVideoAdFromTheLocalAdServer) {
  // Ads are switched on before the configuration is requested, so the reply reflects them.
  backend.setAdsEnabled(true);
  auto ads = call([&](auto ok, auto fail) { client()->getAdConfigWithSuccess(ok, fail); });
  ASSERT_TRUE(ads);
  auto config = DWConfigManager::sharedManager();
  config->setDWIOConfigWithInfo(*ads);
  EXPECT_TRUE(config->areAdsEnabled());
  EXPECT_TRUE(config->interstitialAdsEnabled());
  EXPECT_TRUE(config->prerollAdsEnabled());
  EXPECT_TRUE(config->areInFeedAdsEnabled());
  // Even with ads on, banner ads stay off.
  EXPECT_FALSE(config->areBannerAdsEnabled());

  // The ad server's reply is a complete ad whose files are served here.
  auto fetch = [](const std::string& url) {
    net::URLRequest request;
    request.url = url;
    std::atomic<bool> cancelled{false};
    return net::performTransfer(request, cancelled, nullptr);
  };
  // Asks the local ad server for the demo preroll.
  auto reply = fetch(backend.baseURL() + "/getAd?aid=tidewater-demo&uid=tidewater-preroll");
  ASSERT_TRUE(reply.response);
  // The parse is called with exceptions off, so a body that is not JSON yields a discarded value
  // instead of throwing.
  auto record = DWAdResponse::initWithJSONDictionary(
      nlohmann::json::parse(reply.body.begin(), reply.body.end(), nullptr, false));
  ASSERT_TRUE(record);
  // A result of 0 is the value expected for a complete ad.
  EXPECT_EQ(record->result(), 0);
  ASSERT_TRUE(record->mediaFiles());
  // Only the first media file is fetched, and it must be served as MP4.
  auto media = fetch((*record->mediaFiles())[0].get<std::string>());
  ASSERT_TRUE(media.response);
  EXPECT_EQ(media.response->statusCode, 200);
  EXPECT_EQ(media.response->mimeType(), "video/mp4");
  // The four tracking lists are walked through pointers. Each list must be present, and its first
  // URL must answer 200.
  for (const auto* list : {&record->start(), &record->impression(), &record->complete(), &record->clickThrough()}) {
    ASSERT_TRUE(*list);
    auto answer = fetch((**list)[0].get<std::string>());
    ASSERT_TRUE(answer.response);
    EXPECT_EQ(answer.response->statusCode, 200) << (**list)[0];
  }
  // The measurement beacon answers with a GIF.
  auto beacon = fetch(backend.baseURL() + "/cgi-bin/m?ci=wqrtmx804");
  ASSERT_TRUE(beacon.response);
  EXPECT_EQ(beacon.response->mimeType(), "image/gif");

  // Turning ads back off is visible on the next request as adStatus "DISABLED".
  backend.setAdsEnabled(false);
  auto off = call([&](auto ok, auto fail) { client()->getAdConfigWithSuccess(ok, fail); });
  ASSERT_TRUE(off);
  EXPECT_EQ((*off)["adStatus"], "DISABLED");
}

// The Twitter feed pages before a cursor; a next page starts with the tweet
// the cursor names, and the page after the oldest tweet holds only that one.
TEST_F(DemoBackendTest, TheTwitterFeedPagesBeforeItsCursor) {
  // The feed is asked for pages of 12, and the cursor for the next page is the reply's "minId".
  const std::string feed = devserver::DemoTwitterFeed::kFeedID;
  auto info = call([&](auto ok, auto fail) { client()->getTwitterFeedInfoWithId(feed, ok, fail); });
  ASSERT_TRUE(info);
  EXPECT_EQ((*info)["info"]["name"], devserver::DemoTwitterFeed::kScreenName);
  auto page = [&](const std::string& before) {
    return call([&](auto ok, auto fail) { client()->getFeedWithIdBeforeItemLimitSuccessFailure(feed, before, 12, ok, fail); });
  };
  // An empty cursor asks for the newest page.
  auto first = page("");
  ASSERT_TRUE(first);
  ASSERT_EQ((*first)["result"].size(), 12u);
  // "minId" is the id of the page's last, oldest tweet.
  EXPECT_EQ((*first)["minId"], (*first)["result"][11]["id"]);
  // The second page repeats the cursor tweet and then holds 8 older ones. It has fewer than 12, so
  // the feed holds 12 + 8 = 20 tweets.
  auto second = page((*first)["minId"]);
  ASSERT_TRUE(second);
  ASSERT_EQ((*second)["result"].size(), 9u);
  EXPECT_EQ((*second)["result"][0]["id"], (*first)["minId"]);
  // Asking before the oldest tweet returns only that tweet.
  auto last = page((*second)["minId"]);
  ASSERT_TRUE(last);
  ASSERT_EQ((*last)["result"].size(), 1u);
  EXPECT_EQ((*last)["result"][0]["id"], (*second)["minId"]);
  // The Facebook page's feed is still served beside it.
  auto facebook = call([&](auto ok, auto fail) {
    // The Facebook feed id goes through the same call and must answer with another feed's info.
    client()->getTwitterFeedInfoWithId(devserver::DemoBackend::kFacebookFeedID, ok, fail);
  });
  ASSERT_TRUE(facebook);
  EXPECT_NE((*facebook)["info"].value("name", ""), devserver::DemoTwitterFeed::kScreenName);
}

TEST_F(DemoBackendTest, ChannelGroupsHoldSeveralVideoChannelsAPageAndFourFeeds) {
  // The groups reply is flattened into one list of channels, taking each group's children in
  // order.
  auto groups = call([&](auto ok, auto fail) { client()->getGroupsWithSuccess(ok, fail); });
  ASSERT_TRUE(groups);
  ASSERT_TRUE(groups->contains("groups"));
  std::vector<std::shared_ptr<DWChannel>> channels;
  for (const auto& group : (*groups)["groups"]) {
    EXPECT_TRUE(group["name"].is_string());
    for (const auto& child : group["children"]) channels.push_back(DWChannel::initWithEntry(child));
  }
  // The index checks below depend on this order: three video channels, the page, then the
  // Facebook, Vine, Instagram, RSS, Twitter and Tumblr feeds.
  ASSERT_EQ(channels.size(), 10u);
  std::set<std::string> ids;
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(channels[i]->channelType(), "CHANNEL");
    EXPECT_EQ(channels[i]->subtype(), "VIDEOS");
    ASSERT_TRUE(channels[i]->channelID());
    ids.insert(*channels[i]->channelID());
  }
  // The three video channels must have distinct ids.
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(channels[0]->name(), "Coastal Journeys");
  EXPECT_EQ(channels[3]->channelType(), "PAGE");
  EXPECT_EQ(channels[3]->pageAction(), "INTERNAL");
  // The in-app page's content address must be on the local backend.
  EXPECT_EQ(channels[3]->pageContentUrl().value_or("").rfind(backend.baseURL(), 0), 0u);
  EXPECT_EQ(channels[4]->channelType(), "FEED");
  EXPECT_EQ(channels[4]->subtype(), "FACEBOOK");
  EXPECT_EQ(channels[4]->channelID(), devserver::DemoBackend::kFacebookFeedID);
  EXPECT_EQ(channels[5]->channelType(), "FEED");
  EXPECT_EQ(channels[5]->subtype(), "VINES");
  EXPECT_EQ(channels[5]->channelID(), std::to_string(DemoBackend::kVineFeedID));
  EXPECT_EQ(channels[6]->subtype(), "INSTAGRAM");
  EXPECT_EQ(channels[6]->channelID(), "303");
  EXPECT_EQ(channels[7]->channelType(), "RSS");
  EXPECT_EQ(channels[7]->channelID(), std::to_string(DemoBackend::kRSSFeedID));
  EXPECT_EQ(channels[8]->channelType(), "FEED");
  EXPECT_EQ(channels[8]->subtype(), "TWITTER");
  // The channel id is an optional string, so the expected value is wrapped to match.
  EXPECT_EQ(channels[8]->channelID(), std::make_optional<std::string>(devserver::DemoTwitterFeed::kFeedID));
  EXPECT_EQ(channels[9]->channelType(), "FEED");
  EXPECT_EQ(channels[9]->subtype(), "TUMBLR");
  EXPECT_EQ(channels[9]->channelID(), std::to_string(devserver::DemoTumblr::kFeedID));

  // The store takes the same reply as its channel list.
  auto config = DWConfigManager::sharedManager();
  // The same groups reply feeds the configuration store's channel list, which must hold all ten
  // channels.
  config->setChannelsWithData(*groups);
  ASSERT_TRUE(config->channels());
  EXPECT_EQ(config->channels()->size(), 10u);

  // The in-app page is served.
  net::URLRequest request;
  // The page channel's address is fetched directly, and the result must contain the page's title
  // text.
  request.url = *channels[3]->pageContentUrl();
  std::atomic<bool> never{false};
  auto result = net::performTransfer(request, never, nullptr);
  ASSERT_FALSE(result.error);
  ASSERT_TRUE(result.response);
  EXPECT_EQ(result.response->statusCode, 200);
  EXPECT_NE(std::string(result.body.begin(), result.body.end()).find("About Tidewater TV"), std::string::npos);
}

// The Instagram feed: the account, two pages by "maxId", comments, the
// client key in the build description, and Instagram's own likes.
TEST_F(DemoBackendTest, TheInstagramFeed) {
  // "303" is the Instagram feed id listed in the channel groups.
  auto info = call([&](auto ok, auto fail) { client()->getFeedInfoWithIdSuccessFailure("303", ok, fail); });
  ASSERT_TRUE(info);
  EXPECT_EQ((*info)["info"]["name"], "Tidewater TV");
  // The Facebook page's feed still gets its own replies.
  auto facebook = call([&](auto ok, auto fail) {
    client()->getFeedInfoWithIdSuccessFailure(devserver::DemoBackend::kFacebookFeedID, ok, fail);
  });
  ASSERT_TRUE(facebook);
  // The Facebook feed's info must differ from the Instagram account's.
  EXPECT_NE((*facebook)["info"], (*info)["info"]);
  // A limit of 10 still returns 6 posts. A non-empty "maxId" is the cursor for the next page.
  auto first = call([&](auto ok, auto fail) { client()->getFeedWithIdBeforeItemLimitSuccessFailure("303", "", 10, ok, fail); });
  ASSERT_TRUE(first);
  ASSERT_EQ((*first)["result"].size(), 6u);
  const std::string next = (*first)["maxId"];
  ASSERT_FALSE(next.empty());
  auto second = call([&](auto ok, auto fail) { client()->getFeedWithIdBeforeItemLimitSuccessFailure("303", next, 10, ok, fail); });
  ASSERT_TRUE(second);
  // The second page holds the last 2 posts, and an empty "maxId" marks the end.
  EXPECT_EQ((*second)["result"].size(), 2u);
  EXPECT_EQ((*second)["maxId"], "");
  const std::string id = (*first)["result"][0]["id"];
  // The first post's comments are requested with source "INSTAGRAM" and an offset of 0.
  auto comments = call([&](auto ok, auto fail) { client()->getCommentsWithId(id, "INSTAGRAM", 0, ok, fail); });
  ASSERT_TRUE(comments);
  EXPECT_EQ((*comments)["count"], 3);

  auto build = call([&](auto ok, auto fail) { client()->getBuildInfowithSuccess(ok, fail); });
  ASSERT_TRUE(build);
  auto config = DWConfigManager::sharedManager();
  config->setAppKey(DemoBackend::kAppKey);
  config->setBuildInfo(*build);
  // The build description carries the Instagram client id under instagram.app_id.
  EXPECT_EQ(config->storedBuildInfo()["instagram"]["app_id"], devserver::DemoInstagram::kClientID);

  // A token other than the demo's makes the backend refuse the like.
  DWUserManager::sharedManager()->setInstagramAccessToken(std::string("not-the-demo-token"));
  auto refused = outcomeOf([&](auto ok, auto fail) { client()->instagramLike(true, id, ok, fail); });
  EXPECT_TRUE(refused.error);
  expectEverySignatureValid();
}

TEST_F(DemoBackendTest, ChannelVideosComeInPagesAndEndWithTheSoftEmptyPage) {
  // Channel 101 fits on one page: a total of 6 and 6 videos.
  auto first = channelPage("101", 1);
  ASSERT_TRUE(first && first->videos);
  EXPECT_EQ(first->total, nlohmann::json(6));
  ASSERT_EQ(first->videos->size(), 6u);
  const auto& video = first->videos->front();
  EXPECT_EQ(video->videoID(), "5101");
  EXPECT_EQ(video->title(), "Lighthouses of the Outer Banks");
  EXPECT_EQ(video->channelName(), "Coastal Journeys");
  // The first video must come with a duration and a publish date.
  ASSERT_TRUE(video->duration());
  EXPECT_TRUE(video->publishDate());

  // The shanty sessions run over two pages of 24.
  auto sessions = channelPage("103", 1);
  // Channel 103 holds 30 videos, so page 1 has 24 and page 2 has the remaining 6.
  ASSERT_TRUE(sessions && sessions->videos);
  EXPECT_EQ(sessions->total, nlohmann::json(30));
  EXPECT_EQ(sessions->videos->size(), 24u);
  auto rest = channelPage("103", 2);
  ASSERT_TRUE(rest && rest->videos);
  EXPECT_EQ(rest->videos->size(), 6u);
  EXPECT_EQ(rest->videos->back()->videoID(), "5330");

  // Past the last page: the "No Videos Found" refusal, an empty page.
  auto past = channelPage("101", 2);
  // channelPage records a failure on any refusal, so both a page past the end and an unknown
  // channel must arrive as successful empty pages.
  ASSERT_TRUE(past);
  EXPECT_TRUE(past->empty());
  auto unknown = channelPage("999", 1);
  ASSERT_TRUE(unknown);
  EXPECT_TRUE(unknown->empty());

  // Smaller pages.
  std::optional<DWVideoPage> second;
  // With 2 items per page, page 2 of channel 102 starts at its third video, 5203. The failure
  // callback is empty, so a refusal shows up only as runUntil timing out.
  client()->getChannelVideosWithChannelIDPageItemsPerPageSuccessFailure(
      "102", 2, 2, [&](const DWVideoPage& p) { second = p; }, [](const fnd::Error&) {});
  ASSERT_TRUE(runUntil([&] { return second.has_value(); }));
  ASSERT_TRUE(second->videos);
  ASSERT_EQ(second->videos->size(), 2u);
  EXPECT_EQ((*second->videos)[0]->videoID(), "5203");
  expectEverySignatureValid();
}

TEST_F(DemoBackendTest, VideoDetailsAndThumbnailsAreServed) {
  std::shared_ptr<DWVideo> video;
  std::optional<fnd::Error> error;
  bool done = false;
  // The callbacks record the video or the error; the error's text is used in the assertion
  // message.
  client()->getVideoDetailsWithVideoID(
      "5301", [&](const std::shared_ptr<DWVideo>& v) { video = v, done = true; },
      [&](const fnd::Error& e) { error = e, done = true; });
  ASSERT_TRUE(runUntil([&] { return done; }));
  ASSERT_TRUE(video) << (error ? error->localizedDescription : "");
  EXPECT_EQ(video->title(), "Wellerman at the Anchor Inn");
  EXPECT_EQ(video->channelName(), "Sea Shanty Sessions");

  // The records' "https://" rewrite leaves the demo's plain-HTTP addresses
  // usable: the thumbnail downloads and decodes.
  ASSERT_TRUE(video->thumbnail());
  // The thumbnail must stay plain HTTP so that it reaches the local server.
  EXPECT_EQ(video->thumbnail()->find("https://"), std::string::npos);
  net::URLRequest request;
  request.url = *video->thumbnail();
  std::atomic<bool> never{false};
  auto result = net::performTransfer(request, never, nullptr);
  ASSERT_FALSE(result.error) << request.url;
  // The downloaded bytes must decode to an image 320 pixels wide.
  auto image = gfx::Image::imageWithData(result.body);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 320);

  // An unknown video is refused through the envelope.
  std::optional<fnd::Error> refused;
  // The same done flag is reused, so it is cleared before the second request.
  done = false;
  client()->getVideoDetailsWithVideoID(
      "1", [&](const std::shared_ptr<DWVideo>&) { done = true; },
      [&](const fnd::Error& e) { refused = e, done = true; });
  ASSERT_TRUE(runUntil([&] { return done; }));
  ASSERT_TRUE(refused);
  // The refusal comes as a builder API error, not a network error.
  EXPECT_EQ(refused->domain, DWBuilderAPIErrorDomain);
  EXPECT_EQ(refused->code, DWBuilderApiError);
}

// The backend names the stream of every video it holds itself; for a video
// on YouTube or Vimeo it names none, and the player's extraction finds the
// stream on the site's pages served here, which lead to the demo clip.
TEST_F(DemoBackendTest, EveryVideoHasAStreamFromTheBackendOrItsVideoSite) {
  // Runs the URL fetch operation for a video and returns the stream URL it found, or the error it
  // reported.
  auto fetch = [&](const std::shared_ptr<DWVideo>& video) {
    std::optional<std::string> url;
    std::optional<fnd::Error> error;
    bool done = false;
    DWVideoURLFetchOperation::startURLFetchOperationWithDWVideo(
        video, [&](const std::string& u, const fnd::Data&) { url = u, done = true; },
        [&](const fnd::Error& e, const std::optional<fnd::Data>&) { error = e, done = true; });
    EXPECT_TRUE(runUntil([&] { return done; }));
    return std::pair{url, error};
  };
  // Runs the player's extraction for a video and returns the extracted stream address. A failure
  // is recorded and ends the wait.
  auto extract = [&](const std::shared_ptr<DWVideo>& video) {
    std::optional<std::string> url;
    bool done = false;
    DWVideoURLExtractionOperation::startExtractionOperationWithDWVideo(
        video, 1, std::nullopt,
        [&](const fnd::Dictionary& result) {
          url = result.value<std::string>(DWVideoURLExtractionOperationVideoURL);
          done = true;
        },
        [&](const fnd::Error& e) {
          ADD_FAILURE() << e.localizedDescription;
          done = true;
        });
    EXPECT_TRUE(runUntil([&] { return done; }));
    return url;
  };
  std::set<std::string> sites;
  // SCOPED_TRACE tags every failure in an iteration with the video's title.
  for (const auto& entry : backend.allVideos()) {
    SCOPED_TRACE(entry["title"].get<std::string>());
    auto video = DWVideo::initWithEntry(entry);
    auto [url, error] = fetch(video);
    // A video the backend holds itself has the stream URL from its own entry.
    if (entry["sourceType"] == "mp4") {
      EXPECT_EQ(url, entry["url"].get<std::string>());
      continue;
    }
    // For any other source the site is recorded, and the backend must name no stream, answering
    // with a builder API error.
    sites.insert(entry["sourceType"].get<std::string>());
    EXPECT_FALSE(url);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, DWBuilderAPIErrorDomain);
    // Extracted on the site: an address on this computer that serves the clip.
    auto stream = extract(video);
    ASSERT_TRUE(stream);
    // The extracted stream must be a /media/ address on the local backend, and it must serve MP4.
    EXPECT_EQ(stream->rfind(backend.baseURL() + "/media/", 0), 0u) << *stream;
    net::URLRequest request;
    request.url = *stream;
    std::atomic<bool> never{false};
    auto clip = net::performTransfer(request, never, nullptr);
    ASSERT_FALSE(clip.error) << *stream;
    ASSERT_TRUE(clip.response);
    EXPECT_EQ(clip.response->mimeType(), "video/mp4");
  }
  // YouTube and Vimeo must be the only other sources, written in exactly these cases.
  EXPECT_EQ(sites, (std::set<std::string>{"youtube", "VIMEO"}));

  // An MP4 video with a remote id the backend does not hold fails at the network level, not
  // through the builder envelope.
  auto unknown = std::make_shared<DWVideo>();
  unknown->setSourceType(std::string("mp4"));
  unknown->setRemoteId(std::string("tw1"));
  auto [none, error] = fetch(unknown);
  EXPECT_FALSE(none);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain, net::kURLErrorDomain);  // the generate request is answered 404
}

TEST_F(DemoBackendTest, ListsAndSearch) {
  // Every video on the featured page must be marked featured = 1.
  auto featured = call([&](auto ok, auto fail) { client()->getFeatureVideosWithPage(0, ok, fail); });
  ASSERT_TRUE(featured);
  ASSERT_FALSE((*featured)["data"].empty());
  for (const auto& v : (*featured)["data"]) EXPECT_EQ(v["featured"], 1);
  auto recent = call([&](auto ok, auto fail) { client()->getRecentVideosWithPage(1, ok, fail); });
  ASSERT_TRUE(recent);
  EXPECT_EQ((*recent)["data"].size(), 10u);
  // The recent list's total counts every video the backend holds.
  EXPECT_EQ((*recent)["total"], backend.allVideos().size());

  std::optional<std::vector<std::shared_ptr<DWVideo>>> found, none;
  // Both searches are started before waiting. The failure callbacks are empty, so a refusal shows
  // up only as a timeout.
  client()->searchVideosWithQuery("MACKEREL", [&](const auto& v) { found = v; }, [](const fnd::Error&) {});
  client()->searchVideosWithQuery("volcano", [&](const auto& v) { none = v; }, [](const fnd::Error&) {});
  ASSERT_TRUE(runUntil([&] { return found && none; }));
  // The upper-case query still finds exactly one video, 5204, and the unmatched query gives an
  // empty list.
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ((*found)[0]->videoID(), "5204");
  EXPECT_TRUE(none->empty());

  auto home = call([&](auto ok, auto fail) { client()->getHomewithSuccess(ok, fail); });
  ASSERT_TRUE(home);
  ASSERT_EQ((*home)["children"].size(), 3u);
  for (const auto& row : (*home)["children"]) {
    EXPECT_EQ(row["contentType"], "CHANNEL");
    EXPECT_TRUE(row.contains("channelId") && row.contains("channelName"));
  }
  // "homeJSON" is a string that itself holds JSON, so it is parsed again to reach the banner.
  const auto banner = nlohmann::json::parse((*home)["homeJSON"].get<std::string>())["banner"];
  EXPECT_EQ(banner["status"], "ENABLED");
  EXPECT_EQ(banner["type"], "IMAGE");
  // The banner points at the home page's first channel.
  EXPECT_EQ(banner["direct_source"], (*home)["children"][0]["channelId"]);
  EXPECT_EQ((*home)["thumb"].get<std::string>().rfind(backend.baseURL(), 0), 0u) << "the banner picture is local";
}

TEST_F(DemoBackendTest, LogoIsAPNG) {
  net::URLRequest request;
  request.url = backend.logoURL();
  std::atomic<bool> never{false};
  auto result = net::performTransfer(request, never, nullptr);
  ASSERT_FALSE(result.error);
  ASSERT_TRUE(result.response);
  EXPECT_EQ(result.response->statusCode, 200);
  auto image = gfx::Image::imageWithData(result.body);
  ASSERT_TRUE(image);
  // The logo is 480×160 pixels.
  EXPECT_EQ(image->pixelWidth(), 480);
  EXPECT_EQ(image->pixelHeight(), 160);
  // Drawn once, when first asked for: a second request gets the same bytes.
  const std::string png = backend.logoPNG();
  EXPECT_EQ(fnd::Data(png.begin(), png.end()), result.body);
  auto again = net::performTransfer(request, never, nullptr);
  EXPECT_EQ(again.body, result.body);
}

TEST_F(DemoBackendTest, AnalyticsStartsTheApplication) {
  int started = 0, failed = 0;
  // Observers are registered under this fixture as their owner, so the single removeObserver call
  // below removes both.
  fnd::NotificationCenter::defaultCenter().addObserver(this, DWBuilderAppStartedNotification,
                                                       [&](const fnd::Notification&) { ++started; });
  fnd::NotificationCenter::defaultCenter().addObserver(this, DWBuilderAppFailedToStartNotification,
                                                       [&](const fnd::Notification&) { ++failed; });
  auto manager = DWAnalyticsManager::sharedManager();
  // Asking for the unique identifier starts the application, which posts either the started or the
  // failed notification.
  manager->receiveUniqueIdentifier([](bool) {});
  ASSERT_TRUE(runUntil([&] { return started + failed > 0; }));
  EXPECT_EQ(started, 1);
  EXPECT_EQ(failed, 0);
  // The identifier the backend issues starts with "TWD-", and a session id is set.
  EXPECT_EQ(manager->uniqueIdentifier().value_or("").rfind("TWD-", 0), 0u);
  EXPECT_TRUE(manager->sessionID());

  // Play reports and the session end are confirmed.
  std::optional<std::string> play;
  // A confirmed play report hands back an id. Failures are ignored, so a refusal shows up only as
  // a timeout.
  manager->videoPlayWithVideoID("5101", [&](const std::string& id) { play = id; }, [](const fnd::Error&) {});
  ASSERT_TRUE(runUntil([&] { return play.has_value(); }));
  std::optional<bool> ended;
  manager->endSessionWitcCompletion([&](bool ok) { ended = ok; });
  ASSERT_TRUE(runUntil([&] { return ended.has_value(); }));
  EXPECT_TRUE(*ended);
  // The observers capture local counters by reference, so they are removed before those counters
  // go out of scope.
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
  expectEverySignatureValid();
}

TEST_F(DemoBackendTest, RefusesRequestsSignedWithAnotherKey) {
  // A client with another app key but the same build id and host signs its requests differently,
  // so the backend refuses them.
  auto stranger = DWBuilderClient::initWithAppKey("not-the-demo-key-0000", DemoBackend::kBuildID, backend.baseURL());
  ASSERT_TRUE(stranger);
  std::optional<fnd::Error> error;
  bool done = false;
  stranger->getBuildInfowithSuccess([&](const nlohmann::json&) { done = true; },
                                    [&](const fnd::Error& e) { error = e, done = true; });
  ASSERT_TRUE(runUntil([&] { return done; }));
  EXPECT_TRUE(error);
}

}  // namespace

namespace {

// The likes list: the featured videos to begin with, then what a signed-in
// user adds and removes, marked in that user's channel lists; a guest is
// refused.
// Each account has likes of its own, none to begin with; a guest, or a
// login key of no account, has none at all.
TEST_F(DemoBackendTest, EachAccountLikesAndUnlikesVideosOfItsOwn) {
  // Collects the ids of the current session's liked videos. A failure is recorded and returns an
  // empty set.
  auto liked = [&] {
    std::set<std::string> ids;
    bool done = false;
    client()->getWatchLaterVideosWithSuccess(
        [&](const std::vector<std::shared_ptr<DWVideo>>& videos) {
          for (const auto& v : videos) ids.insert(v->videoID().value_or(""));
          done = true;
        },
        [&](const fnd::Error& e) {
          ADD_FAILURE() << e.localizedDescription;
          done = true;
        });
    EXPECT_TRUE(runUntil([&] { return done; }));
    return ids;
  };
  // Adds or removes one video like, always as content type "VIDEO".
  auto like = [&](bool add, const std::string& id) {
    return outcomeOf([&](auto ok, auto fail) {
      if (add)
        client()->addWatchLaterContentWithID(id, "VIDEO", "VIDEO", ok, fail);
      else
        client()->removeWatchLaterContentWithID(id, "VIDEO", "VIDEO", ok, fail);
    });
  };
  // Signs up and logs in; the session then carries the account's login key.
  auto signIn = [&](const std::string& email) {
    EXPECT_TRUE(outcomeOf([&](auto ok, auto fail) {
                  client()->registerUserWithFirstName("Robin", "Shore", email, "tidewater1", "(null)", "FEMALE", ok,
                                                      fail);
                }).reply);
    auto login = outcomeOf([&](auto ok, auto fail) { client()->loginWithEmail(email, "tidewater1", ok, fail); });
    // If login failed, the key is empty: the expectation reports it, and the session gets an empty
    // key.
    const std::string key = login.reply ? (*login.reply)["loginKey"].get<std::string>() : "";
    EXPECT_FALSE(key.empty());
    DWUserManager::sharedManager()->setLoginKey(key);
    return key;
  };
  // The ids a channel list marks as liked.
  auto marked = [&] {
    std::set<std::string> ids;
    // Only page 1 of channel 102 is read, so likes of videos in other channels never appear here.
    const auto page = channelPage("102", 1);
    EXPECT_TRUE(page && page->videos);
    if (page && page->videos)
      for (const auto& v : *page->videos)
        if (v->isWatchLater()) ids.insert(v->videoID().value_or(""));
    return ids;
  };

  // With no login key in the session, adding a like is refused.
  EXPECT_TRUE(like(true, "5204").error) << "a guest has no likes";
  DWUserManager::sharedManager()->setLoginKey("a-login-key");
  EXPECT_TRUE(like(true, "5204").error) << "nor has a key of no account";

  const std::string robin = signIn("robin@tidewater.example");
  EXPECT_TRUE(liked().empty()) << "an account starts with no likes";
  EXPECT_TRUE(marked().empty());
  EXPECT_TRUE(like(true, "5204").reply);
  EXPECT_TRUE(like(true, "5101").reply);
  EXPECT_EQ(liked(), (std::set<std::string>{"5101", "5204"}));
  // Robin liked 5101 and 5204, but only 5204 is in channel 102, so that page marks just one video.
  EXPECT_EQ(marked(), std::set<std::string>{"5204"}) << "a signed-in account's channel lists mark its likes";

  // Signing in as Sam replaces the session's login key, so Sam's empty likes are shown.
  signIn("sam@tidewater.example");
  EXPECT_TRUE(liked().empty()) << "another account has likes of its own";
  EXPECT_TRUE(marked().empty());
  EXPECT_TRUE(like(true, "5205").reply);
  EXPECT_EQ(liked(), std::set<std::string>{"5205"});

  // Switching the key back restores Robin's likes; removing 5204 leaves only 5101.
  DWUserManager::sharedManager()->setLoginKey(robin);
  EXPECT_TRUE(like(false, "5204").reply);
  EXPECT_EQ(liked(), std::set<std::string>{"5101"});
}

// The demo's Info names a privacy page it serves, the channel's Facebook
// application and its login page's host, and a build version of four parts
// (the settings screen's version line shows the first three).
TEST_F(DemoBackendTest, TheInfoNamesThePrivacyPageFacebookAndAVersion) {
  const auto info = backend.infoDictionary();
  // The privacy URL must be a string, and fetching it must return a page containing "Privacy
  // policy".
  ASSERT_TRUE(info["DWPrivacyPolicyURL"].is_string());
  net::URLRequest request;
  request.url = info["DWPrivacyPolicyURL"].get<std::string>();
  std::atomic<bool> never{false};
  auto page = net::performTransfer(request, never, nullptr);
  ASSERT_FALSE(page.error);
  ASSERT_TRUE(page.response);
  EXPECT_EQ(page.response->statusCode, 200);
  EXPECT_NE(std::string(page.body.begin(), page.body.end()).find("Privacy policy"), std::string::npos);

  EXPECT_EQ(info["FacebookAppID"], DemoBackend::kFacebookAppID);
  EXPECT_EQ(info["DWFacebookWebHost"], backend.baseURL());
  EXPECT_EQ(info["CFBundleVersion"], DemoBackend::kBundleVersion);
  const std::string version = DemoBackend::kBundleVersion;
  EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3);
}

// The tweets carry their text for the tweet's page ("description") as for
// the feed's row ("title"); what the demo reader retweeted or favourited on
// Twitter shows in the feed that reader reads, and only there.
TEST_F(DemoBackendTest, TweetsCarryTheirTextAndTheReadersRetweetsAndFavourites) {
  // Every tweet must carry a non-empty description equal to its title.
  for (const auto& tweet : devserver::DemoTwitterFeed::tweets()) {
    ASSERT_TRUE(tweet["description"].is_string());
    EXPECT_FALSE(tweet["description"].get<std::string>().empty());
    EXPECT_EQ(tweet["description"], tweet["title"]);
  }
  // The first tweet's id and base retweet count are the reference values for both readers.
  const std::string first = devserver::DemoTwitterFeed::tweets()[0]["id"].get<std::string>();
  const int retweets = devserver::DemoTwitterFeed::tweets()[0]["stats"]["reTweets"].get<int>();
  // Calls the feed handler directly, not through the server. The resolver gives marks only to the
  // demo reader's token, which has retweeted and favourited the first tweet.
  auto feed = [&](const std::string& token) {
    devserver::RecordedRequest request;
    request.params = {{"feed_id", devserver::DemoTwitterFeed::kFeedID}, {"device_token", token}};
    auto reply = devserver::DemoTwitterFeed::content(request, [&](const std::string& t) {
      devserver::DemoTwitterFeed::ReaderMarks marks;
      if (t == devserver::DemoTwitterFeed::kReaderToken) marks.retweeted = marks.favourites = {first};
      return marks;
    });
    EXPECT_TRUE(reply);
    // A missing reply is already a failure, and an empty JSON value is returned in its place.
    return reply ? nlohmann::json::parse(reply->body) : nlohmann::json();
  };
  const auto reader = feed(devserver::DemoTwitterFeed::kReaderToken)["result"][0];
  EXPECT_EQ(reader["id"], first);
  EXPECT_EQ(reader["isUserReTweeted"], true);
  EXPECT_EQ(reader["isLiked"], true);
  // The reader's own retweet is added to the count, so the reader sees one more than the base
  // count.
  EXPECT_EQ(reader["stats"]["reTweets"], retweets + 1);
  const auto other = feed("someone-else")["result"][0];
  // Any other token sees the tweet unmarked and with the base count.
  EXPECT_EQ(other["isUserReTweeted"], false);
  EXPECT_EQ(other["isLiked"], false);
  EXPECT_EQ(other["stats"]["reTweets"], retweets);
}

}  // namespace
