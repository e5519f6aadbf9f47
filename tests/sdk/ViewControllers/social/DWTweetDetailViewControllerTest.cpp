/*
 * Checks the tweet detail screen against a scripted test server and a Twitter stub. It covers row
 * heights logged out and in, which search replies belong under the tweet, and what failed requests
 * leave alone. It also covers the reply box, tapped links, banner room, video notifications,
 * picture sizes, and the per-tweet feed item record a row carries. The helpers build tweet and
 * search-status JSON. `show()` makes the `Feed` double the screen's delegate, with a decoy tweet
 * at index 0 and the shown tweet at index 1, then presents the screen and lets it settle.
 */
#include "sdk/ViewControllers/social/DWTweetDetailViewController.h"

#include <gtest/gtest.h>

#include "sdk/Managers/DWConfigManager.h"
#include "sdk/Managers/DWTwitterCore.h"
#include "sdk/ViewControllers/social/DWTwitterViewController.h"
#include "sdk/ViewControllers/social/TwitterScreenFixture.h"
#include "support/HostileAddresses.h"
#include "sdk/Views/social/DWTweetItemViewCell.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "media/ScriptedMediaEngine.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/ReadableScreen.h"
#include "ui/testing/Synthetic.h"

namespace {

using json = nlohmann::json;

// Builds the base tweet: id "5001" by "tide", with no media. The counts come as a number (4) and a
// string ("9"), and later tests read them back as "5" and "10" after a retweet and a like.
json tweetEntry(json extra = json::object()) {
  json t = {{"id", "5001"},
            {"user", {{"user", "tide"}, {"user_screen_name", "tide"}}},
            {"createdAt", "2026-12-12T10:00:00"},
            {"description", "High tide at noon"},
            {"isLiked", false},
            {"isUserReTweeted", false},
            {"stats", {{"reTweets", 4}, {"favourites", "9"}}},
            {"media", json::array()}};
  // `json::update` replaces whole top-level values. So an `extra` holding "user" swaps out the
  // entire user object rather than merging into it, and `{{"id","4000"}}` changes only the id.
  t.update(extra);
  return t;
}
// The same entry wrapped as a `DWTweet`, so two calls with equal extras give equal tweets.
DWTweet tweet(json extra = json::object()) { return DWTweet(tweetEntry(std::move(extra))); }

// One `DWTweetReply` per status, in the order given; an empty array gives an empty list.
std::vector<DWTweetReply> replies(const json& statuses) {
  std::vector<DWTweetReply> out;
  for (const auto& s : statuses) out.emplace_back(s);
  return out;
}

// Builds a search-style status whose reply id is a number, while the tweet's id is the string
// "5001"; the filtering tests expect `status(5001, ...)` to count as a reply to that tweet.
json status(long long inReplyTo, const std::string& text) {
  return {{"in_reply_to_status_id", inReplyTo},
          {"text", text},
          {"created_at", "Sat Dec 12 20:00:00 +0000 2026"},
          {"user", {{"name", "Ann"}, {"screen_name", "ann"}, {"profile_image_url", ""}}}};
}

// The feed list the detail writes back into.
struct Feed : DWTweetDetailViewControllerDelegate {
  // The feed's list as `show()` leaves it: a decoy with id "4000" at index 0 and the shown tweet
  // at index 1.
  std::vector<DWTweet> tweets;
  // Linear search by full equality, so only a copy equal in every field is found; the first match
  // wins, and nullopt means the tweet is absent.
  std::optional<std::size_t> indexOfTweet(const DWTweet& t) const override {
    for (std::size_t i = 0; i < tweets.size(); ++i)
      if (tweets[i] == t) return i;
    return std::nullopt;
  }
  // Refuses an index past the end or an entry with a different id, returning false and leaving the
  // list as it was. This is what keeps the decoy untouched when the shown tweet has gone from the
  // feed.
  bool replaceTweetAtIndex(std::size_t index, const DWTweet& t) override {
    if (index >= tweets.size() || tweets[index].tweetID() != t.tweetID()) return false;
    tweets[index] = t;
    return true;
  }
};

class DWTweetDetailViewControllerTest : public testing_support::TwitterScreenTest<> {
protected:
  // Releases the harness and then the screen before the base fixture's own teardown runs.
  void TearDown() override {
    harness.reset();
    screen.reset();
    TwitterScreenTest::TearDown();
  }
  // Content, feed account and delegate are all set before `present`, so the appearance-time work
  // (the logged-in search, the picture measuring) sees them. The account name "tide" feeds both
  // the placeholder and the search query.
  std::shared_ptr<DWTweetDetailViewController> show(const DWTweet& t = tweet()) {
    feed->tweets = {tweet({{"id", "4000"}}), t};
    screen = ui::make<DWTweetDetailViewController>();
    screen->setContent(t);
    screen->setFeedinfo(DWFeedAccount(json{{"name", "tide"}}));
    screen->setDelegate(feed);
    present(screen);
    settleAll();
    return screen;
  }
  // The cell the table currently holds at section 0, row 0; it is null if that row is not a detail
  // cell.
  std::shared_ptr<DWTweetDetailViewCell> tweetRow() {
    return std::dynamic_pointer_cast<DWTweetDetailViewCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
  }
  // Gives an empty string when the journal holds no alert, so a comparison fails rather than
  // crashes.
  std::string lastAlertMessage() const {
    auto alert = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
    return alert ? alert->message() : "";
  }

  // A fresh feed per test, because gtest builds a new fixture object for each test.
  std::shared_ptr<Feed> feed = std::make_shared<Feed>();
  std::shared_ptr<DWTweetDetailViewController> screen;
};

// Run logged out, the tweet row must be 89 more than the cell's own measured height, hold a tagged
// "Show replies" button, and have an empty replies section.
TEST_F(DWTweetDetailViewControllerTest, LoggedOutTheRowIsTallerWithShowRepliesAndNoReplies) {
  show();
  auto table = screen->tableView();
  // Measured from a fresh `tweet()` equal to the shown one, at the table's current width.
  const double H = DWTweetDetailViewCell::heightForTweetCellWithData(tweet(), table->bounds().width());
  EXPECT_DOUBLE_EQ(screen->tableViewHeightForRowAtIndexPath(*table, {0, 0}), H + 89);
  EXPECT_EQ(table->numberOfRowsInSection(1), 0);
  auto row = tweetRow();
  ASSERT_TRUE(row);
  // Finds the button among the row's subviews by its tag rather than by position.
  std::shared_ptr<ui::Button> showReplies;
  for (const auto& v : row->contentView()->subviews())
    if (auto b = std::dynamic_pointer_cast<ui::Button>(v); b && b->tag() == DWTweetDetailViewController::kShowRepliesTag)
      showReplies = b;
  ASSERT_TRUE(showReplies);
  EXPECT_EQ(showReplies->titleForState(ui::ControlState::Normal), std::make_optional<std::string>("Show replies"));
  EXPECT_EQ(screen->title(), "Tweet Detail");
  // No media: no preload, no picture.
  EXPECT_FALSE(row->thumbnailView()->image());
  // Passes when no request was made at all, or when none went to the search path.
  EXPECT_TRUE(server.requests().empty() || server.requestsForPath("/1.1/search/tweets.json").empty());

  // Logged in, the strip goes at the next reload and the row is H high.
  logIn();
  table->reloadData();
  EXPECT_DOUBLE_EQ(screen->tableViewHeightForRowAtIndexPath(*table, {0, 0}), H);
  for (const auto& v : tweetRow()->contentView()->subviews())
    EXPECT_NE(v->tag(), DWTweetDetailViewController::kShowRepliesTag);
}

// Of the four statuses, only the two replying to 5001 are kept, in their order. The one with no
// reply id and the one replying to 777 are dropped.
TEST_F(DWTweetDetailViewControllerTest, OnlyRepliesToThisTweetAreShown) {
  show();
  screen->reloadRepliesDataWithArray(replies(json::array({status(5001, "first"), status(777, "other tweet"),
                                                          {{"text", "no reply id"}}, status(5001, "second")})));
  ASSERT_EQ(screen->repliesArray().size(), 2u);
  EXPECT_EQ(screen->repliesArray()[1].text(), "second");
  // A second load replaces the list rather than adding to it, so a batch with no matching status
  // empties it.
  screen->reloadRepliesDataWithArray(replies(json::array({status(777, "other")})));
  EXPECT_TRUE(screen->repliesArray().empty());
}

// Logged in, appearing alone starts the search, and its query is "to:" followed by the feed
// account's name.
TEST_F(DWTweetDetailViewControllerTest, TheSearchRunsOnAppearanceWhenLoggedIn) {
  logIn();
  show();
  ASSERT_TRUE(runUntil([&] { return !server.requestsForPath("/1.1/search/tweets.json").empty(); }));
  EXPECT_EQ(server.requestsForPath("/1.1/search/tweets.json")[0].param("q"), "to:tide");
}

// A search that fails, or whose reply holds no list of statuses, leaves the
// replies shown as they were, and says nothing.
TEST_F(DWTweetDetailViewControllerTest, FailedAndMalformedSearchRepliesLeaveTheReplies) {
  constexpr const char* kSearch = "/1.1/search/tweets.json";
  logIn();
  stub->setSearchResults(json::array({status(5001, "kept"), status(777, "other tweet")}));
  show();
  // The stubbed results hold one reply to 5001 and one to another tweet, so the first search
  // settles at exactly one shown reply.
  ASSERT_TRUE(runUntil([&] { return screen->repliesArray().size() == 1; }));
  const std::vector<DWTweetReply> shown = screen->repliesArray();
  // Cleared so that any alert raised by the cases below is seen.
  ui::AlertJournal::shared()->clear();
  const struct {
    const char* name;
    devserver::Reply reply;
  } cases[] = {
      {"refused", devserver::Reply::json({{"errors", {{{"code", 88}, {"message", "Rate limit exceeded"}}}}}, 429)},
      {"server down", devserver::Reply::text("down", 503)},
      {"not JSON", devserver::Reply::text("<html>busy</html>", 200, "text/html")},
      {"a list", devserver::Reply::json(json::array({status(5001, "stray")}))},
      {"no statuses", devserver::Reply::json({{"search_metadata", {{"count", 100}}}})},
      {"statuses not a list", devserver::Reply::json({{"statuses", {{"text", "one"}}}})},
      {"empty statuses", devserver::Reply::json({{"statuses", json::array()}})},
  };
  // Each case must send exactly one new search (`before + 1`), proving the request was made. The
  // reply list, the section's single row and the empty alert journal must still be unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.setReply(kSearch, c.reply);
    const auto before = server.requestsForPath(kSearch).size();
    screen->getRetweets();
    // `settle` lets the screen act, then `runUntilIdle` lets the server's reply and its callbacks
    // finish before checking.
    settle();
    runUntilIdle();
    EXPECT_EQ(server.requestsForPath(kSearch).size(), before + 1);
    EXPECT_EQ(screen->repliesArray(), shown);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 1);
    EXPECT_TRUE(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).empty());
  }
}

// A retweet or favourite that Twitter refuses says so and leaves the tweet,
// its row and the feed's entry as they were.
TEST_F(DWTweetDetailViewControllerTest, AFailedRetweetOrFavouriteChangesNothing) {
  logIn();  // the tweet is unknown to Twitter: its retweet is refused
  show();
  // Only the favourite endpoint is made to fail here; the retweet fails because the stub does not
  // know tweet 5001.
  server.setReply("/1.1/favorites/create.json",
                  devserver::Reply::json({{"errors", {{{"code", 144}, {"message", "No status found"}}}}}, 404));
  auto row = tweetRow();
  ASSERT_TRUE(row);
  // Snapshots of the screen's tweet, the row's data and both count labels, compared after both
  // failed actions.
  const DWTweet before = screen->content();
  const DWTweet rowData = row->data();
  const std::string retweets = row->retweetValueLbl()->text();
  const std::string favourites = row->favValueLbl()->text();
  ui::AlertJournal::shared()->clear();
  screen->retweet(*row);
  settle();
  runUntilIdle();
  EXPECT_EQ(lastAlertMessage(), "Retweet Failed");
  screen->addToFavorites(*row);
  settle();
  runUntilIdle();
  EXPECT_EQ(lastAlertMessage(), "Add to Favorites Failed");
  // Each action was tried exactly once, so the failures are Twitter's answers, not requests that
  // were never sent.
  EXPECT_EQ(server.requestsForPath("/1.1/statuses/retweet/5001.json").size(), 1u);
  EXPECT_EQ(server.requestsForPath("/1.1/favorites/create.json").size(), 1u);
  EXPECT_TRUE(stub->retweeted().empty());
  EXPECT_EQ(screen->content(), before);
  EXPECT_EQ(row->data(), rowData);
  EXPECT_EQ(feed->tweets[1], before);
  EXPECT_EQ(row->retweetValueLbl()->text(), retweets);
  EXPECT_EQ(row->favValueLbl()->text(), favourites);
  for (const auto& alert : ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()))
    EXPECT_EQ(alert->message().find("Successful"), std::string::npos) << "no success is claimed";
}

// The reply box answers the tweet: the reply goes out with the tweet's id and
// starts with its author's name, so the search finds it under the tweet.
TEST_F(DWTweetDetailViewControllerTest, TheReplyBoxAnswersTheTweet) {
  logIn();
  // The stub must know tweet 5001 by "ann" so that replies to it are recorded and later found by
  // the search.
  stub->addTweet("5001", "ann");
  // The whole user object is replaced, so the author's screen name becomes "ann" while the account
  // stays "tide".
  show(tweet({{"user", {{"user", "Ann Smith"}, {"user_screen_name", "ann"}}}}));
  // Author mention first, then the account's, with a trailing space for typing.
  EXPECT_EQ(screen->replyPlaceholderText(), "@ann @tide ");
  auto box = screen->tweetBox();
  // How the expected text is derived. Text that already starts with the author's mention goes out
  // unchanged, and "@ANN" counts, so the match ignores case. "Lovely light" has no mention, so it
  // gets "@ann " in front. "@annie" is a different name, so "@ann " is still put in front.
  const struct {
    std::string typed, sent;
  } rows[] = {
      {"@ann @tide See you at the harbour", "@ann @tide See you at the harbour"},
      {"@ANN thanks", "@ANN thanks"},
      // The author's name taken out: it goes back in front.
      {"Lovely light", "@ann Lovely light"},
      {"@annie hello", "@ann @annie hello"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    // The box is opened again before each reply, as a user would.
    screen->showCommentsBox();
    box->field()->setText(row.typed);
    box->sendBtnAction();
    settle();
    runUntilIdle();
    EXPECT_EQ(lastAlertMessage(), "Tweet Successful");
    // The latest update request, whose form carries both the final status text and the id it
    // answers.
    const auto update = server.requestsForPath("/1.1/statuses/update.json").back();
    EXPECT_EQ(update.form.at("status"), row.sent);
    EXPECT_EQ(update.form.at("in_reply_to_status_id"), "5001");
  }
  // The search under the tweet finds the replies, newest first.
  screen->getRetweets();
  settle();
  runUntilIdle();
  const auto& shown = screen->repliesArray();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].text(), "@ann @annie hello");
  EXPECT_EQ(shown[3].text(), "@ann @tide See you at the harbour");
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(1), 4);
}

// A link in the tweet's text opens with the system where a finger taps it;
// the tap once only selected the row.
TEST_F(DWTweetDetailViewControllerTest, ALinkInTheTweetOpensWithTheSystem) {
  // The text holds one web address and one mail address, so exactly two links are expected on
  // screen.
  show(tweet({{"description", "Tide table https://tidewater.example/tides and mail stories@tidewater.example"}}));
  std::vector<ui::ScreenLink> links;
  // `readScreen` reports each on-screen item with the frames of the links inside it.
  for (const auto& item : ui::readScreen(harness->window).items)
    for (const auto& link : item.links) links.push_back(link);
  ASSERT_EQ(links.size(), 2u);
  // Taps the centre of each link's frame in the window, as a finger would.
  for (const auto& link : links) ui::testing::tap(harness->window, {link.frame.midX(), link.frame.midY()});
  runUntilIdle();
  // The mail address opens with a `mailto:` scheme, and both open in the order tapped.
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()),
            (std::vector<std::string>{"https://tidewater.example/tides", "mailto:stories@tidewater.example"}));
  EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow());
}

// With banner ads on, only the last reply row gets 55 more than its plain height. The row before
// it does not, so the room appears once, under the list.
TEST_F(DWTweetDetailViewControllerTest, BannerRoomOnTheLastReplyRowOnly) {
  DWConfigManager::sharedManager()->setAreBannerAdsEnabled(true);
  show();
  screen->reloadRepliesDataWithArray(replies(json::array({status(5001, "a"), status(5001, "b")})));
  auto table = screen->tableView();
  // Both reply texts are one letter, so the plain height measured from "a" stands for both rows.
  const double plain =
      DWTweetItemViewCell::heightForCellForReplyWithData(DWTweetReply(status(5001, "a")), table->bounds().width());
  EXPECT_DOUBLE_EQ(screen->tableViewHeightForRowAtIndexPath(*table, {1, 0}), plain);
  EXPECT_DOUBLE_EQ(screen->tableViewHeightForRowAtIndexPath(*table, {1, 1}), plain + 55);
}

// Logged out; the author and the account are both "tide", so the placeholder names it once.
TEST_F(DWTweetDetailViewControllerTest, ThePlaceholderNamesTheAuthorAndTheAccount) {
  show();
  EXPECT_EQ(screen->replyPlaceholderText(), "@tide ");
  // Only the author changes, and `setContent` alone updates the placeholder to "@ann @tide ".
  screen->setContent(tweet({{"user", {{"user", "ann"}, {"user_screen_name", "ann"}}}}));
  EXPECT_EQ(screen->replyPlaceholderText(), "@ann @tide ");
}

// A retweet raises the count from 4 to "5", shows "5 " with a trailing space on the label and
// writes the tweet back into the feed's entry 1. A second retweet leaves the count at 5. A first
// favourite goes 9 to 10; a second one removes it, back to 9.
TEST_F(DWTweetDetailViewControllerTest, RetweetOnceAndFavouriteTwiceWriteBackIntoTheFeed) {
  logIn();
  stub->addTweet("5001");
  show();
  auto row = tweetRow();
  screen->retweet(*row);
  settle();
  runUntilIdle();
  EXPECT_EQ(stub->retweeted(), std::set<std::string>{"5001"});
  EXPECT_TRUE(screen->content().isUserReTweeted());
  EXPECT_EQ(screen->content().reTweets().plainText(), "5");
  EXPECT_EQ(feed->tweets[1], screen->content());
  EXPECT_EQ(row->retweetValueLbl()->text(), "5 ");
  EXPECT_EQ(lastAlertMessage(), "Retweet Successful");
  // Only `settle` runs here; the count must still read "5", not 6.
  screen->retweet(*row);
  settle();
  EXPECT_EQ(screen->content().reTweets().plainText(), "5");

  screen->addToFavorites(*row);
  settle();
  runUntilIdle();
  EXPECT_EQ(stub->favorites(), std::set<std::string>{"5001"});
  EXPECT_EQ(screen->content().favourites().plainText(), "10");
  EXPECT_EQ(lastAlertMessage(), "Add to Favorites Successful");
  // The second tap on a liked tweet unlikes it, emptying the stub's favourites.
  screen->addToFavorites(*row);
  settle();
  runUntilIdle();
  EXPECT_TRUE(stub->favorites().empty());
  EXPECT_FALSE(screen->content().isLiked());
  EXPECT_EQ(screen->content().favourites().plainText(), "9");
  EXPECT_EQ(feed->tweets[1], screen->content());
  EXPECT_EQ(lastAlertMessage(), "Remove from Favorites Successful");
}

TEST_F(DWTweetDetailViewControllerTest, ATweetGoneFromTheFeedChangesOnlyHere) {
  logIn();
  stub->addTweet("5001");
  show();
  // The feed now holds only the decoy, so the retweeted tweet has no index to write back to.
  feed->tweets = {tweet({{"id", "4000"}})};
  screen->retweet(*tweetRow());
  settle();
  runUntilIdle();
  // The screen's own copy still changes, while the decoy keeps its id and its unretweeted flag.
  EXPECT_TRUE(screen->content().isUserReTweeted());
  ASSERT_EQ(feed->tweets.size(), 1u);
  EXPECT_EQ(feed->tweets[0].tweetID(), "4000");
  EXPECT_FALSE(feed->tweets[0].isUserReTweeted());
}

// Only the clip ending in ".m4v" plays in a full-screen player; its script readies it and later
// fails it. The other two addresses, including ".MP4x", are not played, and the tweet's source
// page is opened with the system instead.
TEST_F(DWTweetDetailViewControllerTest, VideosByTheirAddress) {
  media::ScriptedMedia::install().script("https://v.example/clip.m4v").ready(0, 6).fail(4);
  show();
  const struct {
    const char* url;
    bool player;
  } rows[] = {{"https://v.example/clip.m4v", true}, {"https://v.example/clip.MP4x", false}, {"https://v.example/page", false}};
  for (const auto& row : rows) {
    // The notification's info carries the video address and the page it came from.
    fnd::Dictionary info;
    info.set("url", std::string(row.url));
    info.set("sourceURL", std::string("https://source.example/page"));
    const auto opened = ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).size();
    fnd::NotificationCenter::defaultCenter().post(kDWTwitterPlayVideoDetail, info);
    if (row.player) {
      ASSERT_TRUE(screen->moviePlayer()) << row.url;
      EXPECT_EQ(screen->moviePlayer()->contentURL(), std::make_optional<std::string>(row.url));
      EXPECT_TRUE(screen->moviePlayer()->isFullscreen());
      // Playing in the app opens nothing with the system.
      EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).size(), opened);
      // Covered by its own player, the screen does not stop it.
      advance(3);
      EXPECT_EQ(screen->moviePlayer()->playbackState(), media::MoviePlaybackState::Playing);
      // A failure gives the tweet back.
      advance(1.5);
      EXPECT_FALSE(screen->moviePlayer()->view()->superview());
      EXPECT_TRUE(screen->isVisible());
    } else {
      EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).size(), opened + 1) << row.url;
      EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).back(), "https://source.example/page");
    }
  }
  // A video's page is opened outside only through the check of such addresses.
  const auto opened = ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).size();
  // None of these source addresses reaches the system, whatever the video address is.
  for (const auto& address : testing_support::hostileAddresses()) {
    fnd::Dictionary info;
    info.set("url", std::string("https://v.example/page"));
    info.set("sourceURL", address);
    fnd::NotificationCenter::defaultCenter().post(kDWTwitterPlayVideoDetail, info);
  }
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()).size(), opened);
}

// The new size replaces the stored 1x1, so the first media reports a height of 150.
TEST_F(DWTweetDetailViewControllerTest, ANewPictureSizeIsKeptAndTheTableReloaded) {
  show(tweet({{"media", {{{"mediaType", "PICTURE"}, {"fullImage", ""}, {"fullImageSize", {{"width", 1}, {"height", 1}}}}}}}));
  screen->reloadCellWithNewImageSizeValue({300, 150});
  ASSERT_TRUE(screen->content().firstMedia());
  ASSERT_TRUE(screen->content().firstMedia()->fullImageSize);
  EXPECT_EQ(screen->content().firstMedia()->fullImageSize->height, 150);
}

// A picture without a measured size is loaded once to learn it; the tweet
// keeps the size and the row is laid out with it.
TEST_F(DWTweetDetailViewControllerTest, APictureWithoutASizeIsMeasuredOnAppearance) {
  // A 40x20 PNG served by the test server, so its measured size is known.
  auto png = gfx::Image::make(40, 20, gfx::Color::redColor())->pngData();
  server.setReply("/picture.png", devserver::Reply::text(std::string(png->begin(), png->end()), 200, "image/png"));
  show(tweet({{"media", {{{"mediaType", "PICTURE"}, {"fullImage", server.baseURL() + "/picture.png"}}}}}));
  // Waits for the screen to load the picture and store its size on the tweet.
  ASSERT_TRUE(runUntil([&] { return screen->content().firstMedia()->fullImageSize.has_value(); }));
  EXPECT_EQ(*screen->content().firstMedia()->fullImageSize, (gfx::Size{40, 20}));
  // Measuring adds only the size; the address and media type stay as they were.
  EXPECT_EQ(screen->content().firstMedia()->fullImage, server.baseURL() + "/picture.png");
  EXPECT_EQ(screen->content().firstMedia()->mediaType, "PICTURE");
  // The measuring was the row's own record's.
  auto row = tweetRow();
  ASSERT_TRUE(row && row->mySocialItem() && row->mySocialItem()->firstMedia());
  EXPECT_EQ(row->mySocialItem()->firstMedia()->fullImageSize, (gfx::Size{40, 20}));
}

// The row carries the tweet as one feed item record, made once for the tweet
// (a record measures its text as it is made), and its picture address comes
// from that record's first media entry.
TEST_F(DWTweetDetailViewControllerTest, TheRowCarriesOneFeedItemRecordOfTheTweet) {
  auto png = gfx::Image::make(40, 20, gfx::Color::redColor())->pngData();
  // Two distinct pictures, so which one the row loads shows where its address came from.
  for (const char* path : {"/tweet.png", "/item.png"})
    server.setReply(path, devserver::Reply::text(std::string(png->begin(), png->end()), 200, "image/png"));
  show(tweet({{"media",
               {{{"mediaType", "PICTURE"},
                 {"fullImage", server.baseURL() + "/tweet.png"},
                 {"fullImageSize", {{"width", 40}, {"height", 20}}}}}}}));
  auto table = screen->tableView();
  // Asks the data source directly, as the table would, so each call may build a new cell.
  auto askedRow = [&] {
    return std::dynamic_pointer_cast<DWTweetDetailViewCell>(screen->tableViewCellForRowAtIndexPath(*table, {0, 0}));
  };
  auto row = tweetRow();
  ASSERT_TRUE(row);
  const auto item = row->mySocialItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->postId(), "5001");
  EXPECT_EQ(item->socDescription(), "High tide at noon");
  EXPECT_EQ(item->userScreenName(), "tide");
  ASSERT_TRUE(item->firstMedia());
  EXPECT_EQ(item->firstMedia()->fullImage, server.baseURL() + "/tweet.png");
  // The row loads the record's first media picture.
  ASSERT_TRUE(runUntil([&] { return !server.requestsForPath("/tweet.png").empty(); }));

  // Every row the table asks for carries the same record.
  table->reloadData();
  settleAll();
  // Three separate asks all return cells holding the identical record pointer.
  for (int i = 0; i < 3; ++i) {
    auto again = askedRow();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->mySocialItem(), item);
  }
  EXPECT_EQ(tweetRow()->mySocialItem(), item);

  // The row's picture is the record's.
  item->mediaInfoArray().front().fullImage = server.baseURL() + "/item.png";
  table->reloadData();
  settleAll();
  EXPECT_TRUE(runUntil([&] { return !server.requestsForPath("/item.png").empty(); }));

  // A changed copy of the tweet keeps its record, which follows its like; a
  // new picture size reaches the record too; another tweet gets its own.
  DWTweet liked = screen->content();
  // A copy differing only in its like flag.
  liked.setIsLiked(true);
  screen->setContent(liked);
  auto likedRow = askedRow();
  ASSERT_TRUE(likedRow);
  EXPECT_EQ(likedRow->mySocialItem(), item);
  EXPECT_TRUE(item->isLiked());
  // The size change reaches the record's media as well as the tweet's.
  screen->reloadCellWithNewImageSizeValue({300, 150});
  EXPECT_EQ(item->firstMedia()->fullImageSize, (gfx::Size{300, 150}));
  // A tweet with another id and no media gets a new record, with its own id and no first media.
  screen->setContent(tweet({{"id", "6000"}}));
  auto other = askedRow();
  ASSERT_TRUE(other && other->mySocialItem());
  EXPECT_NE(other->mySocialItem(), item);
  EXPECT_EQ(other->mySocialItem()->postId(), "6000");
  EXPECT_FALSE(other->mySocialItem()->firstMedia());
}

// A copy of the same tweet that differs in anything its record is made of
// gets a record of its own, and the row shows what the copy holds; a copy
// that differs only in its counts and flags keeps the record.
TEST_F(DWTweetDetailViewControllerTest, AChangedCopyOfTheTweetKeepsItsRecordOnlyWhenItsContentIsTheSame) {
  auto png = gfx::Image::make(40, 20, gfx::Color::redColor())->pngData();
  for (const char* path : {"/old.png", "/new.png", "/ann.png", "/ann2.png"})
    server.setReply(path, devserver::Reply::text(std::string(png->begin(), png->end()), 200, "image/png"));
  auto author = [&](const char* name, const char* screenName, const char* path) {
    return json{{"user", name}, {"user_screen_name", screenName}, {"profile_thumbnail", server.baseURL() + path}};
  };
  // Also sets the author with a thumbnail, so the base tweet carries a picture and an author
  // picture.
  auto picture = [&](const char* path) {
    return json{{"media",
                 {{{"mediaType", "PICTURE"},
                   {"fullImage", server.baseURL() + path},
                   {"fullImageSize", {{"width", 40}, {"height", 20}}}}}},
                {"user", author("tide", "tide", "/ann.png")}};
  };
  struct Case {
    const char* name;
    json change;
    bool sameRecord;
  };
  // Every change to shown content (picture, author picture, name, text, title, time) must give a
  // new record. Changing only counts and flags must keep it.
  const std::vector<Case> cases = {
      {"a new picture", {{"media", picture("/new.png")["media"]}}, false},
      {"a new author's picture", {{"user", author("tide", "tide", "/ann2.png")}}, false},
      {"a new author's name", {{"user", author("Tide", "tide2", "/ann.png")}}, false},
      {"a new text", {{"description", "Low tide at six"}}, false},
      {"a new title", {{"title", "Tides"}}, false},
      {"a new time", {{"createdAt", "2026-12-13T10:00:00"}}, false},
      {"counts and flags only",
       {{"isLiked", true}, {"isUserReTweeted", true}, {"stats", {{"reTweets", 5}, {"favourites", "10"}}}},
       true},
  };
  // The base tweet every case starts from.
  const json before = tweetEntry(picture("/old.png"));
  show(DWTweet(before));
  auto table = screen->tableView();
  auto askedRow = [&] {
    return std::dynamic_pointer_cast<DWTweetDetailViewCell>(screen->tableViewCellForRowAtIndexPath(*table, {0, 0}));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset to the base first, and the record is taken afresh, since an earlier case may have
    // replaced it.
    screen->setContent(DWTweet(before));
    auto row = askedRow();
    ASSERT_TRUE(row && row->mySocialItem());
    const auto item = row->mySocialItem();
    // Shallow update, so each change replaces whole top-level values of the base.
    json after = before;
    after.update(c.change);
    const DWTweet copy(after);
    screen->setContent(copy);
    auto again = askedRow();
    ASSERT_TRUE(again && again->mySocialItem());
    // Compared by pointer identity: same record or not, as the case says.
    EXPECT_EQ(again->mySocialItem() == item, c.sameRecord);
    // The record holds the copy's content, whichever record it is.
    const auto& shown = *again->mySocialItem();
    // Fields absent from the tweet read as empty strings in the record.
    EXPECT_EQ(shown.socDescription(), copy.tweetDescription().value_or(""));
    EXPECT_EQ(shown.title(), copy.title().value_or(""));
    EXPECT_EQ(shown.createDate(), copy.createdAt().value_or(""));
    EXPECT_EQ(shown.userName(), copy.userName().value_or(""));
    EXPECT_EQ(shown.profileThumbnail(), copy.userThumbnail().value_or(""));
    EXPECT_EQ(shown.isLiked(), copy.isLiked());
    ASSERT_TRUE(shown.firstMedia() && copy.firstMedia());
    EXPECT_EQ(shown.firstMedia()->fullImage, copy.firstMedia()->fullImage.value_or(""));
  }
}

// The feed opens the detail with a copy of the tapped tweet.
TEST_F(DWTweetDetailViewControllerTest, TheFeedPushesTheDetailOfATappedTweet) {
  auto feedScreen = ui::make<DWTwitterViewController>();
  // A plain root is shown first so the feed screen can be pushed onto the navigation stack.
  present(ui::make<ui::ViewController>());
  harness->push(feedScreen);
  feedScreen->tableView();
  // Opening a tweet must push a detail screen onto the same navigation stack.
  feedScreen->openTweetDetail(tweet());
  auto detail = std::dynamic_pointer_cast<DWTweetDetailViewController>(harness->menu->nav->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->content(), tweet());
  // The feed records that it went to a detail.
  EXPECT_TRUE(feedScreen->goToDetails());
  // The detail's delegate is the feed screen itself, compared as raw pointers after casting to the
  // delegate interface.
  EXPECT_EQ(detail->delegate().get(), static_cast<DWTweetDetailViewControllerDelegate*>(feedScreen.get()));
}

}  // namespace
