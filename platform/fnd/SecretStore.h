#pragma once
// Items of text that must stay private (passwords, tokens): one JSON file,
// <Library>/secrets.json, readable by its owner only (mode 0600 from the
// moment it is created), kept apart from the defaults. Written atomically like
// the defaults. Values never reach the log: each is held as a secret
// (fnd::holdSecret) from the moment the store reads or takes it until it is
// removed, replaced or the store is gone, and so are the values under secret
// names in an item holding JSON or a form body ("{\"token\":\"T\"}",
// "oauth_token=T&oauth_token_secret=S"). Thread-safe.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fnd/Log.h"

namespace fnd {

class SecretStore {
public:
  explicit SecretStore(std::filesystem::path file);
  SecretStore(const SecretStore&) = delete;
  SecretStore& operator=(const SecretStore&) = delete;

  // The process-wide store.
  static std::shared_ptr<SecretStore> shared();

  const std::filesystem::path& path() const { return file_; }

  // False when the change could not be written (it is kept in memory), and
  // for a name or value that is not UTF-8 text (refused, nothing changes).
  bool set(const std::string& key, const std::string& value);
  std::optional<std::string> get(const std::string& key) const;
  bool remove(const std::string& key);
  // Forgets every item and removes the file.
  bool reset();

private:
  void loadLocked() const;
  bool saveLocked();
  void holdLocked(const std::string& key, const std::string& value) const;

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  mutable bool loaded_ = false;
  mutable bool readOnly_ = false;
  mutable nlohmann::json items_ = nlohmann::json::object();
  // The values each item holds as secrets.
  mutable std::map<std::string, std::vector<HeldSecret>> held_;
};

}  // namespace fnd
