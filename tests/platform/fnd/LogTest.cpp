#include <string>

#include "fnd/Log.h"
#include "support/PlatformTest.h"

namespace {

using testing_support::PlatformTest;

class LogTest : public PlatformTest {};

TEST_F(LogTest, WritesFunctionAndLine) {
  DWLog("hello %d", 5);
  DWIOLog("ad %s", "x");
  auto j = fnd::logJournal();
  EXPECT_NE(j.find("TestBody [Line "), std::string::npos);
  EXPECT_NE(j.find("] hello 5\n"), std::string::npos);
  EXPECT_NE(j.find("] DWIOSSDK: ad x\n"), std::string::npos);
}

struct RedactionCase {
  std::string in;
  std::string out;
};

TEST_F(LogTest, RedactsSecretValues) {
  const RedactionCase cases[] = {
      {"GET /a?email=e@x.com&password=hunter2&v=1", "GET /a?email=e@x.com&password=<redacted>&v=1"},
      {"{\"login_key\":\"abc\",\"name\":\"n\"}", "{\"login_key\":\"<redacted>\",\"name\":\"n\"}"},
      {"{'password':'p\\'q','x':'y'}", "{'password':'<redacted>','x':'y'}"},
      {"access_key=ZZZ", "access_key=<redacted>"},
      {"token: abc123, next", "token: <redacted>, next"},
      {"fb_access_token=T1&page=2", "fb_access_token=<redacted>&page=2"},
      {"nothing secret here", "nothing secret here"},
  };
  for (const auto& c : cases) EXPECT_EQ(fnd::redactSecrets(c.in), c.out) << c.in;
}

}  // namespace
