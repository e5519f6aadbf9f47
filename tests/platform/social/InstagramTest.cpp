/*
 * Drives the Instagram client through its browser login. authorizationURL starts a login and
 * records a pending state. handleOpenURL claims only redirects to the client's own scheme and the
 * authorize host, matches the state, reports the outcome to the delegate and then consumes the
 * state. Redirects without the pending state are claimed but have no effect. A token that is not
 * valid UTF-8 is reported as a failed login.
 */
#include "social/Instagram.h"

#include <gtest/gtest.h>

#include "social/testing/InstagramTestPeer.h"
#include "support/PlatformTest.h"

namespace {

// Counts delegate callbacks, so tests can assert how many logins and failures were reported and
// whether the last failure was a cancellation.
struct Recorder : social::InstagramSessionDelegate {
  int logins = 0;
  int failures = 0;
  bool lastCancelled = false;
  void igDidLogin() override { ++logins; }
  void igDidNotLogin(bool cancelled) override {
    ++failures;
    lastCancelled = cancelled;
  }
};

class InstagramTest : public testing_support::PlatformTest {};

TEST_F(InstagramTest, TakesTheTokenOfItsOwnRedirectOnly) {
  auto recorder = std::make_shared<Recorder>();
  social::Instagram client("abc", recorder);
  // The state is generated for each call, so it is read back through the test peer; the
  // redirect_uri is "ig" followed by the client id and "://authorize", percent-escaped in the
  // query.
  const std::string url = client.authorizationURL("https://ig.example/oauth/authorize/", "comments+likes");
  const std::string state = social::InstagramTestPeer::pendingState(client);
  EXPECT_EQ(url, "https://ig.example/oauth/authorize/?client_id=abc&redirect_uri=igabc%3A%2F%2Fauthorize"
                 "&scope=comments+likes&response_type=token&display=touch&state=" + state);
  // A different scheme here and a different host on the next line make handleOpenURL return false:
  // the URL is not the client's.
  EXPECT_FALSE(client.handleOpenURL("igother://authorize#access_token=x&state=" + state));
  EXPECT_FALSE(client.handleOpenURL("igabc://authorizeX#access_token=x&state=" + state));
  // An access_denied error that carries the right state is claimed and reported as a cancelled
  // failure.
  EXPECT_TRUE(client.handleOpenURL("igabc://authorize?error=access_denied&state=" + state));
  EXPECT_EQ(recorder->failures, 1);
  EXPECT_TRUE(recorder->lastCancelled);

  // Each authorizationURL call starts a new login with a new state, which the next redirect must
  // carry.
  client.authorizationURL("https://ig.example/oauth/authorize/", "likes");
  // The token is read from the query here and from the fragment elsewhere; "%2B" decodes to '+'
  // and '+' decodes to a space, giving "t+1 2".
  EXPECT_TRUE(client.handleOpenURL("igabc://authorize?access_token=t%2B1+2&state=" + social::InstagramTestPeer::pendingState(client)));
  EXPECT_EQ(recorder->logins, 1);
  EXPECT_EQ(client.accessToken(), "t+1 2");
  // A successful redirect clears the pending state, so the same URL cannot succeed twice.
  EXPECT_EQ(social::InstagramTestPeer::pendingState(client), "");
}

// A redirect counts only with the state of the login under way, and only
// once: an address opened from elsewhere (or replayed) cannot put another
// account's token in place.
TEST_F(InstagramTest, ARedirectWithoutTheStateOfTheLoginUnderWayIsIgnored) {
  auto recorder = std::make_shared<Recorder>();
  social::Instagram client("abc", recorder);
  // With no login under way, the redirect is still claimed (true) but sets no token and calls no
  // delegate method, as the checks below show.
  EXPECT_TRUE(client.handleOpenURL("igabc://authorize#access_token=evil"));
  client.authorizationURL("https://ig.example/oauth/authorize/", "likes");
  const std::string state = social::InstagramTestPeer::pendingState(client);
  // A missing, empty, longer and shorter state must all fail to match; only an exact match counts.
  for (const std::string& url : std::vector<std::string>{"igabc://authorize#access_token=evil", "igabc://authorize#access_token=evil&state=",
                                "igabc://authorize#access_token=evil&state=" + state + "0",
                                "igabc://authorize#access_token=evil&state=" + state.substr(1)}) {
    EXPECT_TRUE(client.handleOpenURL(url)) << url;
  }
  EXPECT_EQ(recorder->logins + recorder->failures, 0);
  EXPECT_FALSE(client.isSessionValid());
  // A rejected redirect leaves the pending state in place, so the genuine redirect can still
  // succeed afterwards.
  EXPECT_EQ(social::InstagramTestPeer::pendingState(client), state);

  const std::string good = "igabc://authorize#access_token=mine&state=" + state;
  EXPECT_TRUE(client.handleOpenURL(good));
  client.setAccessToken(std::nullopt);
  // The replay is claimed but ignored because the first use consumed the state: logins stays at 1
  // and no token comes back.
  EXPECT_TRUE(client.handleOpenURL(good));
  EXPECT_EQ(recorder->logins, 1);
  EXPECT_FALSE(client.isSessionValid());
}

// "ig://authorize#access_token=%FF" (a client without an id answers "ig://")
// once aborted the process: the decoded token was not text and its storage
// threw. A token that does not decode to UTF-8 is no token.
TEST_F(InstagramTest, ATokenThatIsNotTextIsNoToken) {
  auto recorder = std::make_shared<Recorder>();
  social::Instagram client("", recorder);
  client.authorizationURL("https://ig.example/oauth/authorize/", "likes");
  // "%FF" decodes to a single byte that is not UTF-8; it is reported as a failure, not as a
  // cancellation.
  EXPECT_TRUE(client.handleOpenURL("ig://authorize#access_token=%FF&state=" + social::InstagramTestPeer::pendingState(client)));
  EXPECT_EQ(recorder->logins, 0);
  EXPECT_EQ(recorder->failures, 1);
  EXPECT_FALSE(recorder->lastCancelled);
  EXPECT_FALSE(client.isSessionValid());
}

}  // namespace
