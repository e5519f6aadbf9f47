/*
 * Form checks that reject empty or absent input first, then test a pattern, a length or an age
 * against the clock's wall time.
 */
#include "sdk/Common/DWInputValidator.h"

#include "fnd/Text.h"
#include "sdk/Common/DWValueFunctions.h"

namespace {

constexpr double kSecondsPerYear = 31536000;  // 365 days

// True when the whole text matches.
bool matchesWhole(const fnd::Regex& regex, const std::string& text) {
  // Accepts only a first match that starts at offset 0 and runs the text's full size.
  auto match = regex.firstMatch(text);
  return match && match->range().location == 0 && match->range().length == text.size();
}

}  // namespace

bool DWInputValidator::validateName(const std::string& name) {
  if (IsEmpty(name)) return false;
  static const fnd::Regex pattern("\\A(?:^[-a-zA-Z ]+$)\\z");
  return matchesWhole(pattern, name);
}

bool DWInputValidator::validateEmailAddress(const std::string& email) {
  if (IsEmpty(email)) return false;
  static const fnd::Regex pattern("\\A(?:[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4})\\z");
  return matchesWhole(pattern, email);
}

bool DWInputValidator::validatePassword(const std::string& password, unsigned minCharacters) {
  if (IsEmpty(password)) return false;
  return fnd::utf16Length(password) >= minCharacters;
}

bool DWInputValidator::validateGender(const std::string& gender) { return !IsEmpty(gender); }

bool DWInputValidator::validateBirthdate(const std::optional<fnd::Date>& birthdate, unsigned minimumAge) {
  if (!birthdate) return false;
  const double age = fnd::clock()->wallTime().timeIntervalSince(*birthdate);
  // Years count 365 days with no leap days, so a minimum of 13 needs 409,968,000 s; a future date
  // gives a negative age and fails.
  return age >= minimumAge * kSecondsPerYear;
}
