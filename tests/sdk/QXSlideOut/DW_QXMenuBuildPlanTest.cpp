/*
 * Tests the pure functions of the menu build plan, each taking JSON or strings and returning plain
 * values with no container or network. They cover how a reply child is classified into a kind and
 * icon, and which addresses count as live streaming. They also cover how tags are numbered across
 * groups and what malformed replies yield. The rest cover the tint read from settings, the profile
 * title and the cached header file name.
 */
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using K = DW_QXMenuChildKind;

// subType is left out when empty, giving a child with no subType key at all.
json planChild(const std::string& type, const std::string& sub = "", const std::string& name = "c") {
  json c{{"contentType", type}, {"name", name}};
  if (!sub.empty()) c["subType"] = sub;
  return c;
}

json planPage(const std::string& action, const std::string& url) {
  return json{{"contentType", "PAGE"}, {"pageAction", action}, {"pageContentUrl", url}, {"name", "p"}};
}

struct KindCase {
  json child;
  K kind;
  std::string icon;
};

// Matching is case-sensitive: lowercase "videos" and "rss" are Skipped. CHANNEL and FEED map the
// same subtype to the same kind. An INTERNAL page with an address is InternalPage, while an empty
// address or EXTERNAL gives OutsidePage. Pages get the Twitch icon when their address is live
// streaming and the page icon otherwise. Skipped children get an empty icon name.
TEST(DW_QXMenuBuildPlanTest, KindsAndIcons) {
  const std::vector<KindCase> cases = {
      {planChild("CHANNEL", "VIDEOS"), K::Videos, "DWMenuVideo.png"},
      {planChild("FEED", "VIDEOS"), K::Videos, "DWMenuVideo.png"},
      {planChild("FEED", "TWITTER"), K::Twitter, "DWMenuTwitter.png"},
      {planChild("CHANNEL", "INSTAGRAM"), K::Instagram, "DWMenuInstagram.png"},
      {planChild("FEED", "TUMBLR"), K::Tumblr, "DWMenuTumblr.png"},
      {planChild("FEED", "FACEBOOK"), K::Facebook, "DWMenuFacebook.png"},
      {planChild("FEED", "VINES"), K::Vines, "DWMenuVine.png"},
      {planChild("FEED", "videos"), K::Skipped, ""},
      {planChild("FEED", "PODCAST"), K::Skipped, ""},
      {planChild("RSS"), K::RSS, "DWMenuRSS.png"},
      {planChild("rss"), K::Skipped, ""},
      {planChild("ALBUM"), K::Skipped, ""},
      {json::object(), K::Skipped, ""},
      {planPage("INTERNAL", "http://pages.example/a"), K::InternalPage, "DWMenuPage.png"},
      {planPage("INTERNAL", ""), K::OutsidePage, "DWMenuPage.png"},
      {planPage("EXTERNAL", "http://pages.example/a"), K::OutsidePage, "DWMenuPage.png"},
      {planPage("INTERNAL", "http://www.twitch.tv/someone"), K::InternalPage, "DWMenuTwitch.png"},
      {planPage("EXTERNAL", "twitch.tv/someone"), K::OutsidePage, "DWMenuTwitch.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.child.dump());
    const K kind = DW_QXMenuChildKindOf(c.child);
    EXPECT_EQ(kind, c.kind);
    // Non-page children have no pageContentUrl, so the icon lookup receives an empty string.
    EXPECT_EQ(DW_QXMenuIconNameFor(kind, DW_QXRemoveBlanks(c.child.value("pageContentUrl", ""))), c.icon);
  }
}

TEST(DW_QXMenuBuildPlanTest, LiveStreamingAddresses) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"http://www.twitch.tv/channel", true}, {"see http://www.twitch.tv", true},
      {"twitch.tv/x", true},                  {"www.twitch.tv/x", true},
      {"https://www.twitch.tv/x", false},     {"http://twitch.tv/x", false},
      {"http://example.com/twitch.tv", false}, {"", false},
  };
  for (const auto& [address, expected] : cases) EXPECT_EQ(DW_QXIsLiveStreamingAddress(address), expected) << address;
}

// Tags number every child across all groups from 1000 without restarting per group. startTag is
// the first child's tag.
TEST(DW_QXMenuBuildPlanTest, TagsCountFromOneThousandOverAllGroups) {
  json reply{{"groups",
              json::array({json{{"name", "A"}, {"children", json::array({planChild("CHANNEL", "VIDEOS"),
                                                                          planChild("RSS")})}},
                           json{{"name", "B"},
                                {"children", json::array({planChild("FEED", "TWITTER"), planChild("FEED", "VINES"),
                                                          planChild("FEED", "FACEBOOK")})}}})}};
  auto plan = DW_QXPlanMenuBuild(reply);
  ASSERT_EQ(plan.groups.size(), 2u);
  EXPECT_EQ(plan.groups[0].title, "A");
  std::vector<std::int32_t> tags;
  for (auto& g : plan.groups)
    for (auto& c : g.children) tags.push_back(c.tag);
  EXPECT_EQ(tags, (std::vector<std::int32_t>{1000, 1001, 1002, 1003, 1004}));
  EXPECT_EQ(plan.startTag, 1000);
}

// The outside page takes kDWMenuTagOutsidePage and uses no number, so the skipped PODCAST child
// gets 1000 and the channel gets 1001. Spaces are removed from page addresses: "x y" becomes "xy".
TEST(DW_QXMenuBuildPlanTest, SkippedChildrenUseATagOutsidePagesDoNot) {
  json reply{{"groups", json::array({json{{"name", "G"},
                                          {"children", json::array({planPage("EXTERNAL", "http://a.example/x y"),
                                                                    planChild("FEED", "PODCAST"),
                                                                    planChild("CHANNEL", "VIDEOS")})}}})}};
  auto plan = DW_QXPlanMenuBuild(reply);
  const auto& c = plan.groups.at(0).children;
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].tag, kDWMenuTagOutsidePage);
  EXPECT_EQ(c[0].pageUrl, "http://a.example/xy");
  EXPECT_FALSE(c[0].hasScreen());
  EXPECT_EQ(c[1].tag, 1000);
  EXPECT_FALSE(c[1].hasScreen());
  EXPECT_EQ(c[2].tag, 1001);
  EXPECT_TRUE(c[2].hasScreen());
  // The skipped child is the start target: that switch finds no entry.
  EXPECT_EQ(plan.startTag, 1000);
  // Every child keeps its channel, the outside page and the skipped one included.
  EXPECT_EQ(c[0].channel.pageContentUrl(), "http://a.example/xy");
  EXPECT_EQ(c[1].channel.subtype(), "PODCAST");
  EXPECT_EQ(plan.channels().size(), 3u);
}

// Null, an empty object, non-array groups and an empty groups array all give no groups and no
// start tag.
TEST(DW_QXMenuBuildPlanTest, MalformedRepliesGiveNoGroups) {
  for (const json& reply : {json(), json::object(), json{{"groups", "x"}}, json{{"groups", json::array()}}}) {
    auto plan = DW_QXPlanMenuBuild(reply);
    EXPECT_TRUE(plan.groups.empty());
    EXPECT_FALSE(plan.startTag);
  }
  // A group without children keeps an empty child list, and a non-string name leaves its title
  // unset.
  auto plan = DW_QXPlanMenuBuild(json{{"groups", json::array({json{{"name", "Empty"}}, json{{"name", 5}}})}});
  ASSERT_EQ(plan.groups.size(), 2u);
  EXPECT_EQ(plan.groups[0].title, "Empty");
  EXPECT_TRUE(plan.groups[0].children.empty());
  EXPECT_FALSE(plan.groups[1].title);
}

TEST(DW_QXMenuBuildPlanTest, TintNeedsSevenCharacters) {
  // Of the cases shown, only the seven-character "#12AB3F" yields a tint, returned without its
  // first character. Six or eight characters, an empty string, a number, a non-object androidUI
  // and missing settings all give none.
  auto info = [](json v) { return json{{"androidUI", {{"menu_channel_text", v}}}}; };
  EXPECT_EQ(DW_QXMenuTintHex(info("#12AB3F")), "12AB3F");
  EXPECT_FALSE(DW_QXMenuTintHex(info("12AB3F")));  // five remain: white
  EXPECT_FALSE(DW_QXMenuTintHex(info("#12AB3F0")));  // seven remain: white
  EXPECT_FALSE(DW_QXMenuTintHex(info("")));
  EXPECT_FALSE(DW_QXMenuTintHex(info(12)));
  EXPECT_FALSE(DW_QXMenuTintHex(json{{"androidUI", "x"}}));
  EXPECT_FALSE(DW_QXMenuTintHex(json::object()));
}

TEST(DW_QXMenuBuildPlanTest, ProfileTitle) {
  // The title is first name, a space, then last name, even when one is empty. Only when both are
  // empty is it "Profile".
  EXPECT_EQ(DW_QXMenuProfileTitle("Ann", ""), "Ann ");
  EXPECT_EQ(DW_QXMenuProfileTitle("Ann", "Lee"), "Ann Lee");
  EXPECT_EQ(DW_QXMenuProfileTitle("", ""), "Profile");
  EXPECT_EQ(DW_QXMenuProfileTitle("", "L"), " L");
}

TEST(DW_QXMenuBuildPlanTest, HeaderCacheName) {
  // The last two path segments are joined with "_" and the query is dropped. A single segment gets
  // a leading underscore. The result never contains "/", even when ".." segments are present.
  EXPECT_EQ(DW_QXMenuHeaderCacheName("http://cdn.example/img/abc/def.png"), "abc_def.png");
  EXPECT_EQ(DW_QXMenuHeaderCacheName("http://cdn.example/a1b2/header.png?v=2"), "a1b2_header.png");
  EXPECT_EQ(DW_QXMenuHeaderCacheName("http://cdn.example/header.png"), "_header.png");
  EXPECT_EQ(DW_QXMenuHeaderCacheName("http://cdn.example/../x/../y.png").find('/'), std::string::npos);
}

}  // namespace
