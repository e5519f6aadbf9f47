#pragma once
// The one way tests point the application at a stub: a stub's Info settings
// (hosts and keys) copied into the main bundle's Info dictionary.
#include <nlohmann/json.hpp>

#include "fnd/Bundle.h"

namespace testing_support {

// Copies every setting into the main bundle's Info dictionary.
inline void applyInfoSettings(const nlohmann::json& settings) {
  for (const auto& [key, value] : settings.items()) fnd::Bundle::main()->setInfoValue(key, value);
}

}  // namespace testing_support
