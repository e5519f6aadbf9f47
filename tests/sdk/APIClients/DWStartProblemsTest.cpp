#include "sdk/APIClients/DWStartProblems.h"

#include <gtest/gtest.h>

#include <functional>

#include "net/Errors.h"
#include "sdk/APIClients/BackendTestSupport.h"
#include "sdk/APIClients/DWAnalyticsClient.h"
#include "sdk/Common/DWSDKValues.h"

namespace {

class DWStartProblemsTest : public testing_support::BackendTest {};

// The settings the two clients are made from, each as the clients read it.
TEST_F(DWStartProblemsTest, NamesTheFirstSettingTheClientsCannotBeMadeFrom) {
  struct Row {
    const char* name;
    std::function<void(fnd::Bundle&)> change;
    const char* setting;  // null: nothing is wrong
    long code;
    bool hostSetting;  // DWHostSettingsError names it too
  };
  const Row rows[] = {
      {"sound", [](fnd::Bundle&) {}, nullptr, 0, false},
      {"no builder host", [](fnd::Bundle& b) { b.setInfoValue("DWBuilderProductionHost", nullptr); },
       "DWBuilderProductionHost", DWSettingsErrorMissing, true},
      {"empty builder host", [](fnd::Bundle& b) { b.setInfoValue("DWBuilderProductionHost", ""); },
       "DWBuilderProductionHost", DWSettingsErrorMissing, true},
      {"builder host of another scheme", [](fnd::Bundle& b) { b.setInfoValue("DWBuilderProductionHost", "ftp://h"); },
       "DWBuilderProductionHost", DWSettingsErrorNotAnAddress, true},
      {"builder host that is no address",
       [](fnd::Bundle& b) { b.setInfoValue("DWBuilderProductionHost", "backend.example"); },
       "DWBuilderProductionHost", DWSettingsErrorNotAnAddress, true},
      {"no analytics host", [](fnd::Bundle& b) { b.setInfoValue("DWAnalyticsProductionHost", nullptr); },
       "DWAnalyticsProductionHost", DWSettingsErrorMissing, true},
      {"analytics host with a password",
       [](fnd::Bundle& b) { b.setInfoValue("DWAnalyticsProductionHost", "http://ann:s3cret@127.0.0.1:9"); },
       "DWAnalyticsProductionHost", DWSettingsErrorNotAnAddress, true},
      {"development hosts without the builder's",
       [](fnd::Bundle& b) {
         b.setInfoValue("DW_DEBUG", true);
         b.setInfoValue("DWBuilderDevelopmentHost", nullptr);
       },
       "DWBuilderDevelopmentHost", DWSettingsErrorMissing, true},
      {"development hosts: analytics falls back to the builder's",
       [](fnd::Bundle& b) { b.setInfoValue("DW_DEBUG", true); }, nullptr, 0, false},
      {"no app key", [](fnd::Bundle&) { DWSetDriftWellSDKAppKey(""); }, "DWAppBundleKey", DWSettingsErrorMissing,
       false},
      {"no build id", [](fnd::Bundle&) { DWSetDriftWellSDKAppBuildID(""); }, "DWAppBundleId",
       DWSettingsErrorMissing, false},
  };
  const auto info = fnd::Bundle::main()->infoDictionary();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fnd::Bundle::setMainInfo(info);
    DWSetDriftWellSDKAppKey(testing_support::kTestAppKey);
    DWSetDriftWellSDKAppBuildID(testing_support::kTestBuildID);
    row.change(*fnd::Bundle::main());

    auto error = DWClientSettingsError();
    if (!row.setting) {
      EXPECT_FALSE(error) << error->localizedDescription;
      EXPECT_FALSE(DWHostSettingsError());
      continue;
    }
    ASSERT_TRUE(error);
    EXPECT_TRUE(DWIsSettingsError(*error));
    EXPECT_EQ(error->code, row.code);
    EXPECT_EQ(error->userInfo.value(DWSettingsErrorSettingKey, ""), row.setting);
    EXPECT_EQ(error->localizedDescription,
              std::string("the Info setting \"") + row.setting + "\" " +
                  (row.code == DWSettingsErrorMissing ? "is missing" : "is not an http or https address"));
    EXPECT_EQ(error->localizedDescription.find("s3cret"), std::string::npos);
    EXPECT_EQ(DWHostSettingsError().has_value(), row.hostSetting);
  }
}

// What a failed start request says: which service, where, and what happened.
TEST_F(DWStartProblemsTest, SaysWhatFailed) {
  const std::string base = server.baseURL();  // both services' host here
  const std::string url = base + "/analytics/metric/log/register_noid?u=1&access_key=abc";
  struct Row {
    DWStartService service;
    fnd::Error error;
    std::string text;
  };
  const Row rows[] = {
      {DWStartService::Analytics, net::makeURLError(net::kURLErrorCannotConnectToHost, "Could not connect to the server.", url),
       "the analytics service at " + base + " cannot be reached: Could not connect to the server."},
      {DWStartService::Builder, net::makeURLError(net::kURLErrorTimedOut, "The request timed out.", url),
       "the builder backend at " + base + " cannot be reached: The request timed out."},
      {DWStartService::Analytics, net::unacceptableStatusError(401, 200, 299, url),
       "the analytics service at " + base + " refused the app key (\"DWAppBundleKey\"): HTTP 401"},
      {DWStartService::Builder, net::unacceptableStatusError(403, 200, 299, url),
       "the builder backend at " + base + " refused the app key (\"DWAppBundleKey\"): HTTP 403"},
      {DWStartService::Builder, net::unacceptableStatusError(503, 200, 299, url),
       "the builder backend at " + base + " answered HTTP 503"},
      {DWStartService::Builder,
       net::makeURLError(net::kURLErrorCannotParseResponse, "The data couldn't be read.", url, 200),
       "the builder backend at " + base + " sent a reply that could not be read: The data couldn't be read."},
      {DWStartService::Builder,
       DWBuilderAPIErrorWithDescription(kDWBuilderInvalidDataMessage, DWBuilderApiErrorInvalidResponse),
       "the builder backend at " + base + " sent a reply that could not be read: Request received invalid data"},
      {DWStartService::Analytics, DWAnalyticsAPIErrorWithDescription("Invalid response", 1),
       "the analytics service at " + base + " sent a reply that could not be read: Invalid response"},
      {DWStartService::Builder, DWBuilderAPIErrorWithDescription("Down for maintenance", DWBuilderApiError),
       "the builder backend at " + base + " refused the request: Down for maintenance"},
      {DWStartService::Builder,
       DWMarkedAsConnectionFailure(DWBuilderAPIErrorWithDescription(kDWReconnectMessage, DWBuilderApiErrorOffline)),
       "the network reports no connection"},
      {DWStartService::Analytics, DWAnalyticsAPIErrorWithDescription("Invalid UDID (null)", 2),
       "the analytics service at " + base + " failed: Invalid UDID (null)"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(DWStartFailureText(row.service, row.error), row.text) << row.error.localizedDescription;
    EXPECT_EQ(DWStartFailureText(row.service, row.error).find("access_key"), std::string::npos);
  }

  // A settings error says itself, whichever service it stopped.
  fnd::Bundle::main()->setInfoValue("DWAnalyticsProductionHost", nullptr);
  auto setting = DWClientSettingsError();
  ASSERT_TRUE(setting);
  EXPECT_EQ(DWStartFailureText(DWStartService::Builder, *setting),
            "the Info setting \"DWAnalyticsProductionHost\" is missing");
  // Only the address's scheme, host and port are told.
  fnd::Bundle::main()->setInfoValue("DWBuilderProductionHost", base + "/some/path?token=t0k");
  EXPECT_EQ(DWStartFailureText(DWStartService::Builder, net::unacceptableStatusError(500, 200, 299, url)),
            "the builder backend at " + base + " answered HTTP 500");
}

}  // namespace
