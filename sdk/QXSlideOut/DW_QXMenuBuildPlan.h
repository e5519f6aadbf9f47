#pragma once
// What a menu build makes of the channel-groups reply, decided before any
// screen is made: one group per section, the kind of every child with its
// bundle icon and its tag, and the tag of the start screen. The container
// (DW_QXSlideOutNavigationController) turns the plan into entries, keeps the
// plan it was built from and builds again from it.
//
// Tags of group entries count from 1000 over all groups in reply order; a
// child that is skipped (unknown kind) still uses its number, an outside page
// does not (it carries 999825).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/DataObjects/DWChannel.h"

inline constexpr std::int32_t kDWMenuTagProfile = 1;
inline constexpr std::int32_t kDWMenuTagSettings = 2;
inline constexpr std::int32_t kDWMenuTagSearch = 3;
inline constexpr std::int32_t kDWMenuTagHome = 4;
inline constexpr std::int32_t kDWMenuTagWatchLater = 6;
inline constexpr std::int32_t kDWMenuTagFirstGroupEntry = 1000;
inline constexpr std::int32_t kDWMenuTagOutsidePage = 999825;
inline constexpr std::int32_t kDWMenuTagSignOut = 999873;
inline constexpr std::int32_t kDWMenuTagStopSimulation = 999875;

enum class DW_QXMenuChildKind {
  Videos, Twitter, Instagram, Tumblr, Facebook, Vines, InternalPage, OutsidePage, RSS, Skipped
};

struct DW_QXMenuChildPlan {
  DW_QXMenuChildKind kind = DW_QXMenuChildKind::Skipped;
  std::string iconName;          // bundle icon of the kind ("" when skipped)
  std::int32_t tag = 0;          // T, or 999825 for an outside page
  std::string title;             // the child's "name"
  std::string thumb;             // picture address, "" for none
  std::string pageUrl;           // "pageContentUrl" with every blank removed
  // The channel read from the entry; every screen made for the entry gets a
  // new copy of it.
  DWChannel channel;
  bool hasScreen() const {
    return kind != DW_QXMenuChildKind::Skipped && kind != DW_QXMenuChildKind::OutsidePage;
  }
};

struct DW_QXMenuGroupPlan {
  std::optional<std::string> title;  // the group's "name"
  std::vector<DW_QXMenuChildPlan> children;  // skipped children included, in reply order
};

struct DW_QXMenuBuildPlan {
  std::vector<DW_QXMenuGroupPlan> groups;
  // The tag of the first child that uses the counter (screen or skipped):
  // the target of the start-screen switch.
  std::optional<std::int32_t> startTag;

  // New channel records of every child, skipped ones included, in reply
  // order: the configuration store's channel list.
  std::vector<std::shared_ptr<DWChannel>> channels() const;
};

// Reads "groups" → "name", "children" of the channel-groups reply (the one
// reading of it); anything missing or of the wrong kind reads as absent.
DW_QXMenuBuildPlan DW_QXPlanMenuBuild(const nlohmann::json& reply);

// The kind of one child from "contentType", "subType", "pageAction" and
// "pageContentUrl" (exact, case-sensitive).
DW_QXMenuChildKind DW_QXMenuChildKindOf(const nlohmann::json& child);
// The bundle icon of a kind; pages of the live-streaming service get their own.
std::string DW_QXMenuIconNameFor(DW_QXMenuChildKind kind, const std::string& pageUrl);

// The live-streaming service's pages: the address contains its full home
// address, or begins with its host name, bare or with the web-host prefix.
inline constexpr const char* kDWLiveStreamingHomeAddress = "http://www.twitch.tv";
inline constexpr const char* kDWLiveStreamingHost = "twitch.tv";
bool DW_QXIsLiveStreamingAddress(const std::string& address);

// The six hex digits of the menu icon tint: "androidUI" → "menu_channel_text"
// of the build description without its first character, when exactly six
// remain; nullopt (white) otherwise.
std::optional<std::string> DW_QXMenuTintHex(const nlohmann::json& buildInfo);

// "first last"; "Profile" when that is shorter than two characters.
std::string DW_QXMenuProfileTitle(const std::string& firstName, const std::string& lastName);

std::string DW_QXRemoveBlanks(const std::string& text);

// The file name the menu header image is cached under: the name of the
// address's parent folder, "_", the file name ("…/abc/def.png" → "abc_def.png").
// Never contains a path separator.
std::string DW_QXMenuHeaderCacheName(const std::string& address);
