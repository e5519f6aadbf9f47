#include "sdk/DataObjects/DWBuildInfo.h"

#include <gtest/gtest.h>

#include "sdk/DataObjects/testing/DWBuildInfoTestPeer.h"
#include "support/PlatformTest.h"

namespace {

class DWBuildInfoTest : public testing_support::PlatformTest {};

TEST_F(DWBuildInfoTest, ReadsEveryKeyOfTheExpectedKind) {
  const nlohmann::json entry = {
      {"about_url", "https://a.example/about"},
      {"description", "A channel"},
      {"facebook", "https://fb.example/c"},
      {"faqURL", "https://a.example/faq"},
      {"feedback_email", "f@example.com"},
      {"id", 1234},
      {"name", "Channel"},
      {"shareConfigs", {{{"type", "twitter"}}}},
      {"showAboutPage", 1},
      {"tapjoyEnabled", true},
      {"tapjoy_id", "tj"},
      {"tapjoy_secret_key", "s3cret"},
      {"twitter", "https://tw.example/c"},
      {"url", "https://c.example"},
      {"watchLaterEnabled", 0},
      {"youtube", "https://yt.example/c"},
  };
  auto info = DWBuildInfo::initWithEntry(entry);
  EXPECT_EQ(DWBuildInfoTestPeer::aboutURL(*info), "https://a.example/about");
  EXPECT_EQ(info->buildDescription(), "A channel");
  EXPECT_EQ(DWBuildInfoTestPeer::facebookURL(*info), "https://fb.example/c");
  EXPECT_EQ(DWBuildInfoTestPeer::faqURL(*info), "https://a.example/faq");
  EXPECT_EQ(DWBuildInfoTestPeer::feedbackEmail(*info), "f@example.com");
  EXPECT_EQ(DWBuildInfoTestPeer::buildID(*info), "1234");
  EXPECT_EQ(info->name(), "Channel");
  EXPECT_EQ(DWBuildInfoTestPeer::shareConfigs(*info), entry["shareConfigs"]);
  EXPECT_TRUE(DWBuildInfoTestPeer::showAboutPage(*info));
  EXPECT_TRUE(DWBuildInfoTestPeer::tapjoyEnabled(*info));
  EXPECT_EQ(DWBuildInfoTestPeer::tapjoyID(*info), "tj");
  EXPECT_EQ(DWBuildInfoTestPeer::tapjoySecretKey(*info), "s3cret");
  EXPECT_EQ(DWBuildInfoTestPeer::twitterURL(*info), "https://tw.example/c");
  EXPECT_EQ(DWBuildInfoTestPeer::URL(*info), "https://c.example");
  EXPECT_FALSE(info->watchLaterEnabled());
  EXPECT_EQ(DWBuildInfoTestPeer::youtubeURL(*info), "https://yt.example/c");

  const std::string description = info->description();
  EXPECT_EQ(description.rfind("\n<DWBuildInfo:", 0), 0u);
  EXPECT_NE(description.find("\nbuildID = 1234; \nname = Channel; "), std::string::npos);
  EXPECT_NE(description.find("\nshowAboutPage = 1; "), std::string::npos);
  EXPECT_EQ(description.find("s3cret"), std::string::npos);
}

TEST_F(DWBuildInfoTest, KeysOfTheWrongKindStayEmpty) {
  const nlohmann::json entry = {
      {"about_url", 1}, {"description", nullptr}, {"id", "1234"}, {"name", {"x"}},
      {"shareConfigs", {{"a", 1}}}, {"showAboutPage", "1"}, {"tapjoyEnabled", "true"},
      {"watchLaterEnabled", nullptr}, {"url", false},
  };
  for (const auto& e : {entry, nlohmann::json::object(), nlohmann::json("not an object"), nlohmann::json()}) {
    DWBuildInfo info(e);
    EXPECT_FALSE(DWBuildInfoTestPeer::aboutURL(info));
    EXPECT_FALSE(info.buildDescription());
    EXPECT_FALSE(DWBuildInfoTestPeer::buildID(info));
    EXPECT_FALSE(info.name());
    EXPECT_FALSE(DWBuildInfoTestPeer::shareConfigs(info));
    EXPECT_FALSE(DWBuildInfoTestPeer::showAboutPage(info));
    EXPECT_FALSE(DWBuildInfoTestPeer::tapjoyEnabled(info));
    EXPECT_FALSE(info.watchLaterEnabled());
    EXPECT_FALSE(DWBuildInfoTestPeer::URL(info));
    EXPECT_NE(info.description().find("\nname = (null); "), std::string::npos);
  }
}

TEST_F(DWBuildInfoTest, NumericIdsAndFlags) {
  EXPECT_EQ(DWBuildInfoTestPeer::buildID(DWBuildInfo(nlohmann::json{{"id", 0}})), "0");
  EXPECT_EQ(DWBuildInfoTestPeer::buildID(DWBuildInfo(nlohmann::json{{"id", -7}})), "-7");
  EXPECT_EQ(DWBuildInfoTestPeer::buildID(DWBuildInfo(nlohmann::json{{"id", 2.5}})), "2.5");
  EXPECT_TRUE(DWBuildInfo(nlohmann::json{{"watchLaterEnabled", 2}}).watchLaterEnabled());
  EXPECT_TRUE(DWBuildInfo(nlohmann::json{{"watchLaterEnabled", 0.5}}).watchLaterEnabled());
  EXPECT_FALSE(DWBuildInfo(nlohmann::json{{"watchLaterEnabled", false}}).watchLaterEnabled());
}

}  // namespace
