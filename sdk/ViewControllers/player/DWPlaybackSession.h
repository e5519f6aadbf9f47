#pragma once
// The playback flow of a player screen as a plain object. What the screen
// and its back end report goes in as events; what the screen must do comes
// out as commands, in order. The session holds the progress of the video
// shown (resolution, the one fallback, the pre-roll, playing, its end) and
// the screen's own state (covered by another screen, left for good), and
// knows nothing of views, timers or the network: the player screen carries
// the commands out and reports back.
//
// Its rules, in short:
// - the stream address is asked for once per video; a backend failure or a
//   player error falls back to the video site once, after which the video
//   shows its failure; a video with no address to play (a stored-address
//   video without one) shows its failure at once, and the play control
//   leaves a failed video without an address as it is;
// - with an address, a pre-roll that is due plays first (the controls stay
//   locked until it ends, fails or times out) and the video then starts; with
//   none, the video starts when autoplay is on or the screen was shown again
//   after a cover, else it waits for the user;
// - the back button is locked (backButtonLocked) from the start of a backend
//   resolution with pre-roll ads on until the backend fails, names an
//   address with no pre-roll due, or the pre-roll after it ends, or until
//   the screen is about to come into view again; the back, like and share
//   buttons stay off meanwhile and through every pre-roll, also when the
//   screen comes into view while the backend is asked and a pre-roll is
//   due once it answers;
// - a screen covered by another screen or a sheet pauses what plays and
//   resumes it, where it was, when it is uncovered, unless the video had
//   ended or the user had paused it; a video that was waiting starts then;
// - the start is reported once, at the first playing report; the end once,
//   at a real end: the video played to its end, failed for good, was
//   replaced by another, or its screen left;
// - at the end the next video follows when continuous play applies; a
//   screen that lives for one video (opened from a banner without a
//   channel) goes away at its end or at a player error.
#include <string>
#include <vector>

class DWPlaybackSession {
  friend class DWPlaybackSessionTestPeer;
public:
  enum class Phase {
    Idle,        // nothing asked for yet
    Resolving,   // the stream address is being asked for
    Extracting,  // the one fallback: the address read from the video's site
    Preroll,     // an ad is asked for or plays before the video
    Waiting,     // the address is known; the video waits for the user
    Starting,    // the video is due to play; the back end has not reported playing
    Playing,
    Paused,      // paused on request (the user, the side menu, a cover, a sheet)
    Stalled,     // paused by the back end itself (no data for now)
    Ended,
    Failed,      // no address, or the video failed again after the fallback
  };

  enum class Event {
    // The screen.
    Prepare,        // the screen is about to play: the first time, resolution starts
    WillAppear,     // about to come into view (each time)
    Appeared,       // in view (after a cover: shown again); then Prepare
    Covered,        // another screen or a sheet over it, or the user sent away to log in
    Left,           // gone for good (its back button, popped, dismissed)
    VideoReplaced,  // another video on the same screen (before it is shown)
    SwitchAsked,    // the user asked for another video (a choice, next, previous)
    // Resolution and the pre-roll.
    AddressResolved,  // the stored address, or the backend named one
    AddressFailed,    // the backend could not name one
    AddressMissing,   // the video has no address of its own and no other source
    Extracted,        // the fallback named one
    ExtractionFailed,
    PrerollStarted,  // the ad layer reports that its ad plays
    PrerollEnded,    // the ad ended, failed, or the platform's own pre-roll is over
    PrerollTimedOut,
    // The back end.
    BackEndReady,  // the view is ready, or the movie player can play
    PlayerPlaying,
    PlayerPaused,
    PlayerEnded,
    PlayerError,
    // The user and the application.
    UserPlay,   // the play control (or a resume the user asked for)
    UserPause,  // the pause control, the side menu opening, a sheet
    WillEnterForeground,
    BecameActive,
  };

  enum class Command {
    Resolve,          // ask for the stream address (the thumbnail too when autoplay is off)
    Extract,          // the fallback
    CountPlay,        // one resolved video for the rating prompt
    AskPreroll,       // ask for the pre-roll over the player and start waiting for it
    ExtendPrerollWait,  // the ad plays: it may run its length
    EndPrerollWait,     // the wait is over (its time limit goes)
    AbandonPreroll,     // the screen stops waiting: any pre-roll view goes, a late one shows nothing
    LockControls,     // back, like and share off, the side menu not draggable
    UnlockControls,
    ShowSpinner,
    HideSpinner,
    Play,    // start the video (from its start, or on from where it is)
    Resume,  // go on from where it was paused
    Pause,
    Stop,
    FadeOut,  // the back end's view fades out at the end
    ReportStart,
    ReportEnd,
    ShowFailure,  // "This video cannot be played right now."
    HideFailure,
    PlayNext,       // continuous play: the next video after a moment
    DismissScreen,  // the screen goes away by itself
  };

  // What the screen knows at the moment of an event.
  struct Context {
    bool autoplay = false;
    // Prepare, Appeared, VideoReplaced: the address comes from the backend
    // while pre-roll ads are on (the controls stay locked meanwhile).
    bool locksWhileResolving = false;
    // AddressResolved: a pre-roll is due; WillAppear: one is due once the
    // address comes.
    bool prerollDue = false;
    // PlayerEnded: the continuous-play setting, the screen's channel, and
    // whether the information area shows (the movie player's end needs it).
    bool continuousPlay = false;
    bool hasChannel = false;
    bool informationVisible = true;
    // The screen lives for this one video (opened without a channel from a
    // banner): it goes at the end and at a player error.
    bool leavesAtEnd = false;
  };

  using Commands = std::vector<Command>;

  Commands handle(Event event);
  Commands handle(Event event, const Context& context);

  // The state the screen reads.
  bool isCovered() const { return covered_; }
  bool hasLeft() const { return left_; }
  // The back, like and share buttons stay off, whatever shows the overlay.
  bool controlsLocked() const;
  // The backend is asked for the address with pre-roll ads on, or the
  // pre-roll after its answer is awaited, and the screen has not come into
  // view again since the backend was asked (the controls are locked then).
  bool backButtonLocked() const { return backButtonLocked_; }
  bool isWaitingForPreroll() const { return phase_ == Phase::Preroll; }
  bool hasFailed() const { return phase_ == Phase::Failed; }
  bool startReported() const { return startReported_; }
  bool endReported() const { return endReported_; }
  bool fallbackUsed() const { return fallbackUsed_; }
  // The next start plays even with autoplay off (shown again after a cover,
  // or the user asked before the address came).
  bool startAsked() const { return startAsked_; }
  bool userPaused() const { return userPaused_; }
  bool resumesWhenUncovered() const { return resumeOnUncover_; }
  bool isComingToForeground() const { return foregrounding_; }
  // The user asked for another video and it has not played yet.
  bool isSwitching() const { return switching_; }

  static const char* name(Phase phase);
  static const char* name(Event event);
  static const char* name(Command command);

private:
  Commands prepare(const Context& c);
  Commands startIfDue(const Context& c);
  Commands afterPreroll(const Context& c);
  Commands fallBack(const Context& c);
  Commands pause();
  Commands endReport();
  void resetForVideo();

  Phase phase_ = Phase::Idle;
  bool covered_ = false;
  bool left_ = false;
  // The controls were locked (the buttons off, the side menu not draggable)
  // and are not unlocked yet.
  bool locked_ = false;
  bool backButtonLocked_ = false;
  // Shown again while the backend was asked, with a pre-roll due once it answers.
  bool heldForPreroll_ = false;
  bool startAsked_ = false;
  bool fallbackUsed_ = false;
  // An address to play came (resolved, stored or extracted).
  bool hasAddress_ = false;
  bool startReported_ = false;
  bool endReported_ = false;
  bool userPaused_ = false;
  bool pauseRequested_ = false;
  bool resumeOnUncover_ = false;
  bool switching_ = false;
  bool foregrounding_ = false;
  // The back end failed while the pre-roll played: the fallback follows it.
  bool errorDuringPreroll_ = false;
};
