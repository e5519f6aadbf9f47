/*
 * Builds a new ICU Gregorian calendar in the given zone on every call, then reads its fields,
 * counts whole units between two dates, or adds years. An unknown zone falls back to UTC. Any ICU
 * failure gives zeroed results or the date unchanged.
 */
#include "fnd/Calendar.h"

#include <memory>

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace fnd {

namespace {

std::unique_ptr<icu::Calendar> calendarIn(const std::string& timeZone) {
  icu::TimeZone* zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone));
  // For an id it cannot understand, ICU returns a copy of its unknown zone, not null, so both
  // cases are checked and the rejected object is freed.
  if (!zone || *zone == icu::TimeZone::getUnknown()) {
    delete zone;
    zone = icu::TimeZone::createTimeZone("UTC");
  }
  UErrorCode status = U_ZERO_ERROR;
  // The calendar adopts the zone.
  auto calendar = std::make_unique<icu::GregorianCalendar>(zone, icu::Locale("en_US_POSIX"), status);
  // On failure the unique_ptr deletes the calendar, and the zone it adopted goes with it.
  if (U_FAILURE(status)) return nullptr;
  return calendar;
}

// ICU counts milliseconds since 1970 where Date counts seconds: 1.5 s becomes 1500.0.
UDate toUDate(Date date) { return date.secondsSince1970 * 1000.0; }

}  // namespace

DateComponents dateComponents(Date date, const std::string& timeZone) {
  DateComponents parts;
  auto calendar = calendarIn(timeZone);
  if (!calendar) return parts;
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(toUDate(date), status);
  parts.year = calendar->get(UCAL_EXTENDED_YEAR, status);
  // ICU months run 0...11.
  parts.month = calendar->get(UCAL_MONTH, status) + 1;
  parts.day = calendar->get(UCAL_DATE, status);
  parts.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
  parts.minute = calendar->get(UCAL_MINUTE, status);
  parts.second = calendar->get(UCAL_SECOND, status);
  parts.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
  if (U_FAILURE(status)) return DateComponents{};
  return parts;
}

CalendarDifference calendarDifference(Date from, Date to, const std::string& timeZone) {
  CalendarDifference difference;
  auto calendar = calendarIn(timeZone);
  if (!calendar) return difference;
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(toUDate(from), status);
  const UDate when = toUDate(to);
  // Each call moves the calendar forward by the whole units it counts.
  difference.months = calendar->fieldDifference(when, UCAL_MONTH, status);
  difference.days = calendar->fieldDifference(when, UCAL_DATE, status);
  difference.hours = calendar->fieldDifference(when, UCAL_HOUR_OF_DAY, status);
  difference.minutes = calendar->fieldDifference(when, UCAL_MINUTE, status);
  // One failing step zeroes the whole difference rather than keeping partial counts.
  if (U_FAILURE(status)) return CalendarDifference{};
  return difference;
}

Date dateByAddingYears(Date date, int years, const std::string& timeZone) {
  auto calendar = calendarIn(timeZone);
  if (!calendar) return date;
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(toUDate(date), status);
  calendar->add(UCAL_YEAR, years, status);
  const UDate moved = calendar->getTime(status);
  if (U_FAILURE(status)) return date;
  return Date{moved / 1000.0};
}

}  // namespace fnd
