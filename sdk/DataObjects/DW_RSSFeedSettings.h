#pragma once
// The settings of an RSS feed's header as the builder backend sends them with
// a page of items: the feed's title and icon and the cover strip above them.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class DW_RSSFeedSettings {
public:
  DW_RSSFeedSettings() = default;
  // "title_rss" (a text as it stands, any other non-empty value in its JSON
  // form); "icon_rss" (a text, "" for a value of another kind, none when
  // missing or null); "rss_background_type", "rss_background_image" and
  // "rss_background_color" when texts. Anything else leaves a field empty.
  explicit DW_RSSFeedSettings(const nlohmann::json& settings);

  // The feed's title; "" when none.
  const std::string& title() const { return title_; }
  // The icon's address; none shows the default icon, and so does "" (which
  // also leaves the cover as it was).
  const std::optional<std::string>& icon() const { return icon_; }
  // "image" when the cover shows backgroundImage().
  const std::optional<std::string>& backgroundType() const { return backgroundType_; }
  const std::optional<std::string>& backgroundImage() const { return backgroundImage_; }
  // A hexadecimal colour for the cover strip.
  const std::optional<std::string>& backgroundColor() const { return backgroundColor_; }

  bool operator==(const DW_RSSFeedSettings&) const = default;

private:
  std::string title_;
  std::optional<std::string> icon_;
  std::optional<std::string> backgroundType_;
  std::optional<std::string> backgroundImage_;
  std::optional<std::string> backgroundColor_;
};
