/*
 * Links menu screens to channels and turns group entries into new screens. DW_QXChannelIdOfScreen
 * reads the channel id of a screen whose exact class is in one of two fixed lists.
 * DW_QXSameChannelId compares such ids as text or as numbers. DW_QXMakeGroupScreen builds the
 * screen for a child's kind from kGroupScreens, and DW_QXPageContentUrlOf reads a page screen's
 * address.
 */
#include "sdk/QXSlideOut/DW_QXMenuScreens.h"

#include <cctype>
#include <limits>

#include "sdk/DataObjects/DWChannel.h"
#include "sdk/ViewControllers/DWPageViewController.h"
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"
#include "sdk/ViewControllers/social/DWFacebookViewController.h"
#include "sdk/ViewControllers/social/DWInstagramViewController.h"
#include "sdk/ViewControllers/social/DWTumblrViewController.h"
#include "sdk/ViewControllers/social/DWTwitterViewController.h"
#include "sdk/ViewControllers/social/DWVineViewController.h"
#include "sdk/ViewControllers/social/DW_RSSViewController.h"

namespace {

// Parses an optional sign and then leading digits, stopping at the first non-digit. "12x" gives 12
// and "x" gives 0, while "" and a lone sign give nothing. The bound check returns nothing before v
// * 10 + 9 could exceed the long long maximum.
std::optional<long long> integerValue(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::size_t i = 0;
  if (text[0] == '-' || text[0] == '+') i = 1;
  if (i >= text.size()) return std::nullopt;
  long long v = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    if (v > (std::numeric_limits<long long>::max() - 9) / 10) return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  return text[0] == '-' ? -v : v;
}

// The channel id of a screen whose exact class is one of Ts, else "-1".
template <class... Ts>
std::string channelIdOf(const std::shared_ptr<ui::ViewController>& screen) {
  // The id == "-1" guard keeps the first exact match. A matching screen whose channel or id is
  // missing leaves "-1".
  std::string id = "-1";
  auto probe = [&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    if (id == "-1" && DW_QXIsExactly<T>(screen)) {
      auto& channel = static_cast<T&>(*screen).channel();
      if (channel && channel->channelID()) id = *channel->channelID();
    }
  };
  (probe(static_cast<Ts*>(nullptr)), ...);
  return id;
}

// A new screen of class T showing the channel.
template <class T>
std::shared_ptr<ui::ViewController> channelScreen(const std::shared_ptr<DWChannel>& channel) {
  auto screen = std::make_shared<T>();
  screen->setChannel(channel);
  return screen;
}

std::shared_ptr<ui::ViewController> tumblrScreen(const std::shared_ptr<DWChannel>& channel) {
  auto screen = std::make_shared<DWTumblrViewController>();
  screen->setChannel(channel);
  // Only Tumblr screens are marked to reload when made.
  screen->setNeedReload(true);
  return screen;
}

std::shared_ptr<ui::ViewController> internalPageScreen(const std::shared_ptr<DWChannel>& channel) {
  // A null channel, or a channel without pageContentUrl, opens the page screen with an empty
  // address.
  auto screen = DWPageViewController::initWithURL(channel ? channel->pageContentUrl().value_or("") : "");
  screen->setChannel(channel);
  return screen;
}

// The screen of each kind of group entry that has one.
struct GroupScreen {
  DW_QXMenuChildKind kind;
  std::shared_ptr<ui::ViewController> (*make)(const std::shared_ptr<DWChannel>& channel);
};

// OutsidePage and Skipped have no row, so DW_QXMakeGroupScreen returns null for them. If a kind
// were listed twice, its first row would win.
constexpr GroupScreen kGroupScreens[] = {
    {DW_QXMenuChildKind::Videos, channelScreen<DWChannelViewController>},
    {DW_QXMenuChildKind::Twitter, channelScreen<DWTwitterViewController>},
    {DW_QXMenuChildKind::Instagram, channelScreen<DWInstagramViewController>},
    {DW_QXMenuChildKind::Facebook, channelScreen<DWFacebookViewController>},
    {DW_QXMenuChildKind::Vines, channelScreen<DWVineViewController>},
    {DW_QXMenuChildKind::RSS, channelScreen<DW_RSSViewController>},
    {DW_QXMenuChildKind::Tumblr, tumblrScreen},
    {DW_QXMenuChildKind::InternalPage, internalPageScreen},
};

}  // namespace

bool DW_QXSameChannelId(const std::string& a, const std::string& b) {
  // Equal texts match at once; otherwise both texts must parse. "012" and "12" both read 12 and
  // match. "a" and "b" both read 0 and also match, but "" never matches a different text.
  if (a == b) return true;
  auto x = integerValue(a), y = integerValue(b);
  return x && y && *x == *y;
}

std::string DW_QXChannelIdOfScreen(const std::shared_ptr<ui::ViewController>& screen, DW_QXChannelScreens which) {
  if (!screen) return "-1";
  switch (which) {
    // HomeChoice adds the RSS, Vine and page screens to the LoginReturn classes. A subclass of any
    // of them reads as "-1".
    case DW_QXChannelScreens::HomeChoice:
      return channelIdOf<DWChannelViewController, DWFacebookViewController, DWTwitterViewController,
                         DWInstagramViewController, DWTumblrViewController, DW_RSSViewController, DWVineViewController,
                         DWPageViewController>(screen);
    case DW_QXChannelScreens::LoginReturn:
      return channelIdOf<DWChannelViewController, DWFacebookViewController, DWTwitterViewController,
                         DWInstagramViewController, DWTumblrViewController>(screen);
  }
  return "-1";
}

std::shared_ptr<ui::ViewController> DW_QXMakeGroupScreen(DW_QXMenuChildKind kind,
                                                         const std::shared_ptr<DWChannel>& channel) {
  for (const auto& screen : kGroupScreens)
    if (kind == screen.kind) return screen.make(channel);
  return nullptr;
}

std::optional<std::string> DW_QXPageContentUrlOf(const std::shared_ptr<ui::ViewController>& screen) {
  // This uses a dynamic cast, unlike the exact-class id lookup, so subclasses of the page screen
  // also report their address.
  if (auto page = std::dynamic_pointer_cast<DWPageViewController>(screen)) return page->contentUrl();
  return std::nullopt;
}
