// The player's playback flow as tables: from a state reached by a path of
// events, one event gives the next phase and the commands, in order.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sdk/ViewControllers/player/DWPlaybackSession.h"
#include "sdk/ViewControllers/player/testing/DWPlaybackSessionTestPeer.h"

namespace {

using Session = DWPlaybackSession;
using E = Session::Event;
using C = Session::Command;
using P = Session::Phase;
using Ctx = Session::Context;

// One event sent to the session with its Context. The context defaults to a value-initialised
// Context, so a bare {E::X} sends the event with every flag left at its default.
struct Step {
  E event;
  Ctx context{};
};

// Joins the command names with single spaces and no leading space, so {ShowSpinner, Resolve}
// becomes "ShowSpinner Resolve". An empty list gives "", which is what rows expecting no commands
// write.
std::string text(const Session::Commands& commands) {
  std::ostringstream out;
  for (std::size_t i = 0; i < commands.size(); ++i) out << (i ? " " : "") << Session::name(commands[i]);
  return out.str();
}

// Each of these builders sets one flag on an otherwise default Context, so a step names only the
// flag it is about.
Ctx autoplay() {
  Ctx c;
  c.autoplay = true;
  return c;
}
Ctx prerollDue() {
  Ctx c;
  c.prerollDue = true;
  return c;
}
Ctx locking() {
  Ctx c;
  c.locksWhileResolving = true;
  return c;
}
// In the table, PlayNext follows the end only when both channel and information are true; with
// either false the end gives HideSpinner instead.
Ctx continuous(bool channel, bool information) {
  Ctx c;
  c.continuousPlay = true;
  c.hasChannel = channel;
  c.informationVisible = information;
  return c;
}
Ctx leaves() {
  Ctx c;
  c.leavesAtEnd = true;
  return c;
}

// Paths to the states the tables start from.
const std::vector<Step> kResolving = {{E::Appeared}};
// Resolved without autoplay, the session stops in Waiting with the spinner hidden.
const std::vector<Step> kWaiting = {{E::Appeared}, {E::AddressResolved}};
// Resolved with a pre-roll due, the session sits in Preroll with the controls locked and the ad
// asked for.
const std::vector<Step> kPreroll = {{E::Appeared}, {E::AddressResolved, prerollDue()}};
// Resolved with autoplay, the session is in Starting: Play has been issued, but no PlayerPlaying
// report has come yet.
const std::vector<Step> kStarting = {{E::Appeared}, {E::AddressResolved, autoplay()}};
const std::vector<Step> kPlaying = {{E::Appeared}, {E::AddressResolved, autoplay()}, {E::PlayerPlaying}};
// The user's pause followed by the player's own pause report. kStalled differs only by lacking
// UserPause, and there the same report means a stall rather than a pause.
const std::vector<Step> kUserPaused = {{E::Appeared},
                                       {E::AddressResolved, autoplay()},
                                       {E::PlayerPlaying},
                                       {E::UserPause},
                                       {E::PlayerPaused}};
const std::vector<Step> kStalled = {
    {E::Appeared}, {E::AddressResolved, autoplay()}, {E::PlayerPlaying}, {E::PlayerPaused}};
// Ended after one full play, so its start and end have both been reported once.
const std::vector<Step> kEnded = {
    {E::Appeared}, {E::AddressResolved, autoplay()}, {E::PlayerPlaying}, {E::PlayerEnded}};
// The backend failed, so the session is in Extracting with Extract issued.
const std::vector<Step> kExtracting = {{E::Appeared}, {E::AddressFailed}};
// Covered while playing, then the player confirms the pause that the cover issued.
const std::vector<Step> kCoveredPlaying = {
    {E::Appeared}, {E::AddressResolved, autoplay()}, {E::PlayerPlaying}, {E::Covered}, {E::PlayerPaused}};
// Covered after the user paused. The table shows this pause still holds when the video is shown
// again.
const std::vector<Step> kCoveredUserPaused = {{E::Appeared},
                                              {E::AddressResolved, autoplay()},
                                              {E::PlayerPlaying},
                                              {E::UserPause},
                                              {E::PlayerPaused},
                                              {E::Covered}};
// Covered while waiting with autoplay off. Shown again, it starts.
const std::vector<Step> kCoveredWaiting = {{E::Appeared}, {E::AddressResolved}, {E::Covered}};
const std::vector<Step> kCoveredEnded = {
    {E::Appeared}, {E::AddressResolved, autoplay()}, {E::PlayerPlaying}, {E::PlayerEnded}, {E::Covered}};
// The fallback extraction succeeded and played, so its one fallback is spent: a later PlayerError
// goes to Failed, not back to Extracting.
const std::vector<Step> kFallbackUsed = {{E::Appeared}, {E::AddressFailed}, {E::Extracted}, {E::PlayerPlaying}};

// One case. The path is replayed on a fresh session, then step is sent. phase is expected after
// that step, and commands is that step's output as text.
struct Row {
  const char* name;
  std::vector<Step> path;
  Step step;
  P phase;
  std::string commands;
};

// Each row gets its own Session, so no state leaks between rows. Commands from the path steps are
// thrown away; only the last step's commands are compared.
void runTable(const std::vector<Row>& rows) {
  for (const auto& row : rows) {
    Session s;
    for (const auto& p : row.path) s.handle(p.event, p.context);
    const auto out = s.handle(row.step.event, row.step.context);
    // Phases are compared by name, so a failure prints readable names. The row name tags each
    // failure.
    EXPECT_EQ(Session::name(DWPlaybackSessionTestPeer::phase(s)), std::string(Session::name(row.phase))) << row.name;
    EXPECT_EQ(text(out), row.commands) << row.name;
  }
}

// Covers appearance through address resolution, the backend's failure and its extraction fallback,
// and the pre-roll wait with its end or timeout.
TEST(DWPlaybackSessionTest, ResolutionAndThePrerollGate) {
  runTable({
      {"first appearance asks for the address", {}, {E::Appeared}, P::Resolving, "ShowSpinner Resolve"},
      {"through the backend with pre-rolls on, locked meanwhile",
       {},
       {E::Appeared, locking()},
       P::Resolving,
       "ShowSpinner LockControls Resolve"},
      {"a second appearance asks nothing", kResolving, {E::Appeared}, P::Resolving, ""},
      {"resolved, autoplay on: plays", kResolving, {E::AddressResolved, autoplay()}, P::Starting,
       "CountPlay UnlockControls Play"},
      {"resolved, autoplay off: waits", kResolving, {E::AddressResolved}, P::Waiting,
       "CountPlay UnlockControls HideSpinner"},
      {"resolved, a pre-roll due", kResolving, {E::AddressResolved, prerollDue()}, P::Preroll,
       "CountPlay LockControls AskPreroll"},
      {"a stale address changes nothing", kPlaying, {E::AddressResolved, autoplay()}, P::Playing, ""},
      {"the backend fails: the fallback", kResolving, {E::AddressFailed}, P::Extracting,
       "UnlockControls ShowSpinner Extract"},
      {"extracted: plays at once, autoplay or not", kExtracting, {E::Extracted}, P::Starting, "Play HideSpinner"},
      {"extraction fails: the failure", kExtracting, {E::ExtractionFailed}, P::Failed, "ShowFailure"},
      {"no address of its own: the failure at once", kResolving, {E::AddressMissing}, P::Failed, "ShowFailure"},
      {"and the controls come back", {{E::Appeared, locking()}}, {E::AddressMissing}, P::Failed,
       "UnlockControls ShowFailure"},
      {"a missing address once one came changes nothing", kPlaying, {E::AddressMissing}, P::Playing, ""},
      {"the ad plays: its length is allowed", kPreroll, {E::PrerollStarted}, P::Preroll, "ExtendPrerollWait"},
      {"the ad ends: the video starts whatever autoplay", kPreroll, {E::PrerollEnded}, P::Starting,
       "EndPrerollWait UnlockControls Play"},
      {"no ad in time: the wait ends and the ad is let go", kPreroll, {E::PrerollTimedOut}, P::Starting,
       "EndPrerollWait AbandonPreroll UnlockControls Play"},
      {"the play control does nothing under the ad", kPreroll, {E::UserPlay}, P::Preroll, ""},
      {"a play asked before the address counts", kResolving, {E::UserPlay}, P::Resolving, ""},
      {"nothing plays under the ad", kPreroll, {E::PlayerPlaying}, P::Preroll, "Pause"},
      {"a stale report of the failed back end", kExtracting, {E::PlayerPlaying}, P::Extracting, ""},
  });
  // The play asked before the address starts it although autoplay is off.
  Session s;
  // UserPlay while Resolving gives no commands (see the row above), but the session remembers it.
  s.handle(E::Appeared);
  s.handle(E::UserPlay);
  // With autoplay off, resolution would normally give HideSpinner; the remembered play turns that
  // into Play.
  EXPECT_EQ(text(s.handle(E::AddressResolved)), "CountPlay UnlockControls Play");
}

// The back button is locked only while the backend is asked with pre-roll
// ads on, and through the pre-roll that follows its answer; coming into
// view again unlocks it. The buttons also stay off through any pre-roll,
// and, shown again while the backend is asked, for a pre-roll due once it
// answers.
TEST(DWPlaybackSessionTest, TheBackButtonLockAndTheButtons) {
  // Both locking and a due pre-roll, for rows where the video is shown again while the backend is
  // asked.
  Ctx due = locking();
  due.prerollDue = true;
  // The path to "the backend asked with pre-roll ads on"; the later rows extend it step by step.
  const std::vector<Step> asked = {{E::Appeared, locking()}};
  // These rows check the two lock flags after the whole path, not the commands.
  const struct {
    const char* name;
    std::vector<Step> path;
    bool backButtonLocked, buttonsOff;
  } rows[] = {
      {"the backend asked, pre-roll ads on", asked, true, true},
      {"the backend asked, pre-roll ads off", {{E::Appeared}}, false, false},
      {"its answer, no pre-roll due", {asked[0], {E::AddressResolved}}, false, false},
      {"its answer, a pre-roll due", {asked[0], {E::AddressResolved, prerollDue()}}, true, true},
      {"its failure", {asked[0], {E::AddressFailed}}, false, false},
      {"the pre-roll's end", {asked[0], {E::AddressResolved, prerollDue()}, {E::PrerollEnded}}, false, false},
      {"no pre-roll in time", {asked[0], {E::AddressResolved, prerollDue()}, {E::PrerollTimedOut}}, false, false},
      {"a stored address's pre-roll", {{E::Appeared}, {E::AddressResolved, prerollDue()}}, false, true},
      {"shown again while asked", {asked[0], {E::Covered}, {E::WillAppear}}, false, false},
      {"shown again while asked, a pre-roll due", {asked[0], {E::Covered}, {E::WillAppear, due}}, false, true},
      {"shown again, its address not asked of the backend, a pre-roll due",
       {{E::Appeared}, {E::Covered}, {E::WillAppear, due}}, false, false},
      {"and its answer", {asked[0], {E::Covered}, {E::WillAppear, due}, {E::AddressResolved, prerollDue()}},
       false, true},
      {"shown again during the pre-roll",
       {asked[0], {E::AddressResolved, prerollDue()}, {E::Covered}, {E::WillAppear}}, false, true},
      {"another video replaces it while asked", {asked[0], {E::VideoReplaced}}, false, false},
      {"the screen left while asked", {asked[0], {E::Left}}, false, false},
      // A video with nothing to play leaves the user a way back.
      {"no address of its own while locked", {asked[0], {E::AddressMissing}}, false, false},
      // The hold for a pre-roll due once the backend answers lasts while it
      // is asked, and only for this video.
      {"held for a pre-roll, the answer names none",
       {asked[0], {E::Covered}, {E::WillAppear, due}, {E::AddressResolved}}, false, false},
      {"held for a pre-roll, the backend fails", {asked[0], {E::Covered}, {E::WillAppear, due}, {E::AddressFailed}},
       false, false},
      {"held for a pre-roll, its end",
       {asked[0], {E::Covered}, {E::WillAppear, due}, {E::AddressResolved, prerollDue()}, {E::PrerollEnded}},
       false, false},
      {"held for a pre-roll, then another video with a stored address",
       {asked[0], {E::Covered}, {E::WillAppear, due}, {E::Appeared}, {E::VideoReplaced}, {E::Prepare}}, false, false},
  };
  // A fresh session per row; only the flags after the last step are read.
  for (const auto& row : rows) {
    Session s;
    for (const auto& p : row.path) s.handle(p.event, p.context);
    EXPECT_EQ(s.backButtonLocked(), row.backButtonLocked) << row.name;
    EXPECT_EQ(s.controlsLocked(), row.buttonsOff) << row.name;
  }
  // Coming into view unlocks nothing else: the side menu's drag comes back
  // with the answer.
  Session s;
  // WillAppear releases the back button (see "shown again while asked") but emits no command. The
  // UnlockControls command comes only with the answer.
  s.handle(E::Appeared, locking());
  EXPECT_EQ(text(s.handle(E::WillAppear)), "");
  EXPECT_EQ(text(s.handle(E::AddressResolved)), "CountPlay UnlockControls HideSpinner");
}

// Covers the player's reports: start, stall, pause, end, error, and the play control on failed and
// ended videos.
TEST(DWPlaybackSessionTest, TheBackEndsReports) {
  runTable({
      {"playing: the start is reported once", kStarting, {E::PlayerPlaying}, P::Playing,
       "HideSpinner HideFailure ReportStart"},
      {"playing again reports nothing more", kUserPaused, {E::PlayerPlaying}, P::Playing, "HideSpinner HideFailure"},
      {"a pause nobody asked for is a stall", kPlaying, {E::PlayerPaused}, P::Stalled, "ShowSpinner"},
      {"the user's pause is a pause", kPlaying, {E::UserPause}, P::Paused, "Pause"},
      {"the ready view plays a video that is due", kStarting, {E::BackEndReady}, P::Starting, "Play"},
      {"the ready view leaves a waiting video waiting", kWaiting, {E::BackEndReady}, P::Waiting, ""},
      {"data again never overrides the user's pause", kUserPaused, {E::BackEndReady}, P::Paused, ""},
      {"the end: faded, reported once", kPlaying, {E::PlayerEnded}, P::Ended, "FadeOut ReportEnd HideSpinner"},
      {"the end with continuous play goes on", kPlaying, {E::PlayerEnded, continuous(true, true)}, P::Ended,
       "FadeOut ReportEnd PlayNext"},
      {"continuous play needs a channel", kPlaying, {E::PlayerEnded, continuous(false, true)}, P::Ended,
       "FadeOut ReportEnd HideSpinner"},
      {"and, for the movie player, the information area", kPlaying, {E::PlayerEnded, continuous(true, false)},
       P::Ended, "FadeOut ReportEnd HideSpinner"},
      {"a banner's video goes away at its end", kPlaying, {E::PlayerEnded, leaves()}, P::Ended,
       "FadeOut ReportEnd DismissScreen"},
      {"an error: the one fallback", kPlaying, {E::PlayerError}, P::Extracting, "ShowSpinner Extract"},
      {"an error after the fallback: the failure and the end", kFallbackUsed, {E::PlayerError}, P::Failed,
       "ShowFailure ReportEnd"},
      {"a banner's video goes away at an error", kPlaying, {E::PlayerError, leaves()}, P::Playing, "DismissScreen"},
      {"the play control tries a failed video with an address again",
       {{E::Appeared}, {E::AddressFailed}, {E::Extracted}, {E::PlayerPlaying}, {E::PlayerError}},
       {E::UserPlay},
       P::Starting,
       "HideFailure Play"},
      {"the play control leaves a failed video without an address failed",
       {{E::Appeared}, {E::AddressFailed}, {E::ExtractionFailed}},
       {E::UserPlay},
       P::Failed,
       "ShowFailure"},
      {"and one that never had an address of its own", {{E::Appeared}, {E::AddressMissing}}, {E::UserPlay},
       P::Failed, "ShowFailure"},
      {"the play control plays an ended video again", kEnded, {E::UserPlay}, P::Starting, "Play"},
  });
  // Played again after its end: no second start or end report.
  Session s;
  // A replay after the end: the second PlayerPlaying lacks ReportStart and the second PlayerEnded
  // lacks ReportEnd, compared with the first play's rows.
  for (const auto& p : kEnded) s.handle(p.event, p.context);
  s.handle(E::UserPlay);
  EXPECT_EQ(text(s.handle(E::PlayerPlaying)), "HideSpinner HideFailure");
  EXPECT_EQ(text(s.handle(E::PlayerEnded)), "FadeOut HideSpinner");
  // An error while the ad plays: the fallback follows the ad.
  Session t;
  // A PlayerError during the pre-roll gives nothing yet. The Extract it calls for comes out with
  // PrerollEnded, in place of the Play that the ad's end otherwise gives.
  for (const auto& p : kPreroll) t.handle(p.event, p.context);
  EXPECT_EQ(text(t.handle(E::PlayerError)), "");
  EXPECT_EQ(text(t.handle(E::PrerollEnded)), "EndPrerollWait UnlockControls ShowSpinner Extract");
}

// Covers a cover over the screen (Covered) and the screen's return (Appeared) from each phase of
// play.
TEST(DWPlaybackSessionTest, CoveredAndUncovered) {
  runTable({
      {"a playing video is paused, not stopped", kPlaying, {E::Covered}, P::Paused, "Pause"},
      {"and resumes where it was", kCoveredPlaying, {E::Appeared}, P::Paused, "Resume"},
      {"a stalled video is paused too", kStalled, {E::Covered}, P::Paused, "Pause"},
      {"the user's pause holds", kCoveredUserPaused, {E::Appeared}, P::Paused, ""},
      {"an ended video stays ended", kCoveredEnded, {E::Appeared}, P::Ended, ""},
      {"a waiting video starts when shown again", kCoveredWaiting, {E::Appeared}, P::Starting, "Play"},
      {"a video due to play is held", kStarting, {E::Covered}, P::Starting, "Pause"},
      {"a second cover changes nothing", kCoveredPlaying, {E::Covered}, P::Paused, ""},
      {"nothing starts under a cover", kCoveredWaiting, {E::UserPlay}, P::Waiting, ""},
      {"the ad ending under a cover waits for the screen", {{E::Appeared}, {E::AddressResolved, prerollDue()},
                                                             {E::Covered}},
       {E::PrerollEnded}, P::Waiting, "EndPrerollWait UnlockControls"},
      {"a start that came as it was covered is paused", {{E::Appeared}, {E::AddressResolved, autoplay()},
                                                          {E::Covered}},
       {E::PlayerPlaying}, P::Paused, "HideSpinner HideFailure ReportStart Pause"},
      {"no end is reported for a cover", kPlaying, {E::Covered}, P::Paused, "Pause"},
  });
  // Covered before the address came: shown again, it starts with autoplay off.
  Session s;
  // Covered before the address came, resolution without autoplay only hides the spinner. The next
  // appearance then plays, as in the kCoveredWaiting row.
  s.handle(E::Appeared);
  s.handle(E::Covered);
  EXPECT_EQ(text(s.handle(E::AddressResolved)), "CountPlay UnlockControls HideSpinner");
  EXPECT_EQ(text(s.handle(E::Appeared)), "Play");
}

// Covers leaving the screen, replacing the video, switching, and the application's activity
// events.
TEST(DWPlaybackSessionTest, LeavingSwitchingAndTheApplication) {
  runTable({
      {"left: stopped, the end reported", kPlaying, {E::Left}, P::Playing, "Stop ReportEnd"},
      {"left before it played: nothing to report", kWaiting, {E::Left}, P::Waiting, "Stop"},
      {"left during the ad: the wait ends, the ad goes, the menu comes back",
       kPreroll,
       {E::Left},
       P::Preroll,
       "EndPrerollWait AbandonPreroll UnlockControls Stop"},
      {"left after its end: reported once", kEnded, {E::Left}, P::Ended, "Stop"},
      {"replaced: the outgoing video's end", kPlaying, {E::VideoReplaced}, P::Idle, "Stop ReportEnd"},
      {"replaced during the ad", kPreroll, {E::VideoReplaced}, P::Idle,
       "EndPrerollWait AbandonPreroll UnlockControls Stop"},
      {"a switch asked pauses", kPlaying, {E::SwitchAsked}, P::Paused, "Pause"},
      {"becoming active resumes what played", kPlaying, {E::BecameActive}, P::Playing, "Resume"},
      {"but not what the user paused", kUserPaused, {E::BecameActive}, P::Paused, ""},
      {"nor an ended video", kEnded, {E::BecameActive}, P::Ended, ""},
  });
  // Nothing acts once the screen has gone.
  Session gone;
  // After Left, every later event gives no commands, even with autoplay set in its context.
  for (const auto& p : kPlaying) gone.handle(p.event, p.context);
  gone.handle(E::Left);
  for (E e : {E::PlayerEnded, E::Appeared, E::AddressResolved, E::UserPlay, E::PlayerError})
    EXPECT_TRUE(gone.handle(e, autoplay()).empty()) << Session::name(e);

  // The ad ending while the application comes back leaves the start to
  // its becoming active.
  Session back;
  // WillEnterForeground comes before the ad ends. The ad's end then gives no Play; the Play waits
  // for BecameActive.
  for (const auto& p : kPreroll) back.handle(p.event, p.context);
  back.handle(E::WillEnterForeground);
  EXPECT_EQ(text(back.handle(E::PrerollEnded)), "EndPrerollWait UnlockControls");
  EXPECT_EQ(text(back.handle(E::BecameActive)), "Play");

  // A switch suppresses continuous play until the next video plays.
  Session next;
  // SwitchAsked sets the switching mark that suppresses continuous play. The next PlayerPlaying
  // clears it.
  for (const auto& p : kPlaying) next.handle(p.event, p.context);
  next.handle(E::SwitchAsked);
  EXPECT_TRUE(DWPlaybackSessionTestPeer::isSwitching(next));
  next.handle(E::PlayerPlaying);
  EXPECT_FALSE(DWPlaybackSessionTestPeer::isSwitching(next));

  // The replaced video's progress starts over: its own fallback, start and end.
  Session again;
  // After VideoReplaced and Prepare, resolution starts over, and AddressFailed leads to Extract
  // again. With kFallbackUsed alone, an error goes to Failed instead.
  for (const auto& p : kFallbackUsed) again.handle(p.event, p.context);
  again.handle(E::VideoReplaced);
  EXPECT_EQ(text(again.handle(E::Prepare)), "ShowSpinner Resolve");
  EXPECT_EQ(text(again.handle(E::AddressFailed)), "UnlockControls ShowSpinner Extract");
}

}  // namespace
