// The walks of the README and the pages under docs/ as a person runs them:
// the built channel-app with its commands piped in, on the real clock, on
// the day the walks were taken (libfaketime, preloaded, sets the wall
// clock's day; the monotonic clock the main loop runs on stays the
// machine's). Each answer is compared with the page's lines as
// ReadmeWalksTest compares the same walks run in this process on the
// virtual clock (support/DocWalks.h). The walk with the ads runs with
// --ads. CTest runs these apart from the other app tests, a few walks to
// each of its entries (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "ChannelAppProcess.h"
#include "support/DocWalks.h"

namespace {

using doc_walks::Walk;

// A bound for a walk that hangs; a walk under ASan takes half a minute.
constexpr double kWalkDeadlineSeconds = 300;

// The library that moves the wall clock: CTest names it in
// CHANNEL_FAKETIME_LIBRARY; run by hand, Debian's place for it.
std::string faketimeLibrary() {
  if (const char* named = std::getenv("CHANNEL_FAKETIME_LIBRARY"); named && *named)
    return std::filesystem::exists(named) ? named : std::string();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib", error)) {
    const auto library = entry.path() / "faketime" / "libfaketimeMT.so.1";
    if (std::filesystem::exists(library, error)) return library.string();
  }
  return {};
}

// The application's process on the walks' day, its clock running from the
// moment it starts: an offset from now, so that the time zone plays no part.
std::vector<std::string> onTheWalksDay(const std::string& library) {
  const long offset = std::lround(doc_walks::kWalksDay - static_cast<double>(std::time(nullptr)));
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {"LD_PRELOAD=" + library, "FAKETIME=" + std::string(offset >= 0 ? "+" : "") + std::to_string(offset),
          "FAKETIME_DONT_FAKE_MONOTONIC=1",
          // The sanitizer runtime then comes after the preloaded library.
          "ASAN_OPTIONS=" + std::string(asan && *asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0"};
}

class RealTimeWalksTest : public ::testing::TestWithParam<Walk> {};

TEST_P(RealTimeWalksTest, RunsAsWrittenThroughChannelApp) {
  const Walk& walk = GetParam();
  SCOPED_TRACE("the walk at " + doc_walks::placeOf(walk));
  const std::string library = faketimeLibrary();
  ASSERT_FALSE(library.empty()) << "libfaketime is not installed (scripts/setup installs it)";
  std::string input;
  for (const auto& step : walk.steps) input += step.command + "\n";
  std::vector<std::string> args = {"--demo"};
  if (walk.ads) args.push_back("--ads");
  const auto result = app_process::runChannelApp(args, kWalkDeadlineSeconds, nullptr, input, onTheWalksDay(library));
  ASSERT_EQ(result.exitCode, 0) << result.err << "\n" << result.out;

  // The launched screen, then each command as the console echoes it after
  // its prompt, and its answer up to the next one.
  const auto lines = doc_walks::linesOf(result.out);
  ASSERT_FALSE(lines.empty()) << result.err;
  ASSERT_EQ(lines.front(), doc_walks::kLaunched) << result.out;
  std::vector<std::size_t> echoes;
  std::size_t at = 1;
  for (const auto& step : walk.steps) {
    const std::string echo = step.prompt + step.command;
    while (at < lines.size() && lines[at] != echo) ++at;
    ASSERT_LT(at, lines.size()) << "the console never showed \"" << echo << "\"\n" << result.out;
    echoes.push_back(at++);
  }
  auto between = [&](std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) text += lines[i] + "\n";
    return text;
  };
  if (!walk.launched.empty()) {
    const std::string launched = between(1, echoes.front());
    EXPECT_EQ(doc_walks::compare(walk.launched, launched), "") << "the launched screen\n" << launched;
  }
  for (std::size_t i = 0; i < walk.steps.size(); ++i) {
    const auto& step = walk.steps[i];
    SCOPED_TRACE(step.prompt + step.command);
    const std::string answer = between(echoes[i] + 1, i + 1 < echoes.size() ? echoes[i + 1] : lines.size());
    EXPECT_EQ(doc_walks::compare(step.answer, answer), "") << answer;
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, RealTimeWalksTest, ::testing::ValuesIn(doc_walks::allWalks()),
                         [](const ::testing::TestParamInfo<Walk>& info) { return doc_walks::testName(info.param); });

}  // namespace
