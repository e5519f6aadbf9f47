#pragma once
// The account a social feed shows in its first row (a Facebook page, an
// Instagram, Tumblr, Twitter or Vine account), as the builder's feed
// information delivers it. Every field is read with the checked readers: a
// value of another kind counts as missing.
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

// A count as a feed sends it: a number, or a number written as text.
class DWCount {
public:
  DWCount() = default;
  // The value under `key`: a number, or a text; none for anything else.
  static DWCount read(const nlohmann::json& entry, const std::string& key);

  // A count of `value`, as sent as a number.
  static DWCount of(long long value);

  // The number sent as a number; none for a text.
  std::optional<double> number() const;
  // Read loosely: a number's whole part, a text's leading decimal number, 0
  // for anything else (fnd::jsonIntegerValue).
  long long integerValue() const { return integer_; }
  // In the current locale with grouping ("1,234,567"): an integer grouped, a
  // fraction in the locale's decimal style; none unless sent as a number.
  std::optional<std::string> numberText() const;
  // numberText(), else a text that reads as a number in the locale (its
  // whole part grouped), else the text as it stands; "" for none.
  std::string groupedText() const;
  // The number in its decimal form (ungrouped), or the text as it stands;
  // none for anything else.
  std::optional<std::string> plainText() const;

  bool operator==(const DWCount&) const = default;

private:
  std::variant<std::monostate, long long, double, std::string> value_;
  long long integer_ = 0;
};

class DWFeedAccount {
public:
  DWFeedAccount() = default;
  // "id" (a text, or a number in its decimal form); "name", "screenName",
  // "description", "category", "thumbnailBig", "thumbnailSmall",
  // "coverImage" and "link" when texts; the counts "followers", "friends", "posts",
  // "loopCount", "likes" and "talkingAboutCount"; "following" read as a
  // flag (true, a number other than 0, or a text such as "1" or "true").
  explicit DWFeedAccount(const nlohmann::json& info);

  // The information held no key at all (or was no object): the feed shows
  // no account row.
  bool isEmpty() const { return empty_; }

  const std::optional<std::string>& accountID() const { return accountID_; }
  const std::optional<std::string>& name() const { return name_; }
  const std::optional<std::string>& screenName() const { return screenName_; }
  const std::optional<std::string>& accountDescription() const { return accountDescription_; }
  const std::optional<std::string>& category() const { return category_; }
  const std::optional<std::string>& thumbnailBig() const { return thumbnailBig_; }
  const std::optional<std::string>& thumbnailSmall() const { return thumbnailSmall_; }
  const std::optional<std::string>& coverImage() const { return coverImage_; }
  // The account's page on its network.
  const std::optional<std::string>& link() const { return link_; }
  const DWCount& followers() const { return followers_; }
  const DWCount& friends() const { return friends_; }
  const DWCount& posts() const { return posts_; }
  const DWCount& loopCount() const { return loopCount_; }
  const DWCount& likes() const { return likes_; }
  const DWCount& talkingAboutCount() const { return talkingAboutCount_; }
  bool following() const { return following_; }
  void setFollowing(bool value) { following_ = value; }

private:
  bool empty_ = true;
  std::optional<std::string> accountID_;
  std::optional<std::string> name_;
  std::optional<std::string> screenName_;
  std::optional<std::string> accountDescription_;
  std::optional<std::string> category_;
  std::optional<std::string> thumbnailBig_;
  std::optional<std::string> thumbnailSmall_;
  std::optional<std::string> coverImage_;
  std::optional<std::string> link_;
  DWCount followers_;
  DWCount friends_;
  DWCount posts_;
  DWCount loopCount_;
  DWCount likes_;
  DWCount talkingAboutCount_;
  bool following_ = false;
};
