/*
 * Keeps a JSON object of settings in memory, loads it lazily from one file and writes it back
 * through AtomicFile. Each setter goes through storeLocked, which validates the value, loads the
 * file, edits values_, marks dirty_ and posts at most one save task to the main run loop. That
 * task reaches the instance only through the shared Link, so an instance that is gone is skipped.
 * On the way out, binary values become {"$data": base64} objects and marker-shaped dictionaries
 * are wrapped in $object; fromFile undoes both on the way in. A process-wide registry of weak
 * links lets flushAll reach each live instance.
 */
#include "fnd/UserDefaults.h"

#include <openssl/evp.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "fnd/AtomicFile.h"
#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "fnd/Text.h"

namespace fnd {

namespace {

// In the file, data values are written as {"$data": "<base64>"}. A stored
// dictionary that could be mistaken for such a marker is wrapped in
// {"$object": <dictionary>}.
constexpr const char* kDataMarker = "$data";
constexpr const char* kObjectMarker = "$object";

// True only for a one-member object whose key is one of the two markers; such a user dictionary
// must be wrapped, or fromFile would reinterpret it on the next load.
bool looksLikeMarker(const nlohmann::json& v) {
  return v.is_object() && v.size() == 1 && (v.contains(kDataMarker) || v.contains(kObjectMarker));
}

std::string encodeBase64(const Data& data) {
  if (data.empty()) return {};
  // Base64 turns each started 3-byte group into 4 characters: 5 bytes give 4 * ((5 + 2) / 3) = 8
  // characters, padding included.
  std::string out(4 * ((data.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(),
                                static_cast<int>(data.size()));
  // Trims to the count EVP_EncodeBlock reports; a negative count leaves an empty text.
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::optional<Data> decodeBase64(const std::string& text) {
  if (text.empty()) return Data{};
  // EVP_DecodeBlock needs whole 4-character groups, so other lengths are refused rather than
  // decoded.
  if (text.size() % 4 != 0) return std::nullopt;
  Data out(text.size() / 4 * 3);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  size_t size = static_cast<size_t>(n);
  // EVP_DecodeBlock counts padding as decoded bytes: a last group ending in one '=' reports 3
  // bytes but holds 2, and one ending in '==' holds 1, so each '=' takes one byte off.
  if (text[text.size() - 1] == '=') --size;
  if (text[text.size() - 2] == '=') --size;
  out.resize(size);
  return out;
}

// Builds the file form key by key: binary values become data markers, marker-shaped objects get an
// $object wrapper, and everything else is copied unchanged, so fromFile can undo each case
// exactly.
nlohmann::json toFile(const nlohmann::json& values) {
  nlohmann::json out = nlohmann::json::object();
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (it.value().is_binary()) {
      const auto& bytes = it.value().get_binary();
      out[it.key()] = {{kDataMarker, encodeBase64(Data(bytes.begin(), bytes.end()))}};
    } else if (looksLikeMarker(it.value())) {
      out[it.key()] = {{kObjectMarker, it.value()}};
    } else {
      out[it.key()] = it.value();
    }
  }
  return out;
}

// Undoes toFile on its own copy of the loaded object. An $object wrapper is unwrapped whatever it
// holds; a $data marker becomes binary only when its text decodes, otherwise the marker object
// stays as stored.
nlohmann::json fromFile(nlohmann::json stored) {
  for (auto it = stored.begin(); it != stored.end(); ++it) {
    const nlohmann::json& v = it.value();
    if (v.is_object() && v.size() == 1 && v.contains(kObjectMarker)) {
      // The inner value is copied out before it replaces the wrapper that holds it.
      it.value() = nlohmann::json(v[kObjectMarker]);
    } else if (v.is_object() && v.size() == 1 && v.contains(kDataMarker) && v[kDataMarker].is_string()) {
      if (auto data = decodeBase64(v[kDataMarker].get<std::string>())) {
        it.value() = nlohmann::json::binary(std::move(*data));
      }
    }
  }
  return stored;
}

// Leading decimal integer as the classic integerValue reads it: spaces, an
// optional sign, digits; anything else stops the number ("12abc" is 12).
long long integerFromText(const std::string& text) {
  return std::strtoll(text.c_str(), nullptr, 10);  // clamps on overflow, 0 without digits
}

double doubleFromText(const std::string& text) {
  const double d = std::strtod(text.c_str(), nullptr);
  // Text that overflows reads as infinity, and texts such as "nan" or "inf" parse too; all of
  // these read as 0, so doubleForKey returns only finite values for texts.
  return std::isfinite(d) ? d : 0.0;
}

// The classic boolValue of a text: after spaces, an optional sign and leading
// zeros, "Y", "y", "T", "t" or a digit 1-9 mean true.
bool boolFromText(const std::string& text) {
  // Example: "  -007" skips the blanks, the sign and two zeros and stops on '7', giving true;
  // "000" runs past the end and gives false; "No" stops on 'N' and gives false.
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  if (i >= text.size()) return false;
  const char c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string textFromDouble(double d) {
  // Whole numbers below 1e15 in magnitude print without a decimal point (3.0 gives "3");
  // fractional or larger ones use the JSON dump.
  if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  return nlohmann::json(d).dump();  // shortest text that reads back the same
}

long long integerFromDouble(double d) {
  if (std::isnan(d)) return 0;
  // 9.2233720368547758e18 is 2^63, the first double past long long's range; casting it or anything
  // beyond is undefined, so both ends clamp. Values inside truncate toward zero: -2.7 gives -2.
  if (d >= 9.2233720368547758e18) return std::numeric_limits<long long>::max();
  if (d <= -9.2233720368547758e18) return std::numeric_limits<long long>::min();
  return static_cast<long long>(d);
}

}  // namespace

namespace {

// Every live instance, for synchronizeAll() and the process reset.
struct Registry {
  std::mutex mutex;
  // Weak pointers to each instance's Link, stored as void; expired entries are pruned whenever a
  // new instance registers.
  std::vector<std::weak_ptr<void>> links;
};

Registry& registry() {
  // Allocated once and never deleted, so it outlives static destruction; the reset handler is
  // registered on this first use, before any instance joins the list.
  static Registry* r = [] {
    auto* made = new Registry;
    // A reset drops the run loop's tasks, writes among them: write now.
    registerResetHandler([] { UserDefaults::flushAll(); });
    return made;
  }();
  return *r;
}

}  // namespace

// link_ points back at this instance; the registry holds it only weakly, so the entry expires once
// link_ and every posted task have released it.
UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)), link_(std::make_shared<Link>()) {
  link_->owner = this;
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.links, [](const std::weak_ptr<void>& l) { return l.expired(); });
  r.links.push_back(link_);
}

// The link is cut first under its own mutex, so a posted save or forEachLive either finishes with
// this instance before or sees null after; then pending changes are written, but only if the file
// was ever loaded.
UserDefaults::~UserDefaults() {
  {
    std::lock_guard lock(link_->mutex);
    link_->owner = nullptr;
  }
  std::lock_guard lock(mutex_);
  if (dirty_ && loaded_) saveLocked();
}

// Strong links are copied out under the registry mutex and visited afterwards, so f runs without
// that lock held; holding each link's mutex during f keeps its owner from being destroyed
// mid-call.
void UserDefaults::forEachLive(const std::function<void(UserDefaults&)>& f) {
  std::vector<std::shared_ptr<Link>> links;
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& weak : r.links)
      if (auto l = weak.lock()) links.push_back(std::static_pointer_cast<Link>(l));
  }
  for (auto& l : links) {
    std::lock_guard lock(l->mutex);
    if (l->owner) f(*l->owner);
  }
}

void UserDefaults::flushAll() {
  forEachLive([](UserDefaults& d) { d.flush(); });
}

std::shared_ptr<UserDefaults> UserDefaults::standard() {
  return shared<UserDefaults>(
      [] { return std::make_shared<UserDefaults>(Paths::library() / "Preferences" / "defaults.json"); });
}

// Runs at most once, since loaded_ is set first; the const getters call it, hence the mutable
// state. A load that AtomicFile reports Unusable turns readOnly_ on, and values_ takes whatever
// stored holds after the call.
void UserDefaults::loadLocked() const {
  if (loaded_) return;
  loaded_ = true;
  nlohmann::json stored;
  const auto result = AtomicFile::loadJsonObject(file_, stored);
  readOnly_ = result == AtomicFile::LoadResult::Unusable;
  values_ = fromFile(std::move(stored));
}

// On a read-only file dirty_ stays true, so synchronize keeps reporting false; otherwise dirty_
// and writeFailed_ both follow the write's outcome, and a failed write leaves the change pending
// for the next save.
bool UserDefaults::saveLocked() {
  if (readOnly_) {
    DWLogFailure("%s is kept as found; changes stay in memory", file_.c_str());
    dirty_ = true;
    return false;
  }
  dirty_ = writeFailed_ = !AtomicFile::write(file_, jsonText(toFile(values_)), kOwnerOnlyFileMode);
  return !dirty_;
}

void UserDefaults::storeLocked(const std::string& key, nlohmann::json value) {
  // Within the file a value sits under its key and, at worst, a marker
  // wrapper: two levels more than its own.
  if (!isValidUtf8(key) || !jsonIsWritable(value, kMaxJsonDepth - 2)) {
    DWLog("refusing a value for a key that cannot be stored (text that is not UTF-8, or nested too deeply)");
    return;
  }
  // Loads before editing, so the first change merges into the file's keys instead of being
  // replaced by them when a later read loads the file.
  loadLocked();
  if (value.is_null()) {
    // Removing an absent key changes nothing and posts no write.
    if (!values_.contains(key)) return;
    values_.erase(key);
  } else {
    values_[key] = std::move(value);
  }
  dirty_ = true;
  scheduleSaveLocked();
}

// saveScheduled_ keeps one posted task per burst of changes; the task clears it under mutex_
// before saving, so a change made after that posts a new task.
void UserDefaults::scheduleSaveLocked() {
  if (saveScheduled_) return;
  saveScheduled_ = true;
  // The task captures the Link rather than this and locks the link mutex before the instance
  // mutex, the same order forEachLive uses.
  RunLoop::main().post([link = link_] {
    std::lock_guard lock(link->mutex);
    if (!link->owner) return;
    std::lock_guard own(link->owner->mutex_);
    link->owner->saveScheduled_ = false;
    if (link->owner->dirty_) link->owner->saveLocked();
  });
}

std::optional<nlohmann::json> UserDefaults::objectForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  loadLocked();
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return *it;
}

bool UserDefaults::hasKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  loadLocked();
  return values_.contains(key);
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
  const auto v = objectForKey(key);
  if (!v) return std::nullopt;
  if (v->is_string()) return v->get<std::string>();
  if (v->is_boolean()) return std::string(v->get<bool>() ? "1" : "0");
  if (v->is_number_integer()) return v->dump();
  if (v->is_number_float()) return textFromDouble(v->get<double>());
  return std::nullopt;
}

bool UserDefaults::boolForKey(const std::string& key) const {
  const auto v = objectForKey(key);
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  // Tested before is_number_integer, which is also true for unsigned values, so large unsigned
  // values are read without narrowing.
  if (v->is_number_unsigned()) return v->get<unsigned long long>() != 0;
  if (v->is_number_integer()) return v->get<long long>() != 0;
  if (v->is_number_float()) return v->get<double>() != 0.0;
  if (v->is_string()) return boolFromText(v->get<std::string>());
  return false;
}

long long UserDefaults::integerForKey(const std::string& key) const {
  const auto v = objectForKey(key);
  if (!v) return 0;
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  if (v->is_number_unsigned()) {
    const auto u = v->get<unsigned long long>();
    // Unsigned values past the long long range clamp: 2^64 - 1 reads as the long long maximum.
    return u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
               ? std::numeric_limits<long long>::max()
               : static_cast<long long>(u);
  }
  if (v->is_number_integer()) return v->get<long long>();
  if (v->is_number_float()) return integerFromDouble(v->get<double>());
  if (v->is_string()) return integerFromText(v->get<std::string>());
  return 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
  const auto v = objectForKey(key);
  if (!v) return 0.0;
  if (v->is_boolean()) return v->get<bool>() ? 1.0 : 0.0;
  // is_number covers signed, unsigned and float values alike.
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) return doubleFromText(v->get<std::string>());
  return 0.0;
}

std::optional<Data> UserDefaults::dataForKey(const std::string& key) const {
  const auto v = objectForKey(key);
  // Only binary values count; a base64 text stored as a string is not decoded.
  if (!v || !v->is_binary()) return std::nullopt;
  const auto& bytes = v->get_binary();
  return Data(bytes.begin(), bytes.end());
}

void UserDefaults::setString(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  storeLocked(key, value);
}

void UserDefaults::setBool(const std::string& key, bool value) {
  std::lock_guard lock(mutex_);
  storeLocked(key, value);
}

void UserDefaults::setInteger(const std::string& key, long long value) {
  std::lock_guard lock(mutex_);
  storeLocked(key, value);
}

void UserDefaults::setDouble(const std::string& key, double value) {
  if (!std::isfinite(value)) {
    DWLog("refusing a non-finite number for key %s", key.c_str());
    return;
  }
  std::lock_guard lock(mutex_);
  storeLocked(key, value);
}

void UserDefaults::setData(const std::string& key, const Data& value) {
  std::lock_guard lock(mutex_);
  storeLocked(key, nlohmann::json::binary(value));
}

void UserDefaults::setObject(const std::string& key, const nlohmann::json& value) {
  std::lock_guard lock(mutex_);
  storeLocked(key, value);
}

void UserDefaults::removeObjectForKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  storeLocked(key, nullptr);
}

// Writes nothing itself; it only makes sure a save is posted. The result reports the last write
// and whether changes sit unsaved on a read-only file, not the outcome of the save it posts.
bool UserDefaults::synchronize() {
  std::lock_guard lock(mutex_);
  loadLocked();
  if (dirty_ && !readOnly_) scheduleSaveLocked();
  return !writeFailed_ && !(readOnly_ && dirty_);
}

bool UserDefaults::flush() {
  std::lock_guard lock(mutex_);
  loadLocked();
  // A write still posted then finds nothing to do; one posted before a
  // process reset is gone, so the next change posts anew.
  saveScheduled_ = false;
  // Nothing pending means the file already matches memory, even when it was never written.
  if (!dirty_) return true;
  return saveLocked();
}

void UserDefaults::removePersistentDomain() {
  std::lock_guard lock(mutex_);
  loadLocked();
  // Memory is cleared first; if removing the file fails, dirty_ and writeFailed_ stay set, so a
  // later save writes the empty object instead.
  values_ = nlohmann::json::object();
  if (readOnly_) {
    DWLogFailure("%s is kept as found; the domain is cleared in memory only", file_.c_str());
    dirty_ = true;
    return;
  }
  dirty_ = writeFailed_ = !AtomicFile::remove(file_);
}

nlohmann::json UserDefaults::dictionaryRepresentation() const {
  std::lock_guard lock(mutex_);
  loadLocked();
  // A copy of the whole object taken under the lock; binary values stay binary.
  return values_;
}

}  // namespace fnd
