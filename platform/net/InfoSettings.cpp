/*
 * Reads a text Info setting from the main bundle and treats an empty text as absent.
 */
#include "net/InfoSettings.h"

#include "fnd/Bundle.h"

namespace net {

std::optional<std::string> infoString(const std::string& key) {
  auto value = fnd::Bundle::main()->infoString(key);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

}  // namespace net
