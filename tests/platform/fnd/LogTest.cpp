#include <string>

#include "fnd/Log.h"
#include "fnd/Text.h"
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
      {"\"access_token\" : 12345}", "\"access_token\" : <redacted>}"},
      {"password=\"two words\"&x=1", "password=\"<redacted>\"&x=1"},
      {"Authorization: OAuth oauth_consumer_key=\"k\", oauth_token=\"t\"\nnext",
       "Authorization: <redacted>\nnext"},
      {"Cookie: a=1; b=2", "Cookie: <redacted>"},
      {"X-Auth-Token = abc; y", "X-Auth-Token = <redacted>; y"},
      // A value cut off by the end of the text is still a value.
      {"{\"password\":\"abc", "{\"password\":\"<redacted>"},
      {"tokens=1 tokenizer: 2 mytoken", "tokens=1 tokenizer: 2 mytoken"},
  };
  for (const auto& c : cases) EXPECT_EQ(fnd::redactSecrets(c.in), c.out) << c.in;
}

// A reply body logged whole once overflowed the stack of the redaction (at
// about 26 KB); now a line carries at most kLogMessageLimit bytes of it.
TEST_F(LogTest, LongMessagesAreCutAndStillRedacted) {
  const std::string body(30000, 'a');
  DWLog("Response string[%s]", body.c_str());
  std::string line = fnd::logJournal();
  EXPECT_LT(line.size(), fnd::kLogMessageLimit + 200);
  EXPECT_NE(line.find("[... " + std::to_string(30000 + 17 - fnd::kLogMessageLimit) + " more bytes]"),
            std::string::npos)
      << line.substr(line.size() - 100);

  // The cut falls inside a secret: what is left of it is still hidden.
  fnd::clearLogJournal();
  const std::string message = std::string(fnd::kLogMessageLimit - 20, 'x') + " password=" + std::string(40, 's');
  fnd::logLine("f", 1, message);
  line = fnd::logJournal();
  EXPECT_EQ(line.find("sss"), std::string::npos);
  EXPECT_NE(line.find("password=<redacted> [... "), std::string::npos);

  // A cut never splits a character.
  fnd::clearLogJournal();
  std::string accents;
  while (accents.size() < fnd::kLogMessageLimit + 10) accents += "\xC3\xA9";
  fnd::logLine("f", 1, "x" + accents);
  line = fnd::logJournal();
  const std::size_t note = line.find(" [... ");
  ASSERT_NE(note, std::string::npos);
  EXPECT_TRUE(fnd::isValidUtf8(line.substr(0, note)));

  // Redaction itself takes any length, in one pass.
  const std::string huge(1 << 20, 'b');
  EXPECT_EQ(fnd::redactSecrets("token=" + huge + "&x"), "token=<redacted>&x");
}

}  // namespace
