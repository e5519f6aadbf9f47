#pragma once
// Bundles: the host's Info dictionary and the resource folders.
//
// The main bundle's Info dictionary is read from a JSON file given at start
// and may be changed in memory afterwards (preview mode does). Resources live
// in folders below one resources root; each "<name>.bundle" folder there is a
// bundle of its own with files and string tables ("<table>.strings.json", a
// flat JSON object of key to text).
//
// The resources root is, in this order: the folder given to
// setResourcesDirectory(), $CHANNEL_RESOURCES, "<executable folder>/../resources",
// "$CHANNEL_SOURCE_DIR/resources", the source tree's "resources".
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace fnd {

class Bundle {
public:
  explicit Bundle(std::filesystem::path path);

  // The application's own bundle: its folder is the resources root.
  static std::shared_ptr<Bundle> main();
  // The bundle folder `name` (e.g. "DriftWellBuilderSDK.bundle") below the
  // resources root, or null when there is no such folder.
  static std::shared_ptr<Bundle> named(const std::string& name);

  // Reads the main Info dictionary from a JSON file holding an object. On
  // failure the dictionary is left as it was, and the reason is logged and
  // given in `problem` ("does not exist", "is a folder, not a file", "cannot
  // be read", "is not valid JSON", "does not hold a JSON object").
  static bool loadMainInfo(const std::filesystem::path& file, std::string* problem = nullptr);
  static void setMainInfo(const nlohmann::json& info);

  // Overrides the resources root (an empty path restores the default search).
  // Cleared by resetProcessState().
  static void setResourcesDirectory(const std::filesystem::path& dir);
  static std::filesystem::path resourcesDirectory();

  std::filesystem::path bundlePath() const;

  // Info dictionary (meaningful on the main bundle; empty elsewhere).
  nlohmann::json infoDictionary() const;
  std::optional<nlohmann::json> objectForInfoDictionaryKey(const std::string& key) const;
  std::optional<std::string> infoString(const std::string& key) const;
  void setInfoValue(const std::string& key, const nlohmann::json& value);

  // The file `name` of kind `type` ("png", ".png" or empty when `name` has
  // its extension already) in this bundle; `name` may name a sub-folder
  // ("DWIOSDK.bundle/close"). A missing file is also looked for as
  // "<name>@2x.<type>" and "<name>@3x.<type>". Names leaving the bundle
  // ("..", absolute) find nothing.
  std::optional<std::filesystem::path> pathForResource(const std::string& name, const std::string& type = "") const;
  // An image by name with or without extension: "<name>", "<name>.png",
  // "<name>.jpg", "<name>.gif", each also as @2x and @3x.
  std::optional<std::filesystem::path> pathForImageNamed(const std::string& name) const;

  // The text for `key` in the string table `table`; the key itself when the
  // table or the key is missing.
  std::string localizedString(const std::string& key, const std::string& table = "Localizable") const;

private:
  Bundle() = default;  // the main bundle
  bool isMain_ = false;
  std::filesystem::path path_;
  mutable std::mutex mutex_;
  nlohmann::json info_ = nlohmann::json::object();
  mutable std::map<std::string, nlohmann::json> tables_;
};

}  // namespace fnd
