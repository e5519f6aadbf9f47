#include "net/InfoSettings.h"

namespace net {

std::optional<std::string> infoString(const std::string& key) {
  (void)key;
  return std::nullopt;
}

}  // namespace net
