#pragma once
// The hand-over to the Tumblr application: whether it is installed (the
// system can open its "tumblr://" addresses) and opening a blog's post in it.
#include <string>

namespace social::TumblrAppClient {

inline constexpr const char* kScheme = "tumblr://";

bool isTumblrInstalled();
// Opens "tumblr://x-callback-url/blog?blogName=...&postID=..."; false when
// the system cannot open it.
bool viewPost(const std::string& blogName, const std::string& postID);

}  // namespace social::TumblrAppClient
