/*
 * Implements the shared record readers: emptiness tests, id and number texts, whole-number
 * parsing, text replacement and the text forms that description() output is built from.
 */
#include "sdk/DataObjects/DWRecordReading.h"

#include "sdk/Common/DWValueFunctions.h"

#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dw::records {

bool isEmptyValue(const nlohmann::json* value) { return !value || IsEmpty(*value); }

bool isEmptyValue(const nlohmann::json& obj, const std::string& key) {
  // A container that is no object has no keys, so any key asked of it counts as empty.
  if (!obj.is_object()) return true;
  auto it = obj.find(key);
  return it == obj.end() || isEmptyValue(&*it);
}

std::optional<std::string> identifierText(const nlohmann::json& entry, const std::string& key) {
  const nlohmann::json* id = fnd::jsonValue(entry, key);
  if (!id) return std::nullopt;
  if (id->is_string()) return id->get<std::string>();
  if (id->is_number()) return numberText(*id);
  // Flags, arrays and objects give none rather than their JSON text.
  return std::nullopt;
}

std::optional<std::int64_t> wholeInt64(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  std::int64_t n = 0;
  // from_chars takes a leading minus, so "-7" gives -7, while "+7", " 7", "7x" and a value past 64
  // bits give none.
  auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
  if (ec == std::errc() && end == text->data() + text->size()) return n;
  return std::nullopt;
}

std::string replacingAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    // Skipping past the inserted text keeps it from being searched again: "a" to "aa" in "aba"
    // gives "aabaa" and ends.
    pos += to.size();
  }
  return text;
}

std::string numberText(const nlohmann::json& number) {
  if (number.is_number_integer() || number.is_number_unsigned()) return number.dump();
  if (number.is_number_float()) {
    const double v = number.get<double>();
    // Whole values inside this bound print without a fraction: 3.0 gives "3", not "3.0".
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15) {
      return std::to_string(static_cast<long long>(v));
    }
    char buf[64] = "";
    // Shortest form that reads back the same.
    for (int precision = 1; precision <= 17; ++precision) {
      // 0.25 reads back at precision 2 as "0.25"; 1e20, past the bound above, gives "1e+20".
      std::snprintf(buf, sizeof buf, "%.*g", precision, v);
      if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
  }
  return {};
}

std::string describe(const std::optional<std::string>& v) { return v ? *v : "(null)"; }

std::string describe(const std::optional<double>& v) {
  // A double goes through numberText, so 2.0 is shown as "2".
  return v ? numberText(nlohmann::json(*v)) : "(null)";
}

std::string describe(const std::optional<fnd::Date>& v) {
  if (!v) return "(null)";
  // floor keeps a fractional time before day 0 in the earlier second.
  const auto seconds = static_cast<long long>(std::floor(v->secondsSince1970));
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  // Division truncates toward zero, so a negative remainder moves one day back: -1 second gives
  // day -1 and rest 86399, shown as 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Civil date from days since 1970-01-01.
  const long long z = days + 719468;
  // Traced for day 0: z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, so month 1, day 1.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = yoe + era * 400 + (m <= 2);
  char buf[64];
  // Hours, minutes and seconds come from rest alone, and the fixed +0000 marks the text as UTC.
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld +0000", y, m, d, rest / 3600,
                (rest / 60) % 60, rest % 60);
  return buf;
}

std::string describe(bool v) { return v ? "1" : "0"; }

std::string describe(long long v) { return std::to_string(v); }

std::string describeObject(const char* className, const void* address,
                           const std::vector<std::pair<const char*, std::string>>& properties) {
  std::vector<DWDescribedProperty> described;
  described.reserve(properties.size());
  // Properties keep the order given, each name paired with its text.
  for (const auto& [name, value] : properties) described.push_back({name, value});
  return DWAutoDescriptionForObject(className, address, described);
}

}  // namespace dw::records
