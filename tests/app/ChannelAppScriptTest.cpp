// The demo driven by a person's commands from outside the process: a script
// walk through the menu, a launch stopped at an alert, and commands piped in.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ChannelAppProcess.h"
#include "support/PlatformTest.h"

namespace {

using app_process::runChannelApp;

// What the application answered to each command: the text after the line
// echoing "<where>> <command>" up to the next echo. `commands` are the
// script's lines in order (comments and blank lines left out).
struct Answer {
  std::string prompt;  // "<where>> "
  std::string text;
};

std::vector<Answer> answers(const std::string& out, const std::vector<std::string>& commands) {
  std::vector<Answer> found;
  std::vector<std::size_t> starts, ends;
  std::size_t from = 0;
  for (const auto& command : commands) {
    const std::string echo = "> " + command + "\n";
    const auto at = out.find(echo, from);
    if (at == std::string::npos) break;
    const auto lineStart = out.rfind('\n', at) + 1;
    found.push_back({out.substr(lineStart, at + 2 - lineStart), ""});
    starts.push_back(at + echo.size());
    ends.push_back(lineStart);
    from = at + echo.size();
  }
  for (std::size_t i = 0; i < found.size(); ++i)
    found[i].text = out.substr(starts[i], (i + 1 < found.size() ? ends[i + 1] : out.size()) - starts[i]);
  return found;
}

class ChannelAppScriptTest : public ::testing::Test {
protected:
  std::string writeScript(const std::vector<std::string>& lines) {
    const auto file = dir.path() / "walk.txt";
    std::ofstream out(file);
    for (const auto& line : lines) out << line << "\n";
    return file.string();
  }

  testing_support::TempDir dir;
};

TEST_F(ChannelAppScriptTest, AScriptWalksTheDemoThroughItsMenu) {
  const std::vector<std::string> commands = {"tap I want to try it out first",
                                             "menu",
                                             "select 1001",
                                             "menu",
                                             "tap \"Sea Shanty Sessions\"",
                                             "select 1003",
                                             "back",
                                             "tap Nowhere",
                                             "bogus",
                                             "help",
                                             "select 1005",
                                             "quit"};
  std::vector<std::string> script = {"# a walk through the demo's menu", ""};
  script.insert(script.end(), commands.begin(), commands.end());
  script.push_back("menu");  // after quit: never run
  auto r = runChannelApp({"--demo", "--script", writeScript(script), "--timeout", "90"}, 240);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

  // The launched screen: the login landing over the home page.
  ASSERT_NE(r.out.find("---- screen: launched ----\n== (no title) ==\nJoin With\n"), std::string::npos) << r.out;
  const auto all = answers(r.out, commands);
  ASSERT_EQ(all.size(), commands.size()) << r.out;
  // Trying it out first: the home page with its carousel, the bottom bar.
  EXPECT_EQ(all[0].prompt, "Login> ");
  EXPECT_NE(all[0].text.find("[Menu_button]  [menu_home]  [menu_heart]  [menu_search]\n"), std::string::npos)
      << all[0].text;
  EXPECT_EQ(all[0].text.find("Join With"), std::string::npos) << all[0].text;
  const std::vector<Answer> a(all.begin() + 1, all.end());

  // menu: the side menu with the groups' headers.
  EXPECT_EQ(a[0].prompt, "Home> ");
  EXPECT_NE(a[0].text.find("Channels\n- Coastal Journeys\n- Harbour Kitchens\n- Sea Shanty Sessions\n"),
            std::string::npos)
      << a[0].text;
  EXPECT_NE(a[0].text.find("(the side menu is open: menu closes it)"), std::string::npos);
  // select: the menu closes on the channel chosen.
  EXPECT_EQ(a[1].prompt, "Home (menu)> ");
  EXPECT_EQ(a[1].text.rfind("== Harbour Kitchens ==\n", 0), 0u) << a[1].text;
  EXPECT_EQ(a[1].text.find("Sea Shanty Sessions"), std::string::npos) << a[1].text;
  // A tap on a row of the open menu.
  EXPECT_NE(a[2].text.find("* Harbour Kitchens\n"), std::string::npos) << a[2].text;
  EXPECT_EQ(a[3].text.rfind("== Sea Shanty Sessions ==\n", 0), 0u) << a[3].text;
  // The in-app page shows its text.
  EXPECT_EQ(a[4].text.rfind("== About Tidewater ==\n", 0), 0u) << a[4].text;
  EXPECT_NE(a[4].text.find("Tidewater TV is a small channel about life on the coast"), std::string::npos) << a[4].text;
  // One-line errors, and the walk goes on.
  EXPECT_EQ(a[5].text, "error: there is no back button on this screen\n");
  EXPECT_EQ(a[6].text, "error: nothing on the screen reads \"Nowhere\"\n");
  EXPECT_EQ(a[7].text, "error: unknown command \"bogus\" (help lists the commands)\n");
  EXPECT_NE(a[8].text.find("select [TAG]"), std::string::npos) << a[8].text;
  // The Vine feed: its account row, then its posts.
  EXPECT_EQ(a[9].prompt, "About Tidewater> ");
  EXPECT_EQ(a[9].text.rfind("== Harbour Vines ==\n", 0), 0u) << a[9].text;
  EXPECT_NE(a[9].text.find("Tidewater Kitchen"), std::string::npos) << a[9].text;
  EXPECT_NE(a[9].text.find(" loops"), std::string::npos) << a[9].text;
  EXPECT_EQ(a[10].prompt, "Harbour Vines> ");
  EXPECT_EQ(a[10].text, "");
}

TEST_F(ChannelAppScriptTest, ALaunchStoppedAtItsAlertTakesTheTapOnItsButton) {
  const std::string dead = "http://127.0.0.1:" + std::to_string(app_process::deadPort());
  const auto info = dir.path() / "Info.json";
  std::ofstream(info) << nlohmann::json{
      {"DWAppBundleKey", "a1b2c3d4e5f6a7b8c9d0"},
      {"DWAppBundleId", "77"},
      {"DWBuilderProductionHost", dead},
      {"DWAnalyticsProductionHost", dead},
      {"DWNetworkStatus",
       "wifi"}}.dump();
  const std::vector<std::string> commands = {"back", "tap OK", "quit"};
  auto r = runChannelApp({"--info", info.string(), "--data", (dir.path() / "data").string(), "--script",
                          writeScript(commands), "--timeout", "20"},
                         120);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("---- screen: launch stopped ----\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("-- alert: Connection Error --\nPlease reconnect to the internet to use this application.\n"
                       "[Ok]\n"),
            std::string::npos)
      << r.out;
  const auto a = answers(r.out, commands);
  ASSERT_EQ(a.size(), commands.size()) << r.out;
  EXPECT_EQ(a[0].text, "error: the alert \"Connection Error\" is up: tap one of its buttons: [Ok]\n");
  EXPECT_EQ(a[1].text.find("-- alert: Connection Error --"), std::string::npos) << a[1].text;
}

TEST_F(ChannelAppScriptTest, CommandsPipedInRunAndTheEndOfInputEndsTheApplication) {
  auto r = runChannelApp({"--demo", "--timeout", "90"}, 240, nullptr,
                         std::string("tap I want to try it out first\nmenu\nselect 1002\n"));
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const auto a = answers(r.out, {"tap I want to try it out first", "menu", "select 1002"});
  ASSERT_EQ(a.size(), 3u) << r.out;
  EXPECT_EQ(a[0].prompt, "Login> ");
  EXPECT_EQ(a[2].text.rfind("== Sea Shanty Sessions ==\n", 0), 0u) << a[2].text;
}

TEST_F(ChannelAppScriptTest, AScriptOpensTheFacebookPageFeed) {
  const std::vector<std::string> commands = {"tap I want to try it out first", "menu", "select 1004", "scroll down",
                                             "quit"};
  auto r = runChannelApp({"--demo", "--script", writeScript(commands), "--timeout", "90"}, 240);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const auto a = answers(r.out, commands);
  ASSERT_EQ(a.size(), commands.size()) << r.out;
  // The page's header row, then its posts with their kind and age.
  EXPECT_NE(a[1].text.find("- Tidewater on Facebook\n"), std::string::npos) << a[1].text;
  EXPECT_EQ(a[2].text.rfind("== Tidewater on Facebook ==\n", 0), 0u) << a[2].text;
  EXPECT_NE(a[2].text.find("Tidewater TV"), std::string::npos) << a[2].text;
  EXPECT_NE(a[2].text.find("people talking about this"), std::string::npos) << a[2].text;
  EXPECT_NE(a[2].text.find("Shared a picture"), std::string::npos) << a[2].text;
  EXPECT_NE(a[3].text.find("from the harbour."), std::string::npos) << a[3].text;
}

TEST_F(ChannelAppScriptTest, AScriptThatCannotBeReadIsRefusedAtOnce) {
  auto r = runChannelApp({"--demo", "--script", (dir.path() / "missing.txt").string()}, 60);
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("cannot read the script"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace
