#pragma once
// The one place the state the user gives a video lives while the app runs:
// whether it is on the user's likes list (the backend's watch-later list).
//
// Screens and cells hold their own DWVideo records, often several for one
// video (a channel page's, the player's, the player's more-videos list's).
// A like the backend has accepted is written here once; every screen and cell
// showing a video with that id observes the store and follows, so none of
// them reaches into another's records. A record read from a reply keeps the
// flag the backend sent until a like of this session says otherwise.
//
// A login or a logout forgets the likes of the session, which belonged to the
// user before. Main loop only.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "fnd/NotificationCenter.h"

class DWVideo;

// Posted on the main loop when a video's like changes, with the video's id
// under "videoID" (std::string) and the new state under "isWatchLater" (bool).
inline constexpr const char* kDWVideoStateChangedNotification = "DWVideoStateChanged";

class DWVideoStateStore {
public:
  using Observer = std::function<void(const std::string& videoID, bool isWatchLater)>;

  static std::shared_ptr<DWVideoStateStore> sharedStore();
  DWVideoStateStore();
  ~DWVideoStateStore();
  DWVideoStateStore(const DWVideoStateStore&) = delete;
  DWVideoStateStore& operator=(const DWVideoStateStore&) = delete;

  // Whether the video is liked: this session's like for its id, else the
  // record's own flag.
  bool isWatchLater(const DWVideo& video) const;
  // Brings the record to this session's like for its id (no change when the
  // session has none).
  void refresh(DWVideo& video) const;
  // A like the backend accepted: the record takes it, the store keeps it for
  // the video's id and tells every observer (a video without an id changes
  // its record only).
  void setWatchLater(DWVideo& video, bool value);
  // Forgets every like of the session.
  void forgetAll();

  // Calls `observer` on each change until the observers of `owner` are
  // removed from the default notification center.
  static fnd::ObserverId observe(const void* owner, Observer observer);

private:
  std::unordered_map<std::string, bool> watchLater_;
};
