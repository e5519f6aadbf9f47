#pragma once
// The demo channel's Instagram feed: its menu entry, the builder's feed
// replies for it (the account, two pages of posts, each post's comments),
// the posts' pictures, the Instagram client key of the build description,
// and Instagram's own login page, likes and follows (InstagramStub) on the
// demo backend's server.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "devserver/InstagramStub.h"
#include "devserver/StubServer.h"

namespace devserver {

class DemoInstagram {
public:
  static constexpr int kFeedID = 303;
  static constexpr const char* kFeedName = "Tidewater on Instagram";
  static constexpr const char* kClientID = "tidewaterig";

  // Installs the routes; `builder` is the builder's path prefix. Install it
  // after the other demo feeds: their requests pass through.
  DemoInstagram(StubServer& server, const std::string& builder);

  // The feed's entry of the menu's channel groups.
  static nlohmann::json menuEntry(int order);
  // The build description's Instagram key, enciphered as the backend hands
  // it out under the application key.
  static nlohmann::json shareInfo(const std::string& appKey);

  // The account and the posts; `base` is the server's address.
  static nlohmann::json account(const std::string& base);
  static nlohmann::json posts(const std::string& base);

private:
  std::unique_ptr<InstagramStub> stub_;
};

}  // namespace devserver
