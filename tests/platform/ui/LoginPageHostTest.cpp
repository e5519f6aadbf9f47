// Where an in-app login page may go: the origin of its host, which must be
// https unless it is a loopback host.
#include "ui/LoginPageHost.h"

#include <gtest/gtest.h>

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
           {"http://www.facebook.example", ""},
           {"http://10.0.0.7", ""},
           {"http://127.0.0.1.example", ""},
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

TEST_F(LoginPageHostTest, OnlyAddressesOfItsOriginAreFollowed) {
  const auto host = ui::LoginPageHost::fromAddress("https://www.facebook.example/");
  ASSERT_TRUE(host);
  for (const char* address : {"https://www.facebook.example/dialog/oauth?x=1", "https://WWW.FACEBOOK.EXAMPLE:443/a",
                              "https://www.facebook.example"})
    EXPECT_TRUE(host->holds(address)) << address;
  for (const char* address :
       {"http://www.facebook.example/dialog/oauth", "https://www.facebook.example:8443/", "https://facebook.example/",
        "https://www.facebook.example.evil.example/", "https://evil.example\\@www.facebook.example/",
        "https://www.facebook.example@evil.example/", "fb880044://authorize", "about:blank", "/dialog/oauth", ""})
    EXPECT_FALSE(host->holds(address)) << address;

  fnd::clearLogJournal();
  EXPECT_FALSE(host->mayFollow("Test login page", "https://evil.example/steal?access_token=S3CR3T&x=1"));
  const std::string log = fnd::logJournal();
  EXPECT_NE(log.find("Test login page: an address outside https://www.facebook.example is not followed: "
                     "https://evil.example/steal?access_token=<redacted>&x=1"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("S3CR3T"), std::string::npos);
  EXPECT_TRUE(host->mayFollow("Test login page", "https://www.facebook.example/dialog/oauth"));
}

}  // namespace
