#pragma once
// Checks of form input before it is sent (registration, logins, password
// reset, profile editing). An empty input is never valid.
#include <optional>
#include <string>

#include "fnd/Clock.h"

class DWInputValidator {
public:
  // Letters A-Z / a-z, hyphens and blanks only ("^[-a-zA-Z ]+$").
  static bool validateName(const std::string& name);
  // The whole text matches "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4}".
  static bool validateEmailAddress(const std::string& email);
  // At least `minCharacters` UTF-16 code units long.
  static bool validatePassword(const std::string& password, unsigned minCharacters);
  // Any text that is not empty.
  static bool validateGender(const std::string& gender);
  // The date lies at least years × 365 days (31,536,000 s each) before now;
  // exactly that age is valid.
  static bool validateBirthdate(const std::optional<fnd::Date>& birthdate, unsigned minimumAge);
};
