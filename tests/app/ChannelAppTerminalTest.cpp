// The channel-app executable as a person at a terminal runs it, and with a
// standard stream closed: Ctrl-C, once and twice; the home page while the
// person types; `0<&-`, `1>&-` and `2>&-`.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ChannelAppProcess.h"
#include "support/PlatformTest.h"

namespace {

using app_process::lines;

// A bound for a run that hangs; a launch under ASan takes a few seconds.
constexpr double kTerminalRunDeadlineSeconds = 180;

// The temporary data folder the demo named on standard error, or "".
std::string temporaryDataFolderNamed(const std::string& err) {
  const std::string said = "channel-app: data folder ";
  const auto at = err.find(said);
  if (at == std::string::npos) return {};
  const auto from = at + said.size();
  return err.substr(from, err.find(" (removed at exit)", from) - from);
}

// The terminal's lines, each without its "\r".
std::vector<std::string> linesOnTheTerminal(const std::string& shown) {
  auto out = lines(shown);
  for (auto& line : out)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  return out;
}

std::string fileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Ctrl-C at the prompt ends the application with the status a shell gives a
// process ended by SIGINT, its message on a line of its own after the "^C"
// the terminal shows, and the demo's temporary data folder gone. Pressed
// again while the application ends, it ends the process at once, and the
// folder still goes.
TEST(ChannelAppTerminalTest, CtrlCEndsWithStatus130OnALineOfItsOwnAndASecondOneStillRemovesTheDataFolder) {
  for (const int presses : {1, 2}) {
    SCOPED_TRACE(std::to_string(presses) + " Ctrl-C");
    int pressed = 0;
    const auto r = app_process::runChannelAppAtATerminal(
        {"--demo", "--timeout", "90"}, kTerminalRunDeadlineSeconds,
        [&](const std::string& shown, double, const app_process::Type& type) {
          const bool prompt = shown.find("Login> ") != std::string::npos;
          const bool ending = shown.find("interrupted, ending") != std::string::npos;
          if ((pressed == 0 && prompt) || (pressed == 1 && presses == 2 && ending)) {
            type("\x03");
            ++pressed;
          }
        });
    EXPECT_EQ(pressed, presses) << r.shown;
    EXPECT_EQ(r.exitCode, 130) << r.shown;
    const auto shown = linesOnTheTerminal(r.shown);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "channel-app: interrupted, ending"), shown.end()) << r.shown;
    EXPECT_NE(r.shown.find("Login> ^C\r\nchannel-app: interrupted, ending\r\n"), std::string::npos) << r.shown;
    const std::string folder = temporaryDataFolderNamed(r.shown);
    ASSERT_FALSE(folder.empty()) << r.shown;
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
  }
}

// At a terminal the screen is printed in answer to the person's commands
// alone: the home page's carousel turns every few seconds, and a screen
// printed at each turn would land in the middle of what the person types.
TEST(ChannelAppTerminalTest, AtATerminalTheTurningCarouselPrintsNothingWhileThePersonTypes) {
  // Long enough for the carousel to turn twice.
  constexpr double kTypingSeconds = 12;
  enum class At { Login, Home, Typing, Done } at = At::Login;
  double typingSince = 0;
  const auto r = app_process::runChannelAppAtATerminal(
      {"--demo", "--timeout", "90"}, kTerminalRunDeadlineSeconds,
      [&](const std::string& shown, double seconds, const app_process::Type& type) {
        if (at == At::Login && shown.find("Login> ") != std::string::npos) {
          type("tap I want to try it out first\n");
          at = At::Home;
        } else if (at == At::Home && shown.find("Home> ") != std::string::npos) {
          type("sel");
          typingSince = seconds;
          at = At::Typing;
        } else if (at == At::Typing && seconds - typingSince >= kTypingSeconds) {
          type("ect 1000\n");
          at = At::Done;
        } else if (at == At::Done && shown.find("Coastal Journeys> ") != std::string::npos) {
          type("quit\n");
        }
      });
  EXPECT_EQ(r.exitCode, 0) << r.shown;
  const auto home = r.shown.find("Home> ");
  ASSERT_NE(home, std::string::npos) << r.shown;
  const std::string afterwards = r.shown.substr(home);
  EXPECT_EQ(afterwards.find("---- screen: changed ----"), std::string::npos) << afterwards;
  EXPECT_EQ(afterwards.rfind("Home> select 1000\r\n== Coastal Journeys ==\r\n", 0), 0u) << afterwards;
}

// A closed standard stream is opened on /dev/null before anything else, so
// the next file the application opens (its log) never takes its number: a
// closed input is no input (the application watches until interrupted,
// reading nothing), and neither the screen nor the messages go into the log.
TEST(ChannelAppTerminalTest, AClosedStandardStreamIsNoInputAndTakesNoOutputIntoTheLog) {
  {
    // With no input, the screen is printed as it changes: here as the
    // video asked for opens in the player.
    SCOPED_TRACE("0<&-");
    const auto playing = [](const std::string& out, const std::string&) {
      const auto changed = out.find("---- screen: changed ----");
      return changed != std::string::npos && out.find("player: ", changed) != std::string::npos;
    };
    const auto r = app_process::runChannelAppWithAStreamClosed(0, {"--demo", "--play", "5101", "--timeout", "90"},
                                                               kTerminalRunDeadlineSeconds, playing, SIGINT);
    EXPECT_EQ(r.exitCode, 130) << r.out << r.err;
    EXPECT_NE(r.err.find("channel-app: interrupted, ending\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("error:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("> "), std::string::npos) << r.out;
    const std::string folder = temporaryDataFolderNamed(r.err);
    ASSERT_FALSE(folder.empty()) << r.err;
    EXPECT_FALSE(std::filesystem::exists(folder)) << folder;
  }
  for (const int stream : {1, 2}) {
    SCOPED_TRACE(std::to_string(stream) + ">&-");
    testing_support::TempDir dir;
    const auto data = dir.path() / "data";
    const auto r = app_process::runChannelAppWithAStreamClosed(
        stream, {"--demo", "--data", data.string(), "--until-launched", "--timeout", "90"}, kTerminalRunDeadlineSeconds, nullptr,
        SIGTERM);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // What goes to the open stream is there; the closed one's text goes nowhere.
    if (stream == 1) {
      EXPECT_NE(r.err.find("channel-app: demo channel"), std::string::npos) << r.err;
    } else {
      EXPECT_NE(r.out.find("---- menu ----\n"), std::string::npos) << r.out;
    }
    const std::string log = fileText(data / "channel-app.log");
    EXPECT_FALSE(log.empty());
    for (const char* text : {"---- screen", "---- menu", "channel-app: "})
      EXPECT_EQ(log.find(text), std::string::npos) << text << "\n" << log;
  }
}

}  // namespace
