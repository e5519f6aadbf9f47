#pragma once
// Reading the host application's Info settings from the network layer.
#include <optional>
#include <string>

namespace net {

// The text value of an Info setting of the main bundle, if it is a non-empty text.
std::optional<std::string> infoString(const std::string& key);

}  // namespace net
