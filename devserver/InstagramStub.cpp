/*
 * Answers the Instagram routes from one shared State. The login page checks the client and its
 * redirect address, then links to an allow redirect that carries the token in the fragment or to a
 * deny redirect that carries an error. The like and relationship routes check the token, then add
 * to or remove from the liked and following sets that isLiked and isFollowing read. Each route's
 * lambda holds its own copy of the shared_ptr, and every read or write of State's fields goes
 * through State::mutex.
 */
#include "devserver/InstagramStub.h"

#include <cctype>

namespace devserver {

namespace {

// The state goes back in the redirect: only the characters a state may hold.
std::string escapeFragmentValue(const std::string& text) {
  // Every byte other than a letter, a digit, '-', '_' or '.' becomes %XY in upper-case hex. A
  // space (0x20) gives c >> 4 = 2 and c & 15 = 0, so "a b" becomes "a%20b".
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

Reply envelope(const nlohmann::json& data) { return Reply::json({{"meta", {{"code", 200}}}, {"data", data}}); }

Reply tokenError() {
  return Reply::json({{"meta",
                       {{"code", 400},
                        {"error_type", "OAuthAccessTokenException"},
                        {"error_message", "The access_token provided is invalid."}}}},
                     400);
}

}  // namespace

InstagramStub::InstagramStub(StubServer& server) : server_(server) {
  server_.setHandler("/oauth/authorize/", [state = state_](const RecordedRequest& r) { return state->authorizePage(r); });
}

nlohmann::json InstagramStub::infoSettings() const {
  return {{"DWInstagramAPIHost", server_.baseURL()}, {"DWInstagramAuthorizeHost", server_.baseURL()}};
}

void InstagramStub::setClient(const std::string& clientID, const std::string& token) {
  std::lock_guard lock(state_->mutex);
  state_->clientID = clientID;
  state_->token = token;
}

void InstagramStub::addMedia(const std::string& mediaID) {
  server_.setHandler("/v1/media/" + mediaID + "/likes",
                     [state = state_, mediaID](const RecordedRequest& r) { return state->like(mediaID, r); });
}

void InstagramStub::addAccount(const std::string& userID) {
  server_.setHandler("/v1/users/" + userID + "/relationship",
                     [state = state_, userID](const RecordedRequest& r) { return state->relationship(userID, r); });
}

bool InstagramStub::isLiked(const std::string& mediaID) const {
  std::lock_guard lock(state_->mutex);
  return state_->liked.count(mediaID) > 0;
}

bool InstagramStub::isFollowing(const std::string& userID) const {
  std::lock_guard lock(state_->mutex);
  return state_->following.count(userID) > 0;
}

Reply InstagramStub::State::authorizePage(const RecordedRequest& r) {
  std::lock_guard lock(mutex);
  const std::string redirect = "ig" + clientID + "://authorize";
  // An unset client id refuses every login, because an empty client_id parameter would otherwise
  // match it.
  if (clientID.empty() || r.param("client_id") != clientID || r.param("response_type") != "token") {
    return Reply::text("<html><body>Invalid client.</body></html>", 400, "text/html");
  }
  if (r.param("redirect_uri") != redirect) {
    return Reply::text("<html><body>Redirect URI does not match the registered one.</body></html>", 400, "text/html");
  }
  // The state goes into both links only when the request carried one. Both hrefs pass through
  // escapeHTML because they sit inside double-quoted attributes.
  const std::string state = r.has("state") ? "&state=" + escapeFragmentValue(r.param("state")) : std::string();
  const std::string allow = redirect + "#access_token=" + escapeFragmentValue(token) + state;
  const std::string deny = redirect + "?error=access_denied&error_reason=user_denied" + state;
  return Reply::text("<html><body><p>Allow the application to use your Instagram account?</p>"
                     "<a id=\"authorize\" href=\"" + escapeHTML(allow) + "\">Authorize</a> "
                     "<a id=\"deny\" href=\"" + escapeHTML(deny) + "\">Cancel</a></body></html>",
                     200, "text/html");
}

bool InstagramStub::State::authorized(const RecordedRequest& r) {
  // A form field named access_token wins over the query parameter. While no token is set, no
  // request is authorized.
  std::string sent = r.param("access_token");
  if (auto it = r.form.find("access_token"); it != r.form.end()) sent = it->second;
  // The lock is held only inside this call, so like and relationship must call it before taking
  // the lock themselves, since std::mutex is not recursive.
  std::lock_guard lock(mutex);
  return !token.empty() && sent == token;
}

Reply InstagramStub::State::like(const std::string& mediaID, const RecordedRequest& r) {
  if (!authorized(r)) return tokenError();
  std::lock_guard lock(mutex);
  if (r.method == "POST") {
    liked.insert(mediaID);
  } else if (r.method == "DELETE") {
    liked.erase(mediaID);
  } else {
    // Only POST and DELETE change the set, and any other method gets 405. A repeated like or
    // unlike still answers 200 with "data" null.
    return Reply::json({{"meta", {{"code", 405}}}}, 405);
  }
  return envelope(nullptr);
}

Reply InstagramStub::State::relationship(const std::string& userID, const RecordedRequest& r) {
  if (!authorized(r)) return tokenError();
  auto action = r.form.find("action");
  const std::string what = action != r.form.end() ? action->second : r.param("action");
  std::lock_guard lock(mutex);
  if (what == "follow") {
    following.insert(userID);
  } else if (what == "unfollow") {
    following.erase(userID);
  } else {
    // Anything but "follow" or "unfollow", a missing action included, gets 400 and leaves the set
    // unchanged.
    return Reply::json({{"meta", {{"code", 400}, {"error_type", "APIInvalidParametersError"}}}}, 400);
  }
  return envelope({{"outgoing_status", what == "follow" ? "follows" : "none"}});
}

}  // namespace devserver
