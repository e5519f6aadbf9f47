#include "fnd/Data.h"

#include <gtest/gtest.h>

TEST(DataTest, ConvertsToAndFromTextKeepingEveryByte) {
  const std::string text("a\0\xff z", 5);
  const fnd::Data data = fnd::dataFromString(text);
  ASSERT_EQ(data.size(), 5u);
  EXPECT_EQ(data[1], 0u);
  EXPECT_EQ(data[2], 0xffu);
  EXPECT_EQ(fnd::stringFromData(data), text);
  EXPECT_TRUE(fnd::dataFromString("").empty());
}
