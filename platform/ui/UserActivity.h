#pragma once
// A user activity handed to the application to continue, such as a result of
// the on-device search that the user picked.
#include <string>

#include <nlohmann/json.hpp>

namespace ui {

// The activity type of a picked on-device search result, and the userInfo key
// holding the unique identifier of the item it names.
inline constexpr const char* kSearchableItemActionType = "SearchableItemActionType";
inline constexpr const char* kSearchableItemActivityIdentifier = "SearchableItemActivityIdentifier";

struct UserActivity {
  std::string activityType;
  nlohmann::json userInfo = nlohmann::json::object();
};

}  // namespace ui
