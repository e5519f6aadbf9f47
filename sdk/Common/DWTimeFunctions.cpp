/*
 * Parses backend and YouTube date texts in UTC, and turns dates and durations into display texts.
 * The relative-time texts compare seconds against the wall clock, look their text up with
 * DWLocalizedString and put the count in by plain substitution. The short form and the Twitter
 * form work from calendar components in the current time zone instead. DWRelativeTimeFromGMTText
 * feeds the GMT formatter's result into DWRelativeTimeFromDate, and the short form passes its
 * pattern through DWCalendarYearPattern before formatting.
 */
#include "sdk/Common/DWTimeFunctions.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "fnd/Calendar.h"
#include "sdk/Common/DWResourceFunctions.h"

namespace {

constexpr double kMinute = 60;
constexpr double kHour = 3600;
constexpr double kDay = 86400;
// A fixed 30.5 days, not a calendar month: 61 days (5,270,400 s) counts as exactly 2 months.
constexpr double kMonth = 30.5 * kDay;  // 2,635,200 s

// On the same scale as fnd::Date::secondsSince1970, so subtracting the two gives seconds.
double now() { return fnd::clock()->wallTime().secondsSince1970; }

// The localised text with its "%d" filled in. Texts from the string table are
// never used as printf formats.
std::string localizedCount(const char* key, long long count) {
  // Plain replacement: every "%d" in the translated text gets the count, and any other % sequence
  // is left as it is.
  return fnd::replaceOccurrences(DWLocalizedString(key, ""), "%d", std::to_string(count));
}

}  // namespace

std::optional<fnd::Date> DWDateFromUTCDateString(std::string_view text) {
  static const fnd::DateFormatter formatter("yyyy-MM-dd'T'HH:mm:ss", "UTC");
  return formatter.parse(text);
}

std::optional<fnd::Date> DWDateFromYoutubeDateString(std::string_view text) {
  static const fnd::DateFormatter formatter("yyyy-MM-dd'T'HH:mm:ss'.'000Z", "UTC");
  return formatter.parse(text);
}

fnd::DateFormatter DW_GMTDateFormatter() {
  fnd::DateFormatter formatter("yyyy-MM-dd-HH:mm:sss", "GMT");
  // Lenient, so that the two-digit seconds of the replies ("...-15:07:09")
  // read with the three-digit field.
  formatter.setLenient(true);
  return formatter;
}

std::string DWRelativeTimeFromGMTText(std::string text) {
  // Every "T", not just the separator, becomes "-": "2016-05-01T12:30:00" reads as
  // "2016-05-01-12:30:00", which is the shape the formatter's pattern expects.
  std::replace(text.begin(), text.end(), 'T', '-');
  // A text that fails to parse passes nothing on. DWRelativeTimeFromDate then sees a distance of 0
  // and gives "just a moment ago".
  return DWRelativeTimeFromDate(DW_GMTDateFormatter().parse(text));
}

std::string DWCalendarYearPattern(std::string_view pattern) {
  std::string result(pattern);
  bool quoted = false;
  // Each quote flips the quoted state, and only an unquoted 'Y' is changed: "'Year' YYYY" becomes
  // "'Year' yyyy".
  for (char& c : result) {
    if (c == '\'') {
      quoted = !quoted;  // "''" toggles twice: a literal quote
    } else if (!quoted && c == 'Y') {
      c = 'y';
    }
  }
  return result;
}

std::string DWRelativeTimeFromDate(const std::optional<fnd::Date>& date) {
  // A positive d lies in the future. With no date d is 0, which takes the past branch.
  const double d = date ? date->secondsSince1970 - now() : 0;
  // Truncated toward zero; dates beyond any sensible range are clamped.
  auto count = [](double v) { return static_cast<long long>(std::clamp(v, -1e15, 1e15)); };
  if (d > 0) {
    if (d <= 1) return DWLocalizedString("in just a moment", "");
    if (d < kMinute) return localizedCount("in %d seconds", count(d));
    if (d < 2 * kMinute) return DWLocalizedString("in about a minute", "");
    if (d < kHour) return localizedCount("in %d minutes", count(d / kMinute));
    // At exactly 5,400 s this case is passed: n = 1 gives "in 1 hour", and 7,200 s gives "in 2
    // hours".
    if (d < 1.5 * kHour) return DWLocalizedString("in about an hour", "");
    if (d < kDay) {
      const long long n = count(d / kHour);
      return localizedCount(n == 1 ? "in %d hour" : "in %d hours", n);
    }
    if (d < kMonth) {
      const long long n = count(d / kDay);
      return localizedCount(n == 1 ? "in %d day" : "in %d days", n);
    }
    return localizedCount("in %d months", count(d / kMonth));
  }
  // The past branch mirrors the future one, with e as the positive distance. For example, e = 90 s
  // lies in [60, 120) and gives "about a minute ago".
  const double e = -d;
  if (e <= 1) return DWLocalizedString("just a moment ago", "");
  if (e < kMinute) return localizedCount("%d seconds ago", count(e));
  if (e < 2 * kMinute) return DWLocalizedString("about a minute ago", "");
  if (e < kHour) return localizedCount("%d minutes ago", count(e / kMinute));
  if (e < 1.5 * kHour) return DWLocalizedString("about an hour ago", "");
  if (e < kDay) {
    const long long n = count(e / kHour);
    return localizedCount(n == 1 ? "%d hour ago" : "%d hours ago", n);
  }
  if (e < kMonth) {
    const long long n = count(e / kDay);
    return localizedCount(n == 1 ? "%d day ago" : "%d days ago", n);
  }
  // For example, 100 days is 8,640,000 s, and 8,640,000 / 2,635,200 truncates to 3, giving "3
  // months ago".
  const long long n = count(e / kMonth);
  return localizedCount(n == 1 ? "%d month ago" : "%d months ago", n);
}

std::string DWShortRelativeTimeFromDateWithFormat(const std::optional<fnd::Date>& date, std::string_view pattern) {
  if (!date) return "";
  // A future date leaves no component at 1 or more, so it falls through to "now".
  const auto difference = fnd::calendarDifference(*date, fnd::clock()->wallTime());
  // Checked from the largest unit down, so 2 days and 5 hours gives "2d".
  if (difference.months >= 1) {
    fnd::DateFormatter formatter(DWCalendarYearPattern(pattern), fnd::currentTimeZoneName(), fnd::currentLocaleName());
    return formatter.format(*date);
  }
  if (difference.days >= 1) return std::to_string(difference.days) + "d";
  if (difference.hours >= 1) return std::to_string(difference.hours) + "h";
  if (difference.minutes >= 1) return std::to_string(difference.minutes) + "m";
  return "now";
}

std::string DWTwitterFullTimeFromDate(const std::optional<fnd::Date>& date) {
  if (!date) return "";
  const std::string zone = fnd::currentTimeZoneName();
  const auto parts = fnd::dateComponents(*date, zone);
  // Hour 0 and hour 12 both show as 12, and other hours become 1 to 11. Hour 15 gives "3" and
  // "PM".
  const int hour12 = (parts.hour == 0 || parts.hour == 12) ? 12 : parts.hour % 12;
  char time[32];
  // The time part is built by hand, so it is the same in every locale.
  std::snprintf(time, sizeof time, "%i:%02i %s - ", hour12, parts.minute, parts.hour < 12 ? "AM" : "PM");
  fnd::DateFormatter formatter("dd", zone, "en_US");
  std::string text = time;
  // Each date field comes from the en_US formatter with a blank after it, so the text ends in a
  // blank.
  for (const char* field : {"dd", "MMM", "yy"}) {
    formatter.setDateFormat(field);
    text += formatter.format(*date) + " ";
  }
  return text;
}

std::string DWFormattedTimeFromTimeInterval(double seconds) {
  // Truncated to a 32-bit integer; values out of its range (and NaN) are
  // clamped rather than left undefined.
  std::int32_t t = 0;
  if (std::isnan(seconds)) {
    t = 0;
  } else if (seconds >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    t = std::numeric_limits<std::int32_t>::max();
  } else if (seconds <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    t = std::numeric_limits<std::int32_t>::min();
  } else {
    t = static_cast<std::int32_t>(seconds);
  }
  char text[48];
  // 125 s gives "2:05". At 11 minutes or more the two-digit form is used: 725 s gives "12:05".
  if (t < 3600) {
    std::snprintf(text, sizeof text, t / 60 < 11 ? "%01d:%02d" : "%02d:%02d", t / 60, t % 60);
  } else {
    // 3,725 s gives 1 hour, (62 % 60) = 2 minutes and 5 seconds, which is "01:02:05".
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t / 3600, (t / 60) % 60, t % 60);
  }
  return text;
}
