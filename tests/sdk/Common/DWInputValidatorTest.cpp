/*
 * Table tests for the input validators: each case pairs an input with its expected verdict, and
 * the birthdate cases are measured back from the fixture clock's wall time.
 */
#include "sdk/Common/DWInputValidator.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"

namespace {

class DWInputValidatorTest : public testing_support::PlatformTest {};

TEST_F(DWInputValidatorTest, Names) {
  // Only ASCII letters, spaces and hyphens pass: apostrophes, accents, digits, underscores,
  // newlines and the empty string fail, while a lone space or hyphen passes.
  const std::pair<const char*, bool> cases[] = {
      {"Mary-Jane Smith", true}, {"Anne", true},      {"-", true},     {" ", true},
      {"O'Brien", false},        {"José", false},     {"", false},     {"Anne2", false},
      {"Anne\n", false},         {"Anne\nBob", false}, {"Anne_B", false},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(DWInputValidator::validateName(name), valid) << name;
}

TEST_F(DWInputValidatorTest, EmailAddresses) {
  // Local parts may hold dots, plus, percent and underscores; the domain needs a dot and a last
  // label of two to four letters, and no space or trailing newline is allowed.
  const std::pair<const char*, bool> cases[] = {
      {"first.last+tag@my-domain.com", true},
      {"a@b.io", true},
      {"A_B%c@sub.example.info", true},
      {"someone@example.museum", false},  // last label longer than four letters
      {"someone@localhost", false},       // no dot after the at sign
      {"someone@example.c", false},
      {"@example.com", false},
      {"some one@example.com", false},
      {"someone@example.com ", false},
      {"someone@example.com\n", false},
      {"", false},
  };
  for (const auto& [email, valid] : cases) EXPECT_EQ(DWInputValidator::validateEmailAddress(email), valid) << email;
}

TEST_F(DWInputValidatorTest, Passwords) {
  struct Case {
    const char* password;
    unsigned minimum;
    bool valid;
  };
  // Length counts UTF-16 units: five é are five units and miss 6, three emoji make six; an empty
  // password fails even when the minimum is 0.
  const Case cases[] = {
      {"12345", 6, false}, {"123456", 6, true}, {"x", 1, true},  {"", 1, false}, {"", 0, false},
      {"ééééé", 6, false}, {"éééééé", 6, true},  // characters, not bytes
      {"😀😀😀", 6, true},                         // UTF-16 units: two per emoji
  };
  for (const auto& c : cases) EXPECT_EQ(DWInputValidator::validatePassword(c.password, c.minimum), c.valid) << c.password;
}

TEST_F(DWInputValidatorTest, Gender) {
  EXPECT_TRUE(DWInputValidator::validateGender("female"));
  // Any non-empty value passes, even a single space.
  EXPECT_TRUE(DWInputValidator::validateGender(" "));
  EXPECT_FALSE(DWInputValidator::validateGender(""));
}

TEST_F(DWInputValidatorTest, BirthdateMinimumAgeBoundary) {
  const fnd::Date now = clock->wallTime();
  // Thirteen years are taken as 13 × 365 days, 409,968,000 seconds, with no leap days; exactly
  // that age passes and one second less fails.
  const double thirteenYears = 13 * 365 * 86400.0;
  const std::pair<double, bool> cases[] = {
      {thirteenYears + 1, true}, {thirteenYears, true}, {thirteenYears - 1, false}, {0, false}, {-86400, false},
  };
  for (const auto& [age, valid] : cases) {
    EXPECT_EQ(DWInputValidator::validateBirthdate(now.addingSeconds(-age), 13), valid) << age;
  }
  EXPECT_FALSE(DWInputValidator::validateBirthdate(std::nullopt, 13));
  // With a minimum age of 0, a birthdate of now passes.
  EXPECT_TRUE(DWInputValidator::validateBirthdate(now, 0));
}

}  // namespace
