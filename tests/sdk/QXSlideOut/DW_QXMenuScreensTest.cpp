/*
 * Checks the free functions that tie menu screens to channels: how two channel id texts are
 * compared, which exact screen classes report their channel's id for each lookup kind, and which
 * screen class each group kind builds. The tests make screens directly, hand them a channel from
 * the channel helper, and read the id back through DW_QXChannelIdOfScreen, which reports "-1" when
 * it has no id to give.
 */
#include "sdk/QXSlideOut/DW_QXMenuScreens.h"

#include <functional>
#include <typeindex>

#include <gtest/gtest.h>

#include "sdk/DataObjects/DWChannel.h"
#include "sdk/ViewControllers/DWPageViewController.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "sdk/ViewControllers/social/DWFacebookViewController.h"
#include "sdk/ViewControllers/social/DWInstagramViewController.h"
#include "sdk/ViewControllers/social/DWTumblrViewController.h"
#include "sdk/ViewControllers/social/DWTwitterViewController.h"
#include "sdk/ViewControllers/social/DWVineViewController.h"
#include "sdk/ViewControllers/social/DW_RSSViewController.h"
#include "support/PlatformTest.h"

namespace {

using K = DW_QXMenuChildKind;
using S = DW_QXChannelScreens;

// Builds a bare channel whose id may be absent; an empty page leaves the page content address
// unset, so only callers that pass one get a page.
std::shared_ptr<DWChannel> channel(const std::optional<std::string>& id, const std::string& page = "") {
  auto c = std::make_shared<DWChannel>();
  c->setChannelID(id);
  if (!page.empty()) c->setPageContentUrl(page);
  return c;
}

class DW_QXMenuScreensTest : public testing_support::PlatformTest {};

TEST(DW_QXMenuScreensIdTest, SameChannelIdByTextOrIntegerValue) {
  struct Case { std::string a, b; bool same; };
  // The table pins down the comparison: a sign and leading zeros are ignored and trailing
  // non-digits are dropped, so "+12", "012" and "12abc" all match "12". Texts without digits match
  // "0" and each other, but an empty text or a bare sign does not. The two 20-digit cases show
  // that values too long for 64 bits still differ when their last digit does.
  const std::vector<Case> cases = {
      {"12", "12", true},     {"012", "12", true},   {"+12", "12", true},   {"12abc", "12", true},
      {"-7", "-007", true},   {"abc", "abc", true},  {"abc", "0", true},    {"abc", "abd", true},
      {"12", "13", false},    {"-12", "12", false},  {"", "", true},        {"", "0", false},
      {"-", "0", false},      {"+", "-", false},     {"-1", "x", false},
      {"99999999999999999999", "99999999999999999999", true},
      {"99999999999999999999", "99999999999999999998", false},
  };
  // Every case runs in both argument orders, so the relation must be symmetric.
  for (const auto& c : cases) {
    EXPECT_EQ(DW_QXSameChannelId(c.a, c.b), c.same) << '"' << c.a << "\" \"" << c.b << '"';
    EXPECT_EQ(DW_QXSameChannelId(c.b, c.a), c.same) << '"' << c.b << "\" \"" << c.a << '"';
  }
}

TEST_F(DW_QXMenuScreensTest, ChannelIdOfTheExactScreenClassesOfEachLookup) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<ui::ViewController>()> make;
    bool homeChoice, loginReturn;
  };
  // Gives each screen a channel with id "42" and upcasts it, so every case yields the generic
  // controller pointer the lookup takes.
  auto with = [](auto screen) {
    screen->setChannel(channel("42"));
    return std::static_pointer_cast<ui::ViewController>(screen);
  };
  // A subclass of a channel screen does not count.
  struct ChannelSubclass : DWChannelViewController {};
  // homeChoice and loginReturn say whether each lookup reports "42". Every class but the last two
  // passes the home-choice lookup, and only the first five pass the login-return one. The local
  // subclass and the home screen pass neither and get "-1".
  const std::vector<Case> cases = {
      {"channel", [&] { return with(std::make_shared<DWChannelViewController>()); }, true, true},
      {"facebook", [&] { return with(std::make_shared<DWFacebookViewController>()); }, true, true},
      {"twitter", [&] { return with(std::make_shared<DWTwitterViewController>()); }, true, true},
      {"instagram", [&] { return with(std::make_shared<DWInstagramViewController>()); }, true, true},
      {"tumblr", [&] { return with(std::make_shared<DWTumblrViewController>()); }, true, true},
      {"rss", [&] { return with(std::make_shared<DW_RSSViewController>()); }, true, false},
      {"vine", [&] { return with(std::make_shared<DWVineViewController>()); }, true, false},
      {"page", [&] { return with(DWPageViewController::initWithURL("http://pages.example/a")); }, true, false},
      {"channel subclass", [&] { return with(std::make_shared<ChannelSubclass>()); }, false, false},
      {"home", [] { return std::make_shared<DWHomeViewController>(); }, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto screen = c.make();
    EXPECT_EQ(DW_QXChannelIdOfScreen(screen, S::HomeChoice), c.homeChoice ? "42" : "-1");
    EXPECT_EQ(DW_QXChannelIdOfScreen(screen, S::LoginReturn), c.loginReturn ? "42" : "-1");
  }
  // A matching class still reports "-1" when its channel has no id, when it has no channel at all,
  // and when the screen is null.
  auto noId = std::make_shared<DWChannelViewController>();
  noId->setChannel(channel(std::nullopt));
  EXPECT_EQ(DW_QXChannelIdOfScreen(noId, S::HomeChoice), "-1");
  EXPECT_EQ(DW_QXChannelIdOfScreen(std::make_shared<DWChannelViewController>(), S::LoginReturn), "-1");
  EXPECT_EQ(DW_QXChannelIdOfScreen(nullptr, S::HomeChoice), "-1");
}

TEST_F(DW_QXMenuScreensTest, EachGroupKindGetsItsScreenShowingTheChannel) {
  // type names the exact dynamic class expected; an empty type means the kind builds no screen.
  struct Case { K kind; std::optional<std::type_index> type; };
  const std::vector<Case> cases = {
      {K::Videos, typeid(DWChannelViewController)},   {K::Twitter, typeid(DWTwitterViewController)},
      {K::Instagram, typeid(DWInstagramViewController)}, {K::Facebook, typeid(DWFacebookViewController)},
      {K::Vines, typeid(DWVineViewController)},       {K::RSS, typeid(DW_RSSViewController)},
      {K::Tumblr, typeid(DWTumblrViewController)},    {K::InternalPage, typeid(DWPageViewController)},
      {K::OutsidePage, std::nullopt},                 {K::Skipped, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // Every case gets a fresh channel with id "7" and a page address, so the page kind has
    // something to show and the id read-back works for each class.
    auto shown = channel("7", "http://pages.example/p");
    auto screen = DW_QXMakeGroupScreen(c.kind, shown);
    if (!c.type) {
      EXPECT_EQ(screen, nullptr);
      continue;
    }
    ASSERT_NE(screen, nullptr);
    // typeid on the dereferenced screen gives its dynamic class, so a subclass would not pass this
    // check.
    EXPECT_EQ(std::type_index(typeid(*screen)), *c.type);
    // Reading the id back through the home-choice lookup shows that the built screen holds the
    // channel it was given.
    EXPECT_EQ(DW_QXChannelIdOfScreen(screen, S::HomeChoice), "7");
  }
  // A Tumblr screen is built already flagged to reload. A page screen takes its content address
  // from the channel, while a non-page screen yields no address.
  auto tumblr = std::dynamic_pointer_cast<DWTumblrViewController>(DW_QXMakeGroupScreen(K::Tumblr, channel("7")));
  ASSERT_TRUE(tumblr);
  EXPECT_TRUE(tumblr->needReload());
  auto page = DW_QXMakeGroupScreen(K::InternalPage, channel("7", "http://pages.example/p"));
  EXPECT_EQ(DW_QXPageContentUrlOf(page), std::optional<std::string>("http://pages.example/p"));
  EXPECT_EQ(DW_QXPageContentUrlOf(std::make_shared<DWChannelViewController>()), std::nullopt);
}

}  // namespace
