#include "facebook/Session.h"

#include <gtest/gtest.h>

#include <limits>

#include "fnd/Json.h"

#include "facebook/AppCall.h"
#include "facebook/ErrorUtility.h"
#include "facebook/Errors.h"
#include "facebook/testing/SessionTestPeer.h"
#include "fnd/Bundle.h"
#include "fnd/SecretStore.h"
#include "fnd/Text.h"
#include "support/FacebookLoginScript.h"
#include "support/PlatformTest.h"

namespace {

using fb::LoginResult;
using fb::Session;
using fb::SessionState;

struct Seen {
  SessionState state;
  std::optional<fnd::Error> error;
};

class SessionTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    fnd::Bundle::setMainInfo({{"FacebookAppID", "4242"}});
    script = std::make_unique<testing_support::FacebookLoginScript>();
  }

  Session::StateHandler recorder() {
    return [this](const std::shared_ptr<Session>&, SessionState state, const std::optional<fnd::Error>& error) {
      seen.push_back({state, error});
    };
  }

  std::shared_ptr<Session> openWithLogin(LoginResult result) {
    script->push(std::move(result));
    Session::openActiveSessionWithReadPermissions({"public_profile", "email"}, true, recorder());
    runUntilIdle();
    return Session::activeSession();
  }

  // "&state=" and the state of the last login the page was asked for.
  std::string stateOfLastLogin() const {
    return script->requests().empty() ? std::string() : "&state=" + script->requests().back().state;
  }

  std::unique_ptr<testing_support::FacebookLoginScript> script;
  std::vector<Seen> seen;
};

TEST_F(SessionTest, LoginPageGrantOpensAndCachesTheToken) {
  auto session = openWithLogin(LoginResult::granted("tok-1", {"public_profile", "email"}, "u1"));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].state, SessionState::Open);
  EXPECT_FALSE(seen[0].error);
  EXPECT_TRUE(session->isOpen());
  EXPECT_EQ(session->accessToken(), "tok-1");
  EXPECT_TRUE(session->hasGranted("email"));
  ASSERT_EQ(script->requests().size(), 1u);
  EXPECT_EQ(script->requests()[0].kind, fb::LoginRequest::Kind::Open);
  EXPECT_EQ(script->requests()[0].appID, "4242");
  EXPECT_EQ(script->requests()[0].permissions, (std::vector<std::string>{"public_profile", "email"}));

  // A later session opens from the cache without the login page.
  EXPECT_EQ(Session::make()->state(), SessionState::CreatedTokenLoaded);
  std::vector<SessionState> later;
  EXPECT_TRUE(Session::openActiveSessionWithReadPermissions(
      {"public_profile"}, false,
      [&](const std::shared_ptr<Session>&, SessionState s, const std::optional<fnd::Error>&) { later.push_back(s); }));
  EXPECT_EQ(later, std::vector<SessionState>{SessionState::Open});
  EXPECT_EQ(Session::activeSession()->accessToken(), "tok-1");
  EXPECT_EQ(script->requests().size(), 1u);
  // The earlier active session was closed when it was replaced.
  EXPECT_EQ(session->state(), SessionState::Closed);
}

TEST_F(SessionTest, WithoutCachedTokenAndWithoutLoginPageNothingHappens) {
  EXPECT_FALSE(Session::openActiveSessionWithReadPermissions({"email"}, false, recorder()));
  runUntilIdle();
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(script->requests().empty());
  EXPECT_FALSE(Session::activeSession()->isOpen());
}

TEST_F(SessionTest, CancelAndFailureCloseTheLoginWithTheirErrors) {
  auto session = openWithLogin(LoginResult::cancelled());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].state, SessionState::ClosedLoginFailed);
  ASSERT_TRUE(seen[0].error);
  EXPECT_EQ(seen[0].error->domain, fb::kErrorDomain);
  EXPECT_EQ(seen[0].error->code, fb::kErrorLoginFailedOrCancelled);
  EXPECT_EQ(fb::ErrorUtility::errorCategoryForError(*seen[0].error), fb::ErrorCategory::UserCancelled);
  EXPECT_FALSE(fb::ErrorUtility::shouldNotifyUserForError(*seen[0].error));
  EXPECT_EQ(session->accessToken(), "");
  // A closed session keeps quiet when closed again.
  session->closeAndClearTokenInformation();
  EXPECT_EQ(seen.size(), 1u);

  seen.clear();
  openWithLogin(LoginResult::failed("Your account is locked."));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].state, SessionState::ClosedLoginFailed);
  ASSERT_TRUE(seen[0].error);
  EXPECT_TRUE(fb::ErrorUtility::shouldNotifyUserForError(*seen[0].error));
  EXPECT_EQ(fb::ErrorUtility::userMessageForError(*seen[0].error), "Your account is locked.");
  EXPECT_EQ(fb::ErrorUtility::errorCategoryForError(*seen[0].error), fb::ErrorCategory::FacebookOther);

  // A grant without a token is a failed login.
  seen.clear();
  openWithLogin(LoginResult::granted("", {"email"}));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].state, SessionState::ClosedLoginFailed);
}

TEST_F(SessionTest, WithoutLoginProviderTheLoginFails) {
  Session::setLoginProvider(nullptr);
  Session::openActiveSessionWithReadPermissions({"email"}, true, recorder());
  runUntilIdle();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].state, SessionState::ClosedLoginFailed);
}

TEST_F(SessionTest, CloseAndClearReachesTheHandlerOnceAndForgetsTheCache) {
  auto session = openWithLogin(LoginResult::granted("tok-2", {"email"}));
  session->closeAndClearTokenInformation();
  session->closeAndClearTokenInformation();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].state, SessionState::Closed);
  EXPECT_FALSE(seen[1].error);
  EXPECT_EQ(session->accessToken(), "");
  EXPECT_EQ(Session::make()->state(), SessionState::Created);
}

TEST_F(SessionTest, AnswerCountsOnceAndCloseDropsAPendingLogin) {
  Session::openActiveSessionWithReadPermissions({"email"}, true, recorder());
  auto session = Session::activeSession();
  EXPECT_EQ(session->state(), SessionState::CreatedOpening);
  session->close();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].state, SessionState::Closed);
  EXPECT_TRUE(script->answer(LoginResult::granted("late", {"email"})));
  runUntilIdle();
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_FALSE(session->isOpen());
}

TEST_F(SessionTest, ExpiredCachedTokenIsNotUsed) {
  auto granted = LoginResult::granted("tok-3", {"email"}, "u", 3600);
  openWithLogin(granted);
  EXPECT_EQ(Session::make()->state(), SessionState::CreatedTokenLoaded);
  clock->advanceBy(3601);
  EXPECT_EQ(Session::make()->state(), SessionState::Created);
}

TEST_F(SessionTest, PublishPermissionOutcomes) {
  auto session = openWithLogin(LoginResult::granted("tok", {"public_profile", "email"}, "u9"));
  std::vector<std::optional<fnd::Error>> results;
  auto completion = [&](const std::shared_ptr<Session>&, const std::optional<fnd::Error>& e) { results.push_back(e); };

  // Declined: no error, still missing.
  LoginResult declined = LoginResult::granted("", {});
  declined.declinedPermissions = {"publish_actions"};
  script->push(declined);
  session->requestNewPublishPermissions({"publish_actions"}, fb::DefaultAudience::Friends, completion);
  runUntilIdle();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0]);
  EXPECT_FALSE(session->hasGranted("publish_actions"));
  EXPECT_EQ(session->declinedPermissions(), std::vector<std::string>{"publish_actions"});
  ASSERT_EQ(script->requests().size(), 2u);
  EXPECT_EQ(script->requests()[1].kind, fb::LoginRequest::Kind::PublishPermissions);
  EXPECT_EQ(script->requests()[1].audience, fb::DefaultAudience::Friends);
  EXPECT_EQ(script->requests()[1].userID, "u9");

  // Cancelled.
  script->push(LoginResult::cancelled());
  session->requestNewPublishPermissions({"publish_actions"}, fb::DefaultAudience::Friends, completion);
  runUntilIdle();
  ASSERT_EQ(results.size(), 2u);
  ASSERT_TRUE(results[1]);
  EXPECT_EQ(fb::ErrorUtility::errorCategoryForError(*results[1]), fb::ErrorCategory::UserCancelled);

  // Granted: the session moves to OpenTokenExtended and keeps the old token.
  script->push(LoginResult::granted("", {"publish_actions"}));
  session->requestNewPublishPermissions({"publish_actions"}, fb::DefaultAudience::Everyone, completion);
  runUntilIdle();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_FALSE(results[2]);
  EXPECT_TRUE(session->hasGranted("publish_actions"));
  EXPECT_TRUE(session->declinedPermissions().empty());
  EXPECT_EQ(session->state(), SessionState::OpenTokenExtended);
  EXPECT_TRUE(session->isOpen());
  EXPECT_EQ(session->accessToken(), "tok");
  EXPECT_EQ(seen.back().state, SessionState::OpenTokenExtended);
  // The cache holds the extended permissions.
  auto cached = Session::make();
  EXPECT_TRUE(cached->hasGranted("publish_actions"));

  // Failed, with a text for the user.
  script->push(LoginResult::failed("Try later"));
  session->requestNewReadPermissions({"user_posts"}, completion);
  runUntilIdle();
  ASSERT_EQ(results.size(), 4u);
  ASSERT_TRUE(results[3]);
  EXPECT_EQ(fb::ErrorUtility::userMessageForError(*results[3]), "Try later");

  // A closed session cannot ask.
  session->close();
  session->requestNewPublishPermissions({"publish_actions"}, fb::DefaultAudience::Friends, completion);
  runUntilIdle();
  ASSERT_EQ(results.size(), 5u);
  ASSERT_TRUE(results[4]);
  EXPECT_EQ(script->requests().size(), 5u);
}

TEST_F(SessionTest, LoginAnsweredThroughTheOpenURLHook) {
  script->push(LoginResult::awaitingURL());
  Session::openActiveSessionWithReadPermissions({"public_profile", "email"}, true, recorder());
  runUntilIdle();
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(fb::AppCall::handleOpenURL("fb999://authorize#access_token=x"));  // another app's scheme
  EXPECT_FALSE(fb::AppCall::handleOpenURL("https://example.invalid/"));
  EXPECT_TRUE(fb::AppCall::handleOpenURL(
      "fb4242://authorize/#access_token=tok%2Bu%20v&expires_in=60&granted_scopes=public_profile%2Cemail&user_id=77" +
      stateOfLastLogin()));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].state, SessionState::Open);
  auto session = Session::activeSession();
  EXPECT_EQ(session->accessToken(), "tok+u v");
  EXPECT_TRUE(session->hasGranted("email"));
  EXPECT_EQ(fb::SessionTestPeer::accessTokenData(*session)->userID, "77");
  // Nothing pending any more.
  EXPECT_FALSE(fb::AppCall::handleOpenURL("fb4242://authorize/#access_token=other" + stateOfLastLogin()));
}

// Any application may open the Facebook return address: a token handed in
// that way once opened the session while a login was running. Only the
// return of the login under way, with that login's state, is taken; every
// other one leaves the login running, and it still ends with its own answer.
TEST_F(SessionTest, OnlyTheReturnOfTheLoginUnderWayIsTaken) {
  // No login under way: nothing is taken.
  EXPECT_FALSE(fb::AppCall::handleOpenURL("fb4242://authorize#access_token=ATTACKER"));
  EXPECT_FALSE(Session::activeSession()->isOpen());

  script->push(LoginResult::awaitingURL());
  Session::openActiveSessionWithReadPermissions({"public_profile", "email"}, true, recorder());
  runUntilIdle();
  ASSERT_EQ(script->requests().size(), 1u);
  const std::string state = script->requests()[0].state;
  ASSERT_GE(state.size(), 32u) << "a fresh random value";

  const std::string hostile[] = {
      "fb4242://authorize#access_token=ATTACKER",
      "fb4242://authorize#access_token=ATTACKER&state=",
      "fb4242://authorize#access_token=ATTACKER&state=" + state.substr(1),
      "fb4242://authorize#access_token=ATTACKER&state=" + state + "0",
      "fb4242://authorize#access_token=ATTACKER&state=" + fnd::asciiLowercase(state) + "X",
      "fb4242://authorize?state=" + state + "x#access_token=ATTACKER",
      "fb4242://authorizeX#access_token=ATTACKER&state=" + state,
      "fb4242://evil#access_token=ATTACKER&state=" + state,
      "fb42424://authorize#access_token=ATTACKER&state=" + state,
      "fb999://authorize#access_token=ATTACKER&state=" + state,
      "fb4242://authorize?error=access_denied",
  };
  for (const auto& url : hostile) {
    EXPECT_FALSE(fb::AppCall::handleOpenURL(url)) << url;
    EXPECT_TRUE(seen.empty()) << url;
    EXPECT_EQ(Session::activeSession()->state(), SessionState::CreatedOpening) << url;
  }
  EXPECT_EQ(Session::activeSession()->accessToken(), "");

  // The login's own answer still ends it.
  EXPECT_TRUE(fb::AppCall::handleOpenURL("fb4242://authorize#access_token=mine&state=" + state));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].state, SessionState::Open);
  EXPECT_EQ(Session::activeSession()->accessToken(), "mine");
  // A second login asks with a new state.
  Session::activeSession()->closeAndClearTokenInformation();
  script->push(LoginResult::awaitingURL());
  Session::openActiveSessionWithReadPermissions({"email"}, true, recorder());
  runUntilIdle();
  ASSERT_EQ(script->requests().size(), 2u);
  EXPECT_NE(script->requests()[1].state, state);
  EXPECT_FALSE(fb::AppCall::handleOpenURL("fb4242://authorize#access_token=again&state=" + state));
}

// "%FF" decodes to a byte that is not UTF-8: such a token is no token, and
// the token cache still writes afterwards.
TEST_F(SessionTest, AnOpenedURLWithATokenThatIsNotTextFailsTheLogin) {
  const struct {
    const char* url;
    SessionState state;
  } cases[] = {
      {"fb4242://authorize/#access_token=%FF&expires_in=60", SessionState::ClosedLoginFailed},
      {"fb4242://authorize/#access_token=good%C3%A9&expires_in=60", SessionState::Open},
  };
  for (const auto& c : cases) {
    seen.clear();
    script->push(LoginResult::awaitingURL());
    Session::openActiveSessionWithReadPermissions({"email"}, true, recorder());
    runUntilIdle();
    EXPECT_TRUE(fb::AppCall::handleOpenURL(c.url + stateOfLastLogin()));
    ASSERT_EQ(seen.size(), 1u) << c.url;
    EXPECT_EQ(seen[0].state, c.state) << c.url;
  }
  EXPECT_EQ(Session::make()->accessToken(), "good\xC3\xA9");  // read back from the cache
}

// A return with "expires_in=1e400" once stored "expires": null, and the
// token read back from the cache had no expiry: it never expired. Now a life
// that is not whole seconds in digits refuses the return, one longer than a
// token's longest (60 days) is kept to that, and the token expires.
TEST_F(SessionTest, AnAbsurdOrUnreadableExpiresInNeverMakesATokenThatNeverExpires) {
  const struct {
    std::string expiresIn;
    SessionState state;
    double life;  // seconds the token lives, when open
  } cases[] = {
      {"60", SessionState::Open, 60},
      {"5183999", SessionState::Open, 5183999},
      {"99999999999", SessionState::Open, fb::kMaxTokenLifetime},
      {std::string(400, '9'), SessionState::Open, fb::kMaxTokenLifetime},  // beyond a double: infinite
      {"1e400", SessionState::ClosedLoginFailed, 0},
      {"inf", SessionState::ClosedLoginFailed, 0},
      {"nan", SessionState::ClosedLoginFailed, 0},
      {"-5", SessionState::ClosedLoginFailed, 0},
      {"60.5", SessionState::ClosedLoginFailed, 0},
      {"", SessionState::ClosedLoginFailed, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expiresIn.substr(0, 20));
    seen.clear();
    Session::activeSession()->closeAndClearTokenInformation();
    seen.clear();
    script->push(LoginResult::awaitingURL());
    Session::openActiveSessionWithReadPermissions({"email"}, true, recorder());
    runUntilIdle();
    EXPECT_TRUE(fb::AppCall::handleOpenURL("fb4242://authorize#access_token=tok&expires_in=" + c.expiresIn +
                                           stateOfLastLogin()));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].state, c.state);
    if (c.state != SessionState::Open) continue;
    const auto token = fb::SessionTestPeer::accessTokenData(*Session::activeSession());
    ASSERT_TRUE(token && token->expirationDate);
    EXPECT_EQ(*token->expirationDate, clock->wallTime().addingSeconds(c.life));
    // The cache holds the expiry as a number, and the token read back expires.
    const auto cached = fnd::parseJson(fnd::SecretStore::shared()->get(fb::kTokenCacheKey).value_or(""));
    ASSERT_TRUE(cached && cached->is_object());
    EXPECT_TRUE(cached->contains("expires") && (*cached)["expires"].is_number()) << cached->dump();
    EXPECT_EQ(Session::make()->state(), SessionState::CreatedTokenLoaded);
    clock->advanceBy(c.life + 1);
    EXPECT_EQ(Session::make()->state(), SessionState::Created);
  }
}

// A login page that answers with an endless or unreadable life gives a
// token that lives the longest a token does; a cached expiry that is no
// number (what an older run wrote for an endless one) or lies further away
// than that is no usable token.
TEST_F(SessionTest, EndlessLivesAreKeptToTheLongestAndACachedNullExpiryIsNoToken) {
  for (double life : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), 1e300}) {
    auto session = openWithLogin(LoginResult::granted("tok", {"email"}, "u", life));
    const auto token = fb::SessionTestPeer::accessTokenData(*session);
    ASSERT_TRUE(token && token->expirationDate) << life;
    EXPECT_EQ(*token->expirationDate, clock->wallTime().addingSeconds(fb::kMaxTokenLifetime)) << life;
    session->closeAndClearTokenInformation();
  }

  const auto cache = [](const nlohmann::json& expires) {
    nlohmann::json item = {{"token", "T"}, {"userID", "u"}, {"permissions", {"email"}}, {"declined", {}}};
    item["expires"] = expires;
    fnd::SecretStore::shared()->set(fb::kTokenCacheKey, item.dump());
  };
  const double now = clock->wallTime().secondsSince1970;
  for (const nlohmann::json& unusable : {nlohmann::json(nullptr), nlohmann::json("never"), nlohmann::json::object(),
                                         nlohmann::json(1e300), nlohmann::json(now + fb::kMaxTokenLifetime + 1)}) {
    cache(unusable);
    EXPECT_EQ(Session::make()->state(), SessionState::Created) << unusable.dump();
  }
  // A token that lives the longest is still used, until it expires.
  cache(now + fb::kMaxTokenLifetime);
  EXPECT_EQ(Session::make()->state(), SessionState::CreatedTokenLoaded);
  clock->advanceBy(fb::kMaxTokenLifetime);
  EXPECT_EQ(Session::make()->state(), SessionState::Created);
}

TEST_F(SessionTest, OpenURLDenialAndComingBackWithoutAnswerAreCancels) {
  for (int round = 0; round < 2; ++round) {
    seen.clear();
    script->push(LoginResult::awaitingURL());
    Session::openActiveSessionWithReadPermissions({"email"}, true, recorder());
    runUntilIdle();
    // Becoming active while the page is still being asked for changes nothing.
    if (round == 0) {
      EXPECT_TRUE(fb::AppCall::handleOpenURL("fb4242://authorize/?error=access_denied&error_reason=user_denied" +
                                             stateOfLastLogin()));
    } else {
      fb::AppCall::handleDidBecomeActive();
    }
    ASSERT_EQ(seen.size(), 1u) << round;
    EXPECT_EQ(seen[0].state, SessionState::ClosedLoginFailed);
    ASSERT_TRUE(seen[0].error);
    EXPECT_EQ(fb::ErrorUtility::errorCategoryForError(*seen[0].error), fb::ErrorCategory::UserCancelled);
  }
  // A login still waiting for the provider is not cancelled by activation.
  seen.clear();
  Session::openActiveSessionWithReadPermissions({"email"}, true, recorder());
  fb::AppCall::handleDidBecomeActive();
  runUntilIdle();
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(Session::activeSession()->state(), SessionState::CreatedOpening);
}

}  // namespace
