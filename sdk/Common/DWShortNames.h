#pragma once
// Short names that source files would otherwise each define for themselves:
// the notification center, and the text of a record's field (the managers'
// headers carry the short names of their shared instances, `dw::config` and
// `dw::user`). A file takes the ones it calls into its anonymous namespace
// (`using dw::config;`), so that files compiled in one batch share one
// definition instead of each bringing its own.
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/Json.h"
#include "fnd/NotificationCenter.h"

namespace dw {

inline fnd::NotificationCenter& center() { return fnd::NotificationCenter::defaultCenter(); }
inline void post(const char* name) { center().post(name); }

// The string under `key` (or the value itself as a string); "" when it is
// missing or of another kind.
inline std::string text(const nlohmann::json& object, const char* key) {
  return fnd::jsonString(object, key).value_or("");
}
inline std::string text(const nlohmann::json& value) { return fnd::jsonString(value).value_or(""); }

}  // namespace dw
