/*
 * Tests the build info record: loading it from a JSON entry where each key must have the expected
 * JSON kind, the description text it produces, and the setters a host uses to fill it directly. A
 * key of the wrong kind, a non-object entry or a null entry leaves the matching property empty
 * instead of failing.
 */
#include "sdk/DataObjects/DWBuildInfo.h"

#include <gtest/gtest.h>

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
  // initWithEntry returns a pointer-like handle; the other tests construct the record directly
  // from the entry.
  auto info = DWBuildInfo::initWithEntry(entry);
  EXPECT_EQ(info->aboutURL(), "https://a.example/about");
  EXPECT_EQ(info->buildDescription(), "A channel");
  EXPECT_EQ(info->facebookURL(), "https://fb.example/c");
  EXPECT_EQ(info->faqURL(), "https://a.example/faq");
  EXPECT_EQ(info->feedbackEmail(), "f@example.com");
  // A numeric id is stored as its decimal text.
  EXPECT_EQ(info->buildID(), "1234");
  EXPECT_EQ(info->name(), "Channel");
  EXPECT_EQ(info->shareConfigs(), entry["shareConfigs"]);
  // The flags accept a number, here 1, as well as a bool.
  EXPECT_TRUE(info->showAboutPage());
  EXPECT_TRUE(info->tapjoyEnabled());
  EXPECT_EQ(info->tapjoyID(), "tj");
  EXPECT_EQ(info->tapjoySecretKey(), "s3cret");
  EXPECT_EQ(info->twitterURL(), "https://tw.example/c");
  EXPECT_EQ(info->URL(), "https://c.example");
  EXPECT_FALSE(info->watchLaterEnabled());
  EXPECT_EQ(info->youtubeURL(), "https://yt.example/c");

  // Kept as a local string, so the finds below all search the same text.
  const std::string description = info->description();
  EXPECT_EQ(description.rfind("\n<DWBuildInfo:", 0), 0u);
  // buildID and name sit next to each other in this order, each in the "\nkey = value; " form.
  EXPECT_NE(description.find("\nbuildID = 1234; \nname = Channel; "), std::string::npos);
  EXPECT_NE(description.find("\nshowAboutPage = 1; "), std::string::npos);
  // The description must never contain the secret key's value.
  EXPECT_EQ(description.find("s3cret"), std::string::npos);
}

TEST_F(DWBuildInfoTest, KeysOfTheWrongKindStayEmpty) {
  // Each key holds a kind other than the one expected. The id is a string rather than a number,
  // the name an array, shareConfigs an object rather than an array, and the flags a string or
  // null.
  const nlohmann::json entry = {
      {"about_url", 1}, {"description", nullptr}, {"id", "1234"}, {"name", {"x"}},
      {"shareConfigs", {{"a", 1}}}, {"showAboutPage", "1"}, {"tapjoyEnabled", "true"},
      {"watchLaterEnabled", nullptr}, {"url", false},
  };
  // The same checks also run for an empty object, a plain string and JSON null as the whole entry.
  for (const auto& e : {entry, nlohmann::json::object(), nlohmann::json("not an object"), nlohmann::json()}) {
    DWBuildInfo info(e);
    EXPECT_FALSE(info.aboutURL());
    EXPECT_FALSE(info.buildDescription());
    EXPECT_FALSE(info.buildID());
    EXPECT_FALSE(info.name());
    EXPECT_FALSE(info.shareConfigs());
    EXPECT_FALSE(info.showAboutPage());
    EXPECT_FALSE(info.tapjoyEnabled());
    EXPECT_FALSE(info.watchLaterEnabled());
    EXPECT_FALSE(info.URL());
    // An empty name still appears in the description, as "(null)".
    EXPECT_NE(info.description().find("\nname = (null); "), std::string::npos);
  }
}

TEST_F(DWBuildInfoTest, NumericIdsAndFlags) {
  EXPECT_EQ(DWBuildInfo(nlohmann::json{{"id", 0}}).buildID(), "0");
  EXPECT_EQ(DWBuildInfo(nlohmann::json{{"id", -7}}).buildID(), "-7");
  // A fractional id keeps its fraction, giving "2.5".
  EXPECT_EQ(DWBuildInfo(nlohmann::json{{"id", 2.5}}).buildID(), "2.5");
  EXPECT_TRUE(DWBuildInfo(nlohmann::json{{"watchLaterEnabled", 2}}).watchLaterEnabled());
  // Any nonzero number, even 0.5, turns a flag on, while the bool false turns it off.
  EXPECT_TRUE(DWBuildInfo(nlohmann::json{{"watchLaterEnabled", 0.5}}).watchLaterEnabled());
  EXPECT_FALSE(DWBuildInfo(nlohmann::json{{"watchLaterEnabled", false}}).watchLaterEnabled());
}

// A host makes the record itself and reads back what it set.
TEST_F(DWBuildInfoTest, AHostSetsAndReadsEveryProperty) {
  // The default constructor starts with every property unset, so each value read back below comes
  // from its setter.
  DWBuildInfo info;
  info.setAboutURL("https://a.example/about");
  info.setBuildDescription("A channel");
  info.setFacebookURL("https://fb.example/c");
  info.setFaqURL("https://a.example/faq");
  info.setFeedbackEmail("f@example.com");
  info.setBuildID("77");
  info.setName("Channel");
  info.setShareConfigs(nlohmann::json::array({{{"type", "mail"}}}));
  info.setShowAboutPage(true);
  info.setTapjoyEnabled(true);
  info.setTapjoyID("tj");
  info.setTapjoySecretKey("k");
  info.setTwitterURL("https://tw.example/c");
  info.setURL("https://c.example");
  info.setWatchLaterEnabled(true);
  info.setYoutubeURL("https://yt.example/c");

  EXPECT_EQ(info.aboutURL(), "https://a.example/about");
  EXPECT_EQ(info.buildDescription(), "A channel");
  EXPECT_EQ(info.facebookURL(), "https://fb.example/c");
  EXPECT_EQ(info.faqURL(), "https://a.example/faq");
  EXPECT_EQ(info.feedbackEmail(), "f@example.com");
  EXPECT_EQ(info.buildID(), "77");
  EXPECT_EQ(info.name(), "Channel");
  EXPECT_EQ(info.shareConfigs(), nlohmann::json::array({{{"type", "mail"}}}));
  EXPECT_TRUE(info.showAboutPage());
  EXPECT_TRUE(info.tapjoyEnabled());
  EXPECT_EQ(info.tapjoyID(), "tj");
  EXPECT_EQ(info.tapjoySecretKey(), "k");
  EXPECT_EQ(info.twitterURL(), "https://tw.example/c");
  EXPECT_EQ(info.URL(), "https://c.example");
  EXPECT_TRUE(info.watchLaterEnabled());
  EXPECT_EQ(info.youtubeURL(), "https://yt.example/c");

  // Passing nullopt clears a string property again, and false turns a flag back off.
  info.setAboutURL(std::nullopt);
  info.setShowAboutPage(false);
  EXPECT_FALSE(info.aboutURL());
  EXPECT_FALSE(info.showAboutPage());
}

}  // namespace
