// The walks the README and the pages under docs/ show a person at the
// terminal, run as they are written, so that they cannot drift from the
// product: each on a fresh demo channel launched in this process, on the
// virtual clock (support/DocWalks.h says what a walk is and how an answer
// is compared; RealTimeWalksTest runs the same walks through the built
// channel-app on the real clock).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "DemoConsoleFixture.h"
#include "fnd/Clock.h"
#include "fnd/Text.h"
#include "support/DocWalks.h"

namespace {

using doc_walks::allWalks;
using doc_walks::compare;
using doc_walks::placeOf;
using doc_walks::readmePath;
using doc_walks::Walk;
using doc_walks::walksOf;

class ReadmeWalksTest : public testing_support::DemoConsoleTest,
                        public ::testing::WithParamInterface<Walk> {
protected:
  // The machine the walks were written on: that day, and the counts of a
  // US English phone, as channel-app shows them in the C/POSIX locale.
  void beforeLaunch() override {
    clock->setWallTime(fnd::Date::fromSecondsSince1970(doc_walks::kWalksDay));
    fnd::setCurrentLocaleName("en_US");
    if (GetParam().ads) demo.setAdsEnabled(true);
  }
};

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

std::string walkName(const ::testing::TestParamInfo<Walk>& info) { return doc_walks::testName(info.param); }

INSTANTIATE_TEST_SUITE_P(Pages, ReadmeWalksTest, ::testing::ValuesIn(allWalks()), walkName);

}  // namespace
