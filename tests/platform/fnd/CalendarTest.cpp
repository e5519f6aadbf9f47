/*
 * Tests calendar arithmetic on `fnd::Date` in named time zones: splitting a date into fields, the
 * difference between two dates in months, days, hours and minutes, and moving back whole years.
 * `utc` parses a fixed pattern with the formatter's default zone, which these cases treat as UTC.
 */
#include "fnd/Calendar.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"

namespace {

class CalendarTest : public testing_support::PlatformTest {};

fnd::Date utc(const char* text) { return *fnd::DateFormatter("yyyy-MM-dd HH:mm:ss").parse(text); }

TEST_F(CalendarTest, ComponentsInATimeZone) {
  const fnd::Date d = utc("2015-03-05 15:07:09");
  const auto inUtc = fnd::dateComponents(d, "UTC");
  EXPECT_EQ(inUtc.year, 2015);
  EXPECT_EQ(inUtc.month, 3);
  EXPECT_EQ(inUtc.day, 5);
  EXPECT_EQ(inUtc.hour, 15);
  EXPECT_EQ(inUtc.minute, 7);
  EXPECT_EQ(inUtc.second, 9);
  // Weekdays count from Sunday as 1, so Thursday is 5.
  EXPECT_EQ(inUtc.weekday, 5);  // Thursday
  // Tokyo is nine hours ahead: 15:07 plus nine hours is 00:07 on the next day, so the day is 6 and
  // the hour is 0.
  const auto inTokyo = fnd::dateComponents(d, "Asia/Tokyo");
  EXPECT_EQ(inTokyo.day, 6);
  EXPECT_EQ(inTokyo.hour, 0);
  // An unknown zone falls back to UTC, leaving the hour at 15.
  EXPECT_EQ(fnd::dateComponents(d, "No/Such_Zone").hour, 15);
}

TEST_F(CalendarTest, DifferenceInMonthsDaysHoursMinutes) {
  struct Case {
    const char* from;
    const char* to;
    long months, days, hours, minutes;
  };
  // From 2014-01-10 10:00, 14 months reach 2015-03-10 10:00, then 2 days, 3 hours and 5 minutes
  // remain, and the last 59 seconds are dropped. Jan 31 to Feb 28 is a whole month, and a later
  // start gives negative days.
  const Case cases[] = {
      {"2014-01-10 10:00:00", "2015-03-12 13:05:59", 14, 2, 3, 5},
      {"2015-01-31 00:00:00", "2015-02-28 00:00:00", 1, 0, 0, 0},  // month ends clamp
      {"2015-03-01 00:00:00", "2015-03-02 01:00:00", 0, 1, 1, 0},
      {"2015-03-02 00:00:00", "2015-03-01 00:00:00", 0, -1, 0, 0},
      {"2015-03-01 00:00:00", "2015-03-01 00:00:59", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " → " + c.to);
    const auto d = fnd::calendarDifference(utc(c.from), utc(c.to), "UTC");
    EXPECT_EQ(d.months, c.months);
    EXPECT_EQ(d.days, c.days);
    EXPECT_EQ(d.hours, c.hours);
    EXPECT_EQ(d.minutes, c.minutes);
  }
}

// Thirteen years back keeps the day and the Paris local time; 2011 has no Feb 29, so the 29th
// becomes Feb 28.
TEST_F(CalendarTest, CalendarYearsBackKeepTheDayOrTakeTheMonthsLast) {
  const std::pair<const char*, const char*> cases[] = {
      {"2026-12-13 10:00", "2013-12-13 10:00"},
      {"2024-02-29 08:30", "2011-02-28 08:30"},
  };
  const fnd::DateFormatter format("yyyy-MM-dd HH:mm", "Europe/Paris");
  for (const auto& [from, to] : cases) {
    const auto date = format.parse(from);
    ASSERT_TRUE(date) << from;
    EXPECT_EQ(format.format(fnd::dateByAddingYears(*date, -13, "Europe/Paris")), to);
  }
}

}  // namespace
