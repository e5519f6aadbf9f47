/*
 * Plays Twitter's OAuth 1.0a login, the reverse-auth exchange for device accounts and a set of
 * signed user API calls, as handlers on a StubServer with all state behind one mutex. Users are
 * registered with addUser under their access-token key. Every API route goes through checked,
 * which verifies the request with the consumer key and those users' token secrets before running
 * the route's answer. The web login runs requestToken, then authorizePage, which shows pin_, then
 * accessToken, which returns webLoginUser_'s token body when the verifier equals the PIN. Posted
 * statuses, follows, favourites and retweets are recorded for tests, which read them through
 * copying getters.
 */
#include "devserver/TwitterStub.h"

#include <algorithm>
#include <cctype>

#include "devserver/OAuthCheck.h"
#include "fnd/Clock.h"
#include "fnd/Text.h"
#include "social/OAuth1.h"

namespace devserver {

namespace {

using oauth::headerParameters;
using oauth::valueOf;

// A time as Twitter writes a status's "created_at": "Sat Dec 12 20:00:00
// +0000 2026", in UTC.
std::string twitterTime(fnd::Date date) {
  // One formatter for every status (it serialises its callers).
  static const fnd::DateFormatter format("EEE MMM dd HH:mm:ss '+0000' yyyy", "UTC");
  return format.format(date);
}

Reply twitterError(int code, const std::string& message, int status) {
  // The body is {"errors": [{"code", "message"}]} with exactly one entry; the HTTP status is
  // passed separately.
  return Reply::json({{"errors", {{{"code", code}, {"message", message}}}}}, status);
}

}  // namespace

TwitterStub::TwitterStub(StubServer& server) : server_(server) {
  // These routes take no path prefix, so they sit at the server's root paths.
  server_.setHandler("/oauth/request_token", [this](const RecordedRequest& r) { return requestToken(r); });
  server_.setHandler("/oauth/authorize", [this](const RecordedRequest& r) { return authorizePage(r); });
  server_.setHandler("/oauth/access_token", [this](const RecordedRequest& r) { return accessToken(r); });
  server_.setHandler("/1.1/friendships/lookup.json", [this](const RecordedRequest& r) {
    // checked releases mutex_ before calling the answer, so the answer takes the lock itself. The
    // reply is always an array with one object, whose connections list holds "following" when the
    // name is followed and "none" otherwise.
    return checked(r, [this, &r] {
      std::lock_guard lock(mutex_);
      const std::string name = r.param("screen_name");
      nlohmann::json connections = nlohmann::json::array();
      connections.push_back(following_.count(name) ? "following" : "none");
      return Reply::json(nlohmann::json::array({{{"screen_name", name}, {"connections", connections}}}));
    });
  });
  auto friendship = [this](bool follow) {
    return [this, follow](const RecordedRequest& r) {
      return checked(r, [this, &r, follow] {
        std::lock_guard lock(mutex_);
        // screen_name comes only from the form body; a missing or empty name gets error 108 with
        // 404. Unfollowing a name that is not followed still succeeds.
        const std::string name = r.form.count("screen_name") ? r.form.at("screen_name") : std::string();
        if (name.empty()) return twitterError(108, "Cannot find specified user.", 404);
        if (follow) following_.insert(name); else following_.erase(name);
        return Reply::json({{"screen_name", name}});
      });
    };
  };
  server_.setHandler("/1.1/friendships/create.json", friendship(true));
  server_.setHandler("/1.1/friendships/destroy.json", friendship(false));
  server_.setHandler("/1.1/statuses/update.json",
                     [this](const RecordedRequest& r) { return checked(r, [this, &r] { return updateStatus(r); }); });
  auto favorite = [this](bool mark) {
    return [this, mark](const RecordedRequest& r) {
      return checked(r, [this, &r, mark] {
        std::lock_guard lock(mutex_);
        // An absent id is stored as the empty string, and favouriting or unfavouriting twice still
        // succeeds.
        const std::string id = r.form.count("id") ? r.form.at("id") : std::string();
        if (mark) favorites_.insert(id); else favorites_.erase(id);
        return Reply::json({{"id_str", id}, {"favorited", mark}});
      });
    };
  };
  server_.setHandler("/1.1/favorites/create.json", favorite(true));
  server_.setHandler("/1.1/favorites/destroy.json", favorite(false));
  server_.setHandler("/1.1/search/tweets.json",
                     [this](const RecordedRequest& r) { return checked(r, [this, &r] { return search(r); }); });
}

namespace {

bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether `text` holds "@name" as a whole mention at `at` (a name is the
// same whatever its case).
bool mentionAt(const std::string& text, std::size_t at, const std::string& name) {
  // end is one past the name. For "@Alice hi" with name "alice" at 0, end is 6, the case-folded
  // text matches and text[6] is a space, so it counts; "@alice_2" fails because '_' continues the
  // name.
  const std::size_t end = at + 1 + name.size();
  if (end > text.size() || text[at] != '@') return false;
  if (fnd::asciiLowercase(text.substr(at + 1, name.size())) != fnd::asciiLowercase(name)) return false;
  return end == text.size() || !isNameCharacter(text[end]);
}

bool mentions(const std::string& text, const std::string& name) {
  // An '@' that follows a name character, as in "bob@alice", is part of a word and is skipped.
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1))
    if ((at == 0 || !isNameCharacter(text[at - 1])) && mentionAt(text, at, name)) return true;
  return false;
}

}  // namespace

std::optional<TwitterStub::User> TwitterStub::signerLocked(const RecordedRequest& request) const {
  // The user is found by the header's oauth_token alone; updateStatus reaches this only through
  // checked, which has already verified the signature.
  const auto header = request.header("Authorization");
  if (!header) return std::nullopt;
  auto user = tokens_.find(valueOf(headerParameters(*header), "oauth_token"));
  if (user == tokens_.end()) return std::nullopt;
  return user->second;
}

Reply TwitterStub::updateStatus(const RecordedRequest& r) {
  std::lock_guard lock(mutex_);
  const std::string text = r.form.count("status") ? r.form.at("status") : std::string();
  // Any earlier status with the same text, the empty text included, gets 187 with 403, and the
  // refused text is not recorded.
  if (std::find(statuses_.begin(), statuses_.end(), text) != statuses_.end())
    return twitterError(187, "Status is a duplicate.", 403);
  statuses_.push_back(text);
  // Ids count up from 1000 by the number of stored statuses: the first status is 1001, the third
  // 1003.
  const long long id = 1000 + static_cast<long long>(statuses_.size());
  const auto signer = signerLocked(r);
  nlohmann::json tweet = {{"id", id},
                          {"id_str", std::to_string(id)},
                          {"text", text},
                          {"created_at", twitterTime(fnd::Date::now())},
                          {"user",
                           {{"name", signer ? signer->screenName : std::string()},
                            {"screen_name", signer ? signer->screenName : std::string()},
                            {"profile_image_url", ""}}}};
  // A reply is threaded under a known tweet only when it names the author.
  if (auto inReplyTo = r.form.find("in_reply_to_status_id"); inReplyTo != r.form.end() && !inReplyTo->second.empty()) {
    auto answered = tweets_.find(inReplyTo->second);
    // The reply threads when the tweet is unknown, its author is empty, or the text mentions the
    // author; a reply to a tweet by "alice" threads with "@alice thanks" but not with "thanks".
    const bool threads = answered == tweets_.end() || answered->second.empty() || mentions(text, answered->second);
    if (threads) {
      tweet["in_reply_to_status_id_str"] = inReplyTo->second;
      const std::string& digits = inReplyTo->second;
      // The numeric field is set only for at most 18 decimal digits, which always fit in a long
      // long, so stoll cannot throw; longer or non-numeric ids keep only the string field.
      if (digits.size() <= 18 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        tweet["in_reply_to_status_id"] = std::stoll(digits);
    }
  }
  posted_.push_back(tweet);
  return Reply::json(tweet);
}

Reply TwitterStub::search(const RecordedRequest& r) {
  std::lock_guard lock(mutex_);
  nlohmann::json statuses = nlohmann::json::array();
  const std::string query = r.param("q");
  // "to:name" collects posted statuses, newest first, whose text begins with "@name"; mentions
  // later in the text are not matched. The results set with setSearchResults follow for every
  // query.
  if (query.rfind("to:", 0) == 0 && query.size() > 3) {
    const std::string name = query.substr(3);
    for (auto it = posted_.rbegin(); it != posted_.rend(); ++it)
      if (mentionAt((*it)["text"].get<std::string>(), 0, name)) statuses.push_back(*it);
  }
  for (const auto& status : searchResults_) statuses.push_back(status);
  // The count in search_metadata is always 100, whatever the number of statuses.
  return Reply::json({{"statuses", statuses}, {"search_metadata", {{"count", 100}}}});
}

nlohmann::json TwitterStub::infoSettings() const { return {{"DWTwitterAPIHost", server_.baseURL()}}; }

void TwitterStub::setConsumer(std::string key, std::string secret) {
  std::lock_guard lock(mutex_);
  consumerKey_ = std::move(key);
  consumerSecret_ = std::move(secret);
}

std::string TwitterStub::addUser(const std::string& screenName, const std::string& userID,
                                 const std::string& tokenKey, const std::string& tokenSecret) {
  std::lock_guard lock(mutex_);
  // The token key indexes the user, so adding the same key again replaces that user. The returned
  // body is what an access-token exchange for this user answers.
  tokens_[tokenKey] = {tokenSecret, screenName, userID};
  return bodyOfUserLocked(tokenKey);
}

void TwitterStub::setFollowing(const std::string& screenName, bool following) {
  std::lock_guard lock(mutex_);
  if (following) following_.insert(screenName); else following_.erase(screenName);
}

bool TwitterStub::isFollowing(const std::string& screenName) const {
  std::lock_guard lock(mutex_);
  return following_.count(screenName) != 0;
}

void TwitterStub::addTweet(const std::string& tweetID, const std::string& authorScreenName) {
  {
    std::lock_guard lock(mutex_);
    tweets_[tweetID] = authorScreenName;
  }
  // Each added tweet gets its own retweet route, installed after the stub's lock is released.
  // Retweeting the same id a second time gets 327 with 403.
  server_.setHandler("/1.1/statuses/retweet/" + tweetID + ".json", [this, tweetID](const RecordedRequest& r) {
    return checked(r, [this, &tweetID] {
      std::lock_guard lock(mutex_);
      if (!retweeted_.insert(tweetID).second) return twitterError(327, "You have already retweeted this Tweet.", 403);
      return Reply::json({{"id_str", "rt" + tweetID}, {"retweeted", true}});
    });
  });
}

// Each getter returns a copy taken under mutex_, a snapshot that later requests do not change.
#define TWITTER_STUB_COPY(Type, Getter, field) \
  Type TwitterStub::Getter() const {           \
    std::lock_guard lock(mutex_);              \
    return field;                              \
  }
TWITTER_STUB_COPY(std::set<std::string>, retweeted, retweeted_)
TWITTER_STUB_COPY(std::set<std::string>, favorites, favorites_)
TWITTER_STUB_COPY(std::vector<std::string>, statuses, statuses_)
TWITTER_STUB_COPY(std::vector<nlohmann::json>, postedStatuses, posted_)
TWITTER_STUB_COPY(std::size_t, rejectedCount, rejected_)
#undef TWITTER_STUB_COPY

void TwitterStub::setSearchResults(nlohmann::json statuses) {
  std::lock_guard lock(mutex_);
  searchResults_ = std::move(statuses);
}

bool TwitterStub::verify(const RecordedRequest& request, const std::string& consumerKey,
                         const std::string& consumerSecret,
                         const std::map<std::string, std::string>& tokenSecrets) const {
  return oauth::verify(request, server_.baseURL(), consumerKey, consumerSecret, tokenSecrets);
}

bool TwitterStub::isSignedRequest(const RecordedRequest& request) const {
  std::string key, secret;
  std::map<std::string, std::string> secrets;
  {
    // Keys and token secrets are copied under the lock, so the signature check itself runs without
    // holding mutex_.
    std::lock_guard lock(mutex_);
    key = consumerKey_;
    secret = consumerSecret_;
    for (const auto& [token, user] : tokens_) secrets[token] = user.secret;
  }
  // Every API call carries a user's token.
  const auto header = request.header("Authorization");
  // A request signed with the consumer alone, carrying no user token, is refused even when its
  // signature is correct.
  if (!header || valueOf(headerParameters(*header), "oauth_token").empty()) return false;
  return verify(request, key, secret, secrets);
}

std::string TwitterStub::bodyOfUserLocked(const std::string& tokenKey) const {
  // Empty when the token is unknown; the values are escaped the way an OAuth form body needs.
  auto user = tokens_.find(tokenKey);
  if (user == tokens_.end()) return {};
  return "oauth_token=" + social::oauth1::escape(tokenKey) +
         "&oauth_token_secret=" + social::oauth1::escape(user->second.secret) +
         "&user_id=" + social::oauth1::escape(user->second.userID) +
         "&screen_name=" + social::oauth1::escape(user->second.screenName);
}

void TwitterStub::setWebLoginUser(const std::string& tokenKey) {
  std::lock_guard lock(mutex_);
  webLoginUser_ = tokenKey;
}

void TwitterStub::setPIN(std::string pin) {
  std::lock_guard lock(mutex_);
  pin_ = std::move(pin);
}

social::SystemTwitterAccount TwitterStub::addSystemAccount(const std::string& username,
                                                           const std::string& userTokenKey) {
  std::lock_guard lock(mutex_);
  // Device tokens share the issued_ counter with request tokens, so their numbers never repeat:
  // device-1 and then request-2 when an account is added before a login.
  const std::string token = "device-" + std::to_string(++issued_);
  const std::string secret = "device-secret-" + std::to_string(issued_);
  systemAccounts_[token] = {secret, userTokenKey};
  // The account signs with the fixed system consumer and its own device token; the reverse-auth
  // branch of accessToken maps that device token back to userTokenKey.
  return {username, {kSystemConsumerKey, kSystemConsumerSecret, token, secret}};
}

void TwitterStub::setReverseAuthBody(std::optional<std::string> body) {
  std::lock_guard lock(mutex_);
  reverseAuthBody_ = std::move(body);
}

Reply TwitterStub::requestToken(const RecordedRequest& r) {
  std::string key, secret;
  {
    std::lock_guard lock(mutex_);
    key = consumerKey_;
    secret = consumerSecret_;
  }
  // No request token exists yet, so only the consumer key and secret are checked.
  if (!verify(r, key, secret, {})) {
    std::lock_guard lock(mutex_);
    ++rejected_;
    return Reply::text("Failed to validate oauth signature and token", 401);
  }
  std::lock_guard lock(mutex_);
  const std::string n = std::to_string(++issued_);
  // A reverse-auth request gets a canned Authorization header built from the number instead of a
  // request token, and nothing is stored for it.
  if (r.form.count("x_auth_mode") && r.form.at("x_auth_mode") == "reverse_auth") {
    // The signed header the device account sends on.
    return Reply::text("OAuth oauth_consumer_key=\"" + key + "\", oauth_nonce=\"n" + n +
                       "\", oauth_signature=\"s" + n + "\", oauth_signature_method=\"HMAC-SHA1\", "
                       "oauth_timestamp=\"1\", oauth_token=\"reverse-" + n + "\", oauth_version=\"1.0\"");
  }
  const std::string token = "request-" + n, tokenSecret = "request-secret-" + n;
  requestTokens_[token] = tokenSecret;
  return Reply::text("oauth_token=" + token + "&oauth_token_secret=" + tokenSecret + "&oauth_callback_confirmed=true");
}

Reply TwitterStub::authorizePage(const RecordedRequest& r) {
  std::lock_guard lock(mutex_);
  // The page's form posts its fields; a link may carry them in its query.
  auto field = [&r](const std::string& key) -> std::optional<std::string> {
    if (auto it = r.form.find(key); it != r.form.end()) return it->second;
    if (r.has(key)) return r.param(key);
    return std::nullopt;
  };
  const std::string token = field("oauth_token").value_or("");
  if (!requestTokens_.count(token)) return Reply::text("<html><body>Invalid request token.</body></html>", 403, "text/html");
  // Authorize shows pin_ and keeps the request token for the exchange; Cancel removes it, so a
  // later exchange with that token fails.
  if (field("authorize")) {
    return Reply::text("<html><body><p>Enter this PIN to complete the authorization.</p><code id=\"oauth-pin\">" +
                           pin_ + "</code></body></html>",
                       200, "text/html");
  }
  if (field("cancel")) {
    requestTokens_.erase(token);
    return Reply::text("<html><body><p>The application was not authorized.</p></body></html>", 200, "text/html");
  }
  return Reply::text("<html><body><form action=\"/oauth/authorize\" method=\"post\"><p>Authorize the application to "
                     "use your account?</p><input type=\"hidden\" name=\"oauth_token\" value=\"" + token +
                         "\"><input type=\"submit\" id=\"allow\" name=\"authorize\" value=\"Authorize app\"> "
                         "<input type=\"submit\" id=\"cancel\" name=\"cancel\" value=\"Cancel\"></form></body></html>",
                     200, "text/html");
}

Reply TwitterStub::accessToken(const RecordedRequest& r) {
  std::string key, secret;
  std::map<std::string, std::string> requestSecrets, deviceSecrets;
  {
    std::lock_guard lock(mutex_);
    key = consumerKey_;
    secret = consumerSecret_;
    // Snapshots taken under the lock let both signature checks run unlocked.
    requestSecrets = requestTokens_;
    for (const auto& [token, account] : systemAccounts_) deviceSecrets[token] = account.secret;
  }
  const auto header = r.header("Authorization");
  const auto parameters = header ? headerParameters(*header) : social::oauth1::Parameters{};
  // A reverse-auth exchange must be signed by the system consumer with a device token, name the
  // application's consumer key as its target and carry text starting with "OAuth ", like
  // requestToken's reverse-auth reply.
  if (r.form.count("x_reverse_auth_target")) {
    if (!verify(r, kSystemConsumerKey, kSystemConsumerSecret, deviceSecrets) || r.form.at("x_reverse_auth_target") != key ||
        !r.form.count("x_reverse_auth_parameters") || r.form.at("x_reverse_auth_parameters").rfind("OAuth ", 0) != 0) {
      std::lock_guard lock(mutex_);
      ++rejected_;
      return Reply::text("Invalid reverse auth request", 401);
    }
    std::lock_guard lock(mutex_);
    // A body set with setReverseAuthBody takes the place of the user's token body.
    if (reverseAuthBody_) return Reply::text(*reverseAuthBody_);
    auto account = systemAccounts_.find(valueOf(parameters, "oauth_token"));
    return Reply::text(bodyOfUserLocked(account->second.userToken));
  }
  // Here the request must be signed by the consumer together with an outstanding request token's
  // secret.
  if (!verify(r, key, secret, requestSecrets)) {
    std::lock_guard lock(mutex_);
    ++rejected_;
    return Reply::text("Invalid request token", 401);
  }
  std::lock_guard lock(mutex_);
  // The request token is erased before the verifier is compared, so a wrong PIN uses it up and the
  // login must start again; that refusal is not counted in rejected_.
  requestTokens_.erase(valueOf(parameters, "oauth_token"));
  if (valueOf(parameters, "oauth_verifier") != pin_) return Reply::text("Invalid oauth_verifier parameter", 401);
  // Answers as webLoginUser_; the body is empty when no user was added under that token.
  return Reply::text(bodyOfUserLocked(webLoginUser_));
}

Reply TwitterStub::checked(const RecordedRequest& request, const std::function<Reply()>& answer) {
  // Every API route comes through here, and the answer runs only after the check has released its
  // lock.
  if (!isSignedRequest(request)) {
    std::lock_guard lock(mutex_);
    ++rejected_;
    return twitterError(32, "Could not authenticate you.", 401);
  }
  return answer();
}

}  // namespace devserver
