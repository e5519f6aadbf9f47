// Planted for the unity-names check: see tests/CMakeLists.txt.
#include "A.h"

namespace {

using json = nlohmann::json;

struct Row {
  int value = 0;
};

int helper(int n) { return n + 1; }

const char* kPage = R"(<html>
text(shown) = "not a name of this file";
</html>)";

}  // namespace

int Thing::helperCount() const { return helper(1); }
