/*
 * Hands out the process's shared audio session and sets its category, accepting only the five
 * category names the header declares.
 */
#include "media/AudioSession.h"

#include "fnd/ProcessState.h"

namespace media {

std::shared_ptr<AudioSession> AudioSession::sharedInstance() { return fnd::shared<AudioSession>(); }

bool AudioSession::setCategory(const std::string& category, fnd::Error* error) {
  for (const char* known : {kAudioSessionCategoryAmbient, kAudioSessionCategorySoloAmbient,
                            kAudioSessionCategoryPlayback, kAudioSessionCategoryRecord,
                            kAudioSessionCategoryPlayAndRecord}) {
    if (category == known) {
      category_ = category;
      return true;
    }
  }
  // An unknown name leaves category_ as it was; the match is exact, so any difference in case or
  // spacing fails.
  if (error) *error = fnd::Error("AudioSessionErrorDomain", -50, "unknown audio session category " + category);
  return false;
}

}  // namespace media
