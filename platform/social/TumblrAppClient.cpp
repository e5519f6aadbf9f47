#include "social/TumblrAppClient.h"

#include "social/OAuth1.h"
#include "ui/Application.h"

namespace social::TumblrAppClient {

bool isTumblrInstalled() { return ui::Application::shared()->canOpenURL(kScheme); }

bool viewPost(const std::string& blogName, const std::string& postID) {
  const std::string address = std::string(kScheme) + "x-callback-url/blog?blogName=" + oauth1::escape(blogName) +
                              "&postID=" + oauth1::escape(postID);
  auto application = ui::Application::shared();
  if (!application->canOpenURL(address)) return false;
  return application->openURL(address);
}

}  // namespace social::TumblrAppClient
