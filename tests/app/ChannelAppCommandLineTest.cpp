// The channel-app command line read in this process: an option's value, and
// what --help tells of the tour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ChannelAppCommandLine.h"
#include "app/DemoTour.h"

namespace {

const std::vector<std::string> kOptions = {"--help", "-h",      "--demo",  "--info", "--data",
                                           "--script", "--until-launched", "--timeout", "--play", "--verbose",
                                           "--ads",  "--tour",  "--preview", "--walk"};

// Each option that takes a value, with the refusal that names it.
const std::vector<std::pair<std::string, std::string>> kValueOptions = {
    {"--info", "--info needs a file"},
    {"--data", "--data needs a folder"},
    {"--script", "--script needs a file"},
    {"--timeout", "--timeout needs a number of seconds above 0"},
    {"--play", "--play needs a video id"},
};

// An option where a value is due is no value (`--data --verbose` made a
// folder named "--verbose"): the option that lacks its value is named, and
// the command line is refused whatever comes after.
TEST(ChannelAppCommandLineTest, AnOptionIsNoOptionsValue) {
  for (const auto& [option, refusal] : kValueOptions) {
    for (const auto& next : kOptions) {
      SCOPED_TRACE(option + " " + next);
      const std::vector<std::string> arguments =
          option == "--info" ? std::vector<std::string>{option, next, "--data", "d"}
                             : std::vector<std::string>{"--demo", option, next};
      const auto parsed = ChannelAppCommandLine::parse(arguments);
      EXPECT_FALSE(parsed.options);
      EXPECT_EQ(parsed.error, refusal);
    }
  }
}

// A value that only looks like an option, or is one with more to it, is
// still a value.
TEST(ChannelAppCommandLineTest, AValueThatOnlyLooksLikeAnOptionIsTaken) {
  for (const std::string value : {"-", "--", "--verbose2", "-v", "--Data", " --demo", "--demo=1", "--help "}) {
    SCOPED_TRACE(value);
    const auto data = ChannelAppCommandLine::parse({"--demo", "--data", value, "--play", value, "--script", value});
    ASSERT_TRUE(data.options) << data.error;
    EXPECT_EQ(data.options->dataDir, value);
    EXPECT_EQ(data.options->playVideoID, value);
    EXPECT_EQ(data.options->scriptFile, value);
    const auto info = ChannelAppCommandLine::parse({"--info", value, "--data", "d"});
    ASSERT_TRUE(info.options) << info.error;
    EXPECT_EQ(info.options->infoFile, value);
  }
}

// --help names every step of the tour, in the tour's order.
TEST(ChannelAppCommandLineTest, HelpNamesEveryStepOfTheTour) {
  const std::string help = ChannelAppCommandLine::usage("channel-app");
  const auto from = help.find("  --tour ");
  ASSERT_NE(from, std::string::npos) << help;
  const std::string tour = help.substr(from, help.find("\n  --", from + 1) - from);
  // Each step of the tour with the words --help tells it by.
  const std::vector<std::pair<std::string, std::string>> told = {
      {"the shanty sessions", "a channel paged to its end (three steps)"},
      {"the end of the first page", "a channel paged to its end (three steps)"},
      {"the end of the second page", "a channel paged to its end (three steps)"},
      {"the search overlay", "its search overlay"},
      {"the likes list", "likes list"},
      {"the search screen", "the search screen"},
      {"searching as you type", "a search as you type"},
      {"the RSS feed", "an RSS feed"},
      {"an RSS article", "its first\n                    article"},
      {"the Twitter feed", "the Twitter feed"},
      {"the end of the Twitter feed", "its older tweets"},
      {"the Tumblr blog", "the Tumblr blog"},
  };
  const DemoTour demoTour;
  ASSERT_EQ(demoTour.steps().size(), told.size());
  std::size_t at = 0;
  for (std::size_t i = 0; i < told.size(); ++i) {
    SCOPED_TRACE(told[i].first);
    EXPECT_EQ(demoTour.steps()[i].name, told[i].first);
    const auto found = tour.find(told[i].second, at);
    ASSERT_NE(found, std::string::npos) << tour;
    at = found;
  }
  EXPECT_NE(tour.find("every 4 s"), std::string::npos) << tour;
}

}  // namespace
