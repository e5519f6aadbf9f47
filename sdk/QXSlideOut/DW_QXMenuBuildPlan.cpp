/*
 * Turns the channel-groups reply into a menu build plan before any screen exists.
 * DW_QXPlanMenuBuild walks groups and children in reply order. It classifies each child with
 * DW_QXMenuChildKindOf and picks its icon with DW_QXMenuIconNameFor, which uses
 * DW_QXIsLiveStreamingAddress for pages. It hands out tags from one counter shared by all groups.
 * The other functions read the build description, the profile name and a header image address.
 */
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"

#include "fnd/Json.h"

namespace {

// Reads a text member leniently: a non-object, a missing key or a non-string value all give "", so
// callers compare against "" instead of testing whether the member exists.
std::string textOf(const nlohmann::json& obj, const char* key) {
  if (!obj.is_object()) return {};
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A string shorter than the prefix compares unequal, so the result is false and nothing past the
// end is read.
bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Feed routing: the kind of a "CHANNEL" or "FEED" child by its "subType",
// with the kind's bundle icon. A subType not in the table is skipped.
struct FeedRoute {
  const char* subType;
  DW_QXMenuChildKind kind;
  const char* iconName;
};

constexpr FeedRoute kFeedRoutes[] = {
    {"VIDEOS", DW_QXMenuChildKind::Videos, "DWMenuVideo.png"},
    {"TWITTER", DW_QXMenuChildKind::Twitter, "DWMenuTwitter.png"},
    {"INSTAGRAM", DW_QXMenuChildKind::Instagram, "DWMenuInstagram.png"},
    {"TUMBLR", DW_QXMenuChildKind::Tumblr, "DWMenuTumblr.png"},
    {"FACEBOOK", DW_QXMenuChildKind::Facebook, "DWMenuFacebook.png"},
    {"VINES", DW_QXMenuChildKind::Vines, "DWMenuVine.png"},
};

}  // namespace

// Drops only the space character; tabs, newlines and other whitespace are kept, and the other
// characters keep their order.
std::string DW_QXRemoveBlanks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ') out.push_back(c);
  return out;
}

DW_QXMenuChildKind DW_QXMenuChildKindOf(const nlohmann::json& child) {
  const std::string type = textOf(child, "contentType");
  // A channel or feed whose subType is not in kFeedRoutes is Skipped, and so is one with no
  // subType, which reads as "".
  if (type == "CHANNEL" || type == "FEED") {
    const std::string sub = textOf(child, "subType");
    for (const auto& route : kFeedRoutes)
      if (sub == route.subType) return route.kind;
    return DW_QXMenuChildKind::Skipped;
  }
  if (type == "PAGE") {
    // The raw pageContentUrl is tested here, before blanks are removed. Any other page is an
    // outside page, including an internal one with no address.
    if (textOf(child, "pageAction") == "INTERNAL" && !textOf(child, "pageContentUrl").empty())
      return DW_QXMenuChildKind::InternalPage;
    return DW_QXMenuChildKind::OutsidePage;
  }
  if (type == "RSS") return DW_QXMenuChildKind::RSS;
  return DW_QXMenuChildKind::Skipped;
}

std::string DW_QXMenuIconNameFor(DW_QXMenuChildKind kind, const std::string& pageUrl) {
  // Feed kinds take their icon from the same table that routed them. Pages then choose the
  // live-streaming or the plain page icon by address, and Skipped falls through to "".
  for (const auto& route : kFeedRoutes)
    if (kind == route.kind) return route.iconName;
  switch (kind) {
    case DW_QXMenuChildKind::InternalPage:
    case DW_QXMenuChildKind::OutsidePage:
      return DW_QXIsLiveStreamingAddress(pageUrl) ? "DWMenuTwitch.png" : "DWMenuPage.png";
    case DW_QXMenuChildKind::RSS: return "DWMenuRSS.png";
    default: return "";
  }
}

bool DW_QXIsLiveStreamingAddress(const std::string& address) {
  const std::string host = kDWLiveStreamingHost;
  return address.find(kDWLiveStreamingHomeAddress) != std::string::npos || startsWith(address, host) ||
         startsWith(address, "www." + host);
}

DW_QXMenuBuildPlan DW_QXPlanMenuBuild(const nlohmann::json& reply) {
  DW_QXMenuBuildPlan plan;
  // One counter spans every group, so tags keep rising across sections. Example: children [videos,
  // outside page, unknown feed] and then [RSS] get 1000, 999825, 1001 and 1002, and startTag is
  // 1000.
  std::int32_t counter = kDWMenuTagFirstGroupEntry;
  const auto groups = fnd::jsonArray(reply, "groups");
  // With no readable "groups" array, the plan is empty and startTag stays unset.
  if (!groups) return plan;
  for (const auto& group : *groups) {
    DW_QXMenuGroupPlan g;
    // A group without a readable name keeps its title unset. A group without children is still
    // added, with no children.
    if (auto name = fnd::jsonString(group, "name")) g.title = *name;
    if (auto children = fnd::jsonArray(group, "children")) {
      for (const auto& child : *children) {
        DW_QXMenuChildPlan c;
        c.channel = *DWChannel::initWithEntry(child);
        c.kind = DW_QXMenuChildKindOf(child);
        c.title = textOf(child, "name");
        c.thumb = textOf(child, "thumb");
        // The address is cleaned before the icon is picked, so the live-streaming test sees it
        // without spaces.
        c.pageUrl = DW_QXRemoveBlanks(textOf(child, "pageContentUrl"));
        c.iconName = DW_QXMenuIconNameFor(c.kind, c.pageUrl);
        // Outside pages share one fixed tag and do not advance the counter. Skipped children do
        // advance it, so their numbers stay used.
        if (c.kind == DW_QXMenuChildKind::OutsidePage) {
          c.tag = kDWMenuTagOutsidePage;
        } else {
          c.tag = counter++;
          // startTag takes the first counter tag, even when that child is skipped.
          if (!plan.startTag) plan.startTag = c.tag;
        }
        g.children.push_back(std::move(c));
      }
    }
    plan.groups.push_back(std::move(g));
  }
  return plan;
}

std::vector<std::shared_ptr<DWChannel>> DW_QXMenuBuildPlan::channels() const {
  std::vector<std::shared_ptr<DWChannel>> list;
  for (const auto& group : groups)
    for (const auto& child : group.children) list.push_back(std::make_shared<DWChannel>(child.channel));
  return list;
}

std::optional<std::string> DW_QXMenuTintHex(const nlohmann::json& buildInfo) {
  // Example: "#1A2B3C" gives "1A2B3C". Any other length, a missing "androidUI" object or a
  // non-string value gives nullopt. The first character is dropped whatever it is.
  auto ui = fnd::jsonObject(buildInfo, "androidUI");
  if (!ui) return std::nullopt;
  auto text = fnd::jsonString(*ui, "menu_channel_text");
  if (!text || text->size() != 7) return std::nullopt;
  return text->substr(1);
}

std::string DW_QXMenuProfileTitle(const std::string& firstName, const std::string& lastName) {
  // Two empty names give " ", one character, so the title is "Profile". "Ann" with an empty last
  // name gives "Ann ", which is kept.
  std::string title = firstName + " " + lastName;
  return title.size() < 2 ? std::string("Profile") : title;
}

std::string DW_QXMenuHeaderCacheName(const std::string& address) {
  std::string path = address;
  if (auto scheme = path.find("://"); scheme != std::string::npos) {
    auto slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? std::string() : path.substr(slash);
  }
  if (auto cut = path.find_first_of("?#"); cut != std::string::npos) path.resize(cut);
  std::vector<std::string> parts;
  std::string part;
  // Splits on '/' and skips empty segments, so repeated or trailing slashes add no parts.
  for (char c : path) {
    if (c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(part);
  // With a single segment the folder is empty, so "def.png" gives "_def.png".
  const std::string file = parts.empty() ? std::string() : parts.back();
  const std::string folder = parts.size() >= 2 ? parts[parts.size() - 2] : std::string();
  return folder + "_" + file;
}
