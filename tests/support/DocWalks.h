#pragma once
// The walks the README and the pages under docs/ show a person at the
// terminal, read from the pages, and the comparison of what the console
// printed with what a page shows; the walk tests (in this process on the
// virtual clock, and the built channel-app on the real one) share them.
//
// A walk is an indented block of a page that starts at the launch: its
// first line is "---- screen: launched ----", or a command typed at the
// login landing's prompt ("Login> ..."); a walk whose first line is
// "channel-app --demo --ads" runs with the demo channel's ads on, from its
// second line. Every command line ("<where>> <command>") is typed at the
// prompt it shows, and the lines below it up to the next command are its
// answer: every line the console printed, in its order. Only a line "..."
// stands for lines left out (none, one or more), and a line ending in "..."
// for one line that starts with what comes before it.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace doc_walks {

struct WalkStep {
  std::string prompt;   // "Home> "
  std::string command;  // "select 1000"
  std::vector<std::string> answer;
};

struct Walk {
  std::string file;                   // the page, from the source folder ("docs/DEMO.md")
  std::size_t line = 0;               // where it starts in the page (1-based)
  std::vector<std::string> launched;  // the screen at the launch ("": not shown)
  bool ads = false;                   // run with the demo channel's ads on
  std::vector<WalkStep> steps;
};

// "docs/DEMO.md line 33".
std::string placeOf(const Walk& walk);
void PrintTo(const Walk& walk, std::ostream* os);

// The line that opens the launched screen, and the terminal's hint, which
// a page shows and a pipe does not print.
inline constexpr const char* kLaunched = "---- screen: launched ----";
inline constexpr const char* kConsoleHint = "Type a command and Enter";

// The day the walks were taken: the demo's videos and posts carry fixed
// dates, so the ages the pages show hold on that day (its comments are
// dated from the launch).
inline constexpr double kWalksDay = 1797163200;  // 2026-12-13 12:00 UTC

std::filesystem::path sourceRoot();
std::filesystem::path readmePath();

// "<where>> <command>": the prompt and the command, when the line is one.
std::optional<std::pair<std::string, std::string>> commandLine(const std::string& line);

std::vector<Walk> walksOf(const std::filesystem::path& page);
// The walks of the README, then of every page under docs/ in name order.
std::vector<Walk> allWalks();

std::vector<std::string> linesOf(const std::string& text);

// Empty when the answer is the page's lines, else what is wrong. Every line
// of the answer is on the page, in its order, but where a line "..." stands
// for lines left out (none, one or more); a line ending in "..." stands for
// one line that starts with what comes before it.
std::string compare(const std::vector<std::string>& expected, const std::string& answer);

// "docs_DEMO_md_Line33": the page and the line, as a test's name may spell them.
std::string testName(const Walk& walk);

}  // namespace doc_walks
