// What a transfer fetches is what the checks read: the address goes to
// libcurl as net::URL reads it and writes it back, so the host libcurl
// connects to is the host every check read, however differently the two
// readers would split the text as written.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devserver/StubServer.h"
#include "net/Fetch.h"
#include "net/Transfer.h"
#include "net/URL.h"
#include "support/HostileAddresses.h"
#include "support/PlatformTest.h"
#include "support/SiteNames.h"

namespace {

struct CurlReading {
  std::string host;  // without the brackets of an IPv6 address
  long port = 0;
  bool userInfo = false;
};

// How libcurl's URL reader reads an address, with the options libcurl takes
// for the address of a transfer; nothing when it refuses it.
std::optional<CurlReading> curlReading(const std::string& address) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) !=
                  CURLUE_OK)
    return std::nullopt;
  auto part = [&](CURLUPart which, unsigned flags = 0) -> std::optional<std::string> {
    char* text = nullptr;
    if (curl_url_get(url.get(), which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
    std::string out(text);
    curl_free(text);
    return out;
  };
  CurlReading reading;
  reading.host = part(CURLUPART_HOST).value_or("");
  if (reading.host.size() > 1 && reading.host.front() == '[' && reading.host.back() == ']')
    reading.host = reading.host.substr(1, reading.host.size() - 2);
  reading.port = std::stol(part(CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("0"));
  reading.userInfo = part(CURLUPART_USER).has_value() || part(CURLUPART_PASSWORD).has_value();
  return reading;
}

// Forms two readers may split differently: the check (net::URL, which reads
// as browsers do) and libcurl. `host` is the host the check reads; empty
// when the address is refused, and then nothing is sent.
struct SplitCase {
  std::string address;
  std::string host;
};

const std::vector<SplitCase>& splitCases() {
  static const std::vector<SplitCase> cases = {
      // A backslash is a slash to the check, a character of the user info
      // to libcurl.
      {"https://login.example\\@evil.example/", "login.example"},
      {"https://login.example\\\\@evil.example/", "login.example"},
      {"https://login.example\\evil.example/", "login.example"},
      {"https://login.example\\/@evil.example/", "login.example"},
      {"https://login.example:8443\\@evil.example/", "login.example"},
      {"http://login.example:80\\@evil.example:8080/a?b=1#c", "login.example"},
      {"https://evil.example\\@login.example/", "evil.example"},
      {"https://LOGIN.Example\\@evil.example/", "login.example"},
      {"https://login.example/\\@evil.example/", "login.example"},
      {"https://login.example/?next=\\@evil.example", "login.example"},
      {"https://[::1]\\@evil.example/", "::1"},
      {"https://0x7f.1\\@evil.example/", "127.0.0.1"},
      {"https://b\xC3\xBC" "cher.example\\@evil.example/", "xn--bcher-kva.example"},
      {"https://login.example#@evil.example/", "login.example"},
      {"https://login.example?@evil.example/", "login.example"},
      // A tab or a line break in the host (browsers drop them).
      {"https://login.exa\tmple/", ""},
      {"https://login.example\t@evil.example/", ""},
      {"https://login.example\n.evil.example/", ""},
      {"https://login.example\r\n@evil.example/", ""},
      // A percent-encoded "@", "/" or backslash in the host.
      {"https://login.example%40evil.example/", ""},
      {"https://login.example%2Fevil.example/", ""},
      {"https://login.example%2f@evil.example/", ""},
      {"https://login.example%5C@evil.example/", ""},
      // User info, once or several times.
      {"https://login.example@evil.example/", ""},
      {"https://a@login.example@evil.example/", ""},
      {"https://login.example@evil.example@other.example/", ""},
      {"https://user:pw@login.example/", ""},
      // No host the check reads.
      {"https:\\\\evil.example/", ""},
      {"https://\\evil.example/", ""},
      {"ftp://login.example/", ""},
  };
  return cases;
}

class TransferAddressTest : public testing_support::PlatformTest {};

TEST_F(TransferAddressTest, LibcurlReadsTheHostTheCheckRead) {
  for (const SplitCase& c : splitCases()) {
    SCOPED_TRACE(testing_support::shown(c.address));
    const auto checked = net::URL::parse(c.address);
    const auto sent = net::transferAddress(c.address);
    ASSERT_EQ(sent.has_value(), !c.host.empty());
    if (!sent) continue;
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->host, c.host);
    const auto read = curlReading(*sent);
    ASSERT_TRUE(read) << *sent;
    EXPECT_EQ(read->host, checked->host) << *sent;
    EXPECT_EQ(read->port, checked->effectivePort()) << *sent;
    EXPECT_FALSE(read->userInfo) << *sent;
    // Written back, the address reads the same again.
    EXPECT_EQ(net::transferAddress(*sent), sent);
  }
  // Nothing the check refuses is sent.
  for (const std::string& address : testing_support::hostileAddresses()) {
    if (net::URL::parse(address)) continue;
    EXPECT_FALSE(net::transferAddress(address)) << testing_support::shown(address);
  }
}

// Over the network: the backslash form reaches the host the check read, at
// the path it read, and never the server named after the backslash.
TEST_F(TransferAddressTest, TheBackslashFormReachesOnlyTheHostTheCheckRead) {
  devserver::StubServer home;
  devserver::StubServer other;
  ASSERT_TRUE(home.start());
  ASSERT_TRUE(other.start());
  home.setReply(testing_support::backslashFormPath(other, "/login"), devserver::Reply::text("home"));
  other.setReply("/login", devserver::Reply::text("other"));
  const std::string address =
      testing_support::backslashForm(testing_support::addressAt(home, testing_support::kSiteWebHost), other, "/login");
  ASSERT_EQ(net::URL::parse(address)->host, testing_support::kSiteWebHost);

  net::URLRequest request;
  request.url = address;
  std::optional<net::FetchResult> result;
  net::fetch(request, [&](const net::FetchResult& r) { result = r; });
  ASSERT_TRUE(runUntil([&] { return result.has_value(); }));
  EXPECT_TRUE(other.requests().empty());
  ASSERT_EQ(home.requests().size(), 1u);
  EXPECT_EQ(home.requests()[0].header("Host"),
            std::string(testing_support::kSiteWebHost) + ":" + std::to_string(home.port()));
  EXPECT_FALSE(home.requests()[0].header("Authorization"));
  ASSERT_TRUE(result->succeeded()) << (result->error ? result->error->localizedDescription : "");
  EXPECT_EQ(std::string(result->body.begin(), result->body.end()), "home");
  home.stop();
  other.stop();
}

}  // namespace
