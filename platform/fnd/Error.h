#pragma once
// Errors are values: a domain, an integer code, a readable description and
// optional details (a JSON payload, for example the whole server reply).
#include <string>

#include <nlohmann/json.hpp>

namespace fnd {

struct Error {
  std::string domain;
  long code = 0;
  std::string localizedDescription;
  nlohmann::json userInfo = nlohmann::json::object();

  Error() = default;
  Error(std::string d, long c, std::string desc, nlohmann::json info = nlohmann::json::object())
      : domain(std::move(d)), code(c), localizedDescription(std::move(desc)), userInfo(std::move(info)) {}
};

}  // namespace fnd
