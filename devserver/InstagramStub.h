#pragma once
// A local stand-in for Instagram on a StubServer: the login page of the
// implicit grant ("/oauth/authorize/", for the client ids it knows and only
// with that client's own redirect address) with an "Authorize" link that
// returns the token and the login's "state" in the redirect's fragment and a
// "Cancel" link that returns "error=access_denied"; and the API's like,
// unlike ("/v1/media/<id>/likes", POST and DELETE) and follow
// ("/v1/users/<id>/relationship", POST with "action") for the media and
// accounts it was given, answered in Instagram's envelope ({"meta":
// {"code": 200}, "data": ...}). A call without the user's token gets 400 with
// an "OAuthAccessTokenException".
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "devserver/StubServer.h"

namespace devserver {

class InstagramStub {
public:
  // Installs the login page on the (started) server.
  explicit InstagramStub(StubServer& server);

  // {"DWInstagramAPIHost", "DWInstagramAuthorizeHost": the server's address}.
  nlohmann::json infoSettings() const;

  // A client id whose login page is served; a login hands out `token`.
  void setClient(const std::string& clientID, const std::string& token);
  // A post that may be liked, and an account that may be followed.
  void addMedia(const std::string& mediaID);
  void addAccount(const std::string& userID);

  bool isLiked(const std::string& mediaID) const;
  bool isFollowing(const std::string& userID) const;

  // What the routes answer from; they keep it, so a request that arrives
  // after the stub has gone is still answered.
  struct State {
    std::mutex mutex;
    std::string clientID, token;
    std::set<std::string> liked, following;
    Reply authorizePage(const RecordedRequest& r);
    Reply like(const std::string& mediaID, const RecordedRequest& r);
    Reply relationship(const std::string& userID, const RecordedRequest& r);
    bool authorized(const RecordedRequest& r);
  };

private:
  StubServer& server_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace devserver
