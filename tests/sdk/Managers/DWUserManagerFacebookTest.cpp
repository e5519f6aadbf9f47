/*
 * Drives DWUserManager's Facebook sign-in, registration, session and publish-permission paths
 * against one local stub server that answers both the Graph paths and the builder-backend paths,
 * while a scripted login sheet supplies each login result. The fixture sets the process-wide
 * hosts, app key, build id and analytics identifier, installs default replies and counts two
 * notifications. Each test pushes LoginResult values onto the script, starts a manager call whose
 * callbacks feed a shared Heard, and runs the loop until that call answers. The assertions check
 * that each call reports exactly once, what reached the server, what the manager and user defaults
 * kept, and which alerts appeared.
 */
#include <atomic>
#include <functional>

#include <gtest/gtest.h>

#include "devserver/StubServer.h"
#include "facebook/Request.h"
#include "facebook/Session.h"
#include "fnd/Bundle.h"
#include "fnd/Log.h"
#include "fnd/NotificationCenter.h"
#include "fnd/ProcessState.h"
#include "fnd/UserDefaults.h"
#include "gfx/Image.h"
#include "sdk/Managers/DWConfigManager.h"
#include "net/Reachability.h"
#include "sdk/Common/DWSDKValues.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWUserManager.h"
#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "support/FacebookLoginScript.h"
#include "support/PlatformTest.h"
#include "ui/AlertView.h"
#include "ui/Window.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace {

using devserver::Reply;
using fb::LoginResult;
using nlohmann::json;

// What one call of a two-callback operation reported.
// Counts the answers of one call; onSuccess/onFailure make its callbacks.
struct Heard : std::enable_shared_from_this<Heard> {
  // Several tests assert total() == 1 after extra loop turns, so these counters are how a second,
  // late answer to the same call would show up.
  int successes = 0;
  int failures = 0;
  // This holds the last dictionary each callback got. It stays nullopt if that callback never ran,
  // but also if the callback ran with nullopt, as in the login-disabled test, so use the counters
  // to learn whether it fired.
  std::optional<fnd::Dictionary> success;
  std::optional<fnd::Dictionary> failure;
  int total() const { return successes + failures; }
  std::string errorText() const {
    if (!failure) return "<none>";
    if (auto* t = failure->get<std::string>("error")) return *t;
    if (auto* e = failure->get<fnd::Error>("error")) return "error:" + e->localizedDescription;
    return "<no error key>";
  }
  std::function<void(const std::optional<fnd::Dictionary>&)> onSuccess() {
    // Capturing shared_from_this keeps this Heard alive as long as the manager holds the callback,
    // so a late answer still writes to a live object. A Heard must therefore be owned by a
    // shared_ptr before these are called, as make_shared does everywhere here.
    return [self = shared_from_this()](const std::optional<fnd::Dictionary>& d) {
      ++self->successes;
      self->success = d;
    };
  }
  std::function<void(const std::optional<fnd::Dictionary>&)> onFailure() {
    return [self = shared_from_this()](const std::optional<fnd::Dictionary>& d) {
      ++self->failures;
      self->failure = d;
    };
  }
};

// The same key is given to the stub server and to the SDK; the sign-in test expects the
// registration request's signature to check as Valid against it.
constexpr const char* kFacebookAppKey = "fb-test-app-key";
constexpr const char* kRegisterPath = "/dwbbuilder/client/user/register";
// This is the profile path; the sign-in test expects one request to it, carrying the id and login
// key from the registration reply.
constexpr const char* kFacebookUserGetPath = "/dwbbuilder/client/user/get";

// One local server plays both Graph and the builder backend.
class DWUserManagerFacebookTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The server must be listening before configure() and pictureJSON read graph.baseURL().
    ASSERT_TRUE(graph.start());
    graph.setAppKey(kFacebookAppKey);
    // The handler reads registrationRefused each time a request arrives, so a test can switch to
    // the refusal after SetUp. It is atomic because the test writes it while the server may be
    // reading it.
    graph.setHandler(kRegisterPath, [this](const devserver::RecordedRequest&) {
      if (registrationRefused) return Reply::json(refusal);
      return Reply::json(registrationReply);
    });
    // This profile has an empty firstName and a null lastName, so the sign-in test can see the
    // names being filled in later from the Graph identity.
    graph.setJSONReply(kFacebookUserGetPath, profileReply);
    configure();
    // Each test gets a fresh script. Pushed results are consumed one per login sheet in order, and
    // requests() records every sheet the manager asked for.
    script = std::make_unique<testing_support::FacebookLoginScript>();
    manager = DWUserManager::sharedManager();
    // The photo is a 2x2 PNG, so a pixel width of 2 shows that the stored photo came from this
    // download.
    auto png = gfx::Image::make(2, 2, gfx::Color::redColor())->pngData();
    // This is the default identity reply; some tests replace it with a handler or with an error
    // reply.
    graph.setJSONReply("/me", {{"id", "10"}, {"name", "Ann Lee"}, {"email", "ann@example.com"}, {"gender", "female"}});
    pictureJSON = {{"picture", {{"data", {{"url", graph.baseURL() + "/pic.png"}}}}}};
    graph.setReply("/pic.png", Reply::text(std::string(png->begin(), png->end()), 200, "image/png"));
    // The counters count finished Facebook logins and menu reload requests; the tests compare them
    // against 0 or 1.
    fnd::NotificationCenter::defaultCenter().addObserver(this, "DWFinishedLoginFacebook",
                                                         [this](const fnd::Notification&) { ++finished; });
    fnd::NotificationCenter::defaultCenter().addObserver(this, "DWNotificationReloadMenu",
                                                         [this](const fnd::Notification&) { ++reloads; });
  }

  // The process-wide settings: Graph and builder hosts, application key and
  // build id, the analytics identifier.
  void configure() {
    // The silent sign-in test calls configure() again after resetProcessState(), so everything set
    // here is state that such a reset clears.
    net::ManualReachability::install();
    // Both the Graph host and the builder production host point at the stub, which is how one
    // server plays both.
    fnd::Bundle::setMainInfo({{"FacebookAppID", "4242"},
                              {fb::kGraphHostInfoKey, graph.baseURL()},
                              {"DWBuilderProductionHost", graph.baseURL()}});
    DWSetDriftWellSDKAppKey(kFacebookAppKey);
    DWSetDriftWellSDKAppBuildID("57");
    DWAnalyticsManager::sharedManager()->setUniqueIdentifier(std::string("uuid-7"));
  }

  // The registration dictionaries the builder backend received, in order.
  std::vector<json> registered() const {
    std::vector<json> out;
    // With allow_exceptions false, a body that is not JSON becomes a discarded value instead of
    // throwing in the middle of a test.
    for (const auto& r : graph.requestsForPath(kRegisterPath)) out.push_back(json::parse(r.body, nullptr, false));
    return out;
  }

  void TearDown() override {
    // The server stops before the base teardown, so no handler runs while the platform is torn
    // down.
    graph.stop();
    PlatformTest::TearDown();
  }

  std::shared_ptr<Heard> signIn() {
    auto heard = std::make_shared<Heard>();
    manager->facebookLoginWithSuccess(heard->onSuccess(), heard->onFailure());
    return heard;
  }

  std::shared_ptr<Heard> requestPublish() {
    auto heard = std::make_shared<Heard>();
    manager->facebookRequestPublishPermissionWithSuccess(heard->onSuccess(), heard->onFailure());
    return heard;
  }

  // Graph requests finish on the network threads: wait for them.
  void waitFor(const std::function<bool()>& done) { ASSERT_TRUE(runUntil(done)); }

  // This pushes one granted result (token "tok-1", account "10") and signs in. The result of
  // runUntil is not asserted, so callers check the counters themselves.
  std::shared_ptr<Heard> signInGranted(std::vector<std::string> permissions = {"public_profile", "email"}) {
    script->push(LoginResult::granted("tok-1", std::move(permissions), "10"));
    auto heard = signIn();
    runUntil([&] { return heard->total() > 0; });
    return heard;
  }

  devserver::StubServer graph;
  std::unique_ptr<testing_support::FacebookLoginScript> script;
  std::shared_ptr<DWUserManager> manager;
  // Id 55 and loginKey "lk-1" are what the sign-in test later expects as the id and login_key of
  // the profile request.
  const json registrationReply = {{"status", "SUCCESS"}, {"id", 55}, {"loginKey", "lk-1"}};
  const json refusal = {{"status", "ERROR"}, {"error_details", "Email already used"}};
  const json profileReply = {{"status", "SUCCESS"}, {"firstName", ""}, {"lastName", nullptr}, {"country", "NZ"}};
  // Tests set this flag after SetUp; the register handler reads it per request.
  std::atomic<bool> registrationRefused{false};
  json pictureJSON;
  int finished = 0;
  int reloads = 0;
};

// The test follows one sign-in from start to end: Graph identity, registration, stored account,
// profile fetch, delayed names, photo and menu reload, then logout.
TEST_F(DWUserManagerFacebookTest, SignInRegistersAndRecordsTheAccount) {
  // The menu container is the window's root screen.
  auto menu = DW_QXSlideOutNavigationController::slideOutNavigation();
  auto window = ui::make<ui::Window>();
  window->setRootViewController(menu);
  window->makeKeyAndVisible();
  // Before the photo arrives the menu has no pending return; the test expects true once the reload
  // notification has come.
  EXPECT_FALSE(menu->needToBackToLastController());
  // One "/me" handler serves both the identity and the picture, telling them apart by the fields
  // parameter.
  graph.setHandler("/me", [this](const devserver::RecordedRequest& r) {
    if (r.param("fields") == "picture.type(large)") return Reply::json(pictureJSON);
    return Reply::json({{"id", "10"}, {"name", "Ann Lee"}, {"email", "ann@example.com"}, {"gender", "female"}});
  });
  auto heard = signInGranted();
  ASSERT_EQ(heard->successes, 1);
  EXPECT_EQ(heard->failures, 0);
  ASSERT_TRUE(heard->success);
  // The success dictionary carries the backend's registration reply whole under "response".
  EXPECT_EQ(*heard->success->get<json>("response"), registrationReply);

  // The Graph "me" request carried the session's token.
  auto me = graph.requestsForPath("/me");
  ASSERT_FALSE(me.empty());
  EXPECT_EQ(me[0].param("access_token"), "tok-1");

  auto infos = registered();
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0]["email"], "ann@example.com");
  EXPECT_EQ(infos[0]["firstName"], "Ann");
  EXPECT_EQ(infos[0]["sourceToken"], "tok-1");
  EXPECT_EQ(infos[0]["uuid"], "uuid-7");
  auto reg = graph.requestsForPath(kRegisterPath);
  EXPECT_EQ(reg[0].method, "POST");
  EXPECT_EQ(reg[0].signature, devserver::SignatureCheck::Valid);

  EXPECT_TRUE(manager->isUserLoggedIn());
  EXPECT_EQ(manager->getId(), "55");
  EXPECT_EQ(manager->getLoginType(), "FACEBOOK");
  EXPECT_EQ(manager->getEmail(), "ann@example.com");
  EXPECT_EQ(manager->facebookToken(), "tok-1");
  // Both the token and the secret are expected to equal the Graph access token.
  EXPECT_EQ(manager->facebookSecret(), "tok-1");
  EXPECT_EQ(fnd::UserDefaults::standard()->stringForKey("DWFacebookUserId"), "ann@example.com");
  // "10" is the account id from the granted LoginResult; "builtin" is the expected login-type
  // default.
  EXPECT_EQ(fnd::UserDefaults::standard()->stringForKey("kFacebookAccountId"), "10");
  EXPECT_EQ(fnd::UserDefaults::standard()->stringForKey("kFacebookLoginType"), "builtin");
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(manager->facebookSessionIsOpen());
  EXPECT_EQ(manager->facebookAccessToken(), "tok-1");

  // The profile is read from the backend with the new login key ...
  ASSERT_TRUE(runUntil([&] { return manager->haveUserProfile(); }));
  auto get = graph.requestsForPath(kFacebookUserGetPath);
  ASSERT_EQ(get.size(), 1u);
  EXPECT_EQ(get[0].param("id"), "55");
  EXPECT_EQ(get[0].param("login_key"), "lk-1");
  EXPECT_EQ(manager->getUserValueByKey("country"), "NZ");
  // ... and the names are filled in 0.35 s after the registration.
  EXPECT_EQ(manager->getUserValueByKey("firstName"), "");
  advance(0.35);
  EXPECT_EQ(manager->getUserValueByKey("firstName"), "Ann");
  EXPECT_EQ(manager->getUserValueByKey("lastName"), "Lee");

  // The photo arrives and the menu is told, keeping its current screen (the
  // download runs on a worker, so it may have arrived already).
  waitFor([&] { return reloads == 1; });
  ASSERT_TRUE(manager->getFacebookProfilePhoto());
  EXPECT_EQ(manager->getFacebookProfilePhoto()->pixelWidth(), 2);
  EXPECT_TRUE(menu->needToBackToLastController());
  window->setRootViewController(nullptr);

  // A later sign-out closes the session; the answered call hears nothing more.
  manager->logout();
  runUntilIdle();
  EXPECT_EQ(heard->total(), 1);
  EXPECT_FALSE(manager->facebookSessionIsOpen());
}

TEST_F(DWUserManagerFacebookTest, DirectUserKeepsTheEmailAccount) {
  // A DIRECT account is kept: the stored profile is returned as the response, and no registration
  // or Graph identity request is made.
  manager->setLoginType(std::string("DIRECT"));
  manager->storeUserProfile(DWUserProfile(nlohmann::json{{"firstName", "Bob"}, {"lastName", "Stone"}}));
  auto heard = signInGranted();
  ASSERT_EQ(heard->successes, 1);
  EXPECT_EQ((*heard->success->get<json>("response"))["firstName"], "Bob");
  EXPECT_TRUE(registered().empty());
  EXPECT_TRUE(graph.requestsForPath("/me").empty());
  EXPECT_EQ(manager->getLoginType(), "DIRECT");
  EXPECT_TRUE(manager->facebookSessionIsOpen());
}

TEST_F(DWUserManagerFacebookTest, LoginSwitchedOffRecordsTheIdentityOnTheDevice) {
  // With login switched off, success is reported with no dictionary and nothing is registered, yet
  // the identity and token are stored on the device without a signed-in user.
  DWConfigManager::sharedManager()->setDisableLogin(true);
  auto heard = signInGranted();
  ASSERT_EQ(heard->successes, 1);
  EXPECT_FALSE(heard->success.has_value());
  EXPECT_TRUE(registered().empty());
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(manager->isUserLoggedIn());
  EXPECT_EQ(manager->getEmail(), "ann@example.com");
  EXPECT_EQ(manager->getLoginType(), "FACEBOOK");
  EXPECT_EQ(manager->facebookToken(), "tok-1");
}

TEST_F(DWUserManagerFacebookTest, FailedRegistrationLogsOutAndFailsOnce) {
  // With registration refused, the failure's text is the whole refusal dumped as JSON. Account,
  // profile, token, defaults and session are all expected to be cleared, and no finished
  // notification is posted.
  registrationRefused = true;
  auto heard = signInGranted();
  runUntilIdle();
  EXPECT_EQ(heard->successes, 0);
  ASSERT_EQ(heard->failures, 1);
  EXPECT_EQ(heard->errorText(), refusal.dump());  // the backend's whole reply
  EXPECT_FALSE(manager->isUserLoggedIn());
  EXPECT_EQ(manager->getEmail(), "");
  EXPECT_FALSE(manager->getLoginType());
  EXPECT_FALSE(manager->userProfile());
  EXPECT_EQ(manager->facebookToken(), "");
  EXPECT_FALSE(fnd::UserDefaults::standard()->hasKey("DWFacebookUserId"));
  EXPECT_FALSE(fnd::UserDefaults::standard()->hasKey("kFacebookLoginType"));
  EXPECT_FALSE(manager->facebookSessionIsOpen());
  EXPECT_EQ(finished, 0);
}

TEST_F(DWUserManagerFacebookTest, FailedMeRequestStillRegistersWhatItHas) {
  // With the identity request failing with 500, registration is still expected, without an email
  // but with the source type and token.
  graph.setReply("/me", Reply::json({{"error", {{"code", 2}, {"message", "down"}}}}, 500));
  auto heard = signInGranted();
  ASSERT_EQ(heard->successes, 1);
  auto infos = registered();
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_FALSE(infos[0].contains("email"));
  EXPECT_EQ(infos[0]["sourceType"], "FACEBOOK");
  EXPECT_EQ(infos[0]["sourceToken"], "tok-1");
}

// Graph's answer to a "me" request with a token it cannot read quotes the
// token: the log line of the failure shows no token, and neither does any
// other line of the sign-in.
TEST_F(DWUserManagerFacebookTest, AFailedMeRequestLogsNoToken) {
  // This token appears only in the error message; the log must not contain it anywhere.
  const std::string token = "EAAGm0PX4ZCpsBAKZBZC9dUr3";
  graph.setReply("/me", Reply::json({{"error",
                                      {{"message", "Malformed access token " + token},
                                       {"type", "OAuthException"},
                                       {"code", 190}}}},
                                    400));
  // The journal is cleared here so that only lines from this sign-in are searched.
  fnd::clearLogJournal();
  script->push(LoginResult::granted(token, {"public_profile", "email"}, "10"));
  auto heard = signIn();
  waitFor([&] { return heard->total() > 0; });
  ASSERT_EQ(heard->successes, 1);
  ASSERT_EQ(registered().size(), 1u);
  const std::string log = fnd::logJournal();
  EXPECT_NE(log.find("Facebook me request failed: "), std::string::npos) << log;
  EXPECT_EQ(log.find(token), std::string::npos) << log;
}

// Each case is a closed login: cancel shows no alert, while a failure shows one whose title
// depends on whether the result had text. Every case reports one failure.
TEST_F(DWUserManagerFacebookTest, ClosedLoginReportsOnceWithAlertDecision) {
  struct Case {
    const char* name;
    LoginResult result;
    std::string error;
    std::optional<std::string> alertTitle;
  };
  const std::vector<Case> cases = {
      {"cancel", LoginResult::cancelled(), "The user cancelled the Facebook login", std::nullopt},
      {"failure with text", LoginResult::failed("Account locked"), "The Facebook login failed",
       "Something Went Wrong with Facebook"},
      {"failure without text", LoginResult::failed(), "The Facebook login failed", "Something went wrong"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The journal is cleared per case so alert counts do not carry over between cases.
    ui::AlertJournal::shared()->clear();
    script->push(c.result);
    auto heard = signIn();
    runUntilIdle();
    EXPECT_EQ(heard->successes, 0);
    EXPECT_EQ(heard->failures, 1);
    EXPECT_EQ(heard->errorText(), c.error);
    auto alerts = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared());
    ASSERT_EQ(alerts.size(), c.alertTitle ? 1u : 0u);
    // A failure the session showed in its own alert says so; screens show nothing more.
    EXPECT_EQ(DWUserManager::facebookFailureWasShown(heard->failure), c.alertTitle.has_value());
    if (c.alertTitle) {
      EXPECT_EQ(alerts[0]->title(), *c.alertTitle);
      EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "OK");
    }
  }
}

// A second sign-in while a session is open signs out. It reports one failure, the first call hears
// nothing more, and no second login sheet is requested.
TEST_F(DWUserManagerFacebookTest, SecondTapSignsOutOfFacebookWithOneReport) {
  auto first = signInGranted();
  ASSERT_EQ(first->successes, 1);
  auto second = signIn();
  runUntilIdle();
  EXPECT_FALSE(manager->facebookSessionIsOpen());
  EXPECT_EQ(second->total(), 1);
  EXPECT_EQ(second->failures, 1);
  EXPECT_EQ(first->total(), 1);
  EXPECT_EQ(script->requests().size(), 1u);
}

TEST_F(DWUserManagerFacebookTest, SettingsScreenSwallowsItsOwnClose) {
  auto heard = signInGranted();
  ASSERT_EQ(heard->successes, 1);
  // Closing the session while this flag is set is expected to clear it and report nothing to the
  // answered call, while still signing out the Facebook user.
  manager->setNeedToStayAtSettingsPage(true);
  manager->deactivateFacebookSession();
  runUntilIdle();
  EXPECT_FALSE(manager->needToStayAtSettingsPage());
  EXPECT_EQ(heard->total(), 1);
  EXPECT_FALSE(manager->isUserLoggedIn());  // a Facebook user is signed out with the session
  EXPECT_FALSE(manager->getLoginType());
  EXPECT_EQ(manager->facebookToken(), "");
}

TEST_F(DWUserManagerFacebookTest, SilentSignInUsesTheCachedTokenOrFailsOnce) {
  // Without a cached token nothing can open silently: one failure, and a
  // Facebook user re-logging in without the page is signed out.
  manager->setLoginType(std::string("FACEBOOK"));
  manager->setEmail(std::string("ann@example.com"));
  manager->setIsUIDisallowed(true);
  auto heard = signIn();
  runUntilIdle();
  EXPECT_EQ(heard->failures, 1);
  EXPECT_EQ(heard->errorText(), "Not authorized");
  EXPECT_TRUE(script->requests().empty());
  EXPECT_FALSE(manager->getLoginType());
  EXPECT_EQ(manager->getEmail(), "");

  // With a cached token it opens without the page.
  manager->setIsUIDisallowed(false);
  auto first = signInGranted();
  ASSERT_EQ(first->successes, 1);
  // resetProcessState() stands for a new process. The clock is made virtual again, settings are
  // reapplied and the manager is fetched anew; the silent sign-in then needs no new sheet, so the
  // script still shows one request.
  fnd::resetProcessState();  // a new process; the secret store keeps the token
  clock = fnd::RunLoop::main().useVirtualClock();
  configure();
  manager = DWUserManager::sharedManager();
  manager->setIsUIDisallowed(true);
  auto again = signIn();
  waitFor([&] { return again->total() > 0; });
  EXPECT_EQ(again->successes, 1);
  EXPECT_EQ(script->requests().size(), 1u);
  EXPECT_TRUE(manager->isUserLoggedIn());
}

TEST_F(DWUserManagerFacebookTest, SessionQueriesAndCleaning) {
  EXPECT_FALSE(manager->facebookSessionIsOpen());
  EXPECT_EQ(manager->facebookAccessToken(), "");
  // The error message embeds the configured application name.
  DWConfigManager::sharedManager()->setApplicationName(std::string("Channel X"));
  EXPECT_EQ(manager->registerFacebookAppErrorMessage(),
            "Please allow Channel X to use your Facebook credentials in your device settings.");

  auto heard = signInGranted();
  ASSERT_EQ(heard->successes, 1);
  // cleanFacebookInfo closes the session and removes the token and login-type default, but the
  // account stays signed in and the answered call hears nothing more.
  manager->cleanFacebookInfo();
  runUntilIdle();
  EXPECT_FALSE(manager->facebookSessionIsOpen());
  EXPECT_EQ(manager->facebookToken(), "");
  EXPECT_FALSE(fnd::UserDefaults::standard()->hasKey("kFacebookLoginType"));
  // The account stays.
  EXPECT_EQ(manager->getLoginType(), "FACEBOOK");
  EXPECT_TRUE(manager->isUserLoggedIn());
  EXPECT_EQ(heard->total(), 1);
}

TEST_F(DWUserManagerFacebookTest, ProfilePhotoRequestReportsResultOrError) {
  graph.setJSONReply("/me", pictureJSON);
  auto heard = std::make_shared<Heard>();
  manager->facebookProfilePhotoWithSuccess(heard->onSuccess(), heard->onFailure());
  waitFor([&] { return heard->total() > 0; });
  ASSERT_EQ(heard->successes, 1);
  EXPECT_EQ(*heard->success->get<json>("result"), pictureJSON);
  // The photo request asks only for the large picture field and is expected to carry no
  // access_token.
  EXPECT_EQ(graph.lastRequest()->param("fields"), "picture.type(large)");
  EXPECT_FALSE(graph.lastRequest()->has("access_token"));

  graph.setReply("/me", Reply::json({{"error", {{"code", 100}, {"message", "nope"}}}}, 400));
  auto failed = std::make_shared<Heard>();
  manager->facebookProfilePhotoWithSuccess(failed->onSuccess(), failed->onFailure());
  waitFor([&] { return failed->total() > 0; });
  // A Graph error's message becomes the failure's text.
  EXPECT_EQ(failed->errorText(), "nope");
  // The fetch fails silently.
  manager->facebookFetchProfilePhoto();
  ASSERT_TRUE(settle());
  EXPECT_FALSE(manager->getFacebookProfilePhoto());
  EXPECT_EQ(reloads, 0);
}

// --- Publish permission ----------------------------------------------------------------

class DWUserManagerPublishTest : public DWUserManagerFacebookTest {
protected:
  void SetUp() override {
    DWUserManagerFacebookTest::SetUp();
    // With login disabled, sign-in needs no registration reply, so these tests deal only with the
    // session and permissions.
    DWConfigManager::sharedManager()->setDisableLogin(true);  // no registration needed here
  }
  // This serves a permission list in which every given name has the status "granted".
  void permissionsReply(std::vector<std::string> granted) {
    json data = json::array();
    for (auto& p : granted) data.push_back({{"permission", p}, {"status", "granted"}});
    graph.setJSONReply("/me/permissions", {{"data", data}});
  }
};

TEST_F(DWUserManagerPublishTest, PermissionAlreadyPresent) {
  ASSERT_EQ(signInGranted({"public_profile", "email", "publish_actions"})->successes, 1);
  permissionsReply({"public_profile", "email", "publish_actions"});
  auto heard = requestPublish();
  waitFor([&] { return heard->total() > 0; });
  ASSERT_EQ(heard->successes, 1);
  EXPECT_EQ(*heard->success->value<std::string>("status"), "Publish Permission Were Present");
  EXPECT_TRUE(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).empty());
}

TEST_F(DWUserManagerPublishTest, AuthorizationAlertOutcomes) {
  // The application name is empty, and the alert message is still expected to contain the generic
  // permission text.
  DWConfigManager::sharedManager()->setApplicationName(std::string(""));
  ASSERT_EQ(signInGranted()->successes, 1);
  permissionsReply({"public_profile", "email"});

  struct Case {
    const char* name;
    const char* button;
    std::optional<LoginResult> answer;
    int successes;
    std::string expected;  // status or error text
    std::optional<std::string> followUpAlert;
  };
  // The grant carries an empty token and only publish_actions; the decline grants nothing, which
  // yields "Publish Permission Not Granted" and a follow-up alert.
  LoginResult grant = LoginResult::granted("", {"publish_actions"});
  LoginResult decline = LoginResult::granted("", {});
  const std::vector<Case> cases = {
      {"cancel", "Cancel", std::nullopt, 0, "error:Auth canceled", std::nullopt},
      {"declined", "Authorize", decline, 0, "Publish Permission Not Granted", "Permission not granted"},
      {"request failed", "Authorize", LoginResult::failed(), 0, "error:The permission request failed", std::nullopt},
      {"granted", "Authorize", grant, 1, "Publish Permission Granted", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::AlertJournal::shared()->clear();
    // The cancel case pushes no result, since the test expects Cancel to answer from the alert
    // alone.
    if (c.answer) script->push(*c.answer);
    auto heard = requestPublish();
    waitFor([] { return ui::AlertJournal::shared()->topAlert() != nullptr; });
    auto alert = ui::AlertJournal::shared()->topAlert();
    EXPECT_EQ(alert->title(), "Facebook authorization required");
    EXPECT_NE(alert->message().find("this application must have permission"), std::string::npos);
    // Nothing is reported until a button is tapped.
    EXPECT_EQ(heard->total(), 0);  // waits for the user
    ASSERT_TRUE(ui::testing::tapAlertButton(c.button));
    runUntilIdle();
    ASSERT_EQ(heard->total(), 1);
    EXPECT_EQ(heard->successes, c.successes);
    if (c.successes) EXPECT_EQ(*heard->success->value<std::string>("status"), c.expected);
    else EXPECT_EQ(heard->errorText(), c.expected);
    EXPECT_EQ(DWUserManager::facebookFailureWasShown(heard->failure), c.followUpAlert.has_value());
    if (c.followUpAlert) {
      auto last = ui::AlertJournalTestPeer::lastAlert(*ui::AlertJournal::shared());
      EXPECT_EQ(last->title(), *c.followUpAlert);
      EXPECT_EQ(last->buttonTitleAtIndex(0), "OK!");
    }
  }
}

TEST_F(DWUserManagerPublishTest, CancelErrorValue) {
  ASSERT_EQ(signInGranted()->successes, 1);
  permissionsReply({"public_profile"});
  auto heard = requestPublish();
  waitFor([] { return ui::AlertJournal::shared()->topAlert() != nullptr; });
  ui::testing::tapAlertButton("Cancel");
  // The failure is checked straight after the tap, with no loop run, so the Cancel answer is
  // expected to be delivered synchronously.
  ASSERT_EQ(heard->failures, 1);
  auto* error = heard->failure->get<fnd::Error>("error");
  ASSERT_TRUE(error);
  EXPECT_EQ(error->domain, "FB");
  // The cancel error is checked down to its domain "FB", code 111 and the "reason" entry that
  // errorText shows elsewhere.
  EXPECT_EQ(error->code, 111);
  EXPECT_EQ(error->userInfo["reason"], "Auth canceled");
}

TEST_F(DWUserManagerPublishTest, ClosedSessionSignsInThenAnswersOnce) {
  // The sign-in grants the permission at once.
  script->push(LoginResult::granted("tok-2", {"public_profile", "email", "publish_actions"}));
  auto heard = requestPublish();
  waitFor([&] { return heard->total() > 0; });
  runUntilIdle();
  EXPECT_EQ(heard->total(), 1);
  ASSERT_EQ(heard->successes, 1);
  EXPECT_EQ(*heard->success->value<std::string>("status"), "Publish Permission Were Present");

  // A cancelled sign-in ends it with "session is closed".
  manager->cleanFacebookInfo();
  script->push(LoginResult::cancelled());
  auto cancelled = requestPublish();
  runUntilIdle();
  EXPECT_EQ(cancelled->total(), 1);
  EXPECT_EQ(cancelled->errorText(), "session is closed");
}

TEST_F(DWUserManagerPublishTest, ExpiredTokenReopensThenAsksForPublishing) {
  ASSERT_EQ(signInGranted()->successes, 1);
  // Graph error 190 on the permission check, with the one-time flag set, should reopen the session
  // with read permissions ("tok-3") and then ask for publishing to Everyone. That takes the second
  // and third scripted sheets, and the flag is cleared.
  graph.setReply("/me/permissions", Reply::json({{"error", {{"code", 190}, {"message", "expired"}}}}, 400));
  manager->setWorkaroundOneTimeRunFlag(true);
  script->push(LoginResult::granted("tok-3", {"public_profile", "email"}));
  script->push(LoginResult::granted("", {"publish_actions"}));
  auto heard = requestPublish();
  waitFor([&] { return heard->total() > 0; });
  ASSERT_EQ(heard->successes, 1);
  EXPECT_EQ(*heard->success->value<std::string>("status"), "Publish Permission Were Present");
  EXPECT_FALSE(manager->workaroundOneTimeRunFlag());
  ASSERT_EQ(script->requests().size(), 3u);
  EXPECT_EQ(script->requests()[1].kind, fb::LoginRequest::Kind::ReadPermissions);
  EXPECT_EQ(script->requests()[2].kind, fb::LoginRequest::Kind::PublishPermissions);
  EXPECT_EQ(script->requests()[2].audience, fb::DefaultAudience::Everyone);
  EXPECT_EQ(manager->facebookAccessToken(), "tok-3");

  // A refused reopen ends the call once, with the error.
  script->push(LoginResult::cancelled());
  auto refused = requestPublish();
  waitFor([&] { return refused->total() > 0; });
  runUntilIdle();
  EXPECT_EQ(refused->total(), 1);
  EXPECT_EQ(refused->failures, 1);
}

}  // namespace
