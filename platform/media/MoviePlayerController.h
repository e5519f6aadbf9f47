#pragma once
// The platform's movie player: a content address, play / pause / stop, the
// playback and load states with the platform's numeric values, the length
// and the picture size of the media, the current time, and three
// notifications (posted on the default centre with the player as object):
//
// - kMoviePlayerLoadStateDidChangeNotification: loadState() changed;
// - kMoviePlayerPlaybackStateDidChangeNotification: playbackState() changed;
// - kMoviePlayerReadyForDisplayDidChangeNotification: isReadyForDisplay()
//   changed;
// - kMoviePlayerPlaybackDidFinishNotification: playback ended (reason
//   PlaybackEnded), failed (PlaybackError, with the error under "error") or
//   was left by the user (UserExited), the reason under
//   kMoviePlayerPlaybackDidFinishReasonUserInfoKey as a long.
//
// The content is opened by a media engine (media/MediaEngine.h) when play()
// or prepareToPlay() asks for it, or at once when shouldAutoplay is on:
// setting the address alone loads nothing. Once the media is ready, playback
// advances the current time on the platform clock (the window is headless:
// no frame is decoded or shown) and ends at the media's length; media of
// unknown length (0) plays until stopped. At the end the player reports
// Stopped, keeps the current time at the end, and posts the finish.
//
// A stall (the engine has no data) reports Paused with the load state
// Playable | Stalled; when data comes again the load state is Playable |
// PlaythroughOK and playback goes on by itself unless it was paused meanwhile.
// stop() rewinds to 0. A failure reports Stopped, the load state Unknown and
// the finish with the error; play() then opens the content again.
//
// Full screen (setFullscreen): the player's view leaves its place and fills
// the window on a screen of its own, presented without animation from the
// window's top screen (so the screens under it disappear, and appear again
// when it leaves); leaving full screen puts the view back where it was. The
// full-screen screen keeps the player alive while it is up. The player does
// not leave full screen by itself, not even at the end: its owner decides.
// While full screen (or with the Fullscreen control style), unless the
// control style is None, the view shows a "Done" control; a tap on it stops
// playback, leaves full screen and posts the finish with reason UserExited.
// Entering and leaving are announced with
// kMoviePlayerDidEnterFullscreenNotification and
// kMoviePlayerDidExitFullscreenNotification.
//
// Everything here runs on the main loop.
#include <memory>
#include <optional>
#include <string>

#include "fnd/RunLoop.h"
#include "media/MediaEngine.h"
#include "ui/Button.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace media {

enum class MoviePlaybackState : long {
  Stopped = 0,
  Playing = 1,
  Paused = 2,
  Interrupted = 3,
  SeekingForward = 4,
  SeekingBackward = 5,
};

namespace MovieLoadState {
constexpr unsigned Unknown = 0;
constexpr unsigned Playable = 1u << 0;
constexpr unsigned PlaythroughOK = 1u << 1;
constexpr unsigned Stalled = 1u << 2;
}  // namespace MovieLoadState

enum class MovieFinishReason : long { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };
enum class MovieScalingMode { None, AspectFit, AspectFill, Fill };
enum class MovieControlStyle { None, Embedded, Fullscreen, Default };

inline constexpr const char* kMoviePlayerPlaybackStateDidChangeNotification =
    "MoviePlayerPlaybackStateDidChangeNotification";
inline constexpr const char* kMoviePlayerLoadStateDidChangeNotification = "MoviePlayerLoadStateDidChangeNotification";
inline constexpr const char* kMoviePlayerReadyForDisplayDidChangeNotification =
    "MoviePlayerReadyForDisplayDidChangeNotification";
inline constexpr const char* kMoviePlayerPlaybackDidFinishNotification = "MoviePlayerPlaybackDidFinishNotification";
inline constexpr const char* kMoviePlayerPlaybackDidFinishReasonUserInfoKey =
    "MoviePlayerPlaybackDidFinishReasonUserInfoKey";
inline constexpr const char* kMoviePlayerErrorUserInfoKey = "error";
inline constexpr const char* kMoviePlayerDidEnterFullscreenNotification = "MoviePlayerDidEnterFullscreenNotification";
inline constexpr const char* kMoviePlayerDidExitFullscreenNotification = "MoviePlayerDidExitFullscreenNotification";

class MoviePlayerController;

// The player's view: it shows what plays (in the screen dump: the state and
// the time, "playing 0:03 / 0:06"; on the readable screen "player: playing
// 0:03 / 0:06"), and its "Done" control when the player has one.
class MoviePlayerView : public ui::View {
public:
  explicit MoviePlayerView(std::weak_ptr<MoviePlayerController> player) : player_(std::move(player)) {}
  std::string dumpDescription() const override;
  std::string readableState() const override { return "player: " + dumpDescription(); }

private:
  std::weak_ptr<MoviePlayerController> player_;
};

class MoviePlayerController : public MediaEngineClient, public std::enable_shared_from_this<MoviePlayerController> {
  friend class MoviePlayerControllerTestPeer;
public:
  // Made with std::make_shared only.
  MoviePlayerController() = default;
  ~MoviePlayerController() override;
  MoviePlayerController(const MoviePlayerController&) = delete;
  MoviePlayerController& operator=(const MoviePlayerController&) = delete;

  const std::optional<std::string>& contentURL() const { return contentURL_; }
  // Stops what played and forgets it; loads the new address only when
  // shouldAutoplay is on.
  void setContentURL(std::optional<std::string> url);

  // Opens the content without playing it.
  void prepareToPlay();
  bool isPreparedToPlay() const { return ready_; }
  void play();
  void pause();
  void stop();

  MoviePlaybackState playbackState() const { return playbackState_; }
  unsigned loadState() const { return loadState_; }
  // Seconds; 0 until the media is ready, and for media of unknown length.
  double duration() const { return duration_; }
  double currentPlaybackTime() const;
  // Moves playback there (clamped to the media); a value that is not a
  // number is ignored.
  void setCurrentPlaybackTime(double seconds);
  gfx::Size naturalSize() const { return naturalSize_; }
  // True once the content can show its first picture (the media is ready),
  // until the content changes or fails; reported before playback starts.
  bool isReadyForDisplay() const { return readyForDisplay_; }
  // The last failure, until the content changes.
  const std::optional<fnd::Error>& error() const { return error_; }

  MovieScalingMode scalingMode() const { return scalingMode_; }
  void setScalingMode(MovieScalingMode mode) { scalingMode_ = mode; }
  bool shouldAutoplay() const { return shouldAutoplay_; }
  void setShouldAutoplay(bool autoplay) { shouldAutoplay_ = autoplay; }
  void setControlStyle(MovieControlStyle style);

  bool isFullscreen() const { return fullscreen_; }
  // Refused (nothing changes) when the view is in no window and there is no
  // key window, or that window has no root screen.
  void setFullscreen(bool fullscreen, bool animated = false);
  // The "Done" control on the view while the player offers one, else null.
  std::shared_ptr<ui::Button> doneButton() {
    view();
    return offersDone() ? doneButton_ : nullptr;
  }

  // Made on first use; the background view lies inside it.
  std::shared_ptr<ui::View> view();
  std::shared_ptr<ui::View> backgroundView();

  // The platform's own pre-roll ad before the content; the completion runs
  // once on the main loop (with an error when no ad was shown).
  void playPrerollAdWithCompletionHandler(MediaEngine::PrerollCompletion completion);

  // What the view shows: "no content", "loading", "ready", "playing",
  // "paused", "stalled", "ended", "failed", then the time.
  std::string statusText() const;

  // MediaEngineClient
  void mediaEngineDidBecomeReady(const MediaInfo& info) override;
  void mediaEngineDidStall() override;
  void mediaEngineDidProgress() override;
  void mediaEngineDidReachEnd() override;
  void mediaEngineDidFail(const fnd::Error& error) override;

private:
  std::shared_ptr<MediaEngine> engine();
  void startPlaying();
  void freeze();
  void scheduleEnd();
  void cancelEnd();
  void reachEnd();
  void setPlaybackState(MoviePlaybackState state);
  void setLoadState(unsigned state);
  void setReadyForDisplay(bool ready);
  void postFinish(MovieFinishReason reason, const std::optional<fnd::Error>& error);
  bool offersDone() const;
  void putViewBack();
  void updateControls();
  void done();

  std::optional<std::string> contentURL_;
  std::shared_ptr<MediaEngine> engine_;
  bool loading_ = false;
  bool ready_ = false;
  bool stalled_ = false;
  bool ended_ = false;
  bool wantsPlay_ = false;
  bool readyForDisplay_ = false;
  MoviePlaybackState playbackState_ = MoviePlaybackState::Stopped;
  unsigned loadState_ = MovieLoadState::Unknown;
  double duration_ = 0;
  gfx::Size naturalSize_;
  double position_ = 0;  // at anchor_ while playing
  double anchor_ = 0;    // clock reading when position_ was taken
  fnd::TaskId endTask_ = 0;
  std::optional<fnd::Error> error_;
  MovieScalingMode scalingMode_ = MovieScalingMode::AspectFit;
  bool shouldAutoplay_ = true;
  MovieControlStyle controlStyle_ = MovieControlStyle::Embedded;
  std::shared_ptr<MoviePlayerView> view_;
  std::shared_ptr<ui::View> backgroundView_;
  std::shared_ptr<ui::Button> doneButton_;
  bool fullscreen_ = false;
  // Where the view was shown before full screen, and the screen showing it
  // full screen.
  std::weak_ptr<ui::View> embeddedIn_;
  gfx::Rect embeddedFrame_;
  unsigned embeddedMask_ = 0;
  long embeddedIndex_ = 0;
  std::weak_ptr<ui::ViewController> fullscreenScreen_;
};

// A screen holding one movie player whose view fills it.
class MoviePlayerViewController : public ui::ViewController {
public:
  MoviePlayerViewController();
  explicit MoviePlayerViewController(std::optional<std::string> contentURL);
  const std::shared_ptr<MoviePlayerController>& moviePlayer() const { return moviePlayer_; }
  void loadView() override;

private:
  std::shared_ptr<MoviePlayerController> moviePlayer_;
};

// "m:ss" (or "h:mm:ss") of whole seconds; 0:00 for anything not above 0.
std::string clockText(double seconds);

}  // namespace media
