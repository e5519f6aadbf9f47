#include "fnd/Paths.h"

#include <gtest/gtest.h>

namespace {

TEST(PathsTest, ContainedNamesStayInsideTheirFolder) {
  struct Case { const char* name; bool contained; };
  const std::vector<Case> cases = {
      {"a.png", true},         {"DriftWellBuilderSDK.bundle/x.png", true}, {"a/./b", true},
      {"a..b", true},          {"", false},                                  {"..", false},
      {"../x", false},         {"a/../b", false},                            {"a/..", false},
      {"/etc/passwd", false},  {"//x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(fnd::isContainedName(c.name), c.contained) << '"' << c.name << '"';
}

}  // namespace
