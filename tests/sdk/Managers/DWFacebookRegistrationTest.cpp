/*
 * Checks DWFacebookRegistrationDictionary, which maps a Facebook user object plus a
 * DWFacebookRegistrationContext into the backend's registration keys. One test pins the whole
 * output for a complete user. A table test checks one rule per case, naming keys that must hold
 * given values and keys that must be missing, so all other keys go unchecked.
 */
#include "sdk/Managers/DWFacebookRegistration.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// notificationToken and isPad stay unset here, which the failed-request case relies on to see
// platform "iOS" and no notificationToken.
DWFacebookRegistrationContext context() {
  DWFacebookRegistrationContext c;
  c.accessToken = "tok";
  c.deviceName = "Ann's phone";
  c.uuid = "uuid-1";
  return c;
}

// Gender is upper-cased, birthday MM/DD/YYYY becomes DD-MM-YYYY (07/31/1990 to 31-07-1990), and
// country is the last comma part of location.name. isPad gives "iPad", and the access token fills
// both sourceToken and sourceSecret.
TEST(DWFacebookRegistrationTest, FullUserGivesEveryKey) {
  auto c = context();
  c.notificationToken = "push-1";
  c.isPad = true;
  json user = {{"id", "10"},          {"email", "ann@example.com"}, {"first_name", "Ann"},
               {"last_name", "Lee"},  {"name", "Ann Lee"},          {"gender", "female"},
               {"username", "annlee"}, {"birthday", "07/31/1990"},  {"location", {{"name", "Paris, France"}}}};
  json expected = {{"email", "ann@example.com"},  {"firstName", "Ann"},      {"lastName", "Lee"},
                   {"gender", "FEMALE"},          {"platform", "iPad"},      {"sourceScreenName", "annlee"},
                   {"sourceType", "FACEBOOK"},    {"sourceId", "10"},        {"sourceToken", "tok"},
                   {"deviceDetail", "Ann's phone"}, {"uuid", "uuid-1"},      {"notificationToken", "push-1"},
                   {"sourceSecret", "tok"},       {"birthday", "31-07-1990"}, {"country", "France"}};
  EXPECT_EQ(DWFacebookRegistrationDictionary(user, c), expected);
}

// With empty first_name and last_name, name is split on single blanks only when that gives exactly
// two parts. Otherwise the whole name is firstName and lastName is left out; "Ann  Lee" splits
// into three parts because of the empty middle.
TEST(DWFacebookRegistrationTest, FieldRules) {
  struct Case {
    const char* name;
    json user;
    json expectedPart;          // keys that must hold these values
    std::vector<std::string> absent;  // keys that must be missing
  };
  // A birthday needs all three parts or is dropped. Country needs two or three comma parts. A
  // missing or empty e-mail becomes <id>@facebook.com. Non-string values are skipped, and a null
  // user still yields the context keys.
  const std::vector<Case> cases = {
      {"two name parts", {{"id", "1"}, {"name", "Ann Lee"}, {"first_name", ""}, {"last_name", ""}},
       {{"firstName", "Ann"}, {"lastName", "Lee"}, {"sourceScreenName", "Ann Lee"}}, {}},
      {"three name parts", {{"id", "1"}, {"name", "Ann Mary Lee"}}, {{"firstName", "Ann Mary Lee"}}, {"lastName"}},
      {"one name part", {{"id", "1"}, {"name", "Cher"}}, {{"firstName", "Cher"}}, {"lastName"}},
      {"double blank is three parts", {{"id", "1"}, {"name", "Ann  Lee"}}, {{"firstName", "Ann  Lee"}}, {"lastName"}},
      {"first name alone", {{"id", "1"}, {"first_name", "Ann"}, {"name", "Ann Lee"}}, {{"firstName", "Ann"}},
       {"lastName"}},
      {"no names", {{"id", "1"}}, json::object(), {"firstName", "lastName", "sourceScreenName"}},
      {"birthday reordered", {{"id", "1"}, {"birthday", "12/01/2001"}}, {{"birthday", "01-12-2001"}}, {}},
      {"birthday month and day only", {{"id", "1"}, {"birthday", "12/01"}}, json::object(), {"birthday"}},
      {"birthday year only", {{"id", "1"}, {"birthday", "1990"}}, json::object(), {"birthday"}},
      {"country of two parts", {{"id", "1"}, {"location", {{"name", "Paris, France"}}}}, {{"country", "France"}}, {}},
      {"country of three parts", {{"id", "1"}, {"location", {{"name", "Austin, Texas, United States"}}}},
       {{"country", "United States"}}, {}},
      {"country of one part", {{"id", "1"}, {"location", {{"name", "Berlin"}}}}, json::object(), {"country"}},
      {"country of four parts", {{"id", "1"}, {"location", {{"name", "a, b, c, d"}}}}, json::object(), {"country"}},
      {"missing e-mail", {{"id", "1234"}}, {{"email", "1234@facebook.com"}, {"sourceId", "1234"}}, {}},
      {"empty e-mail", {{"id", "1234"}, {"email", ""}}, {{"email", "1234@facebook.com"}}, {}},
      {"non-text values", {{"id", 5}, {"name", 7}, {"gender", nullptr}, {"email", 3}}, json::object(),
       {"email", "sourceId", "firstName", "gender", "sourceScreenName"}},
      {"failed me request", nullptr,
       {{"platform", "iOS"}, {"sourceType", "FACEBOOK"}, {"sourceToken", "tok"}, {"uuid", "uuid-1"}},
       {"email", "sourceId", "firstName", "notificationToken"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto dict = DWFacebookRegistrationDictionary(c.user, context());
    // value(key, json()) gives null for a missing key, so an expected key that is absent fails the
    // comparison instead of throwing.
    for (const auto& [key, value] : c.expectedPart.items()) EXPECT_EQ(dict.value(key, json()), value) << key;
    for (const auto& key : c.absent) EXPECT_FALSE(dict.contains(key)) << key;
  }
}

}  // namespace
