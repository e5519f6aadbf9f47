#pragma once
// The YouTube iframe player view: a view that hosts YouTube's embedded player
// and offers its player API (load by video id with the player variables,
// play, pause, stop, seek, set size, the player state, length and time) and
// its two events, ready and state changes, through a delegate.
//
// Headless stand-in: no page is loaded and nothing is fetched. A load becomes
// ready on the next turn of the main loop; playVideo reports Buffering, then
// Playing on the next turn; the time then advances on the platform clock and
// the video ends (Ended) at its length. The stand-in cannot ask the site how
// long a video runs: the host tells it with setVideoLength before loading,
// or names the stream the video is served from (setStreamAddress), which the
// stand-in opens through the media engine, as the site would read its own
// file, to learn the length; a stream that cannot be opened ends the video
// with an HTML5 error, as the site's player reports a file it cannot play.
// With neither (a length that is not above 0 and no stream), the video plays
// until it is stopped. The "autoplay" variable is kept but, as inline
// players on this platform do, the player waits for playVideo.
//
// State changes happen at once (playerState() reads the new state); the
// delegate hears of them on the next turn of the main loop, in order.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "fnd/RunLoop.h"
#include "media/QueuePlayer.h"
#include "ui/View.h"

namespace media {

// The iframe API's numbers: unstarted -1, ended 0, playing 1, paused 2,
// buffering 3, cued 5; Unknown for anything else.
enum class YouTubePlayerState { Unstarted, Ended, Playing, Paused, Buffering, Cued, Unknown };
enum class YouTubePlayerError { InvalidParam, HTML5Error, VideoNotFound, NotEmbeddable, Unknown };

int youTubeStateCode(YouTubePlayerState state);
const char* youTubeStateName(YouTubePlayerState state);

class YouTubePlayerView;

class YouTubePlayerViewDelegate {
public:
  virtual ~YouTubePlayerViewDelegate() = default;
  virtual void playerViewDidBecomeReady(YouTubePlayerView& /*view*/) {}
  virtual void playerViewDidChangeToState(YouTubePlayerView& /*view*/, YouTubePlayerState /*state*/) {}
  virtual void playerViewDidChangeToQuality(YouTubePlayerView& /*view*/, const std::string& /*quality*/) {}
  virtual void playerViewReceivedError(YouTubePlayerView& /*view*/, YouTubePlayerError /*error*/) {}
};

// The embedded player's variables (the iframe API's playerVars): each a name
// and its whole-number value, such as "autoplay" 1 or "controls" 0.
using YouTubePlayerVars = std::map<std::string, int>;

class YouTubePlayerView : public ui::View {
  friend class YouTubePlayerViewTestPeer;
public:
  YouTubePlayerView() = default;
  ~YouTubePlayerView() override;

  std::shared_ptr<YouTubePlayerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<YouTubePlayerViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // A YouTube video id is 1 to 64 letters, digits, "-" and "_"; any other id
  // is refused (false, and InvalidParam reaches the delegate).
  bool loadWithVideoId(const std::string& videoId, const YouTubePlayerVars& playerVars);
  void playVideo();
  void pauseVideo();
  void stopVideo();
  void seekToSeconds(double seconds, bool allowSeekAhead);
  // The embedded player's size (the iframe API's setSize).
  void setPlayerSize(double width, double height) { playerSize_ = gfx::Size(width, height); }
  gfx::Size playerSize() const { return playerSize_; }

  YouTubePlayerState playerState() const { return state_; }
  // Seconds; 0 when unknown.
  double duration() const { return length_; }
  double currentTime() const;

  void setVideoLength(double seconds);
  // Read at the next load, when no length is given.
  void setStreamAddress(std::optional<std::string> address) { streamAddress_ = std::move(address); }

  // "youtube <id> playing 0:03 / 0:06" (readable: "player: youtube ...").
  std::string dumpDescription() const override;
  std::string readableState() const override { return "player: " + dumpDescription(); }

private:
  void changeState(YouTubePlayerState state);
  void freeze();
  void scheduleEnd();
  void cancelTasks();
  void learnLength();
  template <class F>
  void tellDelegate(F call);

  std::weak_ptr<YouTubePlayerViewDelegate> delegate_;
  std::string videoId_;
  YouTubePlayerVars playerVars_;
  bool ready_ = false;
  YouTubePlayerState state_ = YouTubePlayerState::Unknown;
  double length_ = 0;
  double position_ = 0;
  double anchor_ = 0;
  gfx::Size playerSize_;
  fnd::TaskId readyTask_ = 0;
  fnd::TaskId playTask_ = 0;
  fnd::TaskId endTask_ = 0;
  std::optional<std::string> streamAddress_;
  // The stream failed: nothing plays until the next load.
  bool failed_ = false;
  std::shared_ptr<URLAsset> lengthAsset_;
};

}  // namespace media
