#pragma once
// A string-keyed map of values of any type: notification userInfo and the
// other small payloads that pass between subsystems.
#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace fnd {

class Dictionary {
public:
  Dictionary() = default;
  Dictionary(std::initializer_list<std::pair<const std::string, std::any>> init) : values_(init) {}

  template <class T>
  void set(const std::string& key, T value) { values_[key] = std::any(std::move(value)); }
  void set(const std::string& key, const char* value) { values_[key] = std::any(std::string(value)); }
  void remove(const std::string& key) { values_.erase(key); }
  bool has(const std::string& key) const { return values_.count(key) != 0; }
  bool empty() const { return values_.empty(); }
  std::size_t size() const { return values_.size(); }

  // The value under `key` when it is there and of type T, else nullptr.
  template <class T>
  const T* get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    return std::any_cast<T>(&it->second);
  }
  template <class T>
  std::optional<T> value(const std::string& key) const {
    if (auto* p = get<T>(key)) return *p;
    return std::nullopt;
  }
  const std::any* raw(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, std::any>& values() const { return values_; }

private:
  std::map<std::string, std::any> values_;
};

}  // namespace fnd
