#include "fnd/SecretStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fnd/AtomicFile.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"
#include "fnd/Text.h"

namespace fnd {

namespace {
constexpr mode_t kOwnerOnly = 0600;

// Every text under `json`.
void collectTexts(const nlohmann::json& json, std::vector<HeldSecret>& out) {
  if (json.is_string()) {
    out.emplace_back(json.get<std::string>());
  } else if (json.is_structured()) {
    for (const auto& item : json) collectTexts(item, out);
  }
}

// The texts under secret names ("token", "oauth_token_secret") in `json`.
void collectSecretTexts(const nlohmann::json& json, std::vector<HeldSecret>& out) {
  if (json.is_object()) {
    for (auto it = json.begin(); it != json.end(); ++it) {
      if (isSecretKeyName(it.key())) collectTexts(it.value(), out);
      else collectSecretTexts(it.value(), out);
    }
  } else if (json.is_array()) {
    for (const auto& item : json) collectSecretTexts(item, out);
  }
}

// What an item's value holds as secrets: the value itself, and the values
// under secret names when it is JSON or a form body.
std::vector<HeldSecret> secretsOfValue(const std::string& value) {
  std::vector<HeldSecret> held;
  held.emplace_back(value);
  const auto json = nlohmann::json::parse(value, nullptr, false);
  if (!json.is_discarded()) {
    collectSecretTexts(json, held);
    return held;
  }
  if (value.find('=') == std::string::npos) return held;
  std::size_t from = 0;
  while (from <= value.size()) {
    std::size_t end = value.find('&', from);
    if (end == std::string::npos) end = value.size();
    const std::string_view pair = std::string_view(value).substr(from, end - from);
    if (const std::size_t equals = pair.find('='); equals != std::string_view::npos &&
                                                    isSecretKeyName(pair.substr(0, equals)))
      held.emplace_back(std::string(pair.substr(equals + 1)));
    from = end + 1;
  }
  return held;
}
}  // namespace

void SecretStore::holdLocked(const std::string& key, const std::string& value) const {
  held_[key] = secretsOfValue(value);
}

SecretStore::SecretStore(std::filesystem::path file) : file_(std::move(file)) {}

std::shared_ptr<SecretStore> SecretStore::shared() {
  return fnd::shared<SecretStore>([] { return std::make_shared<SecretStore>(Paths::library() / "secrets.json"); });
}

void SecretStore::loadLocked() const {
  if (loaded_) return;
  loaded_ = true;
  // The file of an older run, found readable by others, is narrowed; one of
  // another user's keeps its mode (fnd/Paths.h).
  if (const int fd = ::open(file_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
    if (narrowOwnFile(fd)) DWLog("%s was readable by others; narrowing it to its owner", file_.c_str());
    ::close(fd);
  }
  nlohmann::json stored;
  const auto result = AtomicFile::loadJsonObject(file_, stored);
  readOnly_ = result == AtomicFile::LoadResult::Unusable;
  // Only text items count; anything else in the file is dropped (not logged:
  // it may be a secret).
  for (auto it = stored.begin(); it != stored.end(); ++it) {
    if (!it.value().is_string()) continue;
    items_[it.key()] = it.value();
    holdLocked(it.key(), it.value().get<std::string>());
  }
}

bool SecretStore::saveLocked() {
  if (readOnly_) {
    DWLogFailure("%s is kept as found; the change stays in memory", file_.c_str());
    return false;
  }
  return AtomicFile::write(file_, jsonText(items_), kOwnerOnly);
}

bool SecretStore::set(const std::string& key, const std::string& value) {
  // The file is JSON, which holds only UTF-8 text: an item that could not be
  // written is never kept, not even in memory.
  if (!isValidUtf8(key) || !isValidUtf8(value)) {
    DWLog("refusing an item whose name or value is not UTF-8 text");
    return false;
  }
  std::lock_guard lock(mutex_);
  loadLocked();
  items_[key] = value;
  holdLocked(key, value);
  return saveLocked();
}

std::optional<std::string> SecretStore::get(const std::string& key) const {
  std::lock_guard lock(mutex_);
  loadLocked();
  auto it = items_.find(key);
  if (it == items_.end()) return std::nullopt;
  return it->get<std::string>();
}

bool SecretStore::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  loadLocked();
  if (!items_.contains(key)) return true;
  items_.erase(key);
  held_.erase(key);
  return saveLocked();
}

bool SecretStore::reset() {
  std::lock_guard lock(mutex_);
  loadLocked();
  items_ = nlohmann::json::object();
  held_.clear();
  if (readOnly_) return false;
  return AtomicFile::remove(file_);
}

}  // namespace fnd
