// Backend and feed replies: JSON text through the one parser, then into every
// record and the build-description store, as the clients hand them on.
#include <cstdint>

#include "FuzzSupport.h"
#include "fnd/Json.h"
#include "fnd/RunLoop.h"
#include "sdk/DataObjects/DWBuildInfo.h"
#include "sdk/DataObjects/DWChannel.h"
#include "sdk/DataObjects/DWComment.h"
#include "sdk/DataObjects/DWMenuHeaderImages.h"
#include "sdk/DataObjects/DWReply.h"
#include "sdk/DataObjects/DWSocialItem.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/DataObjects/DW_RSSFeedSettings.h"
#include "sdk/DataObjects/DW_RSSItem.h"
#include "sdk/Managers/DWConfigManager.h"
#include "sdk/QXSlideOut/DW_QXMenuBuildPlan.h"

namespace {

void records(const nlohmann::json& entry) {
  DWVideo::initWithEntry(entry);
  DWVideo::initWithYoutubeData(entry);
  DWChannel::initWithEntry(entry);
  DWComment::initWithEntry(entry);
  DWReply::initWithEntry(entry);
  DW_RSSItem::initWithInfoDict(entry);
  [[maybe_unused]] const DW_RSSFeedSettings rssSettings(entry);
  [[maybe_unused]] const DWMenuHeaderImages headerImages(entry);
  DWBuildInfo::initWithEntry(entry);
  // Measures its HTML title and description (sanitised, laid out).
  DWSocialItem::initWithInfoDict(entry);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::startInput(true);
  auto reply = fnd::parseJson(fuzz::text(data, size));
  if (!reply) return 0;
  // A parsed value always prints.
  fuzz::require(fnd::parseJson(reply->dump()) == reply, "a parsed value prints and reads back the same");

  records(*reply);
  if (reply->is_structured())
    for (const auto& entry : *reply) records(entry);

  auto config = DWConfigManager::sharedManager();
  config->setBuildInfo(*reply);
  config->setChannelsWithData(*reply);
  // The menu's reading of a channel-groups reply, and the channel list it gives the store.
  config->setChannels(DW_QXPlanMenuBuild(*reply).channels());
  config->getBackgroundForScreen("home", "home");
  fnd::RunLoop::main().runUntilIdle();
  return 0;
}
