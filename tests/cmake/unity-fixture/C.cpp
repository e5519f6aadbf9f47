#include "C.h"

namespace app {
namespace {

struct Row;
constexpr int kLimit = 8;

}  // namespace

int shared(int n) { return n; }

}  // namespace app
