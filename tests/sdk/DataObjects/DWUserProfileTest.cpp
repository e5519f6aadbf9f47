/*
 * Tests that DWUserProfile reads named fields only from JSON strings, renders any key through
 * valueText and keeps the whole object, while any non-object or empty object yields an empty
 * profile.
 */
#include "sdk/DataObjects/DWUserProfile.h"

#include <gtest/gtest.h>

#include "support/PlatformTest.h"

namespace {

using nlohmann::json;

class DWUserProfileTest : public testing_support::PlatformTest {};

TEST_F(DWUserProfileTest, FieldsAreTextsAndTheWholeRecordIsKept) {
  const json entry = {{"firstName", "Ann"}, {"thumb", 7}, {"dob", "31-12-1990"},
                      {"gender", "female"}, {"score", 12}, {"empty", ""}};
  const DWUserProfile profile(entry);
  EXPECT_EQ(profile.firstName(), "Ann");
  EXPECT_FALSE(profile.thumb()) << "an address is read only as a text";
  EXPECT_EQ(profile.dob(), "31-12-1990");
  EXPECT_EQ(profile.valueText("gender"), "female");
  // valueText renders a number as its text and gives "" for a missing key, where a typed accessor
  // such as thumb returns none.
  EXPECT_EQ(profile.valueText("score"), "12");
  EXPECT_EQ(profile.valueText("empty"), "");
  EXPECT_EQ(profile.valueText("missing"), "");
  EXPECT_EQ(profile.entry(), entry) << "every key the backend sent";
  EXPECT_FALSE(profile.isEmpty());
}

TEST_F(DWUserProfileTest, AnythingButAnObjectIsAnEmptyProfile) {
  for (const json& entry : {json(), json::array({1}), json("text"), json::object()}) {
    const DWUserProfile profile(entry);
    EXPECT_TRUE(profile.isEmpty()) << entry.dump();
    EXPECT_EQ(profile.entry(), json::object()) << entry.dump();
  }
}

}  // namespace
