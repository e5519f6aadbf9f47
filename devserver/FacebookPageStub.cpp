/*
 * Stands in for a Facebook page on the stub server in two roles. First, it answers the builder
 * proxy's page routes (info, post pages, comment pages) from the page info and post list it holds.
 * Second, it serves Graph-style routes (/me, permissions, feed shares, page and post likes, post
 * comments) that check access tokens, plus the OAuth login dialog that issues them. Handlers
 * capture `this`, so the stub must outlive the server's use of its routes. One mutex guards the
 * shared state, and the accessors let a caller read what the client did.
 */
#include "devserver/FacebookPageStub.h"

#include <algorithm>
#include <cstdlib>

#include "fnd/Clock.h"
#include "fnd/Device.h"
#include "fnd/Text.h"
#include "gfx/Image.h"

namespace devserver {

namespace {

// The single picture served for the page's avatar, the thumbnails and every post image.
constexpr const char* kPicturePath = "/facebook/picture.png";

// Shapes errors like Graph errors: an "error" object with message, type and numeric code, with
// HTTP 400 unless another status is given.
Reply graphError(int code, const std::string& message, int status = 400) {
  return Reply::json({{"error", {{"message", message}, {"type", "OAuthException"}, {"code", code}}}}, status);
}

// The time `hours` before now, as the proxy writes it.
std::string hoursAgo(double hours) {
  // One formatter for every post (it serialises its callers): making one
  // per post was most of the cost of starting the stub.
  static const fnd::DateFormatter format("yyyy-MM-dd'T'HH:mm:ss", "UTC");
  // Fractional hours work: 1.5 goes 5400 seconds back.
  return format.format(fnd::Date::now().addingSeconds(-3600 * hours));
}

std::string pictureBytes() {
  // Drawn and encoded once on first use, and the same bytes are returned afterwards; an encoding
  // failure leaves them empty.
  static const std::string bytes = [] {
    auto data = gfx::Image::make(64, 48, gfx::Color::rgba8(46, 134, 171))->pngData();
    return data ? std::string(data->begin(), data->end()) : std::string();
  }();
  return bytes;
}

}  // namespace

FacebookPageStub::FacebookPageStub(StubServer& server, std::string pageID, int posts)
    : server_(server), pageID_(std::move(pageID)) {
  // Held as optional so that setPageInfo with null can clear it; info() then reports null.
  info_ = nlohmann::json{{"id", pageID_},
                         {"name", "Tidewater TV"},
                         {"category", "Media/News Company"},
                         {"description", "Films about life on the coast."},
                         {"likes", 1234567},
                         {"talkingAboutCount", 4321},
                         {"thumbnailSmall", server_.baseURL() + kPicturePath},
                         {"thumbnailBig", server_.baseURL() + kPicturePath},
                         {"coverImage", ""}};
  std::vector<nlohmann::json> entries;
  // Post i is a text post when i is a multiple of 5, otherwise a picture post. Its comment count
  // is i % 3, matching the "comments" stat postEntry writes, so post 3 has no comments and post 4
  // has one.
  for (int i = 1; i <= posts; ++i) {
    entries.push_back(postEntry(i, i % 5 == 0 ? "text" : "PICTURE"));
    commentCounts_[entries.back()["id"].get<std::string>()] = i % 3;
  }
  // setPosts also installs each post's likes and comments routes.
  setPosts(std::move(entries));
  server_.setReply(kPicturePath, Reply::text(pictureBytes(), 200, "image/png"));
  server_.setHandler(kInfoPath, [this](const RecordedRequest& r) { return info(r); });
  server_.setHandler(kContentPath, [this](const RecordedRequest& r) { return content(r); });
  server_.setHandler(kCommentsPath, [this](const RecordedRequest& r) { return commentPage(r); });
  // The default Graph user returned by /me and named on the login page; setMe replaces it.
  me_ = {{"id", "10"}, {"name", "Ann Lee"}, {"email", "ann@example.com"}, {"gender", "female"}};
  server_.setHandler("/me", [this](const RecordedRequest& r) {
    return graph(r, [this] {
      std::lock_guard lock(mutex_);
      return Reply::json(me_);
    });
  });
  server_.setHandler("/dialog/oauth", [this](const RecordedRequest& r) { return loginDialog(r); });
  server_.setHandler("/me/permissions", [this](const RecordedRequest& r) {
    return graph(r, [] {
      nlohmann::json data = nlohmann::json::array();
      for (const char* p : {"public_profile", "email", "publish_actions"})
        data.push_back({{"permission", p}, {"status", "granted"}});
      return Reply::json({{"data", data}});
    });
  });
  server_.setHandler("/me/feed", [this](const RecordedRequest& r) {
    return graph(r, [this, &r] {
      std::lock_guard lock(mutex_);
      // The link comes from the form body first, then the query. The reply id counts the shares so
      // far: the second share returns "10_2".
      shared_.push_back(r.form.count("link") ? r.form.at("link") : r.param("link"));
      return Reply::json({{"id", "10_" + std::to_string(shared_.size())}});
    });
  });
  server_.setHandler("/" + pageID_ + "/likes", [this](const RecordedRequest& r) {
    return graph(r, [this] {
      std::lock_guard lock(mutex_);
      // Each accepted request adds one, however often the same token likes the page.
      ++pageLikes_;
      return Reply::json({{"success", true}});
    });
  });
}

nlohmann::json FacebookPageStub::infoSettings() const { return {{"DWFacebookGraphHost", server_.baseURL()}}; }

// Builds post `number` as the proxy lists it, with id "<page>_post-<n>". It is created 5·n hours
// before now, so higher numbers are older. Non-text posts get one media entry using the shared
// picture.
nlohmann::json FacebookPageStub::postEntry(int number, const std::string& subType) const {
  const std::string id = pageID_ + "_post-" + std::to_string(number);
  nlohmann::json entry = {{"id", id},
                          {"type", "FACEBOOK"},
                          {"subType", subType},
                          {"title", ""},
                          {"description", "Post " + std::to_string(number) + " from the harbour."},
                          {"url", "https://facebook.example/" + id},
                          {"createdAt", hoursAgo(5.0 * number)},
                          {"isLiked", false},
                          {"stats", {{"likes", 10 + number}, {"comments", number % 3}}},
                          {"user", {{"user", "Tidewater TV"}, {"profile_thumbnail", server_.baseURL() + kPicturePath}}},
                          {"media", nlohmann::json::array()}};
  if (subType != "text") {
    entry["media"].push_back({{"mediaType", subType},
                              {"fullImage", server_.baseURL() + kPicturePath},
                              {"thumb", server_.baseURL() + kPicturePath},
                              {"url", "https://facebook.example/" + id + "/media"},
                              {"sourceURL", "https://facebook.example/" + id + "/source"},
                              {"title", ""},
                              {"description", ""},
                              {"meta", {{"64_48", server_.baseURL() + kPicturePath}}}});
  }
  return entry;
}

nlohmann::json FacebookPageStub::pageInfo() const {
  std::lock_guard lock(mutex_);
  return info_ ? *info_ : nlohmann::json();
}

void FacebookPageStub::setPageInfo(nlohmann::json info) {
  std::lock_guard lock(mutex_);
  if (info.is_null())
    info_.reset();
  else
    info_ = std::move(info);
}

std::vector<nlohmann::json> FacebookPageStub::posts() const {
  std::lock_guard lock(mutex_);
  return posts_;
}

void FacebookPageStub::setPosts(std::vector<nlohmann::json> posts) {
  // Ids are collected under the lock and the routes installed after it is released, so the server
  // is not called while mutex_ is held. Entries without a string id get no routes.
  std::vector<std::string> ids;
  {
    std::lock_guard lock(mutex_);
    posts_ = std::move(posts);
    for (const auto& p : posts_)
      if (p.contains("id") && p["id"].is_string()) ids.push_back(p["id"]);
  }
  for (const auto& id : ids) routePost(id);
}

void FacebookPageStub::routePost(const std::string& postID) {
  // POST likes and any other method unlikes. A request that would not change the state, such as
  // liking twice or unliking an unliked post, gets Graph error 100.
  server_.setHandler("/" + postID + "/likes", [this, postID](const RecordedRequest& r) {
    return graph(r, [this, postID, &r] {
      std::lock_guard lock(mutex_);
      const bool like = r.method == "POST";
      if (like == (liked_.count(postID) != 0)) return graphError(100, kViewerAlreadyLikes);
      if (like)
        liked_.insert(postID);
      else
        liked_.erase(postID);
      return Reply::json({{"success", true}});
    });
  });
  server_.setHandler("/" + postID + "/comments", [this, postID](const RecordedRequest& r) {
    return graph(r, [this, postID, &r] {
      std::lock_guard lock(mutex_);
      // The post's list is created on its first comment, and reply ids number comments per post:
      // the first gets "<post>_c1".
      auto& list = comments_[postID];
      list.push_back(r.form.count("message") ? r.form.at("message") : r.param("message"));
      return Reply::json({{"id", postID + "_c" + std::to_string(list.size())}});
    });
  });
}

Reply FacebookPageStub::graph(const RecordedRequest& request, const std::function<Reply()>& answer) {
  // A form-body token overrides the query's; an unknown or missing token gets error 190 before
  // `answer` runs.
  std::string token = request.param("access_token");
  if (auto it = request.form.find("access_token"); it != request.form.end()) token = it->second;
  {
    std::lock_guard lock(mutex_);
    if (!tokens_.count(token)) return graphError(190, "Invalid OAuth access token.");
  }
  // `answer` runs after the lock is released, which lets it take mutex_ itself.
  return answer();
}

Reply FacebookPageStub::info(const RecordedRequest&) const {
  std::lock_guard lock(mutex_);
  return Reply::json({{"status", "SUCCESS"}, {"info", info_ ? *info_ : nlohmann::json()}});
}

Reply FacebookPageStub::content(const RecordedRequest& request) {
  std::lock_guard lock(mutex_);
  // When set, requests that carry a device_token get the proxy's "Not Found" error instead of
  // posts.
  if (notFoundWithToken_ && request.has("device_token"))
    return Reply::json({{"status", "ERROR"}, {"error_details", "Not Found"}});
  const std::string before = request.param("before");
  // A missing, non-positive or non-numeric limit becomes 1.
  const long limit = std::max(1L, std::atol(request.param("limit").c_str()));
  std::size_t start = 0;
  if (!before.empty()) {
    auto at = std::find_if(posts_.begin(), posts_.end(), [&](const nlohmann::json& p) {
      return p.contains("id") && p["id"] == before;
    });
    // An unknown cursor gives an empty result with an empty minId. A known cursor starts the page
    // at that post, inclusive.
    if (at == posts_.end()) return Reply::json({{"status", "SUCCESS"}, {"result", nlohmann::json::array()}, {"minId", ""}});
    start = static_cast<std::size_t>(at - posts_.begin());
  }
  nlohmann::json result = nlohmann::json::array();
  for (std::size_t i = start; i < posts_.size() && result.size() < static_cast<std::size_t>(limit); ++i)
    result.push_back(posts_[i]);
  // minId is the last returned post's id, to be sent back as "before". Example: limit 2 over posts
  // 1–5 returns posts 1 and 2 with post 2's id, and the next page starts again at post 2.
  const std::string minId = result.empty() ? before : result.back().value("id", std::string());
  return Reply::json({{"status", "SUCCESS"}, {"result", result}, {"minId", minId}});
}

void FacebookPageStub::setCommentCount(const std::string& postID, int count) {
  std::lock_guard lock(mutex_);
  commentCounts_[postID] = count;
}

Reply FacebookPageStub::commentPage(const RecordedRequest& request) {
  std::lock_guard lock(mutex_);
  const auto it = commentCounts_.find(request.param("content_id"));
  const int total = it == commentCounts_.end() ? 0 : it->second;
  // pn and rpp become 1 when missing or not positive. Worked: with total 2 and rpp 10, pn 1 gives
  // c1 and c2, and pn 2 gives none.
  const int page = std::max(1, std::atoi(request.param("pn").c_str()));
  const int size = std::max(1, std::atoi(request.param("rpp").c_str()));
  nlohmann::json result = nlohmann::json::array();
  for (int i = (page - 1) * size; i < total && i < page * size; ++i)
    result.push_back({{"id", "c" + std::to_string(i + 1)},
                      {"userName", "Viewer " + std::to_string(i + 1)},
                      {"userThumb", ""},
                      {"message", "Comment " + std::to_string(i + 1)},
                      {"createdTime", hoursAgo(i + 1)},
                      {"userLikes", false}});
  // "count" is the number of comments on this page, not the post's total.
  return Reply::json({{"status", "SUCCESS"}, {"count", result.size()}, {"result", result}});
}

void FacebookPageStub::addAccessToken(const std::string& token) {
  std::lock_guard lock(mutex_);
  tokens_.insert(token);
}

bool FacebookPageStub::knowsAccessToken(const std::string& token) const {
  std::lock_guard lock(mutex_);
  return tokens_.count(token) != 0;
}

void FacebookPageStub::setLoginApplication(std::string appID) {
  std::lock_guard lock(mutex_);
  loginAppID_ = std::move(appID);
}

void FacebookPageStub::setMe(nlohmann::json me) {
  std::lock_guard lock(mutex_);
  me_ = std::move(me);
}

Reply FacebookPageStub::loginDialog(const RecordedRequest& r) {
  std::lock_guard lock(mutex_);
  // The only return address accepted: exactly "fb", then the app id, then "://authorize".
  const std::string redirect = "fb" + loginAppID_ + "://authorize";
  // Without setLoginApplication, every dialog request is refused.
  if (loginAppID_.empty() || r.param("client_id") != loginAppID_ || r.param("response_type") != "token")
    return Reply::text("<html><body>Invalid application.</body></html>", 400, "text/html");
  if (r.param("redirect_uri") != redirect)
    return Reply::text("<html><body>The return address is not the application's.</body></html>", 400, "text/html");
  // Tokens are numbered per stub and followed by eight UUID characters. Each is registered for
  // graph() when this page is served.
  const std::string token = "demo-fb-" + std::to_string(++issuedTokens_) + "-" +
                            fnd::percentEscape(fnd::makeUUIDString().substr(0, 8), fnd::kURLUnreservedChars);
  tokens_.insert(token);
  auto escaped = [](const std::string& value) { return fnd::percentEscape(value, fnd::kURLUnreservedChars); };
  const std::string state = "&state=" + escaped(r.param("state"));
  // Allow returns the token in the URL fragment, with the requested scopes echoed back as granted.
  // Deny puts the error in the query. Both carry the escaped state back.
  const std::string allow = redirect + "#access_token=" + escaped(token) + "&expires_in=5183999" +
                            "&granted_scopes=" + escaped(r.param("scope")) + state;
  const std::string deny = redirect + "?error=access_denied&error_reason=user_denied" + state;
  const std::string name = me_.value("name", std::string("you"));
  // The user's name and both links are HTML-escaped before going into the page.
  return Reply::text("<html><body><p>Log in to the application as " + escapeHTML(name) + "?</p>"
                     "<a id=\"login\" href=\"" + escapeHTML(allow) + "\">Log In</a> "
                     "<a id=\"deny\" href=\"" + escapeHTML(deny) + "\">Not Now</a></body></html>",
                     200, "text/html");
}

bool FacebookPageStub::isLiked(const std::string& postID) const {
  std::lock_guard lock(mutex_);
  return liked_.count(postID) != 0;
}

std::vector<std::string> FacebookPageStub::comments(const std::string& postID) const {
  std::lock_guard lock(mutex_);
  auto it = comments_.find(postID);
  return it == comments_.end() ? std::vector<std::string>{} : it->second;
}

std::vector<std::string> FacebookPageStub::sharedLinks() const {
  std::lock_guard lock(mutex_);
  return shared_;
}

std::size_t FacebookPageStub::pageLikes() const {
  std::lock_guard lock(mutex_);
  return pageLikes_;
}

}  // namespace devserver
