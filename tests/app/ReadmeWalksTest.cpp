// The walks the README and the pages under docs/ show a person at the
// terminal, run as they are written, so that they cannot drift from the
// product.
//
// A walk is an indented block of a page that starts at the launch: its
// first line is "---- screen: launched ----", or a command typed at the
// login landing's prompt ("Login> ..."); a walk whose first line is
// "channel-app --demo --ads" runs with the demo channel's ads on, from its
// second line. Each walk runs on a fresh demo
// channel launched in this process. Every command line ("<where>> <command>")
// is typed at the prompt it shows, and the lines below it up to the next
// command are its answer: every line the console printed, in its order.
// Only a line "..." stands for lines left out (none, one or more), and a
// line ending in "..." for one line that starts with what comes before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "DemoConsoleFixture.h"
#include "fnd/Clock.h"
#include "fnd/SourceDirectory.h"
#include "fnd/Text.h"

namespace {

struct WalkStep {
  std::string prompt;   // "Home> "
  std::string command;  // "select 1000"
  std::vector<std::string> answer;
};

struct Walk {
  std::string file;                    // the page, from the source folder ("docs/DEMO.md")
  std::size_t line = 0;                // where it starts in the page (1-based)
  std::vector<std::string> launched;   // the screen at the launch ("": not shown)
  bool ads = false;                    // run with the demo channel's ads on
  std::vector<WalkStep> steps;
};

std::string placeOf(const Walk& walk) { return walk.file + " line " + std::to_string(walk.line); }

void PrintTo(const Walk& walk, std::ostream* os) { *os << "the walk at " << placeOf(walk); }

constexpr const char* kLaunched = "---- screen: launched ----";
constexpr const char* kWithAds = "channel-app --demo --ads";
constexpr const char* kConsoleHint = "Type a command and Enter";

std::filesystem::path sourceRoot() {
  const char* source = std::getenv("CHANNEL_SOURCE_DIR");
  return source && *source ? source : fnd::buildSourceDirectory();
}

std::filesystem::path readmePath() { return sourceRoot() / "README.md"; }

// The README, then every page under docs/ in name order: any of them may
// show walks.
std::vector<std::filesystem::path> pagesWithWalks() {
  std::vector<std::filesystem::path> pages{readmePath()};
  std::vector<std::filesystem::path> docs;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(sourceRoot() / "docs", error))
    if (entry.is_regular_file() && entry.path().extension() == ".md") docs.push_back(entry.path());
  std::sort(docs.begin(), docs.end());
  pages.insert(pages.end(), docs.begin(), docs.end());
  return pages;
}

// "<where>> <command>": the prompt and the command, when the line is one.
std::optional<std::pair<std::string, std::string>> commandLine(const std::string& line) {
  static const std::regex pattern(R"(^([A-Za-z][^>\[\]{}]*> )(\S.*)$)");
  std::smatch m;
  if (!std::regex_match(line, m, pattern)) return std::nullopt;
  return std::make_pair(m[1].str(), m[2].str());
}

std::vector<Walk> walksOf(const std::filesystem::path& page) {
  std::ifstream in(page);
  std::vector<std::pair<std::size_t, std::vector<std::string>>> blocks;
  std::string line;
  std::size_t number = 0;
  bool inBlock = false;
  while (std::getline(in, line)) {
    ++number;
    const bool indented = line.rfind("    ", 0) == 0;
    if (!indented) {
      inBlock = false;
      continue;
    }
    if (!inBlock) blocks.push_back({number, {}});
    inBlock = true;
    blocks.back().second.push_back(line.substr(4));
  }
  std::vector<Walk> walks;
  for (const auto& [start, lines] : blocks) {
    const bool ads = lines.front() == kWithAds && lines.size() > 1;
    const std::size_t opening = ads ? 1 : 0;
    const auto first = commandLine(lines[opening]);
    if (lines[opening] != kLaunched && !(first && first->first == "Login> ")) continue;
    Walk walk;
    walk.file = std::filesystem::relative(page, sourceRoot()).generic_string();
    walk.line = start;
    walk.ads = ads;
    for (std::size_t i = lines[opening] == kLaunched ? opening + 1 : opening; i < lines.size(); ++i) {
      if (auto command = commandLine(lines[i])) {
        walk.steps.push_back({command->first, command->second, {}});
      } else if (lines[i].rfind(kConsoleHint, 0) != 0) {
        (walk.steps.empty() ? walk.launched : walk.steps.back().answer).push_back(lines[i]);
      }
    }
    walks.push_back(std::move(walk));
  }
  return walks;
}

bool lineMatches(const std::string& expected, const std::string& actual) {
  const std::string ellipsis = "...";
  if (expected.size() > ellipsis.size() && expected.compare(expected.size() - 3, 3, ellipsis) == 0)
    return actual.rfind(expected.substr(0, expected.size() - 3), 0) == 0;
  return expected == actual;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Empty when the answer is the page's lines, else what is wrong. Every line
// of the answer is on the page, in its order, but where a line "..." stands
// for lines left out (none, one or more); a line ending in "..." stands for
// one line that starts with what comes before it.
std::string compare(const std::vector<std::string>& expected, const std::string& answer) {
  const auto actual = linesOf(answer);
  // The lines matched as "..." stand for them: the earliest way through,
  // going back to the last "..." to let it stand for one more line where
  // the next line differs.
  std::size_t want = 0, at = 0;
  std::optional<std::pair<std::size_t, std::size_t>> gap;  // the last "..." and the line it stands up to
  std::size_t furthest = 0, furthestAt = 0;                // for the message
  while (at < actual.size()) {
    if (want < expected.size() && expected[want] == "...") {
      gap = std::make_pair(want++, at);
    } else if (want < expected.size() && lineMatches(expected[want], actual[at])) {
      ++want;
      ++at;
    } else if (gap) {
      want = gap->first + 1;
      at = ++gap->second;
    } else {
      break;
    }
    if (want > furthest || (want == furthest && at > furthestAt)) {
      furthest = want;
      furthestAt = at;
    }
  }
  while (want < expected.size() && expected[want] == "...") ++want;
  if (want == expected.size() && at == actual.size()) return {};
  if (furthest < expected.size() && expected[furthest] == "...") ++furthest;
  if (furthest < expected.size()) {
    const std::string there = furthestAt < actual.size() ? "\"" + actual[furthestAt] + "\"" : "nothing more";
    return "the answer has " + there + " where the page shows \"" + expected[furthest] + "\"";
  }
  return "the answer goes on with \"" + actual[std::min(furthestAt, actual.size() - 1)] +
         "\", which the page leaves out without a \"...\" line";
}

// The day the walks were taken: the demo's videos and posts carry fixed
// dates, so the ages the pages show hold on that day (its comments are
// dated from the launch).
constexpr double kReadmeDay = 1797163200;  // 2026-12-13 12:00 UTC

class ReadmeWalksTest : public testing_support::DemoConsoleTest,
                        public ::testing::WithParamInterface<Walk> {
protected:
  // The machine the walks were written on: that day, and the counts of a
  // US English phone, as channel-app shows them in the C/POSIX locale.
  void beforeLaunch() override {
    clock->setWallTime(fnd::Date::fromSecondsSince1970(kReadmeDay));
    fnd::setCurrentLocaleName("en_US");
    if (GetParam().ads) demo.setAdsEnabled(true);
  }
};

std::vector<Walk> allWalks() {
  std::vector<Walk> walks;
  for (const auto& page : pagesWithWalks())
    for (auto& walk : walksOf(page)) walks.push_back(std::move(walk));
  return walks;
}

// The comparison itself: a page's answer holds every line the console
// printed; only a "..." line may stand for lines left out.
TEST(ReadmeWalks, TheAnswerIsEveryLineOfThePageButWhereDotsStandForLinesLeftOut) {
  const std::string answer = "== Home ==\nWelcome\n[Log In]\nplayer: playing 0:03 / 0:06\n[Menu_button]\n";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"== Home ==", "Welcome", "[Log In]", "player: playing 0:03 / 0:06", "[Menu_button]"}, ""},
      {{"== Home ==", "...", "[Menu_button]"}, ""},
      {{"== Home ==", "...", "Welcome", "...", "[Menu_button]"}, ""},
      {{"...", "[Log In]", "..."}, ""},
      {{"..."}, ""},
      {{"== Home ==", "Welcome", "[Log In]", "player: playing ...", "[Menu_button]"}, ""},
      // A line left out without "..." (the walk at DEMO.md line 33 once left
      // out two so, and passed).
      {{"== Home ==", "Welcome", "player: playing 0:03 / 0:06", "[Menu_button]"},
       "the answer has \"[Log In]\" where the page shows \"player: playing 0:03 / 0:06\""},
      {{"Welcome", "..."}, "the answer has \"== Home ==\" where the page shows \"Welcome\""},
      {{"== Home ==", "...", "[Log In]"},
       "the answer goes on with \"player: playing 0:03 / 0:06\", which the page leaves out without a \"...\" line"},
      {{"== Home ==", "...", "[Log In]", "Welcome", "..."}, "the answer has \"player: playing 0:03 / 0:06\" where the page shows \"Welcome\""},
      {{"== Home ==", "...", "player: paused ...", "..."}, "the answer has nothing more where the page shows \"player: paused ...\""},
      {{"== Home ==", "Welcome", "[Log In]", "player: playing 0:03 / 0:06", "[Menu_button]", "(more below: scroll down)"},
       "the answer has nothing more where the page shows \"(more below: scroll down)\""},
  };
  for (const auto& [page, wrong] : cases) {
    std::string shown;
    for (const auto& line : page) shown += line + " / ";
    EXPECT_EQ(compare(page, answer), wrong) << shown;
  }
  EXPECT_EQ(compare({}, ""), "");
  EXPECT_EQ(compare({}, "error: tap what?\n"),
            "the answer goes on with \"error: tap what?\", which the page leaves out without a \"...\" line");
}

TEST(ReadmeWalks, TheReadmeShowsAWalk) {
  ASSERT_TRUE(std::filesystem::exists(readmePath())) << readmePath();
  EXPECT_FALSE(walksOf(readmePath()).empty());
}

TEST(ReadmeWalks, EveryWalkTakesSteps) {
  const auto walks = allWalks();
  ASSERT_GT(walks.size(), walksOf(readmePath()).size()) << "the docs show no walk";
  for (const auto& walk : walks) EXPECT_FALSE(walk.steps.empty()) << placeOf(walk);
}

TEST_P(ReadmeWalksTest, RunsAsWritten) {
  const Walk& walk = GetParam();
  SCOPED_TRACE("the walk at " + placeOf(walk));
  if (!walk.launched.empty()) {
    const std::string wrong = compare(walk.launched, console->screenText());
    EXPECT_EQ(wrong, "") << "the launched screen\n" << console->screenText();
  }
  for (const auto& step : walk.steps) {
    SCOPED_TRACE(step.prompt + step.command);
    ASSERT_EQ(console->prompt(), step.prompt);
    const std::string printed = run(step.command);
    const std::string echo = step.prompt + step.command + "\n";
    ASSERT_EQ(printed.rfind(echo, 0), 0u) << printed;
    const std::string answer = printed.substr(echo.size());
    const std::string wrong = compare(step.answer, answer);
    EXPECT_EQ(wrong, "") << answer;
  }
}

// "docs_DEMO_md_Line33": the page and the line, as a test's name may spell them.
std::string walkName(const ::testing::TestParamInfo<Walk>& info) {
  std::string name;
  for (const char c : info.param.file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name + "_Line" + std::to_string(info.param.line);
}

INSTANTIATE_TEST_SUITE_P(Pages, ReadmeWalksTest, ::testing::ValuesIn(allWalks()), walkName);

}  // namespace
