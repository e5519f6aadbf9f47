#pragma once
// The builder backend's reply envelope as the demo endpoints write it (a
// "status" of "SUCCESS" beside the body, or "ERROR" with "error_details" and
// a "responseCode" where the backend gives one), and the paging of their lists.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/StubServer.h"

namespace devserver {

inline Reply ok(nlohmann::json body = nlohmann::json::object()) {
  body["status"] = "SUCCESS";
  return Reply::json(body);
}

inline Reply refused(const std::string& details, std::optional<int> code = std::nullopt) {
  nlohmann::json body = {{"status", "ERROR"}, {"error_details", details}};
  if (code) body["responseCode"] = *code;
  return Reply::json(body);
}

// A page number or size from a query value; `fallback` when it is not a
// positive number.
inline int positive(const std::string& text, int fallback) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return fallback;
    value = value * 10 + (c - '0');
    if (value > 100000) return fallback;
  }
  return value > 0 ? value : fallback;
}

// Page `page` (from 1) of `items` in pages of `size`: empty past the end.
inline nlohmann::json pageOf(const std::vector<nlohmann::json>& items, int page, int size) {
  const std::size_t first = static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(size);
  nlohmann::json out = nlohmann::json::array();
  for (std::size_t i = first; i < items.size() && i < first + static_cast<std::size_t>(size); ++i)
    out.push_back(items[i]);
  return out;
}

}  // namespace devserver
