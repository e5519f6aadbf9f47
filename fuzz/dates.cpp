// Dates from replies and feeds: the fixed formats the clients read, and a
// pattern of the build description's choosing. The input is a pattern, a
// line break, and a date text.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "fnd/Text.h"
#include "sdk/Common/DWTimeFunctions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::startInput(false);
  const std::string_view input = fuzz::text(data, size);
  const auto [patternText, dateText] = fuzz::splitAtFirstLine(input);
  const std::string pattern(patternText);

  DWDateFromUTCDateString(input);
  DWDateFromYoutubeDateString(input);
  DW_GMTDateFormatter().parse(input);

  const fnd::DateFormatter formatter(DWCalendarYearPattern(pattern));
  if (auto date = formatter.parse(dateText)) {
    formatter.format(*date);
    DWRelativeTimeFromDate(date);
    DWShortRelativeTimeFromDateWithFormat(date, pattern);
    DWTwitterFullTimeFromDate(date);
  }
  return 0;
}
