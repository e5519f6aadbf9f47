/*
 * Implements the player's playback state machine. handle takes an event plus a Context of settings
 * for that moment, moves phase_ and the flags kept beside it, and returns the commands the screen
 * must carry out, in order. Helpers cover the shared steps: prepare starts resolving, startIfDue
 * and afterPreroll decide between playing now and waiting, fallBack tries extraction once before
 * failing, and endReport adds the end report at most once after a start. Being covered,
 * foregrounding and a pre-roll hold playback back until the matching event comes; once the screen
 * has left, every event returns nothing.
 */
#include "sdk/ViewControllers/player/DWPlaybackSession.h"

namespace {

using Phase = DWPlaybackSession::Phase;
using Command = DWPlaybackSession::Command;
using Commands = DWPlaybackSession::Commands;

void append(Commands& out, const Commands& more) { out.insert(out.end(), more.begin(), more.end()); }

// The video plays, or is due to: a cover pauses it and its end may come.
bool isUnderWay(Phase p) { return p == Phase::Starting || p == Phase::Playing || p == Phase::Stalled; }

// Nothing to play yet.
bool beforeAddress(Phase p) { return p == Phase::Idle || p == Phase::Resolving || p == Phase::Extracting; }

}  // namespace

// Events that need no settings are handled with a default Context.
DWPlaybackSession::Commands DWPlaybackSession::handle(Event event) { return handle(event, Context()); }

DWPlaybackSession::Commands DWPlaybackSession::handle(Event event, const Context& c) {
  // A screen that has gone does nothing more.
  if (left_) return {};
  switch (event) {
    case Event::Prepare:
      return prepare(c);

    case Event::WillAppear:
      // The back button is unlocked; while the backend is still asked, the
      // buttons stay off for a pre-roll due once it answers, else the
      // overlay gives them back when it next shows (the side menu's drag
      // comes back with the answer).
      backButtonLocked_ = false;
      // For example, an appearance while Resolving with controls locked and a pre-roll due holds
      // the controls, and controlsLocked stays true until the phase leaves Resolving.
      heldForPreroll_ = phase_ == Phase::Resolving && locked_ && c.prerollDue;
      return {};

    case Event::Appeared: {
      const bool wasCovered = covered_;
      covered_ = false;
      // On a first appearance it only prepares; prepare does nothing outside Idle, so repeated
      // appearances never resolve again.
      if (!wasCovered) return prepare(c);
      // Shown again: the next start plays even with autoplay off.
      startAsked_ = true;
      Commands out;
      // A video that was waiting or starting is played. One that was under way or paused resumes
      // only if the cover paused it, because a user pause clears resumeOnUncover_.
      if (phase_ == Phase::Waiting || phase_ == Phase::Starting) {
        phase_ = Phase::Starting;
        out.push_back(Command::Play);
      } else if (resumeOnUncover_ && (phase_ == Phase::Paused || phase_ == Phase::Playing || phase_ == Phase::Stalled)) {
        out.push_back(Command::Resume);
      }
      resumeOnUncover_ = false;
      append(out, prepare(c));
      return out;
    }

    case Event::Covered:
      if (covered_) return {};
      covered_ = true;
      startAsked_ = false;
      if (!isUnderWay(phase_)) return {};
      resumeOnUncover_ = true;
      return pause();

    case Event::Left: {
      Commands out;
      // A pre-roll in progress has its wait ended and is abandoned before the stop.
      if (phase_ == Phase::Preroll) append(out, {Command::EndPrerollWait, Command::AbandonPreroll});
      backButtonLocked_ = false;
      if (locked_) {
        locked_ = false;
        out.push_back(Command::UnlockControls);
      }
      out.push_back(Command::Stop);
      append(out, endReport());
      // Set last, so this event's own commands still go out.
      left_ = true;
      return out;
    }

    case Event::VideoReplaced: {
      Commands out;
      if (phase_ == Phase::Preroll) append(out, {Command::EndPrerollWait, Command::AbandonPreroll});
      // The outgoing video's answer from the backend no longer counts.
      backButtonLocked_ = false;
      if (locked_) {
        locked_ = false;
        out.push_back(Command::UnlockControls);
      }
      out.push_back(Command::Stop);
      append(out, endReport());
      // Runs after the stop and end report. covered_, switching_, startAsked_ and foregrounding_
      // carry over to the new video.
      resetForVideo();
      return out;
    }

    case Event::SwitchAsked:
      switching_ = true;
      // switching_ stays set until the next PlayerPlaying, and while it is set PlayerEnded does
      // not play the next video.
      return isUnderWay(phase_) ? pause() : Commands{};

    case Event::AddressResolved: {
      if (phase_ != Phase::Resolving) return {};
      hasAddress_ = true;
      // CountPlay comes first, whether a pre-roll follows or not.
      Commands out{Command::CountPlay};
      if (c.prerollDue) {
        // The back button stays as the backend's asking left it.
        phase_ = Phase::Preroll;
        locked_ = true;
        append(out, {Command::LockControls, Command::AskPreroll});
        return out;
      }
      locked_ = backButtonLocked_ = false;
      out.push_back(Command::UnlockControls);
      append(out, startIfDue(c));
      return out;
    }

    case Event::AddressFailed: {
      if (phase_ != Phase::Resolving) return {};
      locked_ = backButtonLocked_ = false;
      Commands out{Command::UnlockControls};
      // A failed resolve tries extraction once through fallBack, and a second failure is final.
      append(out, fallBack(c));
      return out;
    }

    case Event::AddressMissing: {
      // Nothing to play and nothing to fall back to: the failure at once.
      if (phase_ != Phase::Resolving) return {};
      Commands out;
      backButtonLocked_ = false;
      if (locked_) {
        locked_ = false;
        out.push_back(Command::UnlockControls);
      }
      phase_ = Phase::Failed;
      out.push_back(Command::ShowFailure);
      return out;
    }

    case Event::Extracted:
      if (phase_ != Phase::Extracting) return {};
      hasAddress_ = true;
      // An extracted address plays at once (a covered screen starts it when
      // it is shown again).
      if (covered_) {
        phase_ = Phase::Waiting;
        return {Command::HideSpinner};
      }
      phase_ = Phase::Starting;
      return {Command::Play, Command::HideSpinner};

    case Event::ExtractionFailed: {
      if (phase_ != Phase::Extracting) return {};
      phase_ = Phase::Failed;
      Commands out{Command::ShowFailure};
      // endReport adds nothing unless a start was reported.
      append(out, endReport());
      return out;
    }

    case Event::PrerollStarted:
      // Each start of the pre-roll extends the wait; outside Preroll the event is ignored.
      return phase_ == Phase::Preroll ? Commands{Command::ExtendPrerollWait} : Commands{};

    case Event::PrerollEnded:
    case Event::PrerollTimedOut: {
      if (phase_ != Phase::Preroll) return {};
      Commands out{Command::EndPrerollWait};
      // Only a timeout abandons the pre-roll; a pre-roll that ended just ends the wait.
      if (event == Event::PrerollTimedOut) out.push_back(Command::AbandonPreroll);
      locked_ = backButtonLocked_ = false;
      out.push_back(Command::UnlockControls);
      append(out, afterPreroll(c));
      return out;
    }

    case Event::BackEndReady:
      // A covered or foregrounding screen ignores this event; Appeared or BecameActive plays the
      // video later.
      if (covered_ || foregrounding_) return {};
      return phase_ == Phase::Starting || phase_ == Phase::Stalled ? Commands{Command::Play} : Commands{};

    case Event::PlayerPlaying: {
      // Nothing plays under the pre-roll; a report of the failed back end
      // that comes while the fallback runs is a stale one.
      if (phase_ == Phase::Preroll) return {Command::Pause};
      if (phase_ == Phase::Extracting) return {};
      phase_ = Phase::Playing;
      // A real start clears the pause flags and the switch mark, so a later end may play the next
      // video.
      pauseRequested_ = false;
      userPaused_ = false;
      switching_ = false;
      Commands out{Command::HideSpinner, Command::HideFailure};
      // ReportStart goes out once per video, and resetForVideo rearms it.
      if (!startReported_) {
        startReported_ = true;
        out.push_back(Command::ReportStart);
      }
      // It started just as the screen was covered.
      if (covered_) {
        resumeOnUncover_ = true;
        append(out, pause());
      }
      return out;
    }

    case Event::PlayerPaused:
      if (!isUnderWay(phase_) && phase_ != Phase::Paused) return {};
      // A pause the session asked for, or one the user made, settles into Paused. Any other pause
      // of an under-way or paused video counts as a stall: Playing becomes Stalled and the spinner
      // shows.
      if (pauseRequested_ || userPaused_) {
        pauseRequested_ = false;
        phase_ = Phase::Paused;
        return {};
      }
      phase_ = Phase::Stalled;
      return {Command::ShowSpinner};

    case Event::PlayerEnded: {
      if (!isUnderWay(phase_) && phase_ != Phase::Paused) return {};
      phase_ = Phase::Ended;
      resumeOnUncover_ = false;
      Commands out{Command::FadeOut};
      append(out, endReport());
      // Leaving at the end wins over playing next. Playing next needs continuous play, a channel,
      // visible information and no switch under way; otherwise only the spinner is hidden.
      if (c.leavesAtEnd)
        out.push_back(Command::DismissScreen);
      else if (c.continuousPlay && c.hasChannel && c.informationVisible && !switching_)
        out.push_back(Command::PlayNext);
      else
        out.push_back(Command::HideSpinner);
      return out;
    }

    case Event::PlayerError:
      // Errors before any address, or after the video has failed, are ignored.
      if (beforeAddress(phase_) || phase_ == Phase::Failed) return {};
      if (c.leavesAtEnd) return {Command::DismissScreen};
      if (phase_ == Phase::Preroll) {
        // An error during the pre-roll is remembered, and afterPreroll handles it once the
        // pre-roll ends.
        errorDuringPreroll_ = true;
        return {};
      }
      return fallBack(c);

    case Event::UserPlay: {
      if (phase_ == Phase::Preroll) return {};
      userPaused_ = false;
      if (beforeAddress(phase_)) {
        // A tap before the address is known is kept, so startIfDue plays once the address resolves
        // even with autoplay off.
        startAsked_ = true;
        return {};
      }
      if (covered_) return {};
      // A failed video with nothing to play keeps saying so (the message
      // comes to the front again over the controls the tap showed).
      if (phase_ == Phase::Failed && !hasAddress_) return {Command::ShowFailure};
      Commands out;
      if (phase_ == Phase::Failed) out.push_back(Command::HideFailure);
      // Playing stays Playing; every other phase becomes Starting.
      if (phase_ != Phase::Playing) phase_ = Phase::Starting;
      out.push_back(Command::Play);
      return out;
    }

    case Event::UserPause:
      // Remembered even when nothing is under way, so a later cover does not resume playback and a
      // later player pause settles into Paused.
      userPaused_ = true;
      resumeOnUncover_ = false;
      if (!isUnderWay(phase_)) return {};
      pauseRequested_ = true;
      phase_ = Phase::Paused;
      return {Command::Pause};

    case Event::WillEnterForeground:
      // Holds back BackEndReady and the play after a pre-roll until BecameActive.
      foregrounding_ = true;
      return {};

    case Event::BecameActive:
      foregrounding_ = false;
      if (covered_) return {};
      if (phase_ == Phase::Starting) return {Command::Play};
      if (phase_ == Phase::Playing || phase_ == Phase::Stalled) return {Command::Resume};
      return {};
  }
  return {};
}

DWPlaybackSession::Commands DWPlaybackSession::prepare(const Context& c) {
  // Acts only from Idle; any later call adds nothing.
  if (phase_ != Phase::Idle) return {};
  phase_ = Phase::Resolving;
  Commands out{Command::ShowSpinner};
  if (c.locksWhileResolving) {
    locked_ = backButtonLocked_ = true;
    out.push_back(Command::LockControls);
  }
  // Last: a stored address resolves at once.
  out.push_back(Command::Resolve);
  return out;
}

DWPlaybackSession::Commands DWPlaybackSession::startIfDue(const Context& c) {
  // Plays when autoplay is on or the user asked, unless the screen is covered.
  if ((c.autoplay || startAsked_) && !covered_) {
    phase_ = Phase::Starting;
    return {Command::Play};
  }
  // It waits for the user (or to be shown again).
  phase_ = Phase::Waiting;
  return {Command::HideSpinner};
}

DWPlaybackSession::Commands DWPlaybackSession::afterPreroll(const Context& c) {
  // An error seen during the pre-roll replaces the start with the fallback.
  if (errorDuringPreroll_) {
    errorDuringPreroll_ = false;
    return fallBack(c);
  }
  // After a pre-roll the video starts whatever the autoplay setting; a
  // covered screen starts it when shown again, an application coming back
  // when it is active.
  if (covered_) {
    phase_ = Phase::Waiting;
    return {};
  }
  phase_ = Phase::Starting;
  // The phase is already Starting, so BecameActive sends Play.
  if (foregrounding_) return {};
  return {Command::Play};
}

DWPlaybackSession::Commands DWPlaybackSession::fallBack(const Context&) {
  // fallbackUsed_ allows one extraction per video: the first failure extracts, and the next shows
  // the failure and the end report.
  if (!fallbackUsed_) {
    fallbackUsed_ = true;
    phase_ = Phase::Extracting;
    return {Command::ShowSpinner, Command::Extract};
  }
  phase_ = Phase::Failed;
  Commands out{Command::ShowFailure};
  append(out, endReport());
  return out;
}

DWPlaybackSession::Commands DWPlaybackSession::pause() {
  pauseRequested_ = true;
  // Starting stays Starting, so Appeared plays it again once the cover goes.
  if (phase_ == Phase::Playing || phase_ == Phase::Stalled) phase_ = Phase::Paused;
  return {Command::Pause};
}

DWPlaybackSession::Commands DWPlaybackSession::endReport() {
  // Reports the end only once, and only after a start was reported.
  if (!startReported_ || endReported_) return {};
  endReported_ = true;
  return {Command::ReportEnd};
}

bool DWPlaybackSession::controlsLocked() const {
  // The controls are locked while the back button is, throughout a pre-roll, and while resolving
  // when WillAppear held them for a pre-roll.
  return backButtonLocked_ || phase_ == Phase::Preroll || (heldForPreroll_ && phase_ == Phase::Resolving);
}

void DWPlaybackSession::resetForVideo() {
  phase_ = Phase::Idle;
  heldForPreroll_ = false;
  fallbackUsed_ = hasAddress_ = startReported_ = endReported_ = false;
  userPaused_ = pauseRequested_ = resumeOnUncover_ = errorDuringPreroll_ = false;
}

const char* DWPlaybackSession::name(Phase phase) {
  switch (phase) {
    case Phase::Idle: return "Idle";
    case Phase::Resolving: return "Resolving";
    case Phase::Extracting: return "Extracting";
    case Phase::Preroll: return "Preroll";
    case Phase::Waiting: return "Waiting";
    case Phase::Starting: return "Starting";
    case Phase::Playing: return "Playing";
    case Phase::Paused: return "Paused";
    case Phase::Stalled: return "Stalled";
    case Phase::Ended: return "Ended";
    case Phase::Failed: return "Failed";
  }
  // Reached only for a value outside the enumeration.
  return "?";
}

const char* DWPlaybackSession::name(Event event) {
  switch (event) {
    case Event::Prepare: return "Prepare";
    case Event::WillAppear: return "WillAppear";
    case Event::Appeared: return "Appeared";
    case Event::Covered: return "Covered";
    case Event::Left: return "Left";
    case Event::VideoReplaced: return "VideoReplaced";
    case Event::SwitchAsked: return "SwitchAsked";
    case Event::AddressResolved: return "AddressResolved";
    case Event::AddressFailed: return "AddressFailed";
    case Event::AddressMissing: return "AddressMissing";
    case Event::Extracted: return "Extracted";
    case Event::ExtractionFailed: return "ExtractionFailed";
    case Event::PrerollStarted: return "PrerollStarted";
    case Event::PrerollEnded: return "PrerollEnded";
    case Event::PrerollTimedOut: return "PrerollTimedOut";
    case Event::BackEndReady: return "BackEndReady";
    case Event::PlayerPlaying: return "PlayerPlaying";
    case Event::PlayerPaused: return "PlayerPaused";
    case Event::PlayerEnded: return "PlayerEnded";
    case Event::PlayerError: return "PlayerError";
    case Event::UserPlay: return "UserPlay";
    case Event::UserPause: return "UserPause";
    case Event::WillEnterForeground: return "WillEnterForeground";
    case Event::BecameActive: return "BecameActive";
  }
  return "?";
}

const char* DWPlaybackSession::name(Command command) {
  switch (command) {
    case Command::Resolve: return "Resolve";
    case Command::Extract: return "Extract";
    case Command::CountPlay: return "CountPlay";
    case Command::AskPreroll: return "AskPreroll";
    case Command::ExtendPrerollWait: return "ExtendPrerollWait";
    case Command::EndPrerollWait: return "EndPrerollWait";
    case Command::AbandonPreroll: return "AbandonPreroll";
    case Command::LockControls: return "LockControls";
    case Command::UnlockControls: return "UnlockControls";
    case Command::ShowSpinner: return "ShowSpinner";
    case Command::HideSpinner: return "HideSpinner";
    case Command::Play: return "Play";
    case Command::Resume: return "Resume";
    case Command::Pause: return "Pause";
    case Command::Stop: return "Stop";
    case Command::FadeOut: return "FadeOut";
    case Command::ReportStart: return "ReportStart";
    case Command::ReportEnd: return "ReportEnd";
    case Command::ShowFailure: return "ShowFailure";
    case Command::HideFailure: return "HideFailure";
    case Command::PlayNext: return "PlayNext";
    case Command::DismissScreen: return "DismissScreen";
  }
  return "?";
}
