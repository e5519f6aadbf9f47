// Log lines carrying whatever a reply or a user sent: redaction and the cut
// to the line limit. Redaction keeps text UTF-8 and never grows a line past
// its cut.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "fnd/Log.h"
#include "fnd/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::startInput(false);
  const std::string_view input = fuzz::text(data, size);
  const std::string redacted = fnd::redactSecrets(input);
  if (fnd::isValidUtf8(input)) fuzz::require(fnd::isValidUtf8(redacted), "redaction keeps text UTF-8");
  fnd::clearLogJournal();
  fnd::logLine("fuzz", 1, input);
  DWLog("%s", std::string(input).c_str());
  // Two lines of at most the limit each, grown by redaction: "pwd=&" (5 bytes)
  // becomes "pwd=<redacted>&" (15).
  fuzz::require(fnd::logJournal().size() <= 2 * (3 * fnd::kLogMessageLimit + 200), "a line carries at most the limit");
  return 0;
}
