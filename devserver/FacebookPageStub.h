#pragma once
// A local stand-in for one Facebook page as the application meets it: the
// builder backend's social proxy for the page's feed ("social/getInfo" and
// "social/getContent" under "/dwbbuilder/client/") and the Graph calls of
// the feed's actions, on one StubServer.
//
// Feed: posts newest first, paged by "before" and "limit". A page starts at
// the post named by "before" (inclusive, as the real proxy does: the first
// entry of a later page is the last one of the page before) and its "minId"
// is the id of its last post; the empty "before" asks for the newest page.
// Once the posts are exhausted, the reply holds that last post alone.
//
// Comments: "social/getComments" by "content_id", "pn" and "rpp"; "count"
// is the number of comments in the page (0 past the last one).
//
// Graph: POST and DELETE "/<post>/likes", POST "/<post>/comments",
// POST "/me/feed", POST "/<page>/likes", GET "/me" and "/me/permissions"
// (every permission granted). Every call needs an
// access token the stub knows (else 400 with an OAuth error, code 190); a
// like of a liked post, or an unlike of one not liked, gets the Graph error
// "Viewer already likes / does not like the object".
//
// Login: with an application set (setLoginApplication), the login dialog
// "/dialog/oauth" asks the user of "/me" whether to log in; its "Log In"
// goes to the application's return address "fb<app id>://authorize" with a
// fresh access token (known to the Graph calls from then on), the login's
// state and the permissions asked for, its "Not Now" with the user's
// refusal. A dialog for another application or return address is refused.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/StubServer.h"

namespace devserver {

class FacebookPageStub {
public:
  static constexpr const char* kInfoPath = "/dwbbuilder/client/social/getInfo";
  static constexpr const char* kContentPath = "/dwbbuilder/client/social/getContent";
  static constexpr const char* kCommentsPath = "/dwbbuilder/client/social/getComments";
  static constexpr const char* kViewerAlreadyLikes = "Viewer already likes / does not like the object";

  // Installs the routes on the (started) server; the page has `posts` posts
  // ("post-1" the newest), each with a picture served by the stub.
  FacebookPageStub(StubServer& server, std::string pageID = "1500", int posts = 23);

  // {"DWFacebookGraphHost": the server's address}.
  nlohmann::json infoSettings() const;

  const std::string& pageID() const { return pageID_; }
  // The page information ("info" of "social/getInfo").
  nlohmann::json pageInfo() const;
  // Replaces the page information; null makes "info" null.
  void setPageInfo(nlohmann::json info);
  // The post entries, newest first.
  std::vector<nlohmann::json> posts() const;
  void setPosts(std::vector<nlohmann::json> posts);
  // A post entry as the proxy delivers it (a picture post with its size).
  nlohmann::json postEntry(int number, const std::string& subType = "PICTURE") const;
  // Feed requests carrying a Facebook token get "Not Found" while set.
  void setNotFoundWithToken(bool on) { notFoundWithToken_ = on; }
  // The post gets `count` comments ("c1" the first).
  void setCommentCount(const std::string& postID, int count);

  // The proxy's replies, for a server that routes other feeds as well.
  Reply info(const RecordedRequest& request) const;
  Reply content(const RecordedRequest& request);

  void addAccessToken(const std::string& token);
  bool knowsAccessToken(const std::string& token) const;
  // The application whose login dialog the stub shows ("FacebookAppID").
  void setLoginApplication(std::string appID);
  // The user "/me" answers with ({"id": "10", "name": "Ann Lee", ...} until set).
  void setMe(nlohmann::json me);
  bool isLiked(const std::string& postID) const;
  std::vector<std::string> comments(const std::string& postID) const;
  std::vector<std::string> sharedLinks() const;
  std::size_t pageLikes() const;

private:
  Reply commentPage(const RecordedRequest& request);
  Reply loginDialog(const RecordedRequest& request);
  Reply graph(const RecordedRequest& request, const std::function<Reply()>& answer);
  void routePost(const std::string& postID);

  StubServer& server_;
  std::string pageID_;
  mutable std::mutex mutex_;
  std::optional<nlohmann::json> info_;
  std::vector<nlohmann::json> posts_;
  std::set<std::string> tokens_;
  std::set<std::string> liked_;
  std::map<std::string, std::vector<std::string>> comments_;
  std::map<std::string, int> commentCounts_;
  std::vector<std::string> shared_;
  std::size_t pageLikes_ = 0;
  bool notFoundWithToken_ = false;
  std::string loginAppID_;
  nlohmann::json me_;
  int issuedTokens_ = 0;
};

}  // namespace devserver
