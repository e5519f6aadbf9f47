/*
 * Answers the builder proxy's Twitter feed requests for the demo account from twenty fixed texts.
 * tweets() builds the newest-first list with generated ids, times and counts. info() and content()
 * return a reply only when feed_id is this feed's, leaving other feeds to the caller. content()
 * overlays the reader's retweets and favourites, found by the request's device_token, before
 * cutting a page at the cursor.
 */
#include "devserver/DemoTwitterFeed.h"

#include <algorithm>
#include <array>

#include "devserver/DemoEnvelope.h"

namespace devserver {

namespace {

// Reported both as each tweet's user_id and as the info's id.
constexpr int kAccountID = 880011;
// Tweets per page when "limit" is absent, zero or not a number.
constexpr int kDefaultLimit = 12;

// Index 0 becomes the newest tweet and the last one the oldest.
const std::array<const char*, 20> kTexts = {
    "Low tide at the Anchor Inn tonight: the shanty sessions start at eight.",
    "New on the channel: a morning with the harbour cooks and their crab stew.",
    "https://tidewater.example/tides Today's tide table for the whole coast.",
    "Thanks @harbourkitchens for the recipe! Full episode in Harbour Kitchens.",
    "Fog over the estuary, ferries running late. Stay safe out there.",
    "Coastal Journeys goes north this week: lighthouses, cliffs and puffins.",
    "Sea Shanty Sessions, episode 12: the Wellerman, sung by the whole pub.",
    "Our winter schedule is out: two new films every week until spring.",
    "Behind the scenes: filming on a trawler at four in the morning.",
    "Question of the week: what is your favourite harbour town? Reply @tidewatertv",
    "The lifeboat crew let us ride along for their training night.",
    "Storm watch: waves over the sea wall at high tide this afternoon.",
    "Harbour Kitchens: smoked mackerel on toast, ready in ten minutes.",
    "Thank you for 10,000 followers! More shanties coming soon.",
    "A quiet beach, a flask of tea and the sound of the sea.",
    "Coastal Journeys: the causeway that disappears twice a day.",
    "We are looking for your harbour stories. Write to us at stories@tidewater.example",
    "The oyster festival is back this weekend. See you on the quay!",
    "Sea Shanty Sessions: a new verse written by our viewers.",
    "Welcome aboard Tidewater TV: films about life on the coast.",
};

}  // namespace

nlohmann::json DemoTwitterFeed::menuEntry(int order) {
  return {{"contentId", std::stoi(kFeedID)},
          {"contentType", "FEED"},
          {"subType", "TWITTER"},
          {"name", kName},
          {"thumb", ""},
          {"order", order}};
}

nlohmann::json DemoTwitterFeed::tweets() {
  nlohmann::json list = nlohmann::json::array();
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    // n counts down from 20 to 1, so ids and counts fall towards the oldest tweet. i = 0 gives id
    // "9120" with 60 retweets and 140 favourites; i = 19 gives "9101".
    const int n = static_cast<int>(kTexts.size() - i);  // newest first
    char created[32];
    // The day is 1 + n/2 and the hour 8 + n%10, so n = 20 gives day 11 at 08:15 and n = 1 gives
    // day 1 at 09:15.
    std::snprintf(created, sizeof created, "2026-12-%02dT%02d:15:00", 1 + n / 2, 8 + n % 10);
    list.push_back({{"id", "9" + std::to_string(100 + n)},
                    {"user",
                     {{"user", "Tidewater TV"},
                      {"user_screen_name", kScreenName},
                      {"user_id", kAccountID},
                      {"profile_thumbnail", ""}}},
                    {"createdAt", created},
                    {"title", kTexts[i]},
                    {"description", kTexts[i]},
                    {"isLiked", false},
                    {"isUserReTweeted", false},
                    {"subType", "TEXT"},
                    {"media", nlohmann::json::array()},
                    {"stats", {{"reTweets", n * 3}, {"favourites", n * 7}}}});
  }
  return list;
}

std::optional<Reply> DemoTwitterFeed::info(const RecordedRequest& request,
                                           const std::function<bool(const std::string&)>& followedBy) {
  // An empty optional lets the caller try another feed's handler.
  if (request.param("feed_id") != kFeedID) return std::nullopt;
  // A missing callback reads as not following.
  const bool following = followedBy && followedBy(request.param("device_token"));
  return ok({{"info",
                   {{"id", kAccountID},
                    {"name", kScreenName},
                    {"description", "Films about life on the coast: travel, harbour kitchens and sea shanties."},
                    {"followers", 10482},
                    {"friends", 311},
                    {"following", following},
                    {"thumbnailBig", ""},
                    {"thumbnailSmall", ""},
                    {"coverImage", ""}}}});
}

std::optional<Reply> DemoTwitterFeed::content(const RecordedRequest& request,
                                              const std::function<ReaderMarks(const std::string&)>& marks) {
  if (request.param("feed_id") != kFeedID) return std::nullopt;
  nlohmann::json all = tweets();
  // Without a marks callback, every tweet stays unliked and unretweeted with its base counts.
  if (marks) {
    const ReaderMarks reader = marks(request.param("device_token"));
    for (auto& tweet : all) {
      const std::string id = tweet["id"].get<std::string>();
      const bool retweeted = reader.retweeted.count(id) != 0, favourite = reader.favourites.count(id) != 0;
      tweet["isUserReTweeted"] = retweeted;
      tweet["isLiked"] = favourite;
      // Each mark adds one to its count: tweet "9120", once retweeted, reads 61 retweets.
      tweet["stats"]["reTweets"] = tweet["stats"]["reTweets"].get<int>() + (retweeted ? 1 : 0);
      tweet["stats"]["favourites"] = tweet["stats"]["favourites"].get<int>() + (favourite ? 1 : 0);
    }
  }
  const int limit = positive(request.param("limit"), kDefaultLimit);
  const std::string before = request.param("before");
  std::size_t start = 0;
  if (!before.empty()) {
    // The page starts with the tweet the cursor names.
    start = all.size();
    // The cursor tweet itself opens the page, so consecutive pages share one tweet.
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i]["id"] == before) start = i;
  }
  nlohmann::json page = nlohmann::json::array();
  for (std::size_t i = start; i < all.size() && page.size() < static_cast<std::size_t>(limit); ++i)
    page.push_back(all[i]);
  // minId is the page's last id, which becomes the next request's cursor; an empty page echoes the
  // cursor back. With cursor "9101", the oldest tweet, the page holds just that tweet and minId
  // stays "9101".
  const std::string minId = page.empty() ? before : page.back()["id"].get<std::string>();
  return ok({{"result", page}, {"minId", minId}});
}

}  // namespace devserver
