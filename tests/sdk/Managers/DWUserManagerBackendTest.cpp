#include <gtest/gtest.h>

#include "fnd/Log.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/Managers/DWAnalyticsManager.h"
#include "sdk/Managers/DWUserManager.h"

namespace {

using devserver::Reply;
using nlohmann::json;

constexpr const char* kUserGetPath = "/dwbbuilder/client/user/get";

class DWUserManagerBackendTest : public testing_support::BackendTest {
protected:
  void SetUp() override {
    BackendTest::SetUp();
    DWAnalyticsManager::sharedManager()->setUniqueIdentifier(std::string("U1"));
  }
  // Fetches the profile and waits for the backend's answer to be handled.
  void fetch(const json& id, const std::string& key) {
    const auto before = server.requestsForPath(kUserGetPath).size();
    DWUserManager::sharedManager()->fetchUserProfileWithId(id, key);
    ASSERT_TRUE(runUntil([&] { return server.requestsForPath(kUserGetPath).size() == before + 1; }));
    ASSERT_TRUE(settle());  // the reply comes back to the main loop
  }
};

TEST_F(DWUserManagerBackendTest, FetchUserProfileStoresTheReplyAndKeepsItOnFailure) {
  auto users = DWUserManager::sharedManager();
  server.setJSONReply(kUserGetPath, {{"status", "SUCCESS"},
                                     {"firstName", "Ann"},
                                     {"lastName", nullptr},
                                     {"dob", "31-12-1990"},
                                     {"Password", "pw-in-reply"},
                                     {"password_confirmation", "pw2-in-reply"},
                                     {"loginKey", "lk-in-reply"},
                                     {"tokenForDevice", "tok-in-reply"},
                                     {"secretAnswer", "sec-in-reply"}});
  fnd::clearLogJournal();
  fetch(55, "lk-1");
  // The reply is logged as its keys alone: no credential, also of names the
  // log's own filter does not know, and no profile value.
  const std::string log = fnd::logJournal();
  EXPECT_NE(log.find("User profile"), std::string::npos);
  EXPECT_NE(log.find("\"firstName\": text"), std::string::npos) << log;
  for (const char* value : {"pw-in-reply", "pw2-in-reply", "lk-in-reply", "tok-in-reply", "sec-in-reply", "Ann",
                            "31-12-1990"})
    EXPECT_EQ(log.find(value), std::string::npos) << value;
  auto request = server.requestsForPath(kUserGetPath).back();
  EXPECT_EQ(request.param("id"), "55");
  EXPECT_EQ(request.param("login_key"), "lk-1");
  EXPECT_EQ(request.param("uuid"), "U1");
  EXPECT_NE(request.signature, devserver::SignatureCheck::Invalid);
  EXPECT_EQ(users->getUserValueByKey("firstName"), "Ann");
  EXPECT_EQ(users->userProfile()->entry().at("lastName"), "");
  EXPECT_EQ(users->getFormattedBirthdate(), "31-12-1990");

  // A refusal and a reply that is no JSON leave the stored profile as it was.
  server.setJSONReply(kUserGetPath, {{"status", "ERROR"}, {"error_details", "Unknown user"}});
  fetch("55", "bad");
  server.setReply(kUserGetPath, Reply::text("<html>", 500, "text/html"));
  fetch("55", "lk-1");
  EXPECT_EQ(users->getUserValueByKey("firstName"), "Ann");
}

}  // namespace
