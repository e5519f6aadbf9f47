// Addresses handed to the system to open outside the application: the one
// check every site uses, the YouTube test of play hand-offs, the links a
// label finds in a text (web, mail and telephone; each passes the check),
// and the address as the log shows it. Whatever passes is a web address (or
// a number to dial) that reads back with the same host, carries no user
// info, no control character, only UTF-8 and at most 8 KiB.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "fnd/Text.h"
#include "net/OutsideAddress.h"
#include "net/URL.h"
#include "sdk/Extractors/DWVideoSites.h"
#include "ui/AttributedLabel.h"

namespace {

void requireSound(std::string_view address, const net::OutsideAddressCheck& check) {
  if (!check) return;
  fuzz::require(address.size() <= net::kMaxURLLength, "a passed address is at most 8 KiB");
  fuzz::require(fnd::isValidUtf8(address), "a passed address is UTF-8");
  for (char c : address)
    fuzz::require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a passed address has no control character");
  if (!check.url) {
    fuzz::require(fnd::asciiLowercase(address.substr(0, 4)) == "tel:", "only a number to dial has no URL");
    return;
  }
  const net::URL& url = *check.url;
  fuzz::require(!url.host.empty(), "a passed address has a host");
  fuzz::require(url.host.find('@') == std::string::npos, "no user info in the host");
  auto again = net::URL::parse(url.absoluteString());
  fuzz::require(again && again->host == url.host, "the address reads back with the same host");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::startInput(false);
  const std::string_view input = fuzz::text(data, size);

  const auto web = net::checkOutsideAddress(input);
  requireSound(input, web);
  if (web) fuzz::require(web.url && web.url->isHTTP(), "only http and https pass without a named scheme");
  requireSound(input, net::checkOutsideAddress(input, {"tel", "tumblr"}));

  if (DWIsYouTubeAddress(input)) {
    fuzz::require(web.passed(), "a YouTube link passes the check");
    const std::string& host = web.url->host;
    fuzz::require(host == "youtube.com" || host == "youtube.com." || host.ends_with(".youtube.com") ||
                      host.ends_with(".youtube.com."),
                  "a YouTube link's host is YouTube's");
  }

  const std::string logged = net::loggableAddress(input);
  fuzz::require(fnd::isValidUtf8(logged), "the logged address is UTF-8");
  for (char c : logged) fuzz::require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "the logged address is one line");

  const std::string text(input);
  std::size_t end = 0;
  for (const auto& link : ui::AttributedLabel::detectLinks(text, ui::DataDetectorTypes::All)) {
    fuzz::require(net::checkOutsideAddress(link.url, {"mailto", "tel"}).passed(),
                  "every link found in a text can be opened");
    fuzz::require(link.location >= end && link.location + link.length <= text.size(),
                  "links lie in the text, left to right, none inside another");
    end = link.location + link.length;
    const std::string shown = text.substr(link.location, link.length);
    fuzz::require(fnd::isValidUtf8(shown), "a link is whole characters");
    if (link.url.starts_with("mailto:"))
      fuzz::require(link.url == "mailto:" + shown, "a mail link mails the address as it is shown");
    if (link.type == ui::DataDetectorTypes::PhoneNumber) {
      std::string dialled = "tel:";
      for (char c : shown)
        if (c == '+' || (c >= '0' && c <= '9')) dialled += c;
      fuzz::require(link.url == dialled, "a number dials the digits it shows");
    }
    // An address found alone is the same link: where it ends depends on
    // nothing the text around it took away.
    if (link.type == ui::DataDetectorTypes::Link) {
      const auto alone = ui::AttributedLabel::detectLinks(shown, ui::DataDetectorTypes::Link);
      fuzz::require(alone.size() == 1 && alone[0].location == 0 && alone[0].length == shown.size() &&
                        alone[0].url == link.url,
                    "an address found alone is the same link");
    }
  }
  return 0;
}
