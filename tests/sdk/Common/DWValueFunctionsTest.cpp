/*
 * Tests the value helpers: the emptiness checks for JSON and native values, string extraction from
 * an optional or JSON source, the ordered property text built for an object, and the checks on the
 * current device's version and idiom. The device tests replace the current profile through
 * fnd::Device::setCurrent before each check, so the result follows the profile set just before.
 */
#include "sdk/Common/DWValueFunctions.h"

#include <gtest/gtest.h>

#include "fnd/Device.h"
#include "support/PlatformTest.h"

namespace {

class DWValueFunctionsTest : public testing_support::PlatformTest {};

TEST_F(DWValueFunctionsTest, IsEmptyOfJsonValues) {
  // Null and empty containers or strings count as empty, while zero, false and whitespace do not.
  // An object holding a null value is still non-empty.
  const std::pair<nlohmann::json, bool> cases[] = {
      {nullptr, true},
      {"", true},
      {nlohmann::json::array(), true},
      {nlohmann::json::object(), true},
      {0, false},
      {0.0, false},
      {false, false},
      {" ", false},
      {"a", false},
      {nlohmann::json::array({1}), false},
      {nlohmann::json::object({{"k", nullptr}}), false},
  };
  for (const auto& [value, empty] : cases) EXPECT_EQ(IsEmpty(value), empty) << value.dump();
}

TEST_F(DWValueFunctionsTest, IsEmptyOfNativeValues) {
  EXPECT_TRUE(IsEmpty(nullptr));
  EXPECT_TRUE(IsEmpty(""));
  // A null char pointer is empty, just like an empty literal.
  EXPECT_TRUE(IsEmpty(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(IsEmpty(std::string()));
  EXPECT_FALSE(IsEmpty(std::string(" ")));
  EXPECT_TRUE(IsEmpty(std::optional<std::string>()));
  EXPECT_TRUE(IsEmpty(std::optional<std::string>("")));
  EXPECT_FALSE(IsEmpty(std::optional<std::string>("x")));
  EXPECT_FALSE(IsEmpty(0));
  EXPECT_FALSE(IsEmpty(0.0));
  EXPECT_TRUE(IsEmpty(std::vector<int>()));
  EXPECT_FALSE(IsEmpty(std::vector<int>{1}));
  EXPECT_TRUE(IsEmpty(std::map<std::string, int>()));
  EXPECT_TRUE(IsEmpty(std::shared_ptr<int>()));
  EXPECT_FALSE(IsEmpty(std::make_shared<int>(0)));
  EXPECT_TRUE(IsEmpty(std::make_shared<std::vector<int>>()));
  EXPECT_TRUE(IsEmpty(std::optional<int>()));
  // An engaged optional of 0 is not empty; only a disengaged one is.
  EXPECT_FALSE(IsEmpty(std::optional<int>(0)));
}

TEST_F(DWValueFunctionsTest, SetStringWithNullCheck) {
  // The first argument does not affect the result: null gives "", a string gives its text, and the
  // number 12 gives "12".
  EXPECT_EQ(DWSetStringWithStringAndNullCheck("ignored", nlohmann::json()), "");
  EXPECT_EQ(DWSetStringWithStringAndNullCheck("ignored", nlohmann::json("abc")), "abc");
  EXPECT_EQ(DWSetStringWithStringAndNullCheck("ignored", nlohmann::json(12)), "12");
  EXPECT_EQ(DWSetStringWithStringAndNullCheck("ignored", std::optional<std::string>()), "");
  EXPECT_EQ(DWSetStringWithStringAndNullCheck("ignored", std::optional<std::string>("x")), "x");
  EXPECT_EQ(DWSetStringWithStringAndNullCheck("ignored", static_cast<const char*>(nullptr)), "");
}

TEST_F(DWValueFunctionsTest, AutoDescriptionListsPropertiesInOrder) {
  int object = 0;
  char address[32];
  // Formats the address with %p, the same way the description header is expected to show it.
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(&object));
  const std::string text = DWAutoDescriptionForObject(
      "DWThing", &object,
      {{"name", DWDescriptionValue(std::optional<std::string>("x"))},
       {"missing", DWDescriptionValue(std::optional<std::string>())},
       {"flag", DWDescriptionValue(true)},
       {"list", DWDescriptionValue(nlohmann::json::array({1, "a"}))}});
  // The header is "\n<" plus the class name, a colon, the address and ">". Then each property
  // follows in the given order as "\nkey = value; ". A missing optional prints "(null)", true
  // prints 1, and JSON prints compactly.
  EXPECT_EQ(text, std::string("\n<DWThing:") + address +
                      ">\nname = x; \nmissing = (null); \nflag = 1; \nlist = [1,\"a\"]; ");
}

TEST_F(DWValueFunctionsTest, VersionIsAtLeastComparesTheMajorVersion) {
  struct Case {
    const char* version;
    int major;
    bool expected;
  };
  // Only the leading major number counts, compared as a number: "10.0" passes 7, and "7.1" fails
  // 8. An empty or non-numeric version is never at least anything.
  const Case cases[] = {
      {"7.1.2", 7, true}, {"7", 7, true},    {"8.0", 7, true},  {"9.3", 7, true},
      {"10.0", 7, true},  {"6.1.4", 7, false}, {"8.0", 8, true}, {"7.1", 8, false},
      {"", 7, false},     {"abc", 7, false},
  };
  for (const auto& c : cases) {
    // A fresh phone profile each round, so only the system version differs between cases.
    auto profile = fnd::DeviceProfile::phone();
    profile.systemVersion = c.version;
    fnd::Device::setCurrent(profile);
    EXPECT_EQ(DWIOSVersionIsAtLeast(c.major), c.expected) << c.version << " >= " << c.major;
  }
}

TEST_F(DWValueFunctionsTest, IsPadFollowsTheIdiom) {
  fnd::Device::setCurrent(fnd::DeviceProfile::phone());
  EXPECT_FALSE(DWIsPad());
  fnd::Device::setCurrent(fnd::DeviceProfile::pad());
  EXPECT_TRUE(DWIsPad());
}

}  // namespace
