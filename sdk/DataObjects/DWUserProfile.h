#pragma once
// The signed-in user's profile as the builder's user record gives it
// (user/get) and the session keeps it: the fields the screens show, and the
// record as a whole, every key the backend sent, which is what the session
// stores so that a stored profile reads back as it was written. Every field
// is read with the checked readers: a value of another kind counts as
// missing.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class DWUserProfile {
public:
  DWUserProfile() = default;
  // A value that is no object gives a profile without any key.
  explicit DWUserProfile(const nlohmann::json& entry);

  // No key at all.
  bool isEmpty() const { return entry_.empty(); }

  const std::optional<std::string>& firstName() const { return firstName_; }
  // The address of the user's photo.
  const std::optional<std::string>& thumb() const { return thumb_; }
  // The birthday as the backend writes it ("dd-MM-yyyy").
  const std::optional<std::string>& dob() const { return dob_; }

  // The value under `key` as a text: a text as it stands, a number in its
  // decimal form; "" when it is empty or absent.
  std::string valueText(const std::string& key) const;
  // The whole record, as stored.
  const nlohmann::json& entry() const { return entry_; }

  bool operator==(const DWUserProfile& other) const { return entry_ == other.entry_; }

private:
  nlohmann::json entry_ = nlohmann::json::object();
  std::optional<std::string> firstName_;
  std::optional<std::string> thumb_;
  std::optional<std::string> dob_;
};
