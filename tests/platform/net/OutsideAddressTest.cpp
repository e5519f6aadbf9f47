#include "net/OutsideAddress.h"

#include <gtest/gtest.h>

#include "fnd/Log.h"
#include "support/HostileAddresses.h"
#include "support/PlatformTest.h"
#include "ui/Application.h"
#include "ui/OpenOutside.h"
#include "ui/testing/ApplicationDriver.h"
#include "ui/testing/ApplicationTestPeer.h"

namespace {

using net::OutsideAddressProblem;

// Addresses that leave the application; every site of use refuses what this
// table refuses.
struct Case {
  std::string address;
  OutsideAddressProblem problem;
};

const std::vector<Case>& hostileAddresses() {
  static const std::vector<Case> cases = {
      {"javascript:alert(1)", OutsideAddressProblem::Scheme},
      {"JavaScript:alert(1)", OutsideAddressProblem::Scheme},
      {"file:///etc/passwd", OutsideAddressProblem::Scheme},
      {"data:text/html,<script>x</script>", OutsideAddressProblem::Scheme},
      {"evilapp://www.youtube.com/user/x", OutsideAddressProblem::Scheme},
      {"tel:123", OutsideAddressProblem::Scheme},  // only where a caller names it
      {"ftp://files.example/x", OutsideAddressProblem::Scheme},
      {"http:evil.example", OutsideAddressProblem::Unreadable},
      {"http:/evil.example", OutsideAddressProblem::Unreadable},
      {"https://", OutsideAddressProblem::Unreadable},
      {"//evil.example/", OutsideAddressProblem::Unreadable},
      {"evil.example", OutsideAddressProblem::Unreadable},
      {"http://user@good.example/", OutsideAddressProblem::UserInfo},
      {"http://good.example@evil.example/", OutsideAddressProblem::UserInfo},
      {"http://good.example/\r\nLocation: http://evil.example/", OutsideAddressProblem::ControlCharacter},
      {"http://good.example/\t", OutsideAddressProblem::ControlCharacter},
      {std::string("http://good.example/\0x", 22), OutsideAddressProblem::ControlCharacter},
      // DEL, and the C1 controls a terminal takes as commands ("\xC2\x9B" is CSI).
      {"http://good.example/\x7f", OutsideAddressProblem::ControlCharacter},
      {"http://good.example/\x7f\x7f", OutsideAddressProblem::ControlCharacter},
      {"http://good.example/\xC2\x9B" "2J", OutsideAddressProblem::ControlCharacter},
      {"http://good.example/a\xC2\x85" "b", OutsideAddressProblem::ControlCharacter},
      {"http://good.\xFF.example/", OutsideAddressProblem::NotText},
      {"http://good.example/\xC0\xAF", OutsideAddressProblem::NotText},
      {"http://good.example/" + std::string(64 * 1024, 'a'), OutsideAddressProblem::TooLong},
      {"http://good.example/" + std::string(net::kMaxURLLength, 'a'), OutsideAddressProblem::TooLong},
      {"http://a b.example/", OutsideAddressProblem::Unreadable},
      {"http://256.0.0.1/", OutsideAddressProblem::Unreadable},
      {"", OutsideAddressProblem::Empty},
  };
  return cases;
}

class OutsideAddressTest : public testing_support::PlatformTest {};

TEST_F(OutsideAddressTest, RefusesEveryHostileAddressForItsReason) {
  for (const auto& c : hostileAddresses()) {
    const auto check = net::checkOutsideAddress(c.address);
    EXPECT_FALSE(check) << net::loggableAddress(c.address);
    EXPECT_EQ(check.problem, c.problem) << net::loggableAddress(c.address);
  }
  for (const auto& address : testing_support::hostileAddresses())
    EXPECT_FALSE(net::checkOutsideAddress(address, {"tel", "tumblr"})) << testing_support::shown(address);
}

TEST_F(OutsideAddressTest, PassesWebAddressesAndTheSchemesACallerNames) {
  for (const char* good : {"https://good.example/", "HTTP://Good.Example:8080/a?b=c#d", "https://b\xC3\xBC" "cher.example/x",
                           "http://127.0.0.1:9/p", "https://[::1]/"}) {
    const auto check = net::checkOutsideAddress(good);
    EXPECT_TRUE(check) << good;
    EXPECT_TRUE(check.url) << good;
  }
  // A mail address, where a caller names "mailto": one address with a
  // readable host, and nothing else.
  EXPECT_TRUE(net::checkOutsideAddress("mailto:stories@tidewater.example", {"mailto"}));
  EXPECT_TRUE(net::checkOutsideAddress("MAILTO:First.Last+tag@Tide.Example", {"mailto"}));
  EXPECT_EQ(net::checkOutsideAddress("mailto:stories@tidewater.example").problem, OutsideAddressProblem::Scheme);
  for (const char* bad : {"mailto:", "mailto:stories", "mailto:@tidewater.example", "mailto:a@b@c.example",
                          "mailto:a@tidewater.example?subject=x", "mailto:a b@tidewater.example",
                          "mailto:a@tide water.example", "mailto:a@tidewater.example,b@evil.example",
                          "mailto:a@[::1]", "mailto:a@host/path"})
    EXPECT_FALSE(net::checkOutsideAddress(bad, {"mailto"})) << bad;
  EXPECT_TRUE(net::checkOutsideAddress("tel:+1(555)-0100", {"tel"}));
  EXPECT_FALSE(net::checkOutsideAddress("tel:555 0100", {"tel"}));
  EXPECT_FALSE(net::checkOutsideAddress("tel:", {"tel"}));
  EXPECT_FALSE(net::checkOutsideAddress("tel:" + std::string(65, '1'), {"tel"}));
  EXPECT_TRUE(net::checkOutsideAddress("tumblr://x-callback-url/blog?blogName=a", {"tumblr"}));
  EXPECT_FALSE(net::checkOutsideAddress("tumblr://u@x-callback-url/blog", {"tumblr"}));
  const std::string longest = "https://good.example/" + std::string(net::kMaxURLLength - 21, 'a');
  EXPECT_TRUE(net::checkOutsideAddress(longest));
  // The host is the one a browser goes to.
  const auto read = net::checkOutsideAddress("http://evil.example\\@good.example/");
  ASSERT_TRUE(read);
  EXPECT_EQ(read.url->host, "evil.example");
}

// What the log shows of a refused address: no line breaks a reader could take
// for another line, at most 200 bytes of it, no secret.
TEST_F(OutsideAddressTest, ARefusedAddressOpensNothingAndIsLoggedSafely) {
  auto app = ui::Application::shared();
  for (const auto& c : hostileAddresses()) {
    fnd::clearLogJournal();
    EXPECT_FALSE(ui::openOutsideAddress(c.address)) << net::loggableAddress(c.address);
    const std::string log = fnd::logJournal();
    EXPECT_NE(log.find("refused to open an address outside the application"), std::string::npos) << log;
    EXPECT_EQ(log.find('\r'), std::string::npos);
    EXPECT_EQ(log.find('\x7f'), std::string::npos) << log;
    EXPECT_EQ(log.find("\xC2\x9B"), std::string::npos) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_LT(log.size(), 600u);
  }
  EXPECT_TRUE(ui::ApplicationTestPeer::openedURLs(*app).empty());

  // Control characters are shown by their bytes' values; other characters
  // (UTF-8 included) as they are.
  EXPECT_EQ(net::loggableAddress("a\x7f" "b\xC2\x9B" "c\x1b[2J\xC3\xA9"), "a\\x7Fb\\xC2\\x9Bc\\x1B[2J\xC3\xA9");

  fnd::clearLogJournal();
  EXPECT_FALSE(ui::openOutsideAddress("javascript:x?password=hunter2"));
  EXPECT_EQ(fnd::logJournal().find("hunter2"), std::string::npos);
  // A password in the user info, whatever the host and the scheme.
  for (const char* address : {"http://alice:hunter2@intranet/x", "http://alice:hunter2@localhost:8080/x",
                              "http://alice:p%40hunter2@[::1]/x", "redis://:hunter2@cache:6379/0"}) {
    fnd::clearLogJournal();
    EXPECT_FALSE(ui::openOutsideAddress(address));
    EXPECT_EQ(fnd::logJournal().find("hunter2"), std::string::npos) << fnd::logJournal();
  }

  EXPECT_TRUE(ui::openOutsideAddress("https://good.example/a"));
  EXPECT_FALSE(ui::openOutsideAddress("tel:5550100"));
  EXPECT_FALSE(ui::openOutsideAddress("tel:5550100", {"tel"}));  // no application dials here
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*app), (std::vector<std::string>{"https://good.example/a", "tel:5550100"}));
  ui::testing::ApplicationDriver::registerURLScheme("tel");
  EXPECT_TRUE(ui::openOutsideAddress("tel:5550100", {"tel"}));
  EXPECT_TRUE(ui::canOpenOutsideAddress("tel:5550100", {"tel"}));
  EXPECT_FALSE(ui::canOpenOutsideAddress("tel:5550100"));
  EXPECT_FALSE(ui::mayOpenOutsideAddress("data:,x"));
}

// A refused address's user info shows nowhere in its log line: everything
// between the scheme and the authority's last "@" is hidden before the
// address is cut or written out, for every form the check refuses.
TEST_F(OutsideAddressTest, ARefusedAddressShowsNoUserInfo) {
  const std::string longPassword(230, 'P');
  struct Shown {
    std::string address;
    std::string shown;
  };
  const Shown cases[] = {
      // The "@" after the 200 bytes the address is cut to.
      {"http://alice:" + longPassword + "@intranet/x", "http://<redacted>@intranet/x"},
      // A control character in the user info.
      {"http://alice:S3CR3T\t@intranet/x", "http://<redacted>@intranet/x"},
      {"http://alice:S3CR3T\xC2\x85@intranet/x", "http://<redacted>@intranet/x"},
      {"http://al\nice:S3CR3T@intranet/x", "http://<redacted>@intranet/x"},
      // No "//" after the scheme, or other slashes.
      {"http:alice:S3CR3T@intranet/x", "http:<redacted>@intranet/x"},
      {"http:/alice:S3CR3T@intranet/x", "http:/<redacted>@intranet/x"},
      {"http:\\\\alice:S3CR3T@intranet/x", "http:\\\\<redacted>@intranet/x"},
      {"HTTPS:\\/alice:S3CR3T@intranet/x", "HTTPS:\\/<redacted>@intranet/x"},
      // A percent-escaped address in the query, once or twice.
      {"ftp://intranet/login?next=http%3A%2F%2Fu%3AS3CR3T%40intranet%2F",
       "ftp://intranet/login?next=http%3A%2F%2F<redacted>%40intranet%2F"},
      {"ftp://intranet/login?next=http%253A%252F%252Fu%253AS3CR3T%2540intranet%252F",
       "ftp://intranet/login?next=http%253A%252F%252F<redacted>%2540intranet%252F"},
      {"javascript:x?next=https:u:S3CR3T@intranet", "javascript:x?next=https:<redacted>@intranet"},
      // A token as the user's name.
      {"https://S3CR3T@intranet/", "https://<redacted>@intranet/"},
      {"https://S3CR3T:x-oauth-basic@intranet/", "https://<redacted>@intranet/"},
      // The authority's last "@", whatever its scheme.
      {"redis://:S3@CR3T@cache:6379/0", "redis://<redacted>@cache:6379/0"},
      {"evilapp://u:S3CR3T@x?y@z", "evilapp://<redacted>@x?y@z"},
      // No user info: the address as it is.
      {"mailto:ann@mail.example?body=x", "mailto:ann@mail.example?body=x"},
      {"evilapp:u:x@host/", "evilapp:u:x@host/"},
      {"https://host/a?at=12:30@noon", "https://host/a?at=12:30@noon"},
      {"http://evil.example/x@y", "http://evil.example/x@y"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(net::loggableAddress(c.address), c.shown) << c.address;
    if (net::checkOutsideAddress(c.address)) continue;  // an address the check passes is opened, not logged
    fnd::clearLogJournal();
    EXPECT_FALSE(ui::openOutsideAddress(c.address)) << c.address;
    const std::string log = fnd::logJournal();
    EXPECT_EQ(log.find("S3CR3T"), std::string::npos) << log;
    EXPECT_EQ(log.find("CR3T"), std::string::npos) << log;
    EXPECT_EQ(log.find("PPPP"), std::string::npos) << log;
  }
}

}  // namespace
