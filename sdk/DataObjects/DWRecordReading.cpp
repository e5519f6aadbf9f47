#include "sdk/DataObjects/DWRecordReading.h"

#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dw::records {

bool isEmptyValue(const nlohmann::json* value) {
  if (!value || value->is_null()) return true;
  if (value->is_string()) return value->get_ref<const std::string&>().empty();
  if (value->is_array() || value->is_object()) return value->empty();
  if (value->is_binary()) return value->get_binary().empty();
  return false;
}

bool isEmptyValue(const nlohmann::json& obj, const std::string& key) {
  if (!obj.is_object()) return true;
  auto it = obj.find(key);
  return it == obj.end() || isEmptyValue(&*it);
}

namespace {

bool digitsAt(const std::string& s, std::size_t pos, std::size_t count, int& out) {
  if (pos + count > s.size()) return false;
  int v = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return days[m - 1];
}

// Reads "yyyy-MM-ddTHH:mm:ss" at the start of `s`; the caller checks the rest.
std::optional<fnd::Date> readDateTime(const std::string& s) {
  int y, mo, d, h, mi, se;
  if (!digitsAt(s, 0, 4, y) || s.size() < 19 || s[4] != '-' || !digitsAt(s, 5, 2, mo) || s[7] != '-' ||
      !digitsAt(s, 8, 2, d) || s[10] != 'T' || !digitsAt(s, 11, 2, h) || s[13] != ':' ||
      !digitsAt(s, 14, 2, mi) || s[16] != ':' || !digitsAt(s, 17, 2, se))
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 || se > 59) return std::nullopt;
  const long long days = daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  return fnd::Date::fromSecondsSince1970(static_cast<double>(days * 86400 + h * 3600 + mi * 60 + se));
}

}  // namespace

std::optional<fnd::Date> dateFromUTCDateString(const std::string& text) {
  if (text.size() != 19) return std::nullopt;
  return readDateTime(text);
}

std::optional<fnd::Date> dateFromYoutubeDateString(const std::string& text) {
  if (text.size() != 24 || text.compare(19, 5, ".000Z") != 0) return std::nullopt;
  return readDateTime(text);
}

std::optional<double> decimalNumberFromString(const std::string& text) {
  std::string plain;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    if (text[i] == '-') plain += '-';
    ++i;
  }
  // Integer part, with grouping separators only between groups of three.
  std::size_t groupDigits = 0;
  bool grouped = false;
  bool anyDigit = false;
  for (; i < text.size() && text[i] != '.'; ++i) {
    const char c = text[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      plain += c;
      ++groupDigits;
      anyDigit = true;
    } else if (c == ',' && anyDigit && (!grouped || groupDigits == 3)) {
      grouped = true;
      groupDigits = 0;
    } else {
      return std::nullopt;
    }
  }
  if (grouped && groupDigits != 3) return std::nullopt;
  if (i < text.size()) {  // fraction
    plain += '.';
    ++i;
    if (i == text.size() && !anyDigit) return std::nullopt;
    for (; i < text.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
      plain += text[i];
      anyDigit = true;
    }
  }
  if (!anyDigit) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (ec != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
  return value;
}

std::string replacingAll(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

std::string numberText(const nlohmann::json& number) {
  if (number.is_number_integer() || number.is_number_unsigned()) return number.dump();
  if (number.is_number_float()) {
    const double v = number.get<double>();
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15) {
      return std::to_string(static_cast<long long>(v));
    }
    char buf[64] = "";
    // Shortest form that reads back the same.
    for (int precision = 1; precision <= 17; ++precision) {
      std::snprintf(buf, sizeof buf, "%.*g", precision, v);
      if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
  }
  return {};
}

std::string describe(const std::optional<std::string>& v) { return v ? *v : "(null)"; }

std::string describe(const std::optional<double>& v) {
  return v ? numberText(nlohmann::json(*v)) : "(null)";
}

std::string describe(const std::optional<fnd::Date>& v) {
  if (!v) return "(null)";
  const auto seconds = static_cast<long long>(std::floor(v->secondsSince1970));
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Civil date from days since 1970-01-01.
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = yoe + era * 400 + (m <= 2);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld +0000", y, m, d, rest / 3600,
                (rest / 60) % 60, rest % 60);
  return buf;
}

std::string describe(bool v) { return v ? "1" : "0"; }

std::string describe(long long v) { return std::to_string(v); }

std::string describeObject(const char* className, const void* address,
                           const std::vector<std::pair<const char*, std::string>>& properties) {
  char head[128];
  std::snprintf(head, sizeof head, "\n<%s:%p>", className, address);
  std::string out = head;
  for (const auto& [name, value] : properties) {
    out += "\n";
    out += name;
    out += " = ";
    out += value;
    out += "; ";
  }
  return out;
}

}  // namespace dw::records
