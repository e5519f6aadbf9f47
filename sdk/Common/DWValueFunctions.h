#pragma once
// The emptiness test used before almost every use of a JSON or configuration
// value, its companions, the records' automatic description and the device
// tests.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// --- IsEmpty ----------------------------------------------------------------
// True for nothing (null, nullopt, a null pointer), for a text of length 0
// and for an array or dictionary of no elements. A number (even 0), a boolean
// or any other object is never empty; a text of one blank is not empty.
bool IsEmpty(const nlohmann::json& value);
inline bool IsEmpty(std::nullptr_t) { return true; }
inline bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }
inline bool IsEmpty(const std::string& text) { return text.empty(); }
inline bool IsEmpty(std::string_view text) { return text.empty(); }

template <class T>
  requires std::is_arithmetic_v<T>
bool IsEmpty(T) {
  return false;
}

namespace dw_detail {
template <class T>
concept HasEmpty = requires(const T& t) {
  { t.empty() } -> std::convertible_to<bool>;
};
}  // namespace dw_detail

// Containers (vectors, maps, ...): empty when they hold nothing.
template <class T>
  requires dw_detail::HasEmpty<T> && (!std::is_same_v<T, nlohmann::json>) && (!std::is_same_v<T, std::string>)
bool IsEmpty(const T& value) {
  return value.empty();
}

template <class T>
bool IsEmpty(const std::optional<T>& value) {
  if (!value) return true;
  if constexpr (requires { IsEmpty(*value); }) {
    return IsEmpty(*value);
  } else {
    return false;
  }
}

template <class T>
bool IsEmpty(const std::shared_ptr<T>& value) {
  if (!value) return true;
  if constexpr (dw_detail::HasEmpty<T>) {
    return IsEmpty(*value);
  } else {
    return false;  // a record, an image, ... is empty only when missing
  }
}

// The value as a text, or "" when IsEmpty(value). The first argument (the
// variable being set) is not read. A JSON value that is not a text gives its
// JSON form.
std::string DWSetStringWithStringAndNullCheck(const std::string& target, const nlohmann::json& value);
std::string DWSetStringWithStringAndNullCheck(const std::string& target, const std::optional<std::string>& value);
inline std::string DWSetStringWithStringAndNullCheck(const std::string& target, const char* value) {
  return DWSetStringWithStringAndNullCheck(target, value ? std::optional<std::string>(value) : std::nullopt);
}

// --- Automatic description ---------------------------------------------------
// One property of a record as its description shows it: name and value.
using DWDescribedProperty = std::pair<std::string, std::string>;

// "\n<ClassName:0x...>" then, for every property in order, "\n<name> = <value>; ".
std::string DWAutoDescriptionForObject(std::string_view className, const void* address,
                                       const std::vector<DWDescribedProperty>& properties);

// How a property value is written in a description: "(null)" for nothing,
// 1 / 0 for booleans, texts as they are, JSON in its compact form.
std::string DWDescriptionValue(const std::optional<std::string>& value);
std::string DWDescriptionValue(const std::optional<nlohmann::json>& value);
std::string DWDescriptionValue(const nlohmann::json& value);
std::string DWDescriptionValue(bool value);
std::string DWDescriptionValue(long long value);
std::string DWDescriptionValue(double value);

// --- Device --------------------------------------------------------------------
// True on a tablet.
bool DWIsPad();
// The application window's width (the screen's before there is a window).
double DWApplicationWindowWidth();
// True when the system's major version (the first dot-separated component of
// the version text, read as an integer) is at least `majorVersion`.
bool DWIOSVersionIsAtLeast(int majorVersion);

// The ad targeting of a user profile: "m", "f" or "u" (unknown) for its
// gender, and the age in whole years for its "dd-MM-yyyy" birthday (0 when
// missing or unreadable).
std::string DWAdTargetingGender(const std::optional<nlohmann::json>& gender);
long DWAdTargetingAge(const std::optional<nlohmann::json>& birthday);
