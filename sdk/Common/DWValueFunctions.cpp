/*
 * Implements the JSON emptiness test and the helpers built on it, the text forms used in record
 * descriptions, the device queries, and the ad-targeting values of a user profile. A JSON value is
 * empty only when it is null, an empty string, or an empty array, object or binary value.
 * DWSetStringWithStringAndNullCheck and DWAdTargetingAge apply that test before reading a value.
 * The device queries read the key window or the current device on every call and keep nothing.
 */
#include "sdk/Common/DWValueFunctions.h"

#include <charconv>
#include <cstdlib>

#include "fnd/Calendar.h"
#include "fnd/Clock.h"
#include "fnd/Device.h"
#include "fnd/Text.h"
#include "ui/Application.h"
#include "ui/Window.h"

bool IsEmpty(const nlohmann::json& value) {
  if (value.is_null()) return true;
  // get_ref tests the stored string's length without copying it.
  if (value.is_string()) return value.get_ref<const std::string&>().empty();
  if (value.is_array() || value.is_object() || value.is_binary()) return value.empty();
  // Numbers and booleans reach this line, so 0 and false are not empty.
  return false;
}

std::string DWSetStringWithStringAndNullCheck(const std::string&, const nlohmann::json& value) {
  if (IsEmpty(value)) return "";
  if (value.is_string()) return value.get<std::string>();
  // Other values give compact JSON: 5 gives "5", true gives "true" and [1,2] gives "[1,2]".
  return value.dump();
}

std::string DWSetStringWithStringAndNullCheck(const std::string&, const std::optional<std::string>& value) {
  // A nullopt and an empty string both give "".
  return IsEmpty(value) ? std::string() : *value;
}

std::string DWAutoDescriptionForObject(std::string_view className, const void* address,
                                       const std::vector<DWDescribedProperty>& properties) {
  return fnd::describeObject(className, address, properties);
}

std::string DWDescriptionValue(const std::optional<std::string>& value) { return value ? *value : "(null)"; }

std::string DWDescriptionValue(const std::optional<nlohmann::json>& value) {
  return value ? DWDescriptionValue(*value) : "(null)";
}

std::string DWDescriptionValue(const nlohmann::json& value) {
  if (value.is_null()) return "(null)";
  if (value.is_string()) return value.get<std::string>();
  // Booleans are written as 1 or 0, unlike dump's true or false. Numbers, arrays and objects use
  // dump.
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  return value.dump();
}

std::string DWDescriptionValue(bool value) { return value ? "1" : "0"; }

std::string DWDescriptionValue(long long value) { return std::to_string(value); }

std::string DWDescriptionValue(double value) {
  char buffer[64];
  // to_chars writes the shortest text that reads back as the same double, with no locale, so 0.1
  // gives "0.1".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

bool DWIsPad() { return fnd::Device::isPad(); }

double DWApplicationWindowWidth() {
  // The key window's bounds come first. The screen's width is used while no window is key.
  if (auto window = ui::Application::shared()->keyWindow()) return window->bounds().size.width;
  return fnd::Device::current().screenBounds.width;
}

bool DWIOSVersionIsAtLeast(int majorVersion) {
  const std::string version = fnd::Device::current().systemVersion;
  // Takes the text before the first dot, or the whole text when there is no dot: "17.4.1" gives
  // "17".
  const std::string major = version.substr(0, version.find('.'));
  // Read as an integer the way a version text is: leading blanks and sign,
  // then digits; anything else reads 0.
  const long long value = std::strtoll(major.c_str(), nullptr, 10);
  return value >= majorVersion;
}

std::string DWAdTargetingGender(const std::optional<nlohmann::json>& gender) {
  if (!gender || !gender->is_string()) return "u";
  // Compared in lower case, so "Male" and "MALE" both give "m".
  std::string text = fnd::asciiLowercase(gender->get<std::string>());
  if (text == "male") return "m";
  if (text == "female") return "f";
  return "u";
}

long DWAdTargetingAge(const std::optional<nlohmann::json>& birthday) {
  if (!birthday || !birthday->is_string() || IsEmpty(*birthday)) return 0;
  int day = 0, month = 0, year = 0;
  char tail = 0;
  const std::string text = birthday->get<std::string>();
  // Exactly three fields must be read. Any character after the year fills `tail` and makes the
  // count 4, so "01-02-19901" is refused.
  if (std::sscanf(text.c_str(), "%2d-%2d-%4d%c", &day, &month, &year, &tail) != 3) return 0;
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1) return 0;
  auto now = fnd::dateComponents(fnd::Date::now());
  long age = now.year - year;
  // Subtracts one year until this year's birthday is reached. For someone born on 15-06-2000, the
  // age on 14-06-2024 is 23.
  if (now.month < month || (now.month == month && now.day < day)) --age;
  // A birth year later than the current one gives a negative age, which reads as 0.
  return age < 0 ? 0 : age;
}
