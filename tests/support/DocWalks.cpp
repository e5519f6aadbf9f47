/*
 * Reads the walks from the README and the docs pages, and checks a console answer against a page's
 * lines. walksOf gathers each run of lines indented by four spaces into a block. It keeps blocks
 * that open at the launched screen or at a "Login> " command, and splits each one into steps at
 * every command line. compare matches answer lines to page lines, letting "..." cover gaps, and
 * words the first mismatch for a failure message. sourceRoot chooses the folder the pages are read
 * from, and testName turns a walk's place into a test name.
 */
#include "support/DocWalks.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "fnd/SourceDirectory.h"

namespace doc_walks {

namespace {

// A block opening with this line is a walk that runs with ads on, starting from its second line.
constexpr const char* kWithAds = "channel-app --demo --ads";

// A line longer than "..." that ends in it matches any line starting with its text before the
// dots; for example "Posted 3..." matches "Posted 3 days ago". A bare "..." line reaches here only
// as an exact match, because compare treats it as a gap first.
bool lineMatches(const std::string& expected, const std::string& actual) {
  const std::string ellipsis = "...";
  if (expected.size() > ellipsis.size() && expected.compare(expected.size() - 3, 3, ellipsis) == 0)
    return actual.rfind(expected.substr(0, expected.size() - 3), 0) == 0;
  return expected == actual;
}

// The README, then every page under docs/ in name order: any of them may
// show walks.
std::vector<std::filesystem::path> pagesWithWalks() {
  // The README comes first, so its walks come first.
  std::vector<std::filesystem::path> pages{readmePath()};
  std::vector<std::filesystem::path> docs;
  // With an error code, a missing docs folder adds no pages instead of throwing.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(sourceRoot() / "docs", error))
    if (entry.is_regular_file() && entry.path().extension() == ".md") docs.push_back(entry.path());
  // Sorting the full paths puts the files of the one folder in name order.
  std::sort(docs.begin(), docs.end());
  pages.insert(pages.end(), docs.begin(), docs.end());
  return pages;
}

}  // namespace

std::string placeOf(const Walk& walk) { return walk.file + " line " + std::to_string(walk.line); }

void PrintTo(const Walk& walk, std::ostream* os) { *os << "the walk at " << placeOf(walk); }

std::filesystem::path sourceRoot() {
  // The environment variable overrides the build-time folder; an empty value counts as unset.
  const char* source = std::getenv("CHANNEL_SOURCE_DIR");
  return source && *source ? source : fnd::buildSourceDirectory();
}

std::filesystem::path readmePath() { return sourceRoot() / "README.md"; }

std::optional<std::pair<std::string, std::string>> commandLine(const std::string& line) {
  // The prompt starts with a letter and runs, with no '>', '[', ']', '{' or '}', up to "> "; the
  // command must begin with a non-space. For example, "Home> select 1000" gives "Home> " and
  // "select 1000".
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
    // Only lines starting with four spaces belong to a block. Any other line, blank lines
    // included, ends the block, and the four spaces are cut from the lines kept.
    const bool indented = line.rfind("    ", 0) == 0;
    if (!indented) {
      inBlock = false;
      continue;
    }
    // A block records the 1-based number of its first line, which becomes the walk's line.
    if (!inBlock) blocks.push_back({number, {}});
    inBlock = true;
    blocks.back().second.push_back(line.substr(4));
  }
  std::vector<Walk> walks;
  for (const auto& [start, lines] : blocks) {
    // The ads line opens a walk only when another line follows it, so lines[opening] always
    // exists.
    const bool ads = lines.front() == kWithAds && lines.size() > 1;
    const std::size_t opening = ads ? 1 : 0;
    const auto first = commandLine(lines[opening]);
    // Blocks opening with neither the launched marker nor a "Login> " command are ordinary samples
    // and are skipped.
    if (lines[opening] != kLaunched && !(first && first->first == "Login> ")) continue;
    Walk walk;
    // The page path is made relative to the source root and written with '/', so the walk's place
    // reads the same on every platform.
    walk.file = std::filesystem::relative(page, sourceRoot()).generic_string();
    walk.line = start;
    walk.ads = ads;
    // The launched marker itself is not stored. Lines before the first command go to launched,
    // later lines go to the last step's answer, and hint lines are dropped.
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

std::vector<Walk> allWalks() {
  std::vector<Walk> walks;
  for (const auto& page : pagesWithWalks())
    for (auto& walk : walksOf(page)) walks.push_back(std::move(walk));
  return walks;
}

// Splits text at '\n'; a final newline adds no empty line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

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
      // With no gap to widen, the mismatch is final.
      break;
    }
    if (want > furthest || (want == furthest && at > furthestAt)) {
      furthest = want;
      furthestAt = at;
    }
  }
  while (want < expected.size() && expected[want] == "...") ++want;
  if (want == expected.size() && at == actual.size()) return {};
  // When the furthest point is a "...", the message names the page line after it instead.
  if (furthest < expected.size() && expected[furthest] == "...") ++furthest;
  if (furthest < expected.size()) {
    const std::string there = furthestAt < actual.size() ? "\"" + actual[furthestAt] + "\"" : "nothing more";
    return "the answer has " + there + " where the page shows \"" + expected[furthest] + "\"";
  }
  // Every page line matched, but the answer has more lines.
  return "the answer goes on with \"" + actual[std::min(furthestAt, actual.size() - 1)] +
         "\", which the page leaves out without a \"...\" line";
}

std::string testName(const Walk& walk) {
  std::string name;
  // Every character that is not a letter or digit becomes '_', since a gtest name may hold only
  // letters, digits and underscores.
  for (const char c : walk.file) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name + "_Line" + std::to_string(walk.line);
}

}  // namespace doc_walks
