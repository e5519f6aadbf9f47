/*
 * Tests the time helpers with the clock, time zone and locale fixed by the fixture: relative-time
 * texts at each threshold on both sides of now, the short form that falls back to a formatted
 * date, and 12-hour date-time text. It also covers duration strings, parsing of the two string
 * date formats, and the rewrite of week-based year letters. The fixture's clock supplies "now",
 * and a test can move it to a fixed wall time before comparing calendar dates.
 */
#include "sdk/Common/DWTimeFunctions.h"

#include <fstream>

#include <gtest/gtest.h>

#include "fnd/Bundle.h"
#include "support/PlatformTest.h"

namespace {

class DWTimeFunctionsTest : public testing_support::PlatformTest {
protected:
  // UTC and en_US make the expected texts independent of the machine running the tests.
  void SetUp() override {
    PlatformTest::SetUp();
    fnd::Bundle::setResourcesDirectory(resources.path());  // no string table: English keys
    fnd::setCurrentTimeZoneName("UTC");
    fnd::setCurrentLocaleName("en_US");
  }
  fnd::Date now() const { return clock->wallTime(); }
  // Dereferences the parse result, so every literal passed here must match the "yyyy-MM-dd
  // HH:mm:ss" pattern.
  static fnd::Date utc(const char* text) { return *fnd::DateFormatter("yyyy-MM-dd HH:mm:ss").parse(text); }
  testing_support::TempDir resources;
};

constexpr double kDay = 86400;
// 30.5 days, that is 2,635,200 seconds; the cases use it as the line between day counts and month
// counts.
constexpr double kMonth = 30.5 * kDay;

TEST_F(DWTimeFunctionsTest, RelativeTimeOnBothSidesOfEveryBoundary) {
  // Offsets are seconds from now, positive for the future. Up to 1 second reads as a moment, and
  // counts are truncated, so 1.5 gives "1 seconds". 60 to under 120 reads as about a minute, 3600
  // to under 5400 as about an hour, and 5400 already gives "1 hour". In the past, one month reads
  // "1 month ago", while in the future it reads "in 1 months".
  const std::pair<double, const char*> cases[] = {
      // future
      {0.5, "in just a moment"}, {1, "in just a moment"}, {1.5, "in 1 seconds"}, {59.9, "in 59 seconds"},
      {60, "in about a minute"}, {119.9, "in about a minute"}, {120, "in 2 minutes"}, {3599, "in 59 minutes"},
      {3600, "in about an hour"}, {5399, "in about an hour"}, {5400, "in 1 hour"}, {7199, "in 1 hour"},
      {7200, "in 2 hours"}, {kDay - 1, "in 23 hours"}, {kDay, "in 1 day"}, {kDay + 10, "in 1 day"},
      {2 * kDay, "in 2 days"}, {3 * kDay, "in 3 days"}, {kMonth - 1, "in 30 days"}, {kMonth, "in 1 months"},
      {40 * kDay, "in 1 months"}, {2 * kMonth, "in 2 months"},
      // now and past
      {0, "just a moment ago"}, {-1, "just a moment ago"}, {-1.5, "1 seconds ago"}, {-59.5, "59 seconds ago"},
      {-60, "about a minute ago"}, {-119, "about a minute ago"}, {-120, "2 minutes ago"},
      {-3599, "59 minutes ago"}, {-3600, "about an hour ago"}, {-5399, "about an hour ago"},
      {-5400, "1 hour ago"}, {-7200, "2 hours ago"}, {-(kDay - 1), "23 hours ago"}, {-kDay, "1 day ago"},
      {-2 * kDay, "2 days ago"}, {-(kMonth - 1), "30 days ago"}, {-kMonth, "1 month ago"},
      {-45 * kDay, "1 month ago"}, {-2 * kMonth, "2 months ago"},
  };
  for (const auto& [offset, text] : cases) {
    EXPECT_EQ(DWRelativeTimeFromDate(now().addingSeconds(offset)), text) << offset;
  }
  // A missing date reads like the present moment.
  EXPECT_EQ(DWRelativeTimeFromDate(std::nullopt), "just a moment ago");
  // 1e300 seconds yields the fixed count of 10^15 months shown here.
  EXPECT_EQ(DWRelativeTimeFromDate(fnd::Date{1e300}), "in 1000000000000000 months");
}

TEST_F(DWTimeFunctionsTest, RelativeTimeTextsComeFromTheStringTable) {
  std::filesystem::create_directories(resources.path() / "DriftWellBuilderSDK.bundle");
  std::ofstream(resources.path() / "DriftWellBuilderSDK.bundle" / "Localizable.strings.json")
      << R"({"%d hours ago": "vor %d Stunden", "%d days ago": "%s %n %d"})";
  // A translated key replaces the English text, and the number is still put in its place.
  EXPECT_EQ(DWRelativeTimeFromDate(now().addingSeconds(-3 * 3600)), "vor 3 Stunden");
  // A translation is never used as a printf format.
  EXPECT_EQ(DWRelativeTimeFromDate(now().addingSeconds(-3 * kDay)), "%s %n 3");
}

TEST_F(DWTimeFunctionsTest, ShortRelativeTime) {
  // Any time in the future, and anything less than 60 seconds back, is "now". Further back the
  // count is truncated to minutes, hours or days: 25 hours back gives "1d".
  const std::pair<double, const char*> cases[] = {
      {-25 * 3600, "1d"}, {-(kDay - 1), "23h"}, {-3600, "1h"}, {-3599, "59m"}, {-60, "1m"},
      {-59, "now"},       {0, "now"},           {3600, "now"}, {40 * kDay, "now"},
  };
  for (const auto& [offset, text] : cases) {
    EXPECT_EQ(DWShortRelativeTimeFromDateWithFormat(now().addingSeconds(offset), "dd.MM.yy"), text) << offset;
  }
  // A missing date gives an empty string, not "now".
  EXPECT_EQ(DWShortRelativeTimeFromDateWithFormat(std::nullopt, "dd.MM.yy"), "");
  // A month or more back: the date itself; months, not years (14 months back).
  clock->setWallTime(utc("2026-03-01 12:00:00"));
  EXPECT_EQ(DWShortRelativeTimeFromDateWithFormat(utc("2026-02-01 12:00:00"), "dd.MM.yy"), "01.02.26");
  EXPECT_EQ(DWShortRelativeTimeFromDateWithFormat(utc("2026-02-01 12:00:01"), "dd.MM.yy"), "27d");  // 27 days 23:59
  EXPECT_EQ(DWShortRelativeTimeFromDateWithFormat(utc("2025-01-01 00:00:00"), "MMM yyyy"), "Jan 2025");
}

TEST_F(DWTimeFunctionsTest, WeekBasedYearPatternsWriteTheCalendarYear) {
  // 30 December 2024 lies in the first week of 2025.
  clock->setWallTime(utc("2026-03-01 12:00:00"));
  EXPECT_EQ(DWShortRelativeTimeFromDateWithFormat(utc("2024-12-30 10:00:00"), "dd.MM.YY"), "30.12.24");
  // Y is replaced by y outside quotes only: the quoted 'Year' stays, and '' is an escaped quote,
  // so the Y between the pairs is outside quotes and is rewritten.
  EXPECT_EQ(DWCalendarYearPattern("YYYY-MM-dd'T'HH:mm:sss"), "yyyy-MM-dd'T'HH:mm:sss");
  EXPECT_EQ(DWCalendarYearPattern("dd.MM.YY"), "dd.MM.yy");
  EXPECT_EQ(DWCalendarYearPattern("'Year' YYYY ''Y''"), "'Year' yyyy ''y''");
  fnd::DateFormatter reader(DWCalendarYearPattern("YYYY-MM-dd'T'HH:mm:ss"));
  // Parsing with the rewritten pattern reads 2024 as the calendar year, not the week-based year
  // 2025.
  EXPECT_EQ(reader.parse("2024-12-30T10:00:00"), utc("2024-12-30 10:00:00"));
}

TEST_F(DWTimeFunctionsTest, TwitterFullTime) {
  // Hours use a 12-hour clock without a leading zero, with 00:05 giving 12:05 AM and 12:30 giving
  // 12:30 PM. The day stays two-digit, the year is two-digit, and the text ends with a space.
  const std::pair<const char*, const char*> cases[] = {
      {"2015-03-05 15:07:00", "3:07 PM - 05 Mar 15 "},
      {"2015-03-05 00:05:00", "12:05 AM - 05 Mar 15 "},
      {"2015-03-05 12:30:00", "12:30 PM - 05 Mar 15 "},
      {"2015-03-05 13:00:00", "1:00 PM - 05 Mar 15 "},
      {"2015-03-05 11:59:00", "11:59 AM - 05 Mar 15 "},
      {"2024-12-30 23:00:00", "11:00 PM - 30 Dec 24 "},
  };
  for (const auto& [date, text] : cases) EXPECT_EQ(DWTwitterFullTimeFromDate(utc(date)), text) << date;
  EXPECT_EQ(DWTwitterFullTimeFromDate(std::nullopt), "");
  fnd::setCurrentTimeZoneName("America/New_York");
  // On 5 March 2015 New York is UTC-5, so 15:07 UTC is written as 10:07 AM in the current zone.
  EXPECT_EQ(DWTwitterFullTimeFromDate(utc("2015-03-05 15:07:00")), "10:07 AM - 05 Mar 15 ");
}

TEST_F(DWTimeFunctionsTest, Durations) {
  // Under an hour the form is m:ss, and from 3600 on it is hh:mm:ss with hours padded to two
  // digits. Fractions are truncated, so 59.9 gives 0:59. NaN gives 0:00. 1e20 is clamped to
  // 2147483647 seconds, which is 596523 hours, 14 minutes and 7 seconds.
  const std::pair<double, const char*> cases[] = {
      {0, "0:00"},         {59.9, "0:59"},       {65, "1:05"},          {659, "10:59"},
      {660, "11:00"},      {3599, "59:59"},      {3600, "01:00:00"},    {3725, "01:02:05"},
      {36000, "10:00:00"}, {360000, "100:00:00"}, {1e20, "596523:14:07"}, {std::nan(""), "0:00"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(DWFormattedTimeFromTimeInterval(seconds), text) << seconds;
}

TEST_F(DWTimeFunctionsTest, ParsesDates) {
  EXPECT_EQ(DWDateFromUTCDateString("2015-03-05T15:07:09"), utc("2015-03-05 15:07:09"));
  // The UTC reader needs the 'T' separator; a space fails to parse.
  EXPECT_EQ(DWDateFromUTCDateString("2015-03-05 15:07:09"), std::nullopt);
  EXPECT_EQ(DWDateFromUTCDateString(""), std::nullopt);
  EXPECT_EQ(DWDateFromYoutubeDateString("2015-03-05T15:07:09.000Z"), utc("2015-03-05 15:07:09"));
  // The second format needs the milliseconds and the trailing Z.
  EXPECT_EQ(DWDateFromYoutubeDateString("2015-03-05T15:07:09"), std::nullopt);
  const fnd::DateFormatter gmt = DW_GMTDateFormatter();
  EXPECT_EQ(gmt.format(utc("2015-03-05 15:07:09")), "2015-03-05-15:07:009");
  EXPECT_EQ(gmt.parse("2015-03-05-15:07:09"), utc("2015-03-05 15:07:09"));
  EXPECT_EQ(gmt.timeZoneName(), "GMT");
}

}  // namespace
