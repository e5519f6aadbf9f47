#pragma once
// Small typed settings kept across launches, in one JSON file.
//
// Changes are coalesced: the changes made during one turn of the main run
// loop are written together, once, at the end of that turn (a task posted
// behind the work already due); synchronize() asks for nothing more, as on
// the platform this stands for. They are written at once by flush(), when
// the application goes to the background or ends (flushAll()), and when the
// instance goes away. Each write is atomic (see AtomicFile), so a crash
// keeps either the old or the new file, never a broken one. Reads convert between kinds the way
// the classic defaults store does: a missing key reads as false, 0 or empty;
// the number 1 and the texts "1", "YES", "true" read as true; the text "12"
// reads as the integer 12; a number reads as its text. Thread-safe.
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "fnd/Data.h"

namespace fnd {

class UserDefaults {
public:
  // One instance per file; the file is read on first use.
  explicit UserDefaults(std::filesystem::path file);
  // Writes what is pending.
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  // The process-wide instance: <Library>/Preferences/defaults.json.
  static std::shared_ptr<UserDefaults> standard();

  const std::filesystem::path& path() const { return file_; }

  std::optional<std::string> stringForKey(const std::string& key) const;
  bool boolForKey(const std::string& key) const;
  long long integerForKey(const std::string& key) const;
  double doubleForKey(const std::string& key) const;
  std::optional<Data> dataForKey(const std::string& key) const;
  // Any stored value (dictionaries and arrays included); data reads as a
  // JSON binary value.
  std::optional<nlohmann::json> objectForKey(const std::string& key) const;
  bool hasKey(const std::string& key) const;

  void setString(const std::string& key, const std::string& value);
  void setBool(const std::string& key, bool value);
  void setInteger(const std::string& key, long long value);
  // Infinite and NaN values have no JSON form: they are refused (logged), as
  // are keys and texts that are not UTF-8 and values nested deeper than
  // kMaxJsonDepth - 2 (the file keeps them under their key).
  void setDouble(const std::string& key, double value);
  void setData(const std::string& key, const Data& value);
  // A null value removes the key.
  void setObject(const std::string& key, const nlohmann::json& value);
  void removeObjectForKey(const std::string& key);

  // Pending changes are written at the end of the turn; a write that failed
  // is tried again then. False when the file cannot take the current state
  // (the last write failed, or the file is kept as found).
  bool synchronize();
  // Writes pending changes now. True when the file holds the current state.
  bool flush();
  // flush() on every instance: for going to the background and for the end
  // of the process.
  static void flushAll();
  // Forgets every key and removes the file.
  void removePersistentDomain();

  // Every key and value (data as JSON binary values).
  nlohmann::json dictionaryRepresentation() const;

private:
  // The link the posted write holds: cut when the instance goes away.
  struct Link {
    std::mutex mutex;
    UserDefaults* owner = nullptr;
  };
  void loadLocked() const;
  void storeLocked(const std::string& key, nlohmann::json value);
  void scheduleSaveLocked();
  bool saveLocked();
  static void forEachLive(const std::function<void(UserDefaults&)>& f);

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  mutable bool loaded_ = false;
  // The file could be neither read nor set aside: never write over it.
  mutable bool readOnly_ = false;
  mutable nlohmann::json values_ = nlohmann::json::object();
  bool dirty_ = false;
  bool writeFailed_ = false;
  bool saveScheduled_ = false;
  std::shared_ptr<Link> link_;
};

}  // namespace fnd
