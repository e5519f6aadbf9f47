/*
 * Checks for the Tumblr app through its URL scheme and opens a post there.
 */
#include "social/TumblrAppClient.h"

#include "social/OAuth1.h"
#include "ui/Application.h"
#include "ui/OpenOutside.h"

namespace social::TumblrAppClient {

bool isTumblrInstalled() { return ui::Application::shared()->canOpenURL(kScheme); }

bool viewPost(const std::string& blogName, const std::string& postID) {
  // The blog name and post id are escaped, so an "&" or "=" inside them cannot add parameters to
  // the address.
  const std::string address = std::string(kScheme) + "x-callback-url/blog?blogName=" + oauth1::escape(blogName) +
                              "&postID=" + oauth1::escape(postID);
  // The post is handed to the Tumblr application only.
  if (!ui::canOpenOutsideAddress(address, {"tumblr"})) return false;
  return ui::openOutsideAddress(address, {"tumblr"});
}

}  // namespace social::TumblrAppClient
