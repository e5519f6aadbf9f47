#pragma once
// The process's audio session: the category that says how the application's
// sound mixes with others and whether it plays with the ring switch off.
// Headless: nothing is routed; the category is kept for the callers that set
// and read it. One per process (sharedInstance); resetProcessState() drops it.
#include <memory>
#include <string>

#include "fnd/Error.h"

namespace media {

inline constexpr const char* kAudioSessionCategoryAmbient = "AudioSessionCategoryAmbient";
inline constexpr const char* kAudioSessionCategorySoloAmbient = "AudioSessionCategorySoloAmbient";
inline constexpr const char* kAudioSessionCategoryPlayback = "AudioSessionCategoryPlayback";
inline constexpr const char* kAudioSessionCategoryRecord = "AudioSessionCategoryRecord";
inline constexpr const char* kAudioSessionCategoryPlayAndRecord = "AudioSessionCategoryPlayAndRecord";

class AudioSession {
  friend class AudioSessionTestPeer;
public:
  static std::shared_ptr<AudioSession> sharedInstance();

  // False, with the error filled in when one is given, for a name that is
  // none of the categories above.
  bool setCategory(const std::string& category, fnd::Error* error = nullptr);

private:
  std::string category_ = kAudioSessionCategorySoloAmbient;
};

}  // namespace media
