#pragma once
// The demo channel "Tidewater TV": a local builder and analytics backend on
// 127.0.0.1 (free port) that a fresh installation of the application can
// launch against with no outside service. It answers over the same wire
// format as the real services (signed requests, the "status" envelope,
// plain-text analytics replies):
//
// - analytics: installation id, session start and end, update, event, share,
//   play and notification reports;
// - builder (preview mode): the owner login ("clientadmin/login") and the
//   owner's projects by page and by search, the demo channel among them;
// - builder: build description (colours, logo, no home page, sign-up screen
//   hidden), ad configuration (every kind of ad off, unless the demo runs
//   with ads on: then interstitial, pre-roll and in-list ads), channel groups (three
//   video channels, an in-app page, the Facebook page and the Twitter feed),
//   channel videos by page, video
//   details, featured, recent and all videos, search, channel list, project
//   properties, a home page description, and every video's stream address
//   ("urlapi/generate" and "urlapi/fetchURL"; none for the videos that live on
//   YouTube or Vimeo), and user accounts kept in
//   memory (DemoAccounts: sign-up, login, Facebook registration, profile,
//   password reset), each with its own likes (none to begin with), and the
//   videos' comments and replies (DemoComments: a few to start with, posting
//   and deleting one's own);
// - builder: the Vine feed "Harbour Vines" (its account and pages of posts
//   that play the demo clip) and the backend's Vine service (login with the
//   demo Vine account, likes, unlikes, comments, follows, kept in memory);
// - files: the logo and the video thumbnails (PNG), the video every demo
//   video plays (a kClipSeconds MPEG-4 clip in MP4, served in byte ranges),
//   each made when first asked for, the in-app page and the privacy policy
//   (HTML);
// - social: the Tumblr blog "Tidewater on Tumblr" and Tumblr itself
//   (DemoTumblr: the reader's login, likes and reblogs kept in memory);
// - social: the Twitter feed's account and tweets (DemoTwitterFeed) beside
//   the Facebook page on the social proxy's routes, and Twitter itself
//   (TwitterStub: a demo reader logs in with the web PIN login; follows,
//   tweets, retweets and favourites are kept in memory and show in the
//   reader's feed); Facebook's Graph calls and its login dialog
//   (FacebookPageStub: the dialog signs in a demo Facebook user);
// - video sites: YouTube's video-info endpoint and Vimeo's mobile pages
//   (VideoSiteStubs) for the demo's YouTube and Vimeo videos, whose streams
//   the player extracts there and which play the demo clip;
// - ads: the ad server and the measurement beacon (AdServer).
//
// Every request is recorded by the underlying stub server; signed requests
// with a wrong signature are refused as the real backend refuses them.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/AdServer.h"
#include "devserver/DemoAccounts.h"
#include "devserver/DemoComments.h"
#include "devserver/FacebookPageStub.h"
#include "devserver/DemoInstagram.h"
#include "devserver/DemoTumblr.h"
#include "devserver/TwitterStub.h"
#include "devserver/StubServer.h"
#include "devserver/VideoSiteStubs.h"

namespace devserver {

class DemoBackend {
public:
  // The application key and build id the demo channel is published under.
  static constexpr const char* kAppKey = "tidewater-demo-5f1c8e2a7b9d4c36";
  static constexpr const char* kBuildID = "4108";
  static constexpr const char* kChannelName = "Tidewater TV";
  // Preview mode: the key the preview requests are signed with (and the
  // owner's app keys enciphered under), and the channel owner whose one
  // project is the demo channel.
  static constexpr const char* kPreviewKey = "5e0b7c3a9-2d4f-4a61-8c7e-3b9f0d2a6e14";
  static constexpr const char* kOwnerEmail = "owner@tidewater.example";
  static constexpr const char* kOwnerPassword = "tidewater";
  // The length of the clip that every demo video plays.
  static constexpr double kClipSeconds = 6;
  // The menu entry of the channel's Facebook page feed.
  static constexpr const char* kFacebookFeedID = "301";
  // The channel's Facebook application ("FacebookAppID") and the demo
  // Facebook user its login dialog signs in.
  static constexpr const char* kFacebookAppID = "880044";
  static constexpr const char* kFacebookAppSecret = "demo-facebook-secret";
  static constexpr const char* kFacebookUserID = "880101";
  static constexpr const char* kFacebookUserEmail = "morgan.reed@tidewater.test";
  // The application's build version ("CFBundleVersion"; the settings show "v 2-6-1").
  static constexpr const char* kBundleVersion = "2.6.1.4108";
  // The Vine feed's menu entry and the Vine account its service accepts
  // (an address the application's e-mail check takes: a top-level label of
  // two to four letters).
  static constexpr int kVineFeedID = 302;
  static constexpr const char* kVineFeedName = "Harbour Vines";
  static constexpr const char* kVineEmail = "vine@tidewater.test";
  static constexpr const char* kVinePassword = "tidewater";
  static constexpr int kVinePostsPerPage = 10;
  // The RSS feed's menu entry.
  static constexpr int kRSSFeedID = 304;
  static constexpr const char* kRSSFeedName = "Harbour News";

  DemoBackend();
  ~DemoBackend();
  DemoBackend(const DemoBackend&) = delete;
  DemoBackend& operator=(const DemoBackend&) = delete;

  // Starts serving on 127.0.0.1 at a free port; false when no port could be
  // bound. The content's addresses name that port.
  bool start();
  void stop();
  bool isRunning() const;
  std::string baseURL() const;
  StubServer& server() { return server_; }
  const StubServer& server() const { return server_; }
  AdServer& adServer() { return adServer_; }
  DemoAccounts& accounts() { return accounts_; }
  // The channel's Facebook page (its feed through the social proxy, and the
  // Graph calls); null until started.
  FacebookPageStub* facebookPage() { return facebook_.get(); }
  DemoComments& comments() { return comments_; }
  // The Tumblr blog and Tumblr itself; null until started.
  DemoTumblr* tumblr() { return tumblr_.get(); }

  // Ads on: the ad configuration offers interstitial, pre-roll and in-list
  // ads from the ad server here (off by default; may change at any time).
  void setAdsEnabled(bool enabled) { adsEnabled_ = enabled; }
  bool adsEnabled() const { return adsEnabled_; }

  // An Info dictionary that points every host of the application at this
  // backend, pins the network to Wi-Fi and carries the key and build id.
  nlohmann::json infoDictionary() const;

  // The replies as served (after start(); addresses use baseURL()).
  nlohmann::json buildDescription() const;
  nlohmann::json adConfiguration() const;
  nlohmann::json channelGroups() const;
  nlohmann::json homePage() const;
  // The owner's projects as the preview project list receives them.
  nlohmann::json ownerProjects() const;
  // The video entries of one channel (all pages), empty for an unknown one.
  std::vector<nlohmann::json> channelVideos(const std::string& channelID) const;
  // Every video entry of every channel, in channel order.
  std::vector<nlohmann::json> allVideos() const;
  // The Vine feed's account and all its posts, as served now (likes and
  // the follow as the demo Vine account left them).
  nlohmann::json vineAccount() const;
  std::vector<nlohmann::json> vinePosts() const;
  // The RSS feed's items (all pages) and its header settings.
  std::vector<nlohmann::json> rssItems() const;
  nlohmann::json rssSettings() const;
  // The logo's address and its PNG bytes (drawn on first use).
  std::string logoURL() const;
  std::string logoPNG() const;

  // Videos per page of "api/get_channelvideos" when the caller sends no
  // usable "rpp".
  static constexpr int kDefaultPageSize = 24;

private:
  void install();
  void installVine();
  void installRSS();
  void routeSocialFeeds();
  std::string url(const std::string& path) const;
  // Addresses inside video records: the records rewrite "http://" to
  // "https://", and this backend speaks plain HTTP on the loopback address,
  // so these are written with the scheme in capitals, which URL parsers read
  // as "http" and the rewrite leaves alone.
  std::string mediaURL(const std::string& path) const;

  struct Pictures;
  struct VineState;
  StubServer server_;
  std::shared_ptr<Pictures> pictures_;
  std::shared_ptr<VineState> vine_;
  AdServer adServer_{server_};
  DemoAccounts accounts_;
  std::unique_ptr<FacebookPageStub> facebook_;
  std::unique_ptr<DemoInstagram> instagram_;
  std::unique_ptr<DemoTumblr> tumblr_;
  DemoComments comments_{accounts_};
  std::unique_ptr<TwitterStub> twitter_;
  std::unique_ptr<VideoSiteStubs> videoSites_;
  std::atomic<bool> adsEnabled_{false};
};

}  // namespace devserver
