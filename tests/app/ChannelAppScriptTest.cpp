// The demo driven by a person's commands from outside the process: a script
// walk through the menu, a launch stopped at an alert, and commands piped in.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <optional>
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

// One step of a walk: the command, and what its answer must hold.
struct WalkStep {
  std::string line;
  std::string prompt = {};                // where the person is when typing it ("": not checked)
  std::string first = {};                 // what the answer starts with ("": not checked)
  std::vector<std::string> shows = {};    // texts the answer holds
  std::vector<std::string> hides = {};    // texts it does not hold
  std::optional<std::string> whole = {};  // the whole answer
};

// The demo walked by a script from its launch through the home page and the
// menu into a channel: the grid paged to its second page, a video played to
// its end and the next one started, its comments, back to the channel; then
// the menu's other screens, one-line errors, and quit.
TEST_F(ChannelAppScriptTest, AScriptWalksTheDemoFromTheHomePageToAVideoItsCommentsAndTheMenu) {
  const std::string channel = "Sea Shanty Sessions";
  const std::string tapped = "Good Morning, Ladies All (Session Archive)";  // on the grid's second page
  // Continuous play takes the next video of the player's MORE VIDEOS list,
  // which holds the channel's first page; for a video beyond it the next one
  // is that list's last.
  const std::string next = "Hilo Town (Session Archive)";
  constexpr int kScrolls = 16;  // the grid's end, two or three rows a scroll
  std::vector<WalkStep> walk = {
      {"tap I want to try it out first", "Login> ", "", {"[Menu_button]  [menu_home]  [menu_heart]  [menu_search]\n"},
       {"Join With"}},
      {"menu", "Home> ", "",
       {"Channels\n- Coastal Journeys\n- Harbour Kitchens\n- Sea Shanty Sessions\n",
        "(the side menu is open: menu closes it)"}},
      {"select 1001", "Home (menu)> ", "== Harbour Kitchens ==\n", {}, {"Sea Shanty Sessions"}},
      {"menu", "Harbour Kitchens> ", "", {"* Harbour Kitchens\n"}},
      {"tap \"" + channel + "\"", "Harbour Kitchens (menu)> ", "== " + channel + " ==\n",
       {"- Wellerman at the Anchor Inn | ", "(more below: scroll down)"}}};
  for (int i = 0; i < kScrolls; ++i) walk.push_back({"scroll", channel + "> "});
  const std::vector<WalkStep> rest = {
      {"tap \"" + tapped + "\"", channel + "> ", "== " + tapped + " ==\n",
       {"player: ", "[DESCRIPTION (selected)]  [COMMENTS ("}},
      // Real time: the clip plays its six seconds, then the next video.
      {"wait 90 \"== " + next + "\"", tapped + "> ", "== " + next + " ==\n"},
      {"wait 90 \"player: playing\"", next + "> ", "== " + next + " ==\n", {"player: playing 0:"}},
      {"tap COMMENTS", next + "> ", "== " + next + " ==\n", {"[DESCRIPTION]  [COMMENTS (", " (selected)]  [MORE VIDEOS]\n", "| [Reply]"}},
      {"back", next + "> ", "== " + channel + " ==\n", {}, {"player: "}},
      {"select 1003", channel + "> ", "== About Tidewater ==\n",
       {"Tidewater TV is a small channel about life on the coast"}},
      {"back", "About Tidewater> ", "", {}, {}, "error: there is no back button on this screen\n"},
      {"tap Nowhere", "", "", {}, {}, "error: nothing on the screen reads \"Nowhere\"\n"},
      {"bogus", "", "", {}, {}, "error: unknown command \"bogus\" (help lists the commands)\n"},
      {"help", "", "", {"select [TAG]", "wait SECONDS [TEXT]"}},
      // The Vine feed: its account row, then its posts.
      {"select 1005", "About Tidewater> ", "== Harbour Vines ==\n", {"Tidewater Kitchen", " loops"}},
      {"quit", "Harbour Vines> ", "", {}, {}, ""}};
  walk.insert(walk.end(), rest.begin(), rest.end());

  std::vector<std::string> commands;
  for (const auto& step : walk) commands.push_back(step.line);
  std::vector<std::string> script = {"# a walk through the demo", ""};
  script.insert(script.end(), commands.begin(), commands.end());
  script.push_back("menu");  // after quit: never run
  auto r = runChannelApp({"--demo", "--script", writeScript(script), "--timeout", "90"}, 420);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

  // The launched screen: the login landing over the home page.
  ASSERT_NE(r.out.find("---- screen: launched ----\n== (no title) ==\nJoin With\n"), std::string::npos) << r.out;
  const auto a = answers(r.out, commands);
  ASSERT_EQ(a.size(), walk.size()) << r.out;
  for (std::size_t i = 0; i < walk.size(); ++i) {
    const auto& step = walk[i];
    SCOPED_TRACE(std::to_string(i) + ": " + step.line);
    if (!step.prompt.empty()) {
      EXPECT_EQ(a[i].prompt, step.prompt);
    }
    if (!step.first.empty()) {
      EXPECT_EQ(a[i].text.rfind(step.first, 0), 0u) << a[i].text;
    }
    for (const auto& text : step.shows) EXPECT_NE(a[i].text.find(text), std::string::npos) << text << "\n" << a[i].text;
    for (const auto& text : step.hides) EXPECT_EQ(a[i].text.find(text), std::string::npos) << text << "\n" << a[i].text;
    if (step.whole) {
      EXPECT_EQ(a[i].text, *step.whole);
    }
  }
  // The grid paged: its second page came into sight, and the last scroll
  // ended at the grid's end.
  const std::size_t firstScroll = 5, lastScroll = firstScroll + kScrolls - 1;
  bool secondPage = false;
  for (std::size_t i = firstScroll; i <= lastScroll; ++i)
    secondPage = secondPage || a[i].text.find("- Lowlands Away (Session Archive) | ") != std::string::npos;
  EXPECT_TRUE(secondPage) << r.out;
  EXPECT_NE(a[lastScroll].text.find("- " + tapped + " | "), std::string::npos) << a[lastScroll].text;
  EXPECT_NE(a[lastScroll].text.find("(more above: scroll up)"), std::string::npos) << a[lastScroll].text;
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
                          writeScript(commands), "--timeout", "90"},
                         240);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("---- screen: launch stopped ----\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("-- alert: Connection Error --\nPlease reconnect to the internet to use this application.\n"
                       "[Ok]\n"),
            std::string::npos)
      << r.out;
  const auto a = answers(r.out, commands);
  ASSERT_EQ(a.size(), commands.size()) << r.out;
  EXPECT_EQ(a[0].text, "error: the alert \"Connection Error\" is up: tap one of its buttons: [Ok]\n");
  // The tap starts again; the host is still dead, so the new start fails
  // too, with one alert again.
  const auto again = a[1].text.find("-- alert: Connection Error --");
  EXPECT_NE(again, std::string::npos) << a[1].text;
  EXPECT_EQ(a[1].text.find("-- alert: Connection Error --", again + 1), std::string::npos) << a[1].text;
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

// A piped line longer than the console takes runs none of it (cut, it
// would open the entry tagged 1000), nor does a number that is a tag only
// once cut to 32 bits: each is answered with one error line, and the next
// line runs.
TEST_F(ChannelAppScriptTest, APipedLineTooLongOrATagOutOfRangeRunsNothingAndTheNextLineRuns) {
  const std::string tooLong = "select 1000" + std::string(5000, ' ');
  auto r = runChannelApp({"--demo", "--timeout", "90"}, 240, nullptr,
                         "tap I want to try it out first\n" + tooLong + "\nselect 4294968296\nselect 1002\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const auto a = answers(r.out, {"tap I want to try it out first", "select 4294968296", "select 1002"});
  ASSERT_EQ(a.size(), 3u) << r.out;
  EXPECT_EQ(a[0].text.substr(a[0].text.find("\nerror:") + 1),
            "error: the line was too long (over 4096 bytes); nothing of it ran\n")
      << a[0].text;
  EXPECT_EQ(a[1].text.rfind("error: no menu entry is tagged \"4294968296\"; the entries: ", 0), 0u) << a[1].text;
  EXPECT_EQ(std::count(a[1].text.begin(), a[1].text.end(), '\n'), 1) << a[1].text;
  EXPECT_EQ(a[2].text.rfind("== Sea Shanty Sessions ==\n", 0), 0u) << a[2].text;
  EXPECT_EQ(r.out.find("Coastal Journeys =="), std::string::npos) << r.out;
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

// The demo's living-room receiver: a video cast to it from the player's cast
// control, and the disconnect that brings it back.
TEST_F(ChannelAppScriptTest, AScriptCastsAVideoToTheDemosReceiverAndDisconnects) {
  const std::vector<std::string> commands = {"tap I want to try it out first",
                                             "tap Wellerman at the Anchor Inn",
                                             "wait 30 \"[not-casting-icon]\"",
                                             "tap not-casting-icon",
                                             "tap Living Room TV",
                                             "tap casting-icon",
                                             "tap Disconnect",
                                             "quit"};
  auto r = runChannelApp({"--demo", "--script", writeScript(commands), "--timeout", "90"}, 240);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const auto a = answers(r.out, commands);
  ASSERT_EQ(a.size(), commands.size()) << r.out;
  EXPECT_NE(a[3].text.find("-- action sheet: Connect to Device --\n[Living Room TV]  [Cancel]"), std::string::npos)
      << a[3].text;
  EXPECT_NE(a[4].text.find("[casting-icon]"), std::string::npos) << a[4].text;
  EXPECT_NE(a[5].text.find("-- action sheet: Casting to Living Room TV --\n[Wellerman at the Anchor Inn]  "
                           "[Disconnect]  [Cancel]"),
            std::string::npos)
      << a[5].text;
  EXPECT_NE(a[6].text.find("[not-casting-icon]"), std::string::npos) << a[6].text;
}

TEST_F(ChannelAppScriptTest, AScriptOpensTheTumblrBlog) {
  const std::vector<std::string> commands = {"tap I want to try it out first", "menu", "select 1009", "scroll down",
                                             "tap DWTumblrLike", "tap Cancel", "quit"};
  auto r = runChannelApp({"--demo", "--script", writeScript(commands), "--timeout", "90"}, 240);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const auto a = answers(r.out, commands);
  ASSERT_EQ(a.size(), commands.size()) << r.out;
  // The blog's account row, then each post's parts: header, title, description, notes.
  EXPECT_NE(a[1].text.find("- Tidewater on Tumblr\n"), std::string::npos) << a[1].text;
  EXPECT_EQ(a[2].text.rfind("== Tidewater on Tumblr ==\n", 0), 0u) << a[2].text;
  EXPECT_NE(a[2].text.find("- Tidewater TV | 9 posts\n"), std::string::npos) << a[2].text;
  EXPECT_NE(a[2].text.find("- tidewater | Shared a picture"), std::string::npos) << a[2].text;
  EXPECT_NE(a[2].text.find("- Harbour lights\n"), std::string::npos) << a[2].text;
  EXPECT_NE(a[3].text.find("Shared a video"), std::string::npos) << a[3].text;
  // The notes row carries the post's buttons; a like asks for the Tumblr login first.
  EXPECT_NE(a[3].text.find(" notes | [DWTumblrShare] | [DWTumblrReblog] | [DWTumblrLike]\n"), std::string::npos)
      << a[3].text;
  EXPECT_NE(a[4].text.find("-- alert: Login Required --"), std::string::npos) << a[4].text;
  EXPECT_EQ(a[5].text.find("-- alert:"), std::string::npos) << a[5].text;
}

// The refusal says why, in the system's words: no such file, a folder, a
// file the user may not read.
TEST_F(ChannelAppScriptTest, AScriptThatCannotBeReadIsRefusedAtOnceSayingWhy) {
  const auto folder = dir.path() / "scripts";
  const auto unreadable = dir.path() / "unreadable.txt";
  std::filesystem::create_directory(folder);
  std::ofstream(unreadable) << "menu\n";
  std::filesystem::permissions(unreadable, std::filesystem::perms::none);
  const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
      {dir.path() / "missing.txt", "No such file or directory"},
      {folder, "Is a directory"},
      {unreadable, "Permission denied"},
  };
  for (const auto& [script, reason] : cases) {
    SCOPED_TRACE(script.string());
    auto r = app_process::runChannelAppBoundByPermissions({"--demo", "--script", script.string()}, 60);
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("channel-app: cannot read the script " + script.string() + ": " + reason + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
