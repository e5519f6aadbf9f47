#pragma once
// Date parsing and the time texts of the feeds, comments and players.
#include <optional>
#include <string>
#include <string_view>

#include "fnd/Clock.h"
#include "fnd/Text.h"

// A date of "yyyy-MM-dd'T'HH:mm:ss" in UTC, or nothing.
std::optional<fnd::Date> DWDateFromUTCDateString(std::string_view text);
// A date of "yyyy-MM-dd'T'HH:mm:ss'.'000Z" in UTC (YouTube's form), or nothing.
std::optional<fnd::Date> DWDateFromYoutubeDateString(std::string_view text);
// A new formatter of "yyyy-MM-dd-HH:mm:sss" in "GMT" (seconds written in
// three digits).
fnd::DateFormatter DW_GMTDateFormatter();
// The relative time (as DWRelativeTimeFromDate) of a backend date text
// ("2016-05-01T12:30:00", two- or three-digit seconds, in GMT) read as the
// feed rows read it: every "T" as "-", with DW_GMTDateFormatter. A text that
// reads as no date gives the present moment.
std::string DWRelativeTimeFromGMTText(std::string text);

// The pattern with the week-based year ("Y") turned into the calendar year
// ("y") outside quoted text: calendar dates are written and read with the
// calendar year ("YYYY-MM-dd" would give the next year in the last days of
// December).
std::string DWCalendarYearPattern(std::string_view pattern);

// "in 3 days", "about an hour ago", ...: the date's distance from now (now
// when there is no date), counts truncated, a month being 30.5 days; the
// texts are looked up with DWLocalizedString before the count is filled in.
std::string DWRelativeTimeFromDate(const std::optional<fnd::Date>& date);

// "" without a date; the date in `pattern` (current locale and time zone)
// when it is a calendar month or more back; else "3d", "5h", "12m" or "now"
// (also for a date in the future).
std::string DWShortRelativeTimeFromDateWithFormat(const std::optional<fnd::Date>& date, std::string_view pattern);

// "3:07 PM - 05 Mar 15 " (current time zone, US English month names); ""
// without a date.
std::string DWTwitterFullTimeFromDate(const std::optional<fnd::Date>& date);

// "1:05" below an hour, "01:02:05" from an hour on (whole seconds).
std::string DWFormattedTimeFromTimeInterval(double seconds);
