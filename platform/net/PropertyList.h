#pragma once
// XML property lists of JSON values (the property-list parameter encoding).
#include <string>

#include <nlohmann/json.hpp>

namespace net {

std::string xmlPropertyList(const nlohmann::json& value);

}  // namespace net
