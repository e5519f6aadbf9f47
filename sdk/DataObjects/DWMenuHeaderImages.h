#pragma once
// The menu header's pictures as the build description sends them
// ("menuHeaderImages"): picture addresses by size key. The menu shows the
// 540×140 one.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class DWMenuHeaderImages {
public:
  DWMenuHeaderImages() = default;
  // "540x140" when a text; a missing key, another kind or an entry that is no
  // object leaves it empty.
  explicit DWMenuHeaderImages(const nlohmann::json& images);

  const std::optional<std::string>& header540x140() const { return header540x140_; }

  bool operator==(const DWMenuHeaderImages&) const = default;

private:
  std::optional<std::string> header540x140_;
};
