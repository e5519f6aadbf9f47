/*
 * Keeps, for this session, a map from video id to its watch-later flag: setWatchLater fills it,
 * isWatchLater and refresh read it, and forgetAll empties it whenever the login-key notification
 * arrives. Each change is posted on the default notification center as a dictionary holding the id
 * and the flag, and observe unpacks that dictionary into the observer's two arguments. The
 * constructor registers with this object as owner, and the destructor removes those observers, so
 * the lambda that captures this cannot run after the store is gone.
 */
#include "sdk/Managers/DWVideoStateStore.h"

#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"
#include "sdk/DataObjects/DWVideo.h"
#include "sdk/Managers/DWUserManager.h"

namespace {

// setWatchLater's post and observe's reading both use these keys; changing one side alone silences
// every observer.
constexpr const char* kVideoIDKey = "videoID";
constexpr const char* kWatchLaterKey = "isWatchLater";

}  // namespace

std::shared_ptr<DWVideoStateStore> DWVideoStateStore::sharedStore() { return fnd::shared<DWVideoStateStore>(); }

DWVideoStateStore::DWVideoStateStore() {
  // Any posting of this notification empties the map, whatever key it carries.
  fnd::NotificationCenter::defaultCenter().addObserver(this, DWUserManager::kSetUserLoginKeyNotification,
                                                       [this](const fnd::Notification&) { forgetAll(); });
}

DWVideoStateStore::~DWVideoStateStore() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

bool DWVideoStateStore::isWatchLater(const DWVideo& video) const {
  // A video without an id, or with an empty one, never uses the map and keeps its record's own
  // flag.
  if (const auto& id = video.videoID(); id && !id->empty()) {
    if (auto it = watchLater_.find(*id); it != watchLater_.end()) return it->second;
  }
  return video.isWatchLater();
}

void DWVideoStateStore::refresh(DWVideo& video) const { video.setIsWatchLater(isWatchLater(video)); }

void DWVideoStateStore::setWatchLater(DWVideo& video, bool value) {
  fnd::checkMainThread("DWVideoStateStore::setWatchLater");
  video.setIsWatchLater(value);
  const auto& id = video.videoID();
  // The record has already taken the value; without an id nothing is stored or posted.
  if (!id || id->empty()) return;
  watchLater_[*id] = value;
  fnd::Dictionary info;
  info.set(kVideoIDKey, *id);
  info.set(kWatchLaterKey, value);
  fnd::NotificationCenter::defaultCenter().post(kDWVideoStateChangedNotification, std::move(info));
}

void DWVideoStateStore::forgetAll() { watchLater_.clear(); }

fnd::ObserverId DWVideoStateStore::observe(const void* owner, Observer observer) {
  return fnd::NotificationCenter::defaultCenter().addObserver(
      owner, kDWVideoStateChangedNotification, [observer = std::move(observer)](const fnd::Notification& n) {
        const auto id = n.userInfo.value<std::string>(kVideoIDKey);
        const auto value = n.userInfo.value<bool>(kWatchLaterKey);
        // A notification in which either value cannot be read as the expected type is ignored.
        if (id && value) observer(*id, *value);
      });
}
