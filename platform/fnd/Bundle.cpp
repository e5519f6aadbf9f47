/*
 * Finds the resources folder and serves files from it or from a named subfolder. Lookups cover
 * resources with optional @2x and @3x forms, images under common extensions, and JSON string
 * tables cached per table on first use. The main bundle is one shared instance whose Info
 * dictionary is set from a JSON file or directly. Its path follows resourcesDirectory on every
 * call, so a changed override takes effect at once. Each bundle's mutex guards its Info dictionary
 * and table cache; gRootMutex guards the override, which a reset handler clears.
 */
#include "fnd/Bundle.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"
#include "fnd/SourceDirectory.h"

namespace fnd {

namespace {

std::mutex gRootMutex;
// An empty path means no override, and resourcesDirectory then searches.
std::filesystem::path gRootOverride;

const bool gBundleResetRegistered = [] {
  registerResetHandler([] { Bundle::setResourcesDirectory({}); });
  return true;
}();

bool isDirectory(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_directory(p, ec);
}

bool isFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

std::filesystem::path executableFolder() {
  std::error_code ec;
  // /proc/self/exe is a Linux link to the running program; a failed read gives an empty path.
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

// Only the first problem found is written to problem. A parsed value is returned even when it is
// not an object, so callers must check.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::string& problem) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    problem = "does not exist";
    return std::nullopt;
  }
  if (isDirectory(file)) {
    problem = "is a folder, not a file";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    problem = "cannot be read";
    return std::nullopt;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto parsed = parseJson(buffer.str());
  if (!parsed) problem = "is not valid JSON";
  return parsed;
}

}  // namespace

Bundle::Bundle(std::filesystem::path path) : path_(std::move(path)) {}

std::shared_ptr<Bundle> Bundle::main() {
  (void)gBundleResetRegistered;
  return shared<Bundle>([] {
    std::shared_ptr<Bundle> b(new Bundle());
    // isMain_ makes bundlePath follow resourcesDirectory instead of the fixed path_.
    b->isMain_ = true;
    return b;
  });
}

std::shared_ptr<Bundle> Bundle::named(const std::string& name) {
  // The result is null unless the name passes isContainedName and names a folder in the resources
  // directory.
  if (!isContainedName(name)) return nullptr;
  const auto dir = resourcesDirectory() / name;
  if (!isDirectory(dir)) return nullptr;
  return std::make_shared<Bundle>(dir);
}

// When the file fails, the Info dictionary stays unchanged; why, if given, receives the problem
// text.
bool Bundle::loadMainInfo(const std::filesystem::path& file, std::string* why) {
  std::string problem;
  auto info = readJsonFile(file, problem);
  if (info && !info->is_object()) problem = "does not hold a JSON object";
  if (!info || !info->is_object()) {
    DWLog("Info dictionary %s %s", file.c_str(), problem.c_str());
    if (why) *why = problem;
    return false;
  }
  setMainInfo(*info);
  return true;
}

void Bundle::setMainInfo(const nlohmann::json& info) {
  auto b = main();
  std::lock_guard lock(b->mutex_);
  // A value that is not an object resets the dictionary to an empty object.
  b->info_ = info.is_object() ? info : nlohmann::json::object();
}

void Bundle::setResourcesDirectory(const std::filesystem::path& dir) {
  std::lock_guard lock(gRootMutex);
  gRootOverride = dir;
}

// The search order is: the override; CHANNEL_RESOURCES as given, without checking that it exists;
// "../resources" beside the program; "resources" under CHANNEL_SOURCE_DIR; then under the built-in
// source directory; and last the working folder's "resources", also unchecked. A program at
// /opt/app/bin/tool with /opt/app/resources present gets that folder.
std::filesystem::path Bundle::resourcesDirectory() {
  {
    std::lock_guard lock(gRootMutex);
    if (!gRootOverride.empty()) return gRootOverride;
  }
  if (const char* env = std::getenv("CHANNEL_RESOURCES"); env && *env) return env;
  if (auto exe = executableFolder(); !exe.empty() && isDirectory(exe / ".." / "resources")) {
    return (exe / ".." / "resources").lexically_normal();
  }
  if (const char* src = std::getenv("CHANNEL_SOURCE_DIR"); src && *src && isDirectory(std::filesystem::path(src) / "resources")) {
    return std::filesystem::path(src) / "resources";
  }
  if (const char* built = buildSourceDirectory(); *built) return std::filesystem::path(built) / "resources";
  return std::filesystem::current_path() / "resources";
}

std::filesystem::path Bundle::bundlePath() const { return isMain_ ? resourcesDirectory() : path_; }

nlohmann::json Bundle::infoDictionary() const {
  std::lock_guard lock(mutex_);
  return info_;
}

std::optional<nlohmann::json> Bundle::objectForInfoDictionaryKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = info_.find(key);
  if (it == info_.end()) return std::nullopt;
  return *it;
}

std::optional<std::string> Bundle::infoString(const std::string& key) const {
  auto v = objectForInfoDictionaryKey(key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

void Bundle::setInfoValue(const std::string& key, const nlohmann::json& value) {
  std::lock_guard lock(mutex_);
  // A null value removes the key instead of storing null.
  if (value.is_null()) {
    info_.erase(key);
  } else {
    info_[key] = value;
  }
}

std::optional<std::filesystem::path> Bundle::pathForResource(const std::string& name, const std::string& type) const {
  if (!isContainedName(name)) return std::nullopt;
  std::string extension = type;
  // The leading dot is dropped, so "png" and ".png" behave the same; a type containing a slash is
  // refused.
  if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
  if (extension.find('/') != std::string::npos) return std::nullopt;

  std::string stem = name;
  const std::string suffix = "." + extension;
  if (extension.empty()) {
    const auto dot = name.find_last_of('.');
    const auto slash = name.find_last_of('/');
    // With no type, the name splits at its last dot after any slash: "icon.png" gives stem "icon"
    // and type "png". ".hidden" gets no type because its dot comes first.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash) && dot > 0) {
      stem = name.substr(0, dot);
      extension = name.substr(dot + 1);
    }
  } else if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
    stem = name.substr(0, name.size() - suffix.size());
  }

  const auto root = bundlePath();
  const std::string dotted = extension.empty() ? std::string() : "." + extension;
  for (const char* scale : {"", "@2x", "@3x"}) {
    const auto candidate = root / (stem + scale + dotted);
    if (isFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> Bundle::pathForImageNamed(const std::string& name) const {
  // The name as given is tried first, so "logo.jpg" is found directly; then "logo" is tried with
  // each type in order.
  if (auto found = pathForResource(name, "")) return found;
  for (const char* type : {"png", "jpg", "jpeg", "gif"}) {
    if (auto found = pathForResource(name, type)) return found;
  }
  return std::nullopt;
}

std::string Bundle::localizedString(const std::string& key, const std::string& table) const {
  const std::string tableName = table.empty() ? "Localizable" : table;
  // A table name that fails isContainedName yields the key itself.
  if (!isContainedName(tableName)) return key;
  std::lock_guard lock(mutex_);
  auto it = tables_.find(tableName);
  if (it == tables_.end()) {
    const auto file = bundlePath() / (tableName + ".strings.json");
    nlohmann::json strings = nlohmann::json::object();
    if (isFile(file)) {
      std::string problem;
      auto parsed = readJsonFile(file, problem);
      if (parsed && parsed->is_object()) {
        strings = std::move(*parsed);
      } else {
        DWLog("string table %s %s", file.c_str(), parsed ? "does not hold a JSON object" : problem.c_str());
      }
    }
    // A missing or bad table is cached as an empty object, so each table's file is read at most
    // once per bundle and a file added later is not seen.
    it = tables_.emplace(tableName, std::move(strings)).first;
  }
  auto value = it->second.find(key);
  // A missing key or a value that is not a string falls back to the key itself.
  if (value == it->second.end() || !value->is_string()) return key;
  return value->get<std::string>();
}

}  // namespace fnd
