// Where an in-app login page may go: https addresses of its host's site;
// the host must be https unless it is a loopback host.
#include "ui/LoginPageHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fnd/Log.h"
#include "support/PlatformTest.h"

namespace {

class LoginPageHostTest : public testing_support::PlatformTest {};

TEST_F(LoginPageHostTest, OnlyHttpsOrALoopbackHostServesALoginPage) {
  struct Case {
    std::string address;
    std::string origin;  // empty: refused
  };
  for (const Case& c : std::vector<Case>{
           {"https://www.facebook.example", "https://www.facebook.example"},
           {"https://WWW.Facebook.example:8443/login/", "https://www.facebook.example:8443"},
           {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
           {"http://127.9.9.9", "http://127.9.9.9"},
           {"http://localhost:1234/", "http://localhost:1234"},
           {"http://[::1]:1234", "http://[::1]:1234"},
           {"http://api.tidewater.localhost:1234", "http://api.tidewater.localhost:1234"},
           {"http://localhost.:1234", ""},
           {"http://www.tidewater.localhost.:8080/", ""},
           {"http://www.facebook.example", ""},
           {"http://10.0.0.7", ""},
           {"http://127.0.0.1.example", ""},
           {"http://localhost.example", ""},
           {"http://0x7f000001.example", ""},
           {"ftp://127.0.0.1", ""},
           {"javascript:alert(1)", ""},
           {"www.facebook.example", ""},
           {"https://user@www.facebook.example", ""},
           {"", ""},
       }) {
    std::string problem;
    const auto host = ui::LoginPageHost::fromAddress(c.address, &problem);
    EXPECT_EQ(host ? host->origin() : std::string(), c.origin) << c.address;
    EXPECT_EQ(problem.empty(), !c.origin.empty()) << c.address << ": " << problem;
  }
}

// A page follows https addresses of its host's site (the registrable
// domain: a provider's API host sends the browser to its login host), and
// no other site, look-alike or plain http address.
TEST_F(LoginPageHostTest, OnlyHttpsAddressesOfItsSiteAreFollowed) {
  const auto host = ui::LoginPageHost::fromAddress("https://api.facebook.example/");
  ASSERT_TRUE(host);
  for (const char* address :
       {"https://api.facebook.example/dialog/oauth?x=1", "https://API.FACEBOOK.EXAMPLE:443/a",
        "https://api.facebook.example", "https://www.facebook.example/login", "https://facebook.example/",
        "https://m.login.facebook.example:8443/", "https://www.facebook.example\\@evil.example/"})
    EXPECT_TRUE(host->holds(address)) << address;
  for (const char* address :
       {"http://api.facebook.example/dialog/oauth", "http://www.facebook.example/", "https://evil.example/",
        "https://facebook.example.evil.example/", "https://www.facebook.example.evil.example/",
        "https://evilfacebook.example/", "https://facebook.examplee/", "https://evil.example\\@www.facebook.example/",
        "https://www.facebook.example@evil.example/", "https://www.facebook.example%2f@evil.example/",
        "https://www.facebook.example\t.evil.example/", "https://127.0.0.1/", "fb880044://authorize", "about:blank",
        "/dialog/oauth", ""})
    EXPECT_FALSE(host->holds(address)) << address;

  fnd::clearLogJournal();
  EXPECT_FALSE(host->mayFollow("Test login page", "https://evil.example/steal?access_token=S3CR3T&x=1"));
  EXPECT_FALSE(host->mayFollow("Test login page", "http://www.facebook.example/steal?access_token=S3CR3T"));
  const std::string log = fnd::logJournal();
  EXPECT_NE(log.find("Test login page: an address outside the site facebook.example is not followed: "
                     "https://evil.example/steal?access_token=<redacted>&x=1"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Test login page: a plain http address is not followed: "
                     "http://www.facebook.example/steal?access_token=<redacted>"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("S3CR3T"), std::string::npos);
  EXPECT_TRUE(host->mayFollow("Test login page", "https://www.facebook.example/dialog/oauth"));

  // No user info of an address it does not follow shows.
  for (const std::string& address : std::vector<std::string>{
           "https://S3CR3T@evil.example/", "http:alice:S3CR3T@www.facebook.example/",
        "https://alice:" + std::string(230, 'S') + "@evil.example/x", "https://alice:S3CR3T\t@evil.example/",
        "https://evil.example/?next=https%3A%2F%2Fu%3AS3CR3T%40www.facebook.example%2F"}) {
    fnd::clearLogJournal();
    EXPECT_FALSE(host->mayFollow("Test login page", address));
    EXPECT_EQ(fnd::logJournal().find("S3CR3T"), std::string::npos) << fnd::logJournal();
    EXPECT_EQ(fnd::logJournal().find("SSSS"), std::string::npos) << fnd::logJournal();
  }
}

// The site is the public-suffix list's registrable domain, not the last two
// labels; an IP address, and a name that is a public suffix itself, is its
// own site. A loopback host's site may be plain http, on loopback hosts.
TEST_F(LoginPageHostTest, TheSiteIsTheRegistrableDomain) {
  struct Case {
    std::string host;     // the login host
    std::string address;  // where the page goes
    bool followed;
  };
  for (const Case& c : std::vector<Case>{
           {"https://login.provider.co.uk", "https://api.provider.co.uk/", true},
           {"https://login.provider.co.uk", "https://other.co.uk/", false},
           {"https://channel.github.io", "https://www.channel.github.io/", true},
           {"https://channel.github.io", "https://other.github.io/", false},
           {"https://b\xC3\xBC" "cher.example", "https://www.xn--bcher-kva.example/", true},
           {"https://10.0.0.7", "https://10.0.0.7:8443/", true},
           {"https://10.0.0.7", "https://10.0.0.8/", false},
           {"https://[2001:db8::1]", "https://[2001:db8::1]:8443/", true},
           {"https://[2001:db8::1]", "https://[2001:db8::2]/", false},
           {"http://127.0.0.1:8080", "http://127.0.0.1:9090/", true},
           {"http://127.0.0.1:8080", "https://127.0.0.1/", true},
           {"http://127.0.0.1:8080", "http://localhost:8080/", false},
           {"http://127.0.0.1:8080", "http://127.0.0.2:8080/", false},
           {"http://localhost:8080", "http://api.localhost:8080/", false},
           {"http://api.tidewater.localhost:8080", "http://www.tidewater.localhost:8080/", true},
           {"http://api.tidewater.localhost:8080", "http://tidewater.localhost.elsewhere.localhost:8080/", false},
           {"http://api.tidewater.localhost:8080", "http://elsewhere.localhost:8080/", false},
           // An absolute name (a closing dot) goes to the name server.
           {"http://api.tidewater.localhost:8080", "http://www.tidewater.localhost.:8080/", false},
           {"http://api.tidewater.localhost:8080", "http://api.tidewater.localhost.:8080/", false},
       }) {
    const auto host = ui::LoginPageHost::fromAddress(c.host);
    ASSERT_TRUE(host) << c.host;
    EXPECT_EQ(host->holds(c.address), c.followed) << c.host << " -> " << c.address;
  }
}

}  // namespace
