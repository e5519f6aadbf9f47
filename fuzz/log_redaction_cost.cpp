// The cost of redaction over a long text: the input, repeated to 1 MiB, is
// redacted once. Redaction is linear in the text's length, so that takes
// about a second here (sanitizers on); a step that reads a run of the text
// again for each word in it (each "n" of a run of line breaks written out,
// "\n\n\n...", looking for a separator over the rest of the run) takes
// minutes, past the fuzzer's timeout, and the input that shows it is kept.
// A target of its own: its inputs cost a thousand times an ordinary log
// line's, and log_redaction stays fast.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "fnd/Log.h"
#include "fnd/Text.h"

namespace {

constexpr std::size_t kTextLength = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::startInput(false);
  if (size == 0) return 0;
  const std::string_view unit = fuzz::text(data, size);
  std::string text;
  text.reserve(kTextLength + size);
  while (text.size() < kTextLength) text += unit;
  const std::string redacted = fnd::redactSecrets(text);
  if (fnd::isValidUtf8(text)) fuzz::require(fnd::isValidUtf8(redacted), "redaction keeps text UTF-8");
  return 0;
}
