#pragma once
// A media engine for tests: what an address does is written down beforehand
// as events at times after it is opened (seconds on the platform clock), so
// that playback tests need no media files and no network.
//
//   auto& media = media::ScriptedMedia::install();
//   media.script(url).ready(0.5, 30).stall(4).progress(6);
//   media.script(bad).fail(0.2);
//
// An address without a script of its own follows the default script: ready
// at once, 60 s long, 640 × 360. install() lasts until resetProcessState().
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fnd/Error.h"
#include "fnd/RunLoop.h"
#include "media/MediaEngine.h"

namespace media {

class MediaScript {
public:
  struct Event {
    enum class Kind { Ready, Stall, Progress, End, Fail };
    Kind kind = Kind::Ready;
    double at = 0;
    MediaInfo info;    // Ready
    fnd::Error error;  // Fail
  };

  // The media is ready: its length (passed on as given) and picture size.
  MediaScript& ready(double at, double duration, gfx::Size naturalSize = gfx::Size(640, 360));
  MediaScript& stall(double at);
  MediaScript& progress(double at);
  // The stream ends there, whatever its announced length.
  MediaScript& end(double at);
  // Without an error: the probe's "not media" error.
  MediaScript& fail(double at, std::optional<fnd::Error> error = std::nullopt);

  const std::vector<Event>& events() const { return events_; }

private:
  MediaScript& add(Event::Kind kind, double at, MediaInfo info = {}, fnd::Error error = {});
  std::vector<Event> events_;
};

class ScriptedMedia {
  friend class ScriptedMediaTestPeer;
public:
  // Makes the scripted engine the process's engine and returns the scripts.
  static ScriptedMedia& install();

  MediaScript& script(const std::string& address);
  MediaScript& defaultScript() { return default_; }
  // The platform pre-roll: none (the default) completes on the next turn
  // with an error; a length plays an ad for that many seconds.
  void setPrerollAdLength(std::optional<double> seconds) { prerollAdLength_ = seconds; }
  const std::optional<double>& prerollAdLength() const { return prerollAdLength_; }

  // Forgets both (for measurements that must not count the record).
  void clearRecord() {
    opened_.clear();
    prerollRequests_ = 0;
  }

  ScriptedMedia();

private:
  friend class ScriptedMediaEngine;
  const MediaScript& scriptFor(const std::string& address) const;

  std::vector<std::pair<std::string, MediaScript>> scripts_;
  MediaScript default_;
  std::optional<double> prerollAdLength_;
  std::vector<std::string> opened_;
  int prerollRequests_ = 0;
};

class ScriptedMediaEngine : public MediaEngine {
public:
  ~ScriptedMediaEngine() override;
  void open(const std::string& address, std::weak_ptr<MediaEngineClient> client) override;
  void close() override;
  void playPrerollAd(PrerollCompletion completion) override;

private:
  std::vector<fnd::TaskId> pending_;
};

}  // namespace media
