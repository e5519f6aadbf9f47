#pragma once
// The demo channel's Tumblr blog: its menu entry, the builder's feed replies
// for it (the blog's account and its posts, six a page, each post's "isLiked"
// as the demo reader left it), the posts' pictures, the Tumblr consumer pair
// of the build description, and Tumblr itself (TumblrStub below "/tumblr":
// its login pages, likes, unlikes and reblogs) on the demo backend's server.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/StubServer.h"
#include "devserver/TumblrStub.h"

namespace devserver {

class DemoTumblr {
public:
  static constexpr int kFeedID = 305;
  static constexpr const char* kFeedName = "Tidewater on Tumblr";
  static constexpr const char* kConsumerKey = "tidewater-tumblr-key";
  static constexpr const char* kConsumerSecret = "tidewater-tumblr-secret";
  // Where Tumblr is stood in for on the server (beside Twitter's own login).
  static constexpr const char* kPathPrefix = "/tumblr";

  // Installs the routes; `builder` is the builder's path prefix. Install it
  // after the other demo feeds: their requests pass through.
  DemoTumblr(StubServer& server, const std::string& builder);

  // The feed's entry of the menu's channel groups.
  static nlohmann::json menuEntry(int order);
  // The build description's Tumblr entry, enciphered under the application key.
  static nlohmann::json shareInfoEntry(const std::string& appKey);
  // "DWTumblrWebHost" and "DWTumblrAPIHost" of the Info dictionary.
  nlohmann::json infoSettings() const { return stub_->infoSettings(); }

  // The blog's account and all its posts as served now; `base` is the
  // server's address.
  static nlohmann::json account(const std::string& base);
  std::vector<nlohmann::json> posts(const std::string& base) const;
  TumblrStub& stub() { return *stub_; }

private:
  std::unique_ptr<TumblrStub> stub_;
};

}  // namespace devserver
