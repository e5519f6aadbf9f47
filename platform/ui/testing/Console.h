#pragma once
// A person at the headless screen: commands typed in a terminal, piped in or
// read from a script, each done through the same touch and gesture path as
// the synthetic touches (ui/testing/Synthetic.h), and answered with the
// readable screen (ui/ReadableScreen.h) once the application has settled.
//
//   tap TEXT [N]    the control, cell or label reading TEXT (the Nth of several),
//                   or a link inside a text reading TEXT whole; what reads TEXT
//                   but takes no tap (plain text, a disabled control, a control
//                   a view laid over it covers) is refused, saying what is there
//   tap X Y         the point (window coordinates); when nothing there takes
//                   the tap, or what took it changed nothing on the screen, the
//                   answer says what it met
//   swipe [DIR]     a quick flick (left, right, up, down; left when not said)
//   scroll [DIR]    a drag of most of a page on the largest scroll view that
//                   scrolls that way (down, up), else on one a finger can drag
//                   though it fits (a list, which bounces back)
//   back            the back button (or a screen's own "Go Back"); without
//                   one on a pushed screen, the back swipe from the left edge
//   type TEXT       into the first responder ("\n" at the end: the return key;
//                   a backspace or DEL deletes the character before the cursor)
//   clear           deletes all the text of the first responder
//   pick VALUE      turns the wheel in sight to a row reading VALUE, or a date
//                   wheel to the date VALUE (1990-05-17)
//   wait SECONDS [TEXT]  the application runs on for that long; with TEXT
//                   only until the screen shows it (an error if it never does)
//   dump            the full screen dump
//   help, quit
// The host adds its own commands (the side menu's, say) with addCommand.
// An address the application hands to the system to open outside it is
// printed as one line, "opened outside: ADDRESS", before the answer.
//
// Commands run one after another on the main loop: each step waits until the
// application has settled (no work in flight, no animation or screen
// transition running, no page loading, no alert up that closes by itself
// (ui::AlertView::closeByItselfAfter), no clock started that ticks at least
// every kClockInterval and has not ticked yet, no task of the main loop due
// within kQuietTime, and the screen unchanged for kQuietTime) or
// kSettleLimit has passed; an answer at the limit says first, in a line
// "(answered at the 10 s limit, still waiting for: ...)", what it still
// waited for. A clock's first tick is part of the screen it starts with (a
// player's clock lays out its controls), whatever the time the start took;
// an answer waits for it no longer than the clock's interval, so a clock
// started again and again before it ticks holds no answer; the next ticks
// of repeating timers (a player's clock, an animated picture's frames) are
// not waited for. An
// answer showing the screen ends with each alert that closed by itself since
// the command began, once, as "-- alert (closed by itself): TITLE --" and
// its message, whether or not the screen settled while it was up; `wait`
// too answers only once such an alert has gone and a clock just started
// has ticked once. In TEXT a
// quote counts only where it opens the whole text and the same quote closes
// it ("Top 10", 'The players' lounge'); any other quote is a letter, as typed
// (tap Rock 'n' roll). An alert or action sheet on top takes every tap and
// every key but those for its own field. A bad line answers with one line
// "error: ..." and the console goes on; nothing a line says stops the
// application but quit. Everything it prints passes fnd::terminalSafeText:
// control characters and escape sequences reach the output as visible escapes.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/ReadableScreen.h"

namespace ui {
class View;
class Window;
namespace testing {

class Console : public std::enable_shared_from_this<Console> {
public:
  static constexpr double kSampleInterval = 0.1;
  static constexpr double kQuietTime = 0.3;
  static constexpr double kSettleLimit = 10;
  static constexpr double kClockInterval = 1;
  static constexpr double kIdleSampleInterval = 0.5;
  static constexpr double kMaxWait = 3600;

  // What one step of a command asks for next. A step that asks for nothing
  // is answered with the readable screen once the application has settled.
  class Step {
  public:
    // Ends the command with a one-line error.
    void fail(std::string message) { error_ = std::move(message); }
    // Runs `next` once the application has settled.
    void then(std::function<void(Step&)> next) { next_ = std::move(next); }
    // Answers after this many seconds of the application running.
    void waitFor(double seconds) { wait_ = seconds; }
    // With waitFor: answers once the screen shows `text` and has settled,
    // or fails when it has not shown it within those seconds.
    void until(std::string text) { until_ = std::move(text); }
    // Answers with this text in place of the readable screen.
    void answer(std::string text) {
      answer_ = std::move(text);
      hasAnswer_ = true;
    }
    void quit() { quit_ = true; }

  private:
    friend class Console;
    std::string error_;
    std::function<void(Step&)> next_;
    double wait_ = 0;
    std::string until_;
    std::string answer_;
    bool hasAnswer_ = false;
    bool quit_ = false;
  };
  // `argument` is the rest of the line after the command's name, trimmed.
  using Handler = std::function<void(const std::string& argument, Step& step)>;

  // `window` gives the window commands act on (the key window, say);
  // `output` takes every piece of text the console prints.
  static std::shared_ptr<Console> make(std::function<std::shared_ptr<Window>()> window,
                                       std::function<void(const std::string&)> output);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // --- set-up ------------------------------------------------------------------
  // A command of the host; it replaces a built-in one of the same name.
  void addCommand(const std::string& name, const std::string& usage, const std::string& summary, Handler handler);
  // Where the person is, for the prompt ("Coastal Journeys"); the screen's
  // title by default.
  void setLocation(std::function<std::string()> location) { location_ = std::move(location); }
  // Lines the host adds under every readable screen ("(the side menu is open)").
  void setNotes(std::function<std::vector<std::string>()> notes) { notes_ = std::move(notes); }
  // Runs once for quit, or at the end of input once the last command has run.
  void setQuitHandler(std::function<void()> handler) { quit_ = std::move(handler); }
  // A terminal: the prompt is printed when the console waits for a line.
  // Otherwise every line (as it was when it came) is echoed after the prompt
  // before it runs.
  void setInteractive(bool interactive) { interactive_ = interactive; }
  // While waiting for input, a change of the screen (a state line's or a
  // running time's ticking aside) is printed once it has settled.
  void setWatchesWhileIdle(bool watches) { watches_ = watches; }

  // --- input -------------------------------------------------------------------
  // Lines queue until start().
  void enqueue(const std::string& line);
  // A line that cannot run (longer than its reader takes): in its turn it
  // is answered with one line, "error: " and `reason`, and nothing of it runs.
  void enqueueRefused(const std::string& reason);
  // No more lines come: quit once the queued ones have run.
  void endOfInput();
  // Commands run from now on (after the application's launch).
  void start();
  // Started, and no command running or queued.
  bool isIdle() const { return started_ && !running_ && queue_.empty(); }

  // --- for commands ------------------------------------------------------------
  std::shared_ptr<Window> window() const { return window_ ? window_() : nullptr; }
  ScreenReading read() const;
  // The readable screen with the host's notes.
  std::string screenText() const;
  std::string prompt() const;
  std::string help() const;
  // A finger's tap at a point of the window.
  void tapAt(gfx::Point point);
  // False, with the step failed, while an alert or action sheet takes every
  // touch (the screen under it cannot be touched).
  bool screenTakesTouches(Step& step) const;
  // The item of the reading a view shows, if it is in sight.
  static const ScreenItem* itemForView(const ScreenReading& reading, const View* view);
  // What covers a covered control, by what the view over it shows ("a view
  // showing {Email} {Password} [Login] [Cancel]").
  static std::string coverOf(const ScreenReading& reading, const ScreenItem& covered);
  // Prints "---- screen: LABEL ----" and the readable screen.
  void showScreen(const std::string& label);

private:
  struct Command {
    std::string name, usage, summary;
    Handler handler;
  };
  struct Settling;
  Console(std::function<std::shared_ptr<Window>()> window, std::function<void(const std::string&)> output);
  void addBuiltIns();
  void print(const std::string& text) const;
  void runNext();
  void run(const std::string& line);
  void carryOn(Step& step);
  void finishCommand(const std::string& text);
  void settle(std::function<void()> then);
  void sampleSettling(const std::shared_ptr<Settling>& settling);
  void watchFor(const std::string& text, double deadline, double seconds);
  void answerScreen();
  void answerAfterWait(const std::shared_ptr<Settling>& waiting, double deadline, bool lookedAgain = false);
  // The readable screen with the host's notes, then the alerts that closed
  // by themselves since the command began.
  std::string answerText() const;
  std::string closedAlerts() const;
  void becomeIdle();
  void sampleIdle(std::uint64_t generation);
  std::string idleSignature() const;
  std::function<void()> guarded(std::function<void(Console&)> f);

  void tap(const std::string& argument, Step& step);
  void swipe(const std::string& argument, Step& step, bool scroll);
  void back(Step& step);
  void type(const std::string& argument, Step& step);
  void clear(Step& step);
  void pick(const std::string& argument, Step& step);
  void wait(const std::string& argument, Step& step);
  std::shared_ptr<View> typingTarget(Step& step) const;
  void tapPointAt(gfx::Point point, const std::string& said, const ScreenReading& reading, Step& step);
  // The lines for the addresses opened outside the application since the
  // last of them was told.
  std::string openedOutside();

  std::function<std::shared_ptr<Window>()> window_;
  std::function<void(const std::string&)> output_;
  std::function<std::string()> location_;
  std::function<std::vector<std::string>()> notes_;
  std::function<void()> quit_;
  std::vector<Command> commands_;
  struct Line {
    std::string text;
    bool echo;
    std::string refusal;  // not empty: the line is refused for this reason
  };
  std::deque<Line> queue_;
  bool started_ = false;
  bool running_ = false;
  bool ended_ = false;
  bool quitting_ = false;
  bool interactive_ = false;
  bool watches_ = false;
  std::uint64_t idleGeneration_ = 0;
  // The alert journal's mark when the command running began.
  std::uint64_t alertMark_ = 0;
  std::size_t openedTold_ = 0;
  // A line told before the command's answer (what a tap at a point met).
  std::string note_;
  std::string lastShown_, lastIdleSample_;
};

}  // namespace testing
}  // namespace ui
