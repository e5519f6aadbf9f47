/*
 * Tests the app version check against a local stub server that answers the store lookup with a
 * chosen version. SetUp marks the network as reachable over Wi-Fi, starts the server, points the
 * bundle's lookup URL at it, and sets the app's own version to 1.4.2, so by default a newer 1.5 is
 * offered. The check() helper starts one check and runs the loop until the completion handler
 * fires, returning nullopt at once when no lookup was made. The lookup counts read through the
 * test peer show whether a request went out.
 */
#include "ui/AppVersionCheck.h"

#include "devserver/StubServer.h"
#include "fnd/Bundle.h"
#include "fnd/UserDefaults.h"
#include "net/Reachability.h"
#include "support/PlatformTest.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/testing/AlertViewTestPeer.h"
#include "ui/testing/AppVersionCheckTestPeer.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/Dialogs.h"

namespace {

using ui::AppVersionAlertType;
using ui::AppVersionCheck;

class AppVersionCheckTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Reachability is set by hand, so the check sees a Wi-Fi connection.
    net::ManualReachability::install(net::ReachabilityStatus::ReachableViaWiFi);
    ASSERT_TRUE(server.start());
    fnd::Bundle::main()->setInfoValue("DWAppStoreLookupURL", server.baseURL());
    fnd::Bundle::main()->setInfoValue("CFBundleShortVersionString", "1.4.2");
    serveVersion("1.5");
  }
  void TearDown() override {
    server.stop();
    PlatformTest::TearDown();
  }
  // Replaces the /lookup reply with a single result that carries version v and the store page URL
  // that the Update button opens.
  void serveVersion(const std::string& v) {
    server.setJSONReply("/lookup", {{"resultCount", 1},
                                    {"results", {{{"version", v}, {"trackViewUrl", "https://store.invalid/app/42"}}}}});
  }
  // Runs one check to its end; the version the lookup gave.
  std::optional<std::string> check(const std::shared_ptr<AppVersionCheck>& c, bool daily = false) {
    bool done = false;
    std::optional<std::string> got;
    c->setCompletionHandler([&](std::optional<std::string> v) {
      got = std::move(v);
      done = true;
    });
    // If the lookup count does not move, no request went out, so the helper does not wait for the
    // handler and returns nullopt.
    const int before = ui::AppVersionCheckTestPeer::lookupCount(*c);
    daily ? c->checkVersionDaily() : c->checkVersion();
    if (ui::AppVersionCheckTestPeer::lookupCount(*c) == before) return std::nullopt;
    EXPECT_TRUE(runUntil([&] { return done; }));
    return got;
  }
  devserver::StubServer server;
};

// Parts compare as numbers, not as text, so 1.10 is newer than 1.9. Equal versions are not newer,
// and 1.4 is not taken as newer than 1.4.0.
TEST_F(AppVersionCheckTest, ComparesDottedVersions) {
  EXPECT_TRUE(AppVersionCheck::isNewer("1.5", "1.4.2"));
  EXPECT_TRUE(AppVersionCheck::isNewer("1.10", "1.9"));
  EXPECT_FALSE(AppVersionCheck::isNewer("1.4.2", "1.4.2"));
  EXPECT_FALSE(AppVersionCheck::isNewer("1.4", "1.4.0"));
  EXPECT_FALSE(AppVersionCheck::isNewer("1.3.9", "1.4"));
}

TEST_F(AppVersionCheckTest, OffersTheButtonsOfEachAlertType) {
  // Each alert type adds buttons: Force shows only Update, Option puts "Next time" before it, and
  // Skip adds "Skip this version" after it.
  struct Case {
    AppVersionAlertType type;
    std::vector<std::string> buttons;
  } cases[] = {
      {AppVersionAlertType::Force, {"Update"}},
      {AppVersionAlertType::Option, {"Next time", "Update"}},
      {AppVersionAlertType::Skip, {"Next time", "Update", "Skip this version"}},
  };
  for (const auto& c : cases) {
    auto checker = std::make_shared<AppVersionCheck>();
    checker->setAppID("42");
    checker->setAppName("Drift Demo");
    checker->setAlertType(c.type);
    EXPECT_EQ(check(checker), "1.5");
    auto alert = ui::AlertJournal::shared()->topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Update Available");
    EXPECT_EQ(alert->message(), "A new version of Drift Demo is available. Please update to version 1.5 now.");
    std::vector<std::string> titles;
    for (long i = 0; i < alert->numberOfButtons(); ++i) titles.push_back(alert->buttonTitleAtIndex(i));
    EXPECT_EQ(titles, c.buttons);
    // Dismissed by code, so the next case's alert is the journal's top one.
    alert->dismissWithClickedButtonIndex(0, false);
  }
  // The app id reaches the lookup as its id query parameter.
  EXPECT_EQ(server.lastRequest()->param("id"), "42");
}

TEST_F(AppVersionCheckTest, UpdateOpensTheStorePageAndSkipKeepsTheVersionQuiet) {
  auto checker = std::make_shared<AppVersionCheck>();
  checker->setAppID("42");
  checker->setAlertType(AppVersionAlertType::Skip);
  check(checker);
  ASSERT_TRUE(ui::testing::tapAlertButton("Update"));
  EXPECT_EQ(ui::ApplicationTestPeer::openedURLs(*ui::Application::shared()), std::vector<std::string>{"https://store.invalid/app/42"});

  // Tapping Update does not keep 1.5 from alerting again, so this check shows the alert that the
  // skip tap needs.
  check(checker);
  ASSERT_TRUE(ui::testing::tapAlertButton("Skip this version"));
  const auto shown = ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size();
  EXPECT_EQ(check(checker), "1.5");
  EXPECT_EQ(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(), shown);  // 1.5 is skipped
  serveVersion("1.6");
  // A version newer than the skipped one alerts again.
  EXPECT_EQ(check(checker), "1.6");
  EXPECT_EQ(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).size(), shown + 1);
}

TEST_F(AppVersionCheckTest, NoAlertForTheSameVersionOrAFailedLookup) {
  auto checker = std::make_shared<AppVersionCheck>();
  checker->setAppID("42");
  serveVersion("1.4.2");
  // The app's own version is passed to the handler but shows no alert; no results and a server
  // error both give nullopt. Each of the three checks still made a lookup.
  EXPECT_EQ(check(checker), "1.4.2");
  server.setJSONReply("/lookup", {{"resultCount", 0}, {"results", nlohmann::json::array()}});
  EXPECT_EQ(check(checker), std::nullopt);
  server.setReply("/lookup", devserver::Reply::text("down", 500));
  EXPECT_EQ(check(checker), std::nullopt);
  EXPECT_TRUE(ui::AlertJournalTestPeer::alerts(*ui::AlertJournal::shared()).empty());
  EXPECT_EQ(ui::AppVersionCheckTestPeer::lookupCount(*checker), 3);
}

TEST_F(AppVersionCheckTest, ChecksOnlyWithAnAppIDAndALookupHostAndDailyAtMostOnceADay) {
  auto checker = std::make_shared<AppVersionCheck>();
  checker->checkVersion();  // no app id
  EXPECT_EQ(ui::AppVersionCheckTestPeer::lookupCount(*checker), 0);
  checker->setAppID("42");
  // An empty lookup URL also stops the check before any request is made.
  fnd::Bundle::main()->setInfoValue("DWAppStoreLookupURL", "");
  checker->checkVersion();
  EXPECT_EQ(ui::AppVersionCheckTestPeer::lookupCount(*checker), 0);
  fnd::Bundle::main()->setInfoValue("DWAppStoreLookupURL", server.baseURL());

  EXPECT_EQ(check(checker, true), "1.5");
  // A second daily check within the day makes no lookup, so check() returns at once.
  check(checker, true);
  EXPECT_EQ(ui::AppVersionCheckTestPeer::lookupCount(*checker), 1);
  // One day plus one second is just past the daily limit, so the next daily check looks up again.
  advance(24 * 60 * 60 + 1);
  check(checker, true);
  EXPECT_EQ(ui::AppVersionCheckTestPeer::lookupCount(*checker), 2);
}

}  // namespace
