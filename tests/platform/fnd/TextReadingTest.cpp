// Dates of fixed numeric patterns and plain-digit numbers are read without
// ICU's general parsers; these tables hold every answer to what ICU itself
// says for the same text.
#include <memory>
#include <optional>
#include <string>

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "fnd/Text.h"
#include "support/PlatformTest.h"

namespace {

// Date and number tests compare the fnd readers against ICU, text by text.
class TextReadingTest : public testing_support::PlatformTest {};

icu::UnicodeString unicode(const std::string& text) { return icu::UnicodeString::fromUTF8(text); }

// This is the reference reader: a strict en_US_POSIX SimpleDateFormat in the given zone. It
// returns seconds since 1970, which is ICU's milliseconds divided by 1000.
std::optional<double> icuDate(const std::string& pattern, const std::string& zone, const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(unicode(pattern), icu::Locale("en_US_POSIX"), status);
  if (U_FAILURE(status)) return std::nullopt;
  std::unique_ptr<icu::TimeZone> tz(icu::TimeZone::createTimeZone(unicode(zone)));
  format.setTimeZone(*tz);
  format.setLenient(false);
  icu::UnicodeString u = unicode(text);
  icu::ParsePosition position(0);
  const UDate ms = format.parse(u, position);
  // Text must be consumed in full, so a trailing "Z" or ".000" makes the date unreadable here even
  // if a prefix parsed.
  if (position.getErrorIndex() >= 0 || position.getIndex() != u.length()) return std::nullopt;
  return ms / 1000.0;
}

// This is the reference number reader: the locale's default NumberFormat with grouping on. Empty
// text is refused before parsing, and any text left unread means no number.
std::optional<double> icuNumber(const std::string& locale, const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icu::Locale(locale.c_str()), status));
  if (U_FAILURE(status) || text.empty()) return std::nullopt;
  format->setGroupingUsed(true);
  icu::UnicodeString u = unicode(text);
  icu::Formattable result;
  icu::ParsePosition position(0);
  format->parse(u, result, position);
  if (position.getErrorIndex() >= 0 || position.getIndex() != u.length()) return std::nullopt;
  status = U_ZERO_ERROR;
  const double d = result.getDouble(status);
  if (U_FAILURE(status)) return std::nullopt;
  return d;
}

// For every pattern and zone, each text must be accepted or refused exactly as ICU does, and
// accepted dates must give the same seconds. The texts cover out-of-range fields, days missing
// from a month, unpadded digits, stray leading or trailing characters, and empty input.
TEST_F(TextReadingTest, FixedDatePatternsReadAsICUReadsThem) {
  const char* const texts[] = {
      "2015-03-05T15:07:09", "1970-01-01T00:00:00", "1969-12-31T23:59:59", "2038-01-19T03:14:08",
      "2016-02-29T12:00:00", "2015-02-29T12:00:00", "2000-02-29T00:00:00", "1900-02-29T00:00:00",
      "2100-02-28T23:59:59", "1600-01-01T00:00:00", "1583-01-01T00:00:00", "1582-10-10T00:00:00",
      "0001-01-01T00:00:00", "9999-12-31T23:59:59", "2015-00-05T15:07:09", "2015-13-05T15:07:09",
      "2015-04-31T15:07:09", "2015-04-00T15:07:09", "2015-03-05T24:00:00", "2015-03-05T23:60:00",
      "2015-03-05T23:59:60", "2015-3-5T1:2:3",      "2015-03-05T15:07:09Z", " 2015-03-05T15:07:09",
      "2015-03-05T15:07:09.000", "12015-03-05T15:07:09", "-2015-03-05T15:07:09", "2015-03-05t15:07:09",
      "2015-03-05 15:07:09", "", "2015-03-05", "2015-03-05T15:07", "\xD9\xA2\xD9\xA0\xD9\xA1\xD9\xA5-03-05T15:07:09",
      "2015-03-05T15:07:0x", "2015-03-05T15:07:+9",
  };
  struct Format {
    std::string pattern;
    std::string zone;
  };
  const Format formats[] = {
      {"yyyy-MM-dd'T'HH:mm:ss", "UTC"},
      {"yyyy-MM-dd'T'HH:mm:ss", "GMT+05:30"},
      {"yyyy-MM-dd HH:mm:ss", "GMT"},
      {"yyyy-MM-dd", "UTC"},
      {"yyyy-MM-dd'T'HH:mm:ss", "Europe/Paris"},  // a zone with daylight time: ICU alone
  };
  for (const auto& f : formats) {
    fnd::DateFormatter formatter(f.pattern, f.zone);
    for (const char* text : texts) {
      SCOPED_TRACE(f.pattern + " " + f.zone + " \"" + text + "\"");
      const auto ours = formatter.parse(text);
      const auto icu = icuDate(f.pattern, f.zone, text);
      ASSERT_EQ(ours.has_value(), icu.has_value());
      if (ours) {
        EXPECT_EQ(ours->secondsSince1970, *icu);
      }
    }
  }
  // The backend's own reading and the youtube one.
  EXPECT_EQ(fnd::DateFormatter("yyyy-MM-dd'T'HH:mm:ss").parse("2015-03-05T15:07:09")->secondsSince1970, 1425568029);
}

// parseDecimalNumber must equal ICU's answer for every text and locale, including nullopt, across
// signs, separators, decimals, exponents and spaces.
TEST_F(TextReadingTest, PlainDigitsReadAsICUReadsThem) {
  const char* const texts[] = {"754",     "0",       "007",       "123456789012345", "1234567890123456",
                               "1,234",   "1.234",   "1234.5",    "-12",             "+12",
                               "12a",     " 12",     "12 ",       "",                "\xD9\xA7\xD9\xA5\xD9\xA4",
                               "1e3",     "0.5",     "1\xC2\xA0" "234"};
  // The locales differ in their separators. For example, "1.234" is a grouped integer in de_DE but
  // a decimal fraction in en_US.
  for (const char* locale : {"en_US", "en_US_POSIX", "de_DE", "fr_FR", "ar_EG", "hi_IN", "ja_JP"}) {
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(locale) + " \"" + text + "\"");
      EXPECT_EQ(fnd::parseDecimalNumber(text, locale), icuNumber(locale, text));
    }
  }
  // The cached formatters still format in their own locale.
  EXPECT_EQ(fnd::formatGroupedInteger(1234567, "de_DE"), "1.234.567");
  EXPECT_EQ(fnd::formatGroupedInteger(1234567, "en_US"), "1,234,567");
  EXPECT_EQ(fnd::formatDecimalNumber(1234.5, "en_US"), "1,234.5");
}

}  // namespace
