// Addresses and query texts: URL parsing, printing and resolution, query and
// login-redirect parameters, percent decoding, the web view's request parts.
// The input is a base address, a line break, and a reference.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "fnd/Text.h"
#include "net/QueryString.h"
#include "net/URL.h"
#include "ui/WebRequest.h"

namespace {

// Every URL that parses prints and reads back as itself.
void requireRoundTrip(const net::URL& url) {
  const std::string printed = url.absoluteString();
  auto again = net::URL::parse(printed);
  fuzz::require(again.has_value(), "a parsed URL prints as a URL");
  fuzz::require(again->absoluteString() == printed && again->host == url.host && again->port == url.port &&
                    again->path == url.path && again->query == url.query && again->fragment == url.fragment,
                "a parsed URL reads back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::startInput(false);
  const std::string_view input = fuzz::text(data, size);
  const auto [first, second] = fuzz::splitAtFirstLine(input);

  if (auto base = net::URL::parse(first)) {
    requireRoundTrip(*base);
    if (auto resolved = base->resolve(second)) requireRoundTrip(*resolved);
  }

  net::parseQuery(input);
  for (bool plus : {false, true})
    for (const auto& [name, value] : net::parseQueryText(input, plus))
      fuzz::require(fnd::isValidUtf8(name) && fnd::isValidUtf8(value), "query text is UTF-8");
  for (const auto& [name, value] : net::redirectParameters(input, true, net::RepeatedName::KeepFirst))
    fuzz::require(fnd::isValidUtf8(name) && fnd::isValidUtf8(value), "redirect parameters are UTF-8");
  if (auto decoded = fnd::percentUnescape(input)) fuzz::require(fnd::isValidUtf8(*decoded), "decoded text is UTF-8");

  const ui::WebRequest request{std::string(first)};
  request.scheme();
  request.host();
  request.resolve(std::string(second));
  return 0;
}
