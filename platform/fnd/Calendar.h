#pragma once
// Calendar arithmetic in the Gregorian calendar of a time zone (ICU): the
// parts of a date and the difference between two dates in calendar units.
#include <string>

#include "fnd/Clock.h"
#include "fnd/Text.h"

namespace fnd {

struct DateComponents {
  int year = 0;
  int month = 0;   // 1...12
  int day = 0;     // 1...31
  int hour = 0;    // 0...23
  int minute = 0;
  int second = 0;
  int weekday = 0;  // 1 Sunday ... 7 Saturday
};

// The date's parts in the time zone (an ICU zone id; an unknown one counts
// as "UTC").
DateComponents dateComponents(Date date, const std::string& timeZone = currentTimeZoneName());

struct CalendarDifference {
  long months = 0;
  long days = 0;
  long hours = 0;
  long minutes = 0;
};

// The calendar difference from `from` to `to` in whole months, then the
// remaining whole days, hours and minutes (no years: 14 months stay 14
// months). Negative when `to` is earlier than `from`.
CalendarDifference calendarDifference(Date from, Date to, const std::string& timeZone = currentTimeZoneName());

// The same moment `years` calendar years later (earlier when negative); a
// 29 February becomes 28 February in a common year.
Date dateByAddingYears(Date date, int years, const std::string& timeZone = currentTimeZoneName());

}  // namespace fnd
