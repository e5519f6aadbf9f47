/*
 * Reads the video-site host settings from the main bundle's Info values, falling back to built-in
 * defaults, and checks the text the extractors handle. It tests whether an address's host lies
 * under the configured YouTube domain and whether an id uses only the allowed characters. It also
 * tests whether an address is an absolute http(s) URL made of URL-safe characters. The
 * page-relative check resolves a reference against its page and then runs the same
 * playable-address check, so both paths share one gate.
 */
#include "sdk/Extractors/DWVideoSites.h"

#include <algorithm>

#include "fnd/Bundle.h"
#include "fnd/Text.h"
#include "net/OutsideAddress.h"
#include "net/URL.h"

namespace {

std::string setting(const char* key, const char* fallback, bool origin) {
  auto value = fnd::Bundle::main()->infoString(key);
  std::string text = value && !value->empty() ? *value : fallback;
  if (origin)
    while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

// An empty text is refused here, since std::all_of alone accepts an empty range.
bool allOf(std::string_view text, bool (*allowed)(char)) {
  return !text.empty() && std::all_of(text.begin(), text.end(), allowed);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isYoutubeIDCharacter(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
}

}  // namespace

std::string DWYouTubeHost() { return setting(kDWYouTubeHostInfoKey, "www.youtube.com", false); }
std::string DWYouTubeShortLinkHost() { return setting(kDWYouTubeShortLinkHostInfoKey, "youtu.be", false); }
std::string DWYouTubeVideoInfoHost() {
  return setting(kDWYouTubeVideoInfoHostInfoKey, "", true);
}
std::string DWMefeediaDomain() { return setting(kDWMefeediaDomainInfoKey, "mefeedia.com", false); }
std::string DWVimeoMobileHost() { return setting(kDWVimeoMobileHostInfoKey, "", true); }

bool DWIsYouTubeAddress(std::string_view address) {
  const auto check = net::checkOutsideAddress(address);
  if (!check) return false;
  std::string host = check.url->host;
  if (!host.empty() && host.back() == '.') host.pop_back();
  std::string domain = fnd::asciiLowercase(DWYouTubeHost());
  if (domain.starts_with("www.")) domain.erase(0, 4);
  if (domain.empty()) return false;
  // The leading dot keeps "notyoutube.com" from passing as a name under "youtube.com".
  return host == domain || host.ends_with("." + domain);
}

bool DWIsYoutubeVideoID(std::string_view text) { return allOf(text, isYoutubeIDCharacter); }

bool DWIsVimeoVideoID(std::string_view text) { return allOf(text, isDigit); }

std::optional<std::string> DWPlayableAddress(std::string_view text) {
  // Adding percent and square brackets keeps escapes and bracketed hosts from being refused by the
  // character check.
  static const std::string allowed = fnd::kURLAllowedChars + "%[]";
  if (text.find_first_not_of(allowed) != std::string_view::npos) return std::nullopt;
  auto url = net::URL::parse(text);
  if (!url || !url->isHTTP()) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> DWPlayableAddressInPage(std::string_view reference, std::string_view pageAddress) {
  auto page = net::URL::parse(pageAddress);
  if (!page) return std::nullopt;
  // The reference is trimmed of surrounding spaces before resolving, and a failed resolve gives no
  // address.
  auto resolved = page->resolve(fnd::trim(reference));
  if (!resolved) return std::nullopt;
  return DWPlayableAddress(resolved->absoluteString());
}
