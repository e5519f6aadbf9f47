/*
 * Gives this translation unit its own helper, which returns its argument unchanged.
 */
namespace {

int helper(int n) { return n; }

}  // namespace
