#pragma once
// One project of the preview owner's list, as the preview backend sends it.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class DWSimulatorProject {
public:
  DWSimulatorProject() = default;
  // "name", "description", "thumb" and "appkey" when texts; "id" as a
  // request parameter (a text as it stands, a number in its decimal form),
  // none when missing or empty.
  explicit DWSimulatorProject(const nlohmann::json& project);

  // "" when none.
  std::string name() const { return name_.value_or(""); }
  std::string projectDescription() const { return description_.value_or(""); }
  // The picture's address; "" when none.
  std::string thumb() const { return thumb_.value_or(""); }
  // The app key, enciphered with the preview key.
  const std::optional<std::string>& appKey() const { return appKey_; }
  // The project's build id.
  const std::optional<std::string>& buildID() const { return buildID_; }

private:
  std::optional<std::string> name_;
  std::optional<std::string> description_;
  std::optional<std::string> thumb_;
  std::optional<std::string> appKey_;
  std::optional<std::string> buildID_;
};
