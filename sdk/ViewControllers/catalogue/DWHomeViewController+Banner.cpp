// The home banner: an image with a tap action, the newest item of a
// configured channel, feed or RSS source, a web page, or one video. Its
// picture shows in the carousel's banner tile; the page counts it as loaded
// once the picture has arrived or failed, so that the completion notice
// never waits for a banner that cannot load.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "fnd/Device.h"
#include "fnd/Json.h"
#include "fnd/NotificationCenter.h"
#include "net/ImageLoading.h"
#include "sdk/APIClients/DWBuilderClient.h"
#include "sdk/Common/DWCommon.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "sdk/ViewControllers/player/DWVideoViewController.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/OpenOutside.h"

namespace {

// Matches only a value that is set and equal to the expected text exactly; an unset value never
// matches.
bool isText(const std::optional<std::string>& value, const char* expected) { return value && *value == expected; }

// Unset and "" both count as empty.
bool isEmptyText(const std::optional<std::string>& value) { return !value || value->empty(); }

// Percent escapes for the characters an address cannot carry (spaces,
// non-ASCII bytes, quotes and the like); what already is an escape stays.
std::string addingPercentEscapes(const std::string& address) {
  // Letters, digits and the characters in this set pass through unchanged. Every other byte
  // becomes %XX in uppercase hex.
  static constexpr std::string_view kKept = "-_.!~*'();/?:@&=+$,#[]";
  std::string out;
  for (std::size_t i = 0; i < address.size(); ++i) {
    const auto c = static_cast<unsigned char>(address[i]);
    // A '%' followed by two hex digits is an existing escape and stays as it is. A lone '%'
    // becomes %25, so "a b%2F" turns into "a%20b%2F".
    const bool escape = c == '%' && i + 2 < address.size() && std::isxdigit(static_cast<unsigned char>(address[i + 1])) &&
                        std::isxdigit(static_cast<unsigned char>(address[i + 2]));
    if (std::isalnum(c) || kKept.find(static_cast<char>(c)) != std::string_view::npos || escape) {
      out += static_cast<char>(c);
    } else {
      char buffer[4];
      // Four bytes hold '%', two hex digits and the terminator. Because c is unsigned, a byte such
      // as 0xC3 prints as %C3 and not as a sign-extended value.
      std::snprintf(buffer, sizeof buffer, "%%%02X", c);
      out += buffer;
    }
  }
  return out;
}

std::string upperExtension(const std::string& name) {
  // The text after the last dot, uppercased: "banner.gif" gives "GIF", and a name with no dot
  // gives "".
  const auto dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
  return ext;
}

}  // namespace

// ---------------------------------------------------------------- the reply's banner

std::optional<DWHomeBannerSettings> DWHomeViewController::getBannerData(const DWHomePage& reply) const {
  return reply.banner;
}

bool DWHomeViewController::homeHasBanner() const {
  const DWHomeBannerSettings& settings = banner_.settings;
  // Both conditions must hold: the status must be exactly "ENABLED", and the type must not be
  // "NONE". An unset type passes the second test.
  return isText(settings.status, "ENABLED") && !isText(settings.type, "NONE");
}

std::optional<std::string> DWHomeViewController::getThumbUrl(const DWHomePage& reply) const {
  const auto& images = reply.landingImage;
  // Landing images take precedence over the thumb. Pads ask for the 1536x1024 key, and other
  // devices choose a key by screen height.
  if (!images.empty()) {
    const auto device = fnd::Device::current();
    const char* key = "1536x1024";
    // 578, not 568: the taller address is only for a screen of exactly 578 points.
    if (device.idiom != fnd::DeviceIdiom::Pad) key = device.screenBounds.height == 578.0 ? "640x578" : "640x480";
    const auto found = images.find(key);
    // A key missing from the landing images gives none; the page does not fall back to the thumb.
    return found == images.end() ? std::nullopt : found->second;
  }
  // With no landing images, an unset or empty thumb becomes "", and loadThumb treats that as
  // nothing to load.
  return isEmptyText(reply.thumb) ? std::string() : *reply.thumb;
}

// ---------------------------------------------------------------- loading

std::shared_ptr<ui::TapGestureRecognizer> DWHomeViewController::bannerTap() {
  // The recognizer is made once, and each later call returns the same one.
  if (!bannerTap_) {
    bannerTap_ = std::make_shared<ui::TapGestureRecognizer>();
    // The action holds only a weak reference, so the recognizer never keeps the page alive; a tap
    // after the page is gone does nothing.
    std::weak_ptr<DWHomeViewController> weak = self();
    bannerTap_->addTarget(this, [weak](ui::GestureRecognizer&) {
      if (auto home = weak.lock()) home->bannerTapped();
    });
    bannerTap_->setDelegate(std::weak_ptr<ui::GestureRecognizerDelegate>(self()));
  }
  return bannerTap_;
}

void DWHomeViewController::loadBanner() {
  const DWHomeBannerSettings& settings = banner_.settings;
  const auto& type = settings.type;
  // An IMAGE banner needs only its picture. Its tap target is read when it is tapped.
  if (isText(type, "IMAGE")) return loadThumb();
  if (isText(type, "CHANNEL")) {
    const auto& sourceType = settings.sourceType;
    std::shared_ptr<DWChannel> found;
    if (settings.source) {
      if (const auto& configured = DWConfigManager::sharedManager()->channels()) {
        for (const auto& channel : *configured) {
          // A configured channel is chosen when it passes the channelID check against the source.
          // Unless the source type is PAGE, its channel type must also equal the source type. The
          // first such channel wins.
          if (!channel || !channelID(channel->channelID(), settings.source)) continue;
          if (!isText(sourceType, "PAGE") && channel->channelType() != sourceType) continue;
          found = channel;
          break;
        }
      }
    }
    // No matching channel still counts the banner as loaded, so the completion notice does not
    // wait for it.
    if (!found) return sendBannerDataIsLoadedNotification();
    banner_.channel = found;
    return loadBannerDataFromChannel(found);
  }
  if (isText(type, "VIDEO")) {
    auto client = DWBuilderClient::sharedClient();
    const auto& videoID = settings.source;
    if (!client || !videoID) return sendBannerDataIsLoadedNotification();
    std::weak_ptr<DWHomeViewController> weak = self();
    // The reply belongs to the load that runs now; isCurrentLoad drops it once a newer home load
    // has started.
    const LoadID load = homeLoad_.current();
    client->getVideoDetailsWithVideoID(
        *videoID,
        [weak, load](const std::shared_ptr<DWVideo>& video) {
          auto home = weak.lock();
          if (!home || !home->isCurrentLoad(load)) return;
          // When sourceChannel is given, it sets the channel the banner video is shown under;
          // otherwise the earlier channel stays.
          if (const auto& channelID = home->banner_.settings.sourceChannel)
            home->banner_.channel = configuredChannelWithID(channelID);
          home->banner_.data = DWHomeTile::forVideo(video, nullptr);
          home->setBannerView();
        },
        DWAlertingConnectionFailures([weak, load](const fnd::Error&) {
          auto home = weak.lock();
          if (home && home->isCurrentLoad(load)) home->sendBannerDataIsLoadedNotification();
        }));
    return;
  }
  // Any other type, or an unset one, has nothing to load and counts as loaded at once.
  sendBannerDataIsLoadedNotification();
}

void DWHomeViewController::showBannerPicture(const std::shared_ptr<gfx::Image>& image, bool animated) {
  auto view = thumbView();
  // The animated path is taken only for a GIF fetched in loadThumb.
  if (animated) {
    view->setAnimatedImage(image);
  } else {
    view->setImage(image);
  }
  // The same shared recognizer is added each time a picture is shown.
  view->addGestureRecognizer(bannerTap());
  // The carousel's banner tiles are reloaded so that they pick up the new picture.
  refreshCarouselBannerTiles();
}

void DWHomeViewController::loadThumb() {
  // With no address the banner counts as loaded at once.
  if (isEmptyText(thumbUrl_)) return sendBannerDataIsLoadedNotification();
  const std::string address = *thumbUrl_;
  // The last folder and the file name of the address, made safe to be a file
  // name of the documents folder: "…/42/banner.jpg" is kept as 42_banner.jpg.
  const std::string cacheName = DWConfigManager::storedImageNameForAddress(address);
  const LoadID load = homeLoad_.current();
  std::weak_ptr<DWHomeViewController> weak = self();
  // A GIF skips the stored-image lookup. When its fetch fails, it is tried once more through
  // loadThumbIntoView with an empty cache name, so nothing is saved.
  if (upperExtension(cacheName) == "GIF") {
    // An animated banner is fetched on every load, off the main loop.
    net::loadImageWithURLRequest(net::imageRequestWithURL(address),
                                 [weak, load, address](std::shared_ptr<gfx::Image> image, const std::optional<fnd::Error>&) {
                                   auto home = weak.lock();
                                   if (!home || !home->isCurrentLoad(load)) return;
                                   if (!image) return home->loadThumbIntoView(address, "");
                                   home->showBannerPicture(image, true);
                                   home->sendBannerDataIsLoadedNotification();
                                 });
    return;
  }
  // A stored copy is shown with no request and counts as loaded at once. Only a miss goes to the
  // network.
  if (auto stored = DWConfigManager::sharedManager()->getImageByName(cacheName)) {
    showBannerPicture(stored, false);
    return sendBannerDataIsLoadedNotification();
  }
  loadThumbIntoView(address, cacheName);
}

void DWHomeViewController::loadThumbIntoView(const std::string& address, const std::string& cacheName) {
  // The load id is taken again here, because this method is also reached from the GIF fallback,
  // inside a reply.
  const LoadID load = homeLoad_.current();
  std::weak_ptr<DWHomeViewController> weak = self();
  net::setImageWithURLRequest(
      thumbView(), net::imageRequestWithURL(address), nullptr,
      [weak, load, cacheName](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&,
                              std::shared_ptr<gfx::Image> image) {
        auto home = weak.lock();
        if (!home || !home->isCurrentLoad(load)) return;
        if (image) {
          home->showBannerPicture(image, false);
          // The picture is saved only under a non-empty name; the GIF fallback passes "".
          if (!cacheName.empty()) DWConfigManager::sharedManager()->saveImage(image, cacheName);
        }
        // Success without an image still counts the banner as loaded.
        home->sendBannerDataIsLoadedNotification();
      },
      [weak, load](const net::URLRequest&, const std::optional<net::HTTPURLResponse>&, const fnd::Error&) {
        auto home = weak.lock();
        if (home && home->isCurrentLoad(load)) home->sendBannerDataIsLoadedNotification();
      });
}

void DWHomeViewController::loadBannerDataFromChannel(const std::shared_ptr<DWChannel>& channel) {
  // A null channel gives an empty type and id, and these end in loaded() below.
  const std::string type = channel ? channel->channelType().value_or("") : std::string();
  const std::string id = channel ? channel->channelID().value_or("") : std::string();
  auto client = DWBuilderClient::sharedClient();
  const LoadID load = homeLoad_.current();
  std::weak_ptr<DWHomeViewController> weak = self();
  // Every end but a banner record in place counts the banner as loaded.
  auto loaded = [weak, load] {
    auto home = weak.lock();
    if (home && home->isCurrentLoad(load)) home->sendBannerDataIsLoadedNotification();
  };
  auto show = [weak, load](DWHomeTile data) {
    auto home = weak.lock();
    if (!home || !home->isCurrentLoad(load)) return;
    home->banner_.data = std::move(data);
    home->setBannerView();
  };
  // A PAGE channel needs no request. forPage turns a channel that configuredChannelWithID cannot
  // find into an empty tile.
  if (type == "PAGE") return show(DWHomeTile::forPage(configuredChannelWithID(id, true)));
  // With no client, or with a type other than the four handled, the banner counts as loaded.
  if (!client || (type != "CHANNEL" && type != "FEED" && type != "RSS")) return loaded();
  if (type == "CHANNEL") {
    client->getChannelVideosWithChannelIDPageItemsPerPageSuccessFailure(
        id, 0, 1,
        [show, loaded, channel](const DWVideoPage& page) {
          // An empty or missing list counts as loaded, with no tile.
          if (!page.videos || page.videos->empty()) return loaded();
          show(DWHomeTile::forVideo(page.videos->front(), channel));
        },
        DWAlertingConnectionFailures([weak, load, loaded](const fnd::Error& error) {
          auto home = weak.lock();
          if (!home || !home->isCurrentLoad(load)) return;
          // Only a channel failure also shows the error; feed and RSS failures just count as
          // loaded.
          home->showError(error);
          loaded();
        }));
  } else if (type == "FEED") {
    client->getFeedWithIdPageSuccessFailure(
        id, 0,
        [show, loaded, channel](const nlohmann::json& reply) {
          // Only the first entry of the reply's "result" array becomes the banner.
          auto items = fnd::jsonArray(reply, "result");
          if (!items || items->empty()) return loaded();
          show(DWHomeTile::forFeedItem(items->front(), channel));
        },
        DWAlertingConnectionFailures([loaded](const fnd::Error&) { loaded(); }));
  } else {
    client->getRSSContentWithRSSID(
        id, 0, 1,
        [show, loaded, channel](const DWRSSContent& content) {
          const auto& items = content.content;
          // The RSS content must be a non-empty JSON array; anything else counts as loaded.
          if (!items || !items->is_array() || items->empty()) return loaded();
          show(DWHomeTile::forRSSItem(items->front(), channel));
        },
        DWAlertingConnectionFailures([loaded](const fnd::Error&) { loaded(); }));
  }
}

void DWHomeViewController::setBannerView() {
  fnd::NotificationCenter::defaultCenter().addObserver(this, kDWBannerDataIsLoadedNotification,
                                                       [this](const fnd::Notification&) {
                                                         sendBannerDataIsLoadedNotification();
                                                         refreshCarouselBannerTiles();
                                                       });
  // The cell of an earlier load goes: only the newest banner is kept.
  if (bannerCell_) bannerCell_->removeFromSuperview();
  auto view = thumbView();
  // The cell takes the picture view's frame and is laid over it.
  bannerCell_ = DWVideoCollectionViewCell::initWithFrame(view->frame());
  bannerCell_->setIsForHomePage(true);
  bannerCell_->setIsForBanner(true);
  const DWHomeTile data = banner_.data.value_or(DWHomeTile{});
  // An RSS tile is named after its own channel. Other tiles use banner_.channel, which is set by
  // the CHANNEL lookup or by a VIDEO banner's sourceChannel.
  const std::shared_ptr<DWChannel>& named = data.is(DWHomeTile::kRSS) ? data.channel : banner_.channel;
  const std::optional<std::string> channelName = named ? named->name() : std::nullopt;
  // Only a video or a feed post reports when its picture has arrived.
  const bool reports = showTileInCell(data, channelName, *bannerCell_);
  bannerCell_->addGestureRecognizer(bannerTap());
  bannerCell_->setUserInteractionEnabled(true);
  view->addSubview(bannerCell_);
  view->setNeedsLayout();
  view->layoutIfNeeded();
  // A tile with no picture on its way (none to fetch, or one already shown)
  // has nothing more to report.
  if (!reports || !bannerCell_->thumbnailView()->imageView()->remoteLoad()) sendBannerDataIsLoadedNotification();
  refreshCarouselBannerTiles();
}

void DWHomeViewController::refreshCarouselBannerTiles() {
  // With no banner, no carousel or no videos, there are no banner tiles to reload.
  if (!hasBanner_ || !collectionViewSlider_) return;
  const auto arrangement = carouselArrangement();
  if (arrangement.isEmpty()) return;
  collectionViewSlider_->reloadData();
}

// ---------------------------------------------------------------- taps

void DWHomeViewController::bannerTapped() {
  const DWHomeBannerSettings& settings = banner_.settings;
  const auto& type = settings.type;
  // An IMAGE banner acts on its direct settings. Any other directType makes the tap do nothing.
  if (isText(type, "IMAGE")) {
    const auto& direct = settings.directType;
    const auto& source = settings.directSource;
    if (isText(direct, "CHANNEL")) {
      // A channel id that matches no configured channel is ignored.
      auto channel = configuredChannelWithID(source);
      if (!channel) return;
      banner_.directSourceChannel = channel;
      // A PAGE source opens the channel as a page. Any other source posts the item-selected
      // notification with the channel, as a CHANNEL banner does.
      if (isText(settings.directSourceType, "PAGE")) return openChannelAsPage(channel);
      fnd::NotificationCenter::defaultCenter().post(kDWHomePageItemSelectedNotification, channel);
    } else if (isText(direct, "URL")) {
      // The address is escaped before it is opened. If it cannot be opened, an alert says so.
      const std::string address = addingPercentEscapes(source.value_or(""));
      if (!ui::openOutsideAddress(address))
        ui::AlertView::make("Error", "Could not open url", std::string("OK"))->show();
    } else if (isText(direct, "VIDEO")) {
      auto client = DWBuilderClient::sharedClient();
      const auto videoID = source;
      // With no client or no video id, the tap does nothing.
      if (!client || !videoID) return;
      std::weak_ptr<DWHomeViewController> weak = self();
      client->getVideoDetailsWithVideoID(
          *videoID,
          [weak](const std::shared_ptr<DWVideo>& video) {
            auto home = weak.lock();
            // Only a page that is gone drops the reply; there is no load-id check, so a reply that
            // comes after a reload still plays.
            if (!home) return;
            // The direct channel is looked up once and kept for later taps.
            if (!home->banner_.directSourceChannel)
              if (const auto& id = home->banner_.settings.directSourceChannel)
                home->banner_.directSourceChannel = configuredChannelWithID(id);
            home->switchToSelectedVideo(video, home->banner_.directSourceChannel);
          },
          DWAlertingConnectionFailures([](const fnd::Error&) {}));
    }
    return;
  }
  if (isText(type, "CHANNEL")) {
    // banner_.channel is the channel that loadBanner matched, or null when none matched.
    if (isText(settings.sourceType, "PAGE")) return openChannelAsPage(banner_.channel);
    fnd::NotificationCenter::defaultCenter().post(kDWHomePageItemSelectedNotification, banner_.channel);
    return;
  }
  if (isText(type, "VIDEO")) {
    // The video comes from the loaded tile; it is null when no banner data has arrived.
    const std::shared_ptr<DWVideo> video = banner_.data ? banner_.data->video : nullptr;
    std::shared_ptr<DWChannel> channel;
    const auto& id = settings.sourceChannel;
    // An empty sourceChannel plays the video with no channel. Otherwise the channel is looked up
    // once and reused.
    if (!isEmptyText(id)) {
      if (!banner_.directSourceChannel) banner_.directSourceChannel = configuredChannelWithID(id);
      channel = banner_.directSourceChannel;
    }
    switchToSelectedVideo(video, channel);
  }
}

void DWHomeViewController::switchToSelectedVideo(const std::shared_ptr<DWVideo>& video,
                                                 const std::shared_ptr<DWChannel>& channel) {
  auto player = playerForVideo(video);
  // When playerForVideo gives no player, nothing happens.
  if (!player) return;
  player->setChannel(channel);
  player->setShouldBackToHome(true);
  // The player is pushed, animated, only when the page has a navigation controller.
  if (auto nav = navigationController()) nav->pushViewController(player, true);
}
