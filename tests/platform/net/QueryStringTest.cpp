#include "net/QueryString.h"

#include <map>

#include <gtest/gtest.h>

#include <optional>

#include "fnd/Text.h"
#include "net/URL.h"

namespace {

TEST(QueryStringTest, EscapesEverythingButLettersDigitsAndFiveMarks) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a b+c", "a%20b%2Bc"},
      {"a+b/c=", "a%2Bb%2Fc%3D"},
      {"[x]._-~", "[x]._-%7E"},
      {":/?&=;+!@#$()',*", "%3A%2F%3F%26%3D%3B%2B%21%40%23%24%28%29%27%2C%2A"},
      {"\xC3\xA9", "%C3%A9"},
      {"Zz09", "Zz09"},
  };
  for (const auto& c : cases) EXPECT_EQ(fnd::percentEscapeQuery(c.in), c.out) << c.in;
  EXPECT_EQ(fnd::percentUnescapeLenient("a%20b%2Bc%zz%4"), "a b+c%zz%4");
}

TEST(QueryStringTest, SortsKeysWithoutRegardToCaseAndFlattensContainers) {
  nlohmann::json p = {{"Zeta", 1}, {"alpha", "a b+c"}, {"nested", {{"b", 2}, {"A", "x"}}}, {"list", {1, "two"}},
                      {"none", nullptr}, {"flag", true}};
  EXPECT_EQ(net::queryString(p),
            "alpha=a%20b%2Bc&flag=1&list[]=1&list[]=two&nested[A]=x&nested[b]=2&none&Zeta=1");
  EXPECT_EQ(net::queryString(nlohmann::json::object()), "");
  EXPECT_TRUE(net::queryKeyLess("app_build_id", "d"));
  EXPECT_TRUE(net::queryKeyLess("password", "timestamp"));
  EXPECT_TRUE(net::queryKeyLess("alpha", "Zeta"));
}

TEST(QueryStringTest, ParsesRawQueriesInOrder) {
  auto items = net::parseQuery("b=1&a=x%20y&flag&&c=");
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0], std::make_pair(std::string("b"), std::string("1")));
  EXPECT_EQ(items[1].second, "x y");
  EXPECT_EQ(items[2].first, "flag");
  EXPECT_EQ(items[3].second, "");
}

// The pieces every reader starts from: undecoded, empty pieces skipped, no
// value without "=", the value from the first "=" on.
TEST(QueryStringTest, CutsPiecesAtTheGivenSeparators) {
  std::vector<std::pair<std::string, std::optional<std::string>>> pieces;
  auto take = [&](std::string_view name, std::optional<std::string_view> value) {
    pieces.emplace_back(std::string(name), value ? std::optional<std::string>(std::string(*value)) : std::nullopt);
  };
  net::forEachQueryPiece("a=1;b&&c=x=y%20+;", "&;", take);
  const decltype(pieces) semicolons = {{"a", "1"}, {"b", std::nullopt}, {"c", "x=y%20+"}};
  EXPECT_EQ(pieces, semicolons);
  pieces.clear();
  net::forEachQueryPiece("a=1;b&=z&", "&", take);
  const decltype(pieces) ampersands = {{"a", "1;b"}, {"", "z"}};
  EXPECT_EQ(pieces, ampersands);
}

TEST(QueryStringTest, FormDecodingReadsAPlusAsABlankAndKeepsEveryPair) {
  const auto pairs = net::parseQuery("c2&a3=2+q&a3=%FF%2B", /*plusIsBlank=*/true);
  const std::vector<std::pair<std::string, std::string>> expected = {{"c2", ""}, {"a3", "2 q"}, {"a3", "\xFF+"}};
  EXPECT_EQ(pairs, expected);
}

TEST(QueryStringTest, TextParametersLeaveOutWhatIsNotTextAndKeepTheFirstOrLastOfARepeatedName) {
  const auto pairs = net::parseQueryText("a=%FF&b=%C3%A9&%FE=x&c=1%2&a=2&d&b=a+b", /*plusIsBlank=*/true);
  using Map = std::map<std::string, std::string>;
  EXPECT_EQ(net::queryValues(pairs, net::RepeatedName::KeepFirst),
            (Map{{"a", "2"}, {"b", "\xC3\xA9"}, {"c", "1%2"}, {"d", ""}}));
  EXPECT_EQ(net::queryValues(pairs, net::RepeatedName::KeepLast),
            (Map{{"a", "2"}, {"b", "a b"}, {"c", "1%2"}, {"d", ""}}));
  EXPECT_EQ(net::parseQueryText("b=a+b", /*plusIsBlank=*/false).front().second, "a+b");
}

TEST(QueryStringTest, RedirectParametersTakeTheFragmentBeforeTheQuery) {
  struct Case {
    std::string url;
    std::map<std::string, std::string> params;
  };
  const std::vector<Case> cases = {
      {"fb1://authorize#access_token=T&expires_in=60", {{"access_token", "T"}, {"expires_in", "60"}}},
      {"fb1://authorize?error=access_denied", {{"error", "access_denied"}}},
      {"fb1://authorize?error=e&state=q#state=f&access_token=T", {{"error", "e"}, {"state", "f"}, {"access_token", "T"}}},
      {"fb1://authorize#a=1?b=2", {{"a", "1?b=2"}}},
      {"fb1://authorize", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(net::redirectParameters(c.url, false, net::RepeatedName::KeepLast), c.params) << c.url;
  EXPECT_EQ(net::urlQuery("x://h/p?q=1#f"), "q=1");
  EXPECT_EQ(net::urlFragment("x://h/p?q=1#f"), "f");
}

TEST(URLTest, ResolvesReferencesAgainstABase) {
  auto base = net::URL::parse("https://Builder.Example.com:8443/api/v1?x=1");
  ASSERT_TRUE(base);
  EXPECT_EQ(base->host, "builder.example.com");
  EXPECT_EQ(base->port, 8443);
  struct Case {
    std::string ref, out;
  } cases[] = {
      {"/dwbbuilder/client/api/get_home", "https://builder.example.com:8443/dwbbuilder/client/api/get_home"},
      {"log/x?y=2", "https://builder.example.com:8443/api/log/x?y=2"},
      {"", "https://builder.example.com:8443/api/v1?x=1"},
      {"http://127.0.0.1:9/a", "http://127.0.0.1:9/a"},
      {"//other.example/p", "https://other.example/p"},
      {"../up", "https://builder.example.com:8443/up"},
      {"?z=3", "https://builder.example.com:8443/api/v1?z=3"},
      {"#top", "https://builder.example.com:8443/api/v1?x=1#top"},
      {"/a/./b/../c?q#f", "https://builder.example.com:8443/a/c?q#f"},
      {"/a\\b", "https://builder.example.com:8443/a/b"},
  };
  for (const auto& c : cases) {
    auto r = base->resolve(c.ref);
    ASSERT_TRUE(r) << c.ref;
    EXPECT_EQ(r->absoluteString(), c.out) << c.ref;
    EXPECT_EQ(r->absoluteStringLength(), c.out.size()) << c.ref;
  }
  auto bare = net::URL::parse("http://127.0.0.1:1234");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->absoluteString(), "http://127.0.0.1:1234/");
  EXPECT_FALSE(net::URL::parse("not a url"));
  struct LoopbackCase {
    const char* host;
    bool loopback;
  };
  for (const LoopbackCase& c : {
           LoopbackCase{"127.0.0.1", true},
           {"localhost", true},
           {"::1", true},
           {"[::1]", true},
           {"127.0.0.2", true},
           {"128.0.0.1", false},
           {"127.example.com", false},
           {"api.tidewater.localhost", true},
           {"WWW.Localhost", true},
           // A closing dot makes the name absolute: the transfer asks the
           // name server for it.
           {"localhost.", false},
           {"www.localhost.", false},
           {"api.tidewater.localhost.", false},
           {"LOCALHOST.", false},
           {".localhost", false},
           {"evillocalhost", false},
           {"localhost.example", false},
       })
    EXPECT_EQ(net::isLoopbackHost(c.host), c.loopback) << c.host;
}

// `text` parses with the host `host` (nullopt: refused), and what it prints
// reads back as the same address; the URL read, when it parsed.
std::optional<net::URL> expectHostReadBack(const std::string& text, const std::optional<std::string>& host) {
  auto url = net::URL::parse(text);
  EXPECT_EQ(url.has_value(), host.has_value()) << text;
  if (!url || !host) return std::nullopt;
  EXPECT_EQ(url->host, *host) << text;
  EXPECT_EQ(url->absoluteStringLength(), url->absoluteString().size()) << text;
  auto again = net::URL::parse(url->absoluteString());
  EXPECT_TRUE(again) << text;
  if (!again) return std::nullopt;
  EXPECT_EQ(again->absoluteString(), url->absoluteString()) << text;
  EXPECT_EQ(again->host, url->host) << text;
  return url;
}

// A host with ":" and "]" once parsed, and printed into a URL that read back
// as another one. Hosts are checked as URL parsers check them, so that every
// URL that parses prints and reads back the same.
TEST(URLTest, HostsAreValidatedAndSurviveARoundTrip) {
  struct Case {
    std::string text;
    std::optional<std::string> host;  // nullopt: refused
  } cases[] = {
      {"http://Example.COM/", "example.com"},
      {"http://[::1]:8080/x", "::1"},
      {"http://[2001:DB8::1]/", "2001:db8::1"},
      {"https://b\xC3\xBC" "cher.example/", "xn--bcher-kva.example"},
      {"http://my_host.local/", "my_host.local"},
      {"http://a]b:c/", std::nullopt},
      {"http://[::1]]/", std::nullopt},
      {"http://[not-ipv6]/", std::nullopt},
      {"http://[fe80::1%25eth0]/", std::nullopt},
      {"http://a b/", std::nullopt},
      {"http://a%41/", std::nullopt},
      {"http://a<b/", std::nullopt},
      {"http://a\\b/", "a"},  // a backslash ends the host, as in a browser
      {"http://\xFF/", std::nullopt},
      {"http://x:y:z/", std::nullopt},
      {"http:x://host/", std::nullopt},
  };
  for (const auto& c : cases) expectHostReadBack(c.text, c.host);
}

// The parser once read "http://evil.example\@good.example/" with the host
// good.example (a browser goes to evil.example) and took user info, control
// characters, bytes that are not UTF-8 and addresses of any length. It reads
// hosts as browsers do, or refuses the address.
TEST(URLTest, HostsAreReadAsBrowsersReadThem) {
  struct Case {
    std::string text;
    std::optional<std::string> host;  // nullopt: refused
    std::string path = "/";
  };
  const Case cases[] = {
      {"http://evil.example\\@good.example/", "evil.example", "/@good.example/"},
      {"http://evil.example\\x/y\\z?q=\\#\\", "evil.example", "/x/y/z"},
      {"https://evil.example\\.good.example/", "evil.example", "/.good.example/"},
      {"custom://a\\b/", std::nullopt},  // no web scheme: the backslash is part of the host
      {"http://user@good.example/", std::nullopt},
      {"http://user:pass@good.example/", std::nullopt},
      {"http://@good.example/", std::nullopt},
      {"http://good.example/a@b", "good.example", "/a@b"},
      {"http://good.example\r\n.evil/", std::nullopt},
      {"http://good.example/\r\nSet-Cookie:x", std::nullopt},
      {"http://good.example/\t", std::nullopt},
      {"http://good.example/\x7F", std::nullopt},
      {"http://good.example/\xC3\x28", std::nullopt},
      {"http://good.example/caf\xC3\xA9", "good.example", "/caf\xC3\xA9"},
      // Numeric hosts are IPv4 addresses to a browser.
      {"http://0x7f.1/", "127.0.0.1"},
      {"http://2130706433/", "127.0.0.1"},
      {"http://0177.0.0.01/", "127.0.0.1"},
      {"http://1.2.3.4./", "1.2.3.4"},
      {"http://256.1.1.1/", std::nullopt},
      {"http://1.2.3.4.5/", std::nullopt},
      {"http://good.1/", std::nullopt},
      {"http://09.1.1.1/", std::nullopt},
      {"http://4294967296/", std::nullopt},
      {"http://1.2.3.0x/", "1.2.3.0"},
      {"http://1.2.3.a/", "1.2.3.a"},
      {"http://xn--bcher-kva.example/", "xn--bcher-kva.example"},
      {"http://xn--zz.example/", std::nullopt},  // no valid international name
  };
  for (const auto& c : cases) {
    const auto url = expectHostReadBack(c.text, c.host);
    if (url) {
      EXPECT_EQ(url->path, c.path) << c.text;
    }
  }
  // Length: up to 8 KiB.
  const std::string longest = "https://good.example/" + std::string(net::kMaxURLLength - 21, 'a');
  ASSERT_EQ(longest.size(), net::kMaxURLLength);
  EXPECT_TRUE(net::URL::parse(longest));
  EXPECT_FALSE(net::URL::parse(longest + "a"));
  EXPECT_FALSE(net::URL::parse("https://good.example/" + std::string(64 * 1024, 'a')));
  // References: a backslash reads as a slash in a web scheme, and a result
  // that would not read back is no URL.
  auto base = net::URL::parse("https://good.example/dir/page");
  ASSERT_TRUE(base);
  EXPECT_EQ(base->resolve("\\\\evil.example/x")->host, "evil.example");
  EXPECT_EQ(base->resolve("a\\b")->absoluteString(), "https://good.example/dir/a/b");
  EXPECT_FALSE(base->resolve("//user@evil.example/"));
  EXPECT_FALSE(base->resolve("x\r\ny"));
  auto deep = net::URL::parse("https://good.example/" + std::string(8000, 'd') + "/");
  ASSERT_TRUE(deep);
  EXPECT_FALSE(deep->resolve(std::string(1000, 'e')));
}

TEST(QueryStringTest, FormTextKeepsThePairsInOrderAndEscapesAllButTheUnreserved) {
  EXPECT_EQ(net::formText({}), "");
  EXPECT_EQ(net::formText({{"status", "a b+c~/é"}, {"b", ""}, {"a", "1"}}),
            "status=a%20b%2Bc~%2F%C3%A9&b=&a=1");
  // Names are escaped alike, brackets included (they are not unreserved).
  EXPECT_EQ(net::formText({{"tags[]", "x&y=z"}}), "tags%5B%5D=x%26y%3Dz");
}

}  // namespace
