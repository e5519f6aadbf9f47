#pragma once
// What stands behind a movie player: something that opens a content address
// and reports, on the main loop, that the media is ready (with its length
// and picture size), that it stalled or has data again, that it reached its
// end early, or that it failed. The player itself keeps the playback time on
// the platform clock.
//
// The process makes engines through one factory: by default the probing
// engine, which opens the address with libavformat on a worker thread
// (media/MediaProbe.h); tests install a scripted one
// (media/ScriptedMediaEngine.h). resetProcessState() restores the default.
//
// The engine also serves the platform's own pre-roll ad. There is no ad
// network behind this platform: the probing engine reports "no ad" on the
// next turn of the main loop.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fnd/Error.h"
#include "media/MediaProbe.h"

namespace media {

class MediaEngineClient {
public:
  virtual ~MediaEngineClient() = default;
  virtual void mediaEngineDidBecomeReady(const MediaInfo& info) = 0;
  // No more data for now: playback cannot go on.
  virtual void mediaEngineDidStall() = 0;
  // Data again after a stall.
  virtual void mediaEngineDidProgress() = 0;
  // The stream ended before the length it announced.
  virtual void mediaEngineDidReachEnd() = 0;
  virtual void mediaEngineDidFail(const fnd::Error& error) = 0;
};

class MediaEngine {
public:
  using PrerollCompletion = std::function<void(const std::optional<fnd::Error>& error)>;
  using Factory = std::function<std::shared_ptr<MediaEngine>()>;

  virtual ~MediaEngine() = default;

  // Starts opening the address; reports reach the client on the main loop
  // until close(). Opening again closes what was open.
  virtual void open(const std::string& address, std::weak_ptr<MediaEngineClient> client) = 0;
  // Stops reporting (and any work still under way).
  virtual void close() = 0;
  // Plays the platform's pre-roll ad; the completion runs once on the main
  // loop, with an error when no ad was shown.
  virtual void playPrerollAd(PrerollCompletion completion) = 0;

  // A new engine from the process's factory.
  static std::shared_ptr<MediaEngine> make();
  // Replaces the factory until the next resetProcessState(); null restores
  // the probing engine.
  static void setFactory(Factory factory);
};

// Opens addresses with probeMedia on the media worker queue.
class ProbingMediaEngine : public MediaEngine {
public:
  ~ProbingMediaEngine() override;
  void open(const std::string& address, std::weak_ptr<MediaEngineClient> client) override;
  void close() override;
  void playPrerollAd(PrerollCompletion completion) override;

private:
  struct Job;
  std::shared_ptr<Job> job_;
};

// Runs the task on the main loop unless the process state is reset before
// it runs (a test has ended meanwhile).
void postToMainUnlessReset(std::function<void()> task);

}  // namespace media
