#include "B.h"

namespace {

using json = nlohmann::json;

// Takes a long: in one translation unit with A.cpp it overloads A's helper.
int helper(long n) { return static_cast<int>(n) - 1; }

TEST_F(Fixture, UsesItsHelper) {}

}  // namespace

static const int kLimit = 4;

void Other::run() { helper(2L); }
