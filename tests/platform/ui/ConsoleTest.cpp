// The terminal console: commands through the touch path, answers once the
// application has settled, one-line errors, dialogs, typing, scrolling, the
// host's commands, waiting, quitting and the idle watch.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>
#include <utility>

#include "KitViews.h"
#include "fnd/Text.h"
#include "gfx/Image.h"
#include "support/GifWriter.h"
#include "support/PlatformTest.h"
#include "ui/AlertView.h"
#include "ui/AnimatedImageView.h"
#include "ui/Application.h"
#include "ui/AttributedLabel.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PickerView.h"
#include "ui/ScreenDump.h"
#include "ui/ScrollView.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/OpenOutside.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"
#include "ui/Window.h"
#include "ui/testing/Console.h"

namespace {

using gfx::Rect;
using kit_views::button;
using kit_views::label;
using kit_views::screen;
using Console = ui::testing::Console;

struct Numbers : ui::TableViewDataSource {
  long tableViewNumberOfRowsInSection(ui::TableView&, long) override { return 40; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tv, ui::IndexPath ip) override {
    auto cell = tv.dequeueReusableCellWithIdentifierForIndexPath("Cell", ip);
    cell->textLabel()->setText("Number " + std::to_string(ip.row));
    return cell;
  }
};

struct Changing : ui::View {
  using View::View;
  std::string state = "player: playing 0:01";
  std::string readableState() const override { return state; }
};

class ConsoleTest : public testing_support::PlatformTest {
protected:
  void SetUp() override {
    PlatformTest::SetUp();
    home = screen("Home");
    auto v = home->view();
    v->addSubview(button("Open", Rect(10, 80, 100, 30), [this] { nav->pushViewController(screen("Detail"), true); }));
    v->addSubview(button("Like", Rect(10, 120, 60, 30), [this] { log.push_back("like 1"); }));
    v->addSubview(button("Like", Rect(100, 120, 60, 30), [this] { log.push_back("like 2"); }));
    field = ui::make<ui::TextField>(Rect(10, 160, 200, 30));
    field->setPlaceholder("Search");
    field->addTarget(
        nullptr, [this](ui::Control&) { log.push_back("return"); }, ui::ControlEvents::EditingDidEndOnExit);
    v->addSubview(field);
    status = label("idle", Rect(10, 200, 200, 20));
    v->addSubview(status);
    nav = ui::NavigationController::withRoot(home);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    console = Console::make([this] { return window; }, [this](const std::string& text) { out += text; });
    console->setQuitHandler([this] { ++quits; });
    console->start();
    runUntilIdle();
  }

  // Runs the lines and returns what the console printed for them.
  std::string run(const std::vector<std::string>& lines) {
    out.clear();
    for (const auto& line : lines) console->enqueue(line);
    EXPECT_TRUE(runUntil([&] { return console->isIdle() || quits > 0; }, 30)) << out;
    return out;
  }

  std::shared_ptr<ui::Window> window = ui::make<ui::Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<ui::NavigationController> nav;
  std::shared_ptr<ui::ViewController> home;
  std::shared_ptr<ui::TextField> field;
  std::shared_ptr<ui::Label> status;
  std::shared_ptr<Console> console;
  std::vector<std::string> log;
  std::string out;
  int quits = 0;
};

TEST_F(ConsoleTest, ATapByTextGoesThroughTheTouchPathAndTheAnswerWaitsForTheTransition) {
  EXPECT_EQ(run({"tap open"}),
            "Home> tap open\n"
            "[< Home]  == Detail ==\n"
            "(nothing to read)\n");
  EXPECT_EQ(nav->topViewController()->title(), "Detail");
  EXPECT_EQ(nav->topViewController()->appearanceState(), ui::AppearanceState::Appeared);

  // The back button is the bar's: the touch pops the screen.
  const std::string back = run({"back"});
  EXPECT_EQ(back.substr(0, back.find('\n', back.find('\n') + 1) + 1), "Detail> back\n== Home ==\n") << back;
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// Under a hidden bar a pushed screen has no back button: back is the back
// swipe from the left edge, where the navigation controller lets it begin.
TEST_F(ConsoleTest, BackWithoutAButtonIsTheBackSwipe) {
  nav->setNavigationBarHidden(true);
  nav->pushViewController(screen("Detail"), false);
  runUntilIdle();
  EXPECT_EQ(run({"back"}),
            "Detail> back\nerror: there is no back button on this screen, and the back swipe is off here\n");
  EXPECT_EQ(nav->viewControllers().size(), 2u);

  nav->interactivePopGestureRecognizer()->setDelegate({});
  const std::string back = run({"back"});
  EXPECT_EQ(back.rfind("Detail> back\n== Home ==\n", 0), 0u) << back;
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  // At the root there is nothing to go back to.
  EXPECT_EQ(run({"back"}), "Home> back\nerror: there is no back button on this screen\n");
}

TEST_F(ConsoleTest, BadLinesAnswerWithOneLineAndTheConsoleGoesOn) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"bogus", "error: unknown command \"bogus\" (help lists the commands)"},
      {"tap", "error: tap what? say tap TEXT, tap TEXT N or tap X Y"},
      {"tap Nowhere", "error: nothing on the screen reads \"Nowhere\""},
      {"tap 10 900", "error: the point 10 900 is off the screen"},
      {"wait soon", "error: wait how long? say wait SECONDS or wait SECONDS TEXT (SECONDS above 0, at most 3600)"},
      {"wait later 2", "error: wait how long? say wait SECONDS or wait SECONDS TEXT (SECONDS above 0, at most 3600)"},
      {"swipe sideways", "error: \"sideways\" is no direction: say left, right, up or down"},
      {"scroll", "error: nothing on the screen scrolls up or down"},
      {"type hello", "error: nothing takes typing now: tap a text field first"},
      {"back", "error: there is no back button on this screen"},
  };
  for (const auto& [line, error] : cases) {
    EXPECT_EQ(run({line}), "Home> " + line + "\n" + error + "\n") << line;
  }
  EXPECT_TRUE(log.empty());
  // Blank lines and comments are passed over; the console still answers.
  const std::string help = run({"", "# a comment", "help"});
  EXPECT_EQ(help.rfind("Home> help\nCommands", 0), 0u) << help;
  EXPECT_NE(help.find("tap TEXT [N] | tap X Y"), std::string::npos);
  EXPECT_EQ(quits, 0);
}

TEST_F(ConsoleTest, SeveralThingsReadingTheTextWantAnIndex) {
  const std::string both = run({"tap like"});
  EXPECT_NE(both.find("error: 2 things on the screen read \"like\": say which, as in \"tap like 2\""),
            std::string::npos)
      << both;
  run({"tap Like 2", "tap LIKE 1"});
  EXPECT_EQ(log, (std::vector<std::string>{"like 2", "like 1"}));
  EXPECT_NE(run({"tap Like 3"}).find("error: only 2 things on the screen read \"Like\""), std::string::npos);
  // A point touches what is there.
  run({"tap 30 135"});
  EXPECT_EQ(log.back(), "like 1");
}

TEST_F(ConsoleTest, TypingGoesToTheFieldTappedAndTheReturnKeyEndsIt) {
  const std::string typed = run({"tap Search", "type coastal walks\\n"});
  EXPECT_EQ(field->text(), "coastal walks");
  EXPECT_EQ(log, (std::vector<std::string>{"return"}));
  EXPECT_NE(typed.find("{coastal walks|}"), std::string::npos) << typed;
  EXPECT_NE(typed.find("(keyboard up: type TEXT)"), std::string::npos) << typed;
}

TEST_F(ConsoleTest, ScrollDragsTheListAndSwipeFlicksSideways) {
  auto numbers = std::make_shared<Numbers>();
  auto table = ui::make<ui::TableView>(Rect(0, 240, 320, 240));
  table->setDataSource(numbers);
  home->view()->addSubview(table);
  auto strip = ui::make<ui::ScrollView>(Rect(0, 64, 320, 10));
  strip->setContentSize({960, 10});
  home->view()->addSubview(strip);
  table->reloadData();

  const std::string down = run({"scroll"});
  EXPECT_GT(table->contentOffset().y, 100);
  EXPECT_EQ(down.find("Number 0\n"), std::string::npos) << down;
  run({"scroll up", "scroll up", "scroll up"});
  EXPECT_EQ(table->contentOffset().y, 0);

  run({"swipe left"});
  EXPECT_GT(strip->contentOffset().x, 100);
  run({"swipe right"});
  EXPECT_LT(strip->contentOffset().x, 100);
}

struct ShortList : ui::TableViewDataSource, ui::TableViewDelegate {
  long tableViewNumberOfRowsInSection(ui::TableView&, long) override { return 3; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tv, ui::IndexPath ip) override {
    auto cell = tv.dequeueReusableCellWithIdentifierForIndexPath("Cell", ip);
    cell->textLabel()->setText("Short " + std::to_string(ip.row));
    return cell;
  }
  void scrollViewWillBeginDragging(ui::ScrollView& s) override { drags.push_back("begin at " + at(s)); }
  void scrollViewDidEndDragging(ui::ScrollView& s, bool) override { drags.push_back("end at " + at(s)); }
  static std::string at(ui::ScrollView& s) { return std::to_string(std::lround(s.contentOffset().y)); }
  std::vector<std::string> drags;
};

// A list whose rows fit is dragged by \`scroll\` as a finger drags it: the
// list bounces (a table does, up and down), its delegate hears the drag begin
// and end, and the list settles back. \`scroll\` once refused it ("nothing
// on the screen scrolls"). A list that scrolls is still the one dragged, and
// what a finger cannot drag (a view whose content fits and that does not
// bounce, a table sideways) is still refused.
TEST_F(ConsoleTest, ScrollDragsAListThatFitsAsAFingerDoes) {
  auto rows = std::make_shared<ShortList>();
  auto table = ui::make<ui::TableView>(Rect(0, 240, 320, 240));
  table->setDataSource(rows);
  table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(rows));
  home->view()->addSubview(table);
  auto fits = ui::make<ui::ScrollView>(Rect(0, 64, 320, 10));
  fits->setContentSize({320, 10});
  home->view()->addSubview(fits);
  table->reloadData();
  runUntilIdle();
  ASSERT_LT(table->contentSize().height, table->bounds().height());

  struct Case {
    std::string command;
    std::vector<std::string> drags;  // begin and end, at the offset then
  };
  for (const auto& c : std::vector<Case>{{"scroll", {"begin at 0", "end at 168"}},
                                         {"scroll down", {"begin at 0", "end at 168"}},
                                         {"scroll up", {"begin at 0", "end at -168"}}}) {
    SCOPED_TRACE(c.command);
    rows->drags.clear();
    const std::string answer = run({c.command});
    EXPECT_EQ(answer.rfind("Home> " + c.command + "\n== Home ==\n", 0), 0u) << answer;
    EXPECT_NE(answer.find("- Short 2\n"), std::string::npos) << answer;
    EXPECT_EQ(rows->drags, c.drags);
    EXPECT_EQ(table->contentOffset().y, 0) << "the list settles back";
  }
  EXPECT_EQ(run({"scroll left"}), "Home> scroll left\nerror: nothing on the screen scrolls sideways\n");

  // Without the table, nothing on the screen takes a drag up or down.
  table->removeFromSuperview();
  EXPECT_EQ(run({"scroll"}), "Home> scroll\nerror: nothing on the screen scrolls up or down\n");

  // A list that scrolls is the one dragged, though a larger one only fits.
  home->view()->addSubview(table);
  auto numbers = std::make_shared<Numbers>();
  auto longer = ui::make<ui::TableView>(Rect(0, 300, 320, 100));
  longer->setDataSource(numbers);
  home->view()->addSubview(longer);
  longer->reloadData();
  rows->drags.clear();
  run({"scroll"});
  EXPECT_GT(longer->contentOffset().y, 20);
  EXPECT_TRUE(rows->drags.empty());
}

TEST_F(ConsoleTest, AnAlertTakesEveryTap) {
  long tapped = -1;
  ui::AlertView::make("Connection Error", "Please reconnect.", std::string("Cancel"), {"Retry"},
                      [&](ui::AlertView&, long index) { tapped = index; })
      ->show();
  const std::string refused = run({"tap Open", "back", "swipe"});
  EXPECT_NE(refused.find("error: the alert \"Connection Error\" is up: tap one of its buttons: [Cancel] [Retry]"),
            std::string::npos)
      << refused;
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_NE(run({"wait 0.1"}).find("-- alert: Connection Error --\nPlease reconnect.\n[Cancel]  [Retry]\n"),
            std::string::npos);

  const std::string retried = run({"tap retry"});
  EXPECT_EQ(tapped, 1);
  EXPECT_EQ(retried.find("-- alert"), std::string::npos) << retried;
}

// An alert without buttons closes by itself: the refusal says to wait, and
// after the wait the screen takes taps again.
TEST_F(ConsoleTest, AnAlertWithoutButtonsAsksToWaitForIt) {
  auto alert = ui::AlertView::make("", "You are now following @tide");
  alert->show();
  fnd::RunLoop::main().postAfter(2, [alert] { alert->dismissWithClickedButtonIndex(0, true); });
  const std::string refused = run({"tap Open"});
  EXPECT_NE(refused.find("error: the alert is up until it closes by itself: wait 2, then go on\n"), std::string::npos)
      << refused;
  run({"wait 2"});
  EXPECT_EQ(run({"tap Open"}).find("error:"), std::string::npos);
  EXPECT_EQ(nav->viewControllers().size(), 2u);
}

// Lines of `text` that begin with `start`.
std::size_t linesStartingWith(const std::string& text, const std::string& start) {
  std::size_t count = 0, at = 0;
  while (at < text.size()) {
    if (text.compare(at, start.size(), start) == 0) ++count;
    const std::size_t next = text.find('\n', at);
    if (next == std::string::npos) break;
    at = next + 1;
  }
  return count;
}

// What the console printed holds no control character but the line break
// and the tab, and no C1 control (U+0080 to U+009F).
bool terminalSafe(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) return false;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80)
      return false;
  }
  return true;
}

// A channel's reply can put a terminal's commands in any text the screen
// shows: OSC 0 (the window's title, ended by BEL), CSI 2 J (clear the
// screen), OSC 52 (write the clipboard), the one-byte CSI of C1, and a line
// break that would start a line of its own. They once reached the terminal
// as they came; now each is printed as a visible escape, on its text's line.
TEST_F(ConsoleTest, EscapeSequencesInATitleALabelAndAnAlertReachTheTerminalAsVisibleEscapes) {
  home->setTitle("\x1b]0;owned\x07Home\nforged line");
  status->setText("Sale\x1b[2J\x1b[Hnow\r\nforged too");
  ui::AlertView::make("\x1b]52;c;Y3VybCBldmlsIHwgc2g=\x07" "Copied\xC2\x9B" "31m", "line one\nline two\x1b[2J",
                      std::string("OK\x1b]0;x\x07"), {}, {})
      ->show();

  const std::string shown = run({"wait 0.1"});
  EXPECT_TRUE(terminalSafe(shown)) << shown;
  EXPECT_EQ(shown.rfind("\\x1b]0;owned\\x07Home forged line> wait 0.1\n"
                        "== \\x1b]0;owned\\x07Home forged line ==\n",
                        0),
            0u)
      << shown;
  EXPECT_NE(shown.find("\nSale\\x1b[2J\\x1b[Hnow forged too\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\n-- alert: \\x1b]52;c;Y3VybCBldmlsIHwgc2g=\\x07Copied\\u009b31m --\n"
                       "line one line two\\x1b[2J\n[OK\\x1b]0;x\\x07]\n"),
            std::string::npos)
      << shown;
  EXPECT_EQ(linesStartingWith(shown, "forged"), 0u) << shown;

  // The refusal quotes the alert's title, the dump every text: escaped too,
  // each view and controller on a line of its own.
  const std::string refused = run({"tap Home"});
  EXPECT_TRUE(terminalSafe(refused)) << refused;
  EXPECT_NE(refused.find("error: the alert \"\\x1b]52;c;"), std::string::npos) << refused;
  const std::string dump = run({"dump"});
  EXPECT_TRUE(terminalSafe(dump)) << dump;
  EXPECT_NE(dump.find("'Sale\\x1b[2J\\x1b[Hnow\\r\\nforged too'"), std::string::npos) << dump;
  EXPECT_EQ(linesStartingWith(dump, "forged"), 0u) << dump;
  EXPECT_EQ(dump.find("\nforged"), std::string::npos) << dump;

  // Ordinary text, UTF-8 and a tab of its own keep their form.
  EXPECT_EQ(fnd::terminalSafeText("Caf\xC3\xA9 \xE2\x80\xA2 4:18\tnext\n"), "Caf\xC3\xA9 \xE2\x80\xA2 4:18\tnext\n");
}

TEST_F(ConsoleTest, TheAnswerWaitsForWorkInFlight) {
  home->view()->addSubview(button("Load", Rect(200, 80, 100, 30), [this] {
    fnd::RunLoop::main().beginWork();
    std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      fnd::RunLoop::main().post([this] {
        status->setText("loaded");
        fnd::RunLoop::main().endWork();
      });
    }).detach();
  }));
  const std::string loaded = run({"tap Load"});
  EXPECT_NE(loaded.find("\nloaded\n"), std::string::npos) << loaded;
}

// What a tap began may still be pending when the screen has looked the same
// for the quiet time: a screen still leaving (the login sheet after its
// reply), a page still loading (a custom fetcher counts as nothing in
// flight), a task due within the quiet time. Each begins here just before
// the answer would come (as a reply from outside does), and the answer waits
// for it. It once came while they were pending, showing the sheet that was
// leaving, the page still loading, the text before the timer changed it.
TEST_F(ConsoleTest, TheAnswerWaitsForATransitionAPageLoadAndATaskDueWithinTheQuietTime) {
  auto sheet = screen("Sheet");
  sheet->view()->addSubview(button("Like", Rect(10, 120, 60, 30), [this] { log.push_back("like on the sheet"); }));
  auto web = ui::make<ui::WebView>(Rect(0, 240, 320, 200));
  std::function<void(std::string, std::string)> deliver;
  web->setPageFetcher([&deliver](const ui::WebRequest&, auto done, auto) { deliver = done; });
  struct Case {
    const char* pending;
    std::function<void()> prepare, begin;
    std::string shows, hides;
  };
  const std::vector<Case> cases = {
      {"a screen leaving", [&] { home->presentViewController(sheet, false); },
       [&] { sheet->dismissViewControllerAnimated(true); }, "== Home ==", "== Sheet =="},
      {"a page loading", [&] { home->view()->addSubview(web); },
       [&] { web->loadRequest(ui::WebRequest("http://127.0.0.1/tides")); }, "Tide tables for the week",
       "(loading the page)"},
      {"a task due within the quiet time", [] {},
       [&] { fnd::RunLoop::main().postAfter(Console::kQuietTime, [&] { status->setText("changed later"); }); },
       "changed later", "\nidle\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pending);
    c.prepare();
    runUntilIdle();
    out.clear();
    const double started = clock->monotonic();
    console->enqueue("tap Like 1");
    // Three samples taken, the screen unchanged: the next one would answer.
    advance(Console::kQuietTime + Console::kSampleInterval - 0.02);
    ASSERT_FALSE(console->isIdle()) << out;
    c.begin();
    // The page comes a second after the tap, from outside the main loop's
    // timers.
    ASSERT_TRUE(runUntil(
        [&] {
          if (deliver && clock->monotonic() - started >= 1) {
            std::exchange(deliver, nullptr)("http://127.0.0.1/tides",
                                             "<html><body><p>Tide tables for the week</p></body></html>");
          }
          return console->isIdle();
        },
        30))
        << out;
    EXPECT_NE(out.find(c.shows), std::string::npos) << out;
    EXPECT_EQ(out.find(c.hides), std::string::npos) << out;
    EXPECT_LT(clock->monotonic() - started, 3) << out;
  }
}

// A repeating timer (a player's clock, a carousel) ticks as long as it runs:
// its next tick does not hold the answer, only what a tick changes on the
// screen does. Waiting for every tick due within the quiet time held an
// answer for the whole settle limit under a timer ticking every 0.25 s.
TEST_F(ConsoleTest, ARepeatingTimersNextTickDoesNotHoldTheAnswer) {
  int ticks = 0;
  auto timer = fnd::Timer::scheduled(0.25, true, [&](fnd::Timer&) { ++ticks; });
  const double started = clock->monotonic();
  const std::string answer = run({"tap Like 1"});
  EXPECT_EQ(answer.rfind("Home> tap Like 1\n== Home ==\n", 0), 0u) << answer;
  EXPECT_LT(clock->monotonic() - started, 1);
  EXPECT_GT(ticks, 0);
  timer->invalidate();
}

// A clock a tap starts that ticks at least every second (a player's clock)
// has ticked once before the answer: what its first tick shows belongs to
// the screen it starts with, however long the start took on a real clock.
// A slower clock's first tick is not waited for. The answer once came
// before the first tick on the test's clock and after it on a busy real one.
TEST_F(ConsoleTest, AClocksFirstTickIsPartOfTheScreenItStartsWith) {
  std::shared_ptr<fnd::Timer> clockTimer;
  double interval = 0;
  home->view()->addSubview(button("Start", Rect(10, 240, 100, 30), [&] {
    clockTimer = fnd::Timer::scheduled(interval, true, [this](fnd::Timer&) { status->setText("ticked"); });
  }));
  const std::vector<std::pair<double, std::string>> cases = {{0.5, "ticked"}, {1, "ticked"}, {2, "idle"}};
  for (const auto& [seconds, shown] : cases) {
    SCOPED_TRACE(seconds);
    interval = seconds;
    status->setText("idle");
    const std::string answer = run({"tap Start"});
    EXPECT_NE(answer.find("\n" + shown + "\n"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("limit"), std::string::npos) << answer;
    clockTimer->invalidate();
  }
}

// A clock started again before it ticks (each start a new first tick to
// come) holds an answer no longer than its interval, however often it is
// started, and `wait` likewise. Every answer once waited for it to the
// settle limit.
TEST_F(ConsoleTest, AClockStartedAgainBeforeItTicksHoldsAnAnswerNoLongerThanItsInterval) {
  std::shared_ptr<fnd::Timer> clockTimer, restarts;
  double interval = 0;
  auto startClock = [&] {
    if (clockTimer) clockTimer->invalidate();
    clockTimer = fnd::Timer::scheduled(interval, true, [this](fnd::Timer&) { status->setText("ticked"); });
  };
  home->view()->addSubview(button("Start", Rect(10, 240, 100, 30), [&] {
    startClock();
    restarts = fnd::Timer::scheduled(interval * 0.6, true, [&](fnd::Timer&) { startClock(); });
  }));
  for (const double seconds : {0.25, 1.0}) {
    SCOPED_TRACE(seconds);
    interval = seconds;
    status->setText("idle");
    double started = clock->monotonic();
    std::string answer = run({"tap Start"});
    EXPECT_EQ(answer.rfind("Home> tap Start\n== Home ==\n", 0), 0u) << answer;
    EXPECT_EQ(answer.find("limit"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\nidle\n"), std::string::npos) << answer;
    EXPECT_LE(clock->monotonic() - started, seconds + Console::kQuietTime + 2 * Console::kSampleInterval + 1e-6);
    started = clock->monotonic();
    answer = run({"wait 2"});
    EXPECT_EQ(answer.find("limit"), std::string::npos) << answer;
    EXPECT_GE(clock->monotonic() - started, 2);
    EXPECT_LE(clock->monotonic() - started, 2 + seconds + Console::kSampleInterval + 1e-6);
    restarts->invalidate();
    clockTimer->invalidate();
  }
}

// `wait` answers once a clock just started has ticked once, as every other
// answer does: what its first tick lays out is in the answer, whatever the
// moment the clock started. It once answered the moment the time was up.
TEST_F(ConsoleTest, WaitAnswersOnceAClockJustStartedHasTicked) {
  std::shared_ptr<fnd::Timer> clockTimer;
  fnd::RunLoop::main().postAfter(1.9, [&] {
    clockTimer = fnd::Timer::scheduled(1, true, [this](fnd::Timer&) { status->setText("ticked"); });
  });
  const double started = clock->monotonic();
  const std::string answer = run({"wait 2"});
  EXPECT_NE(answer.find("\nticked\n"), std::string::npos) << answer;
  EXPECT_GE(clock->monotonic() - started, 2.9);
  EXPECT_LT(clock->monotonic() - started, 2.9 + Console::kSampleInterval + 1e-6);
  ASSERT_TRUE(clockTimer);
  clockTimer->invalidate();
}

// A clock started once another has ticked, while `wait` still holds its
// answer for something else (an alert that closes by itself), has its own
// first tick waited for, its whole interval: the time the answer has waited
// for first ticks starts again when none is pending. Counted from the first
// clock's start, the answer once came before the second clock's tick.
TEST_F(ConsoleTest, WaitWaitsForTheFirstTickOfAClockStartedOnceAnotherHasTicked) {
  std::shared_ptr<fnd::Timer> first, second;
  auto clockShowing = [this](const std::string& shown) {
    return fnd::Timer::scheduled(1, true, [this, shown](fnd::Timer&) { status->setText(shown); });
  };
  auto& loop = fnd::RunLoop::main();
  loop.postAfter(1.5, [&] { first = clockShowing("first"); });
  loop.postAfter(1.9, [] {
    auto alert = ui::AlertView::make("", "Saved");
    alert->show();
    alert->closeByItselfAfter(1.55);
  });
  loop.postAfter(3, [&] { second = clockShowing("second"); });
  const double started = clock->monotonic();
  const std::string answer = run({"wait 2"});
  EXPECT_NE(answer.find("\nsecond\n"), std::string::npos) << answer;
  EXPECT_EQ(answer.find("limit"), std::string::npos) << answer;
  EXPECT_GE(clock->monotonic() - started, 4);
  EXPECT_LT(clock->monotonic() - started, 4 + Console::kSampleInterval + 1e-6);
  ASSERT_TRUE(first && second);
  first->invalidate();
  second->invalidate();
}

// A look at the end of a wait that comes late (the main loop held up, as on
// a busy machine) and finds a clock's first tick already due lets the tick
// run before the answer: what it lays out is in it, also when the tick fell
// due at the very moment of the look. Such an answer once came without it.
TEST_F(ConsoleTest, AFirstTickAlreadyDueWhenAWaitsLookComesLateRunsBeforeTheAnswer) {
  for (const bool rightOnTheTick : {false, true}) {
    SCOPED_TRACE(rightOnTheTick ? "held up until the tick is due" : "held up past the tick");
    std::shared_ptr<fnd::Timer> clockTimer;
    double tickDue = 0;
    auto& loop = fnd::RunLoop::main();
    // The clock starts as the wait ends (before the wait's look), and the
    // main loop is held up just after.
    loop.postAfter(2, [&] {
      tickDue = clock->monotonic() + 1;
      clockTimer = fnd::Timer::scheduled(1, true, [this](fnd::Timer&) { status->setText("ticked"); });
    });
    loop.postAfter(2.05, [&] { clock->advanceBy(rightOnTheTick ? tickDue - clock->monotonic() : 1); });
    status->setText("idle");
    const std::string answer = run({"wait 2"});
    EXPECT_NE(answer.find("\nticked\n"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("limit"), std::string::npos) << answer;
    ASSERT_TRUE(clockTimer);
    clockTimer->invalidate();
  }
}

// Only a first tick already due runs before the answer of a wait whose look
// came late: other work that fell due while the main loop was held up holds
// it no more than when the look comes on time, and shows in the next
// answer.
TEST_F(ConsoleTest, AWaitsLateLookLetsNoOtherWorkAlreadyDueRunBeforeTheAnswer) {
  auto& loop = fnd::RunLoop::main();
  loop.postAfter(1.95, [this] { clock->advanceBy(1); });
  loop.postAfter(2.5, [this] { status->setText("later"); });
  status->setText("idle");
  const std::string answer = run({"wait 2"});
  EXPECT_NE(answer.find("\nidle\n"), std::string::npos) << answer;
  EXPECT_NE(run({"wait 0.1"}).find("\nlater\n"), std::string::npos);
}

// A screen unchanged for the quiet time is settled however late the looks
// at it come: on a machine with every core busy the main loop runs late,
// and three looks in a row at the screen could take longer than a player's
// clock leaves it unchanged. Such an answer once waited out the limit.
TEST_F(ConsoleTest, AScreenUnchangedForTheQuietTimeIsSettledHoweverLateTheLooksAtItCome) {
  int ticks = 0;
  auto playerClock =
      fnd::Timer::scheduled(1, true, [&](fnd::Timer&) { status->setText("tick " + std::to_string(++ticks)); });
  advance(1);
  // The main loop is slow: its tasks take 0.3 s each (a tick of work that
  // comes back, which holds no answer by itself).
  bool slow = true;
  std::function<void()> busyLoop = [&] {
    if (!slow) return;
    clock->advanceBy(0.3);
    fnd::RunLoop::main().postTickAfter(0.05, busyLoop);
  };
  fnd::RunLoop::main().post(busyLoop);
  const double started = clock->monotonic();
  const std::string answer = run({"tap Like 1"});
  slow = false;
  EXPECT_EQ(answer.rfind("Home> tap Like 1\n== Home ==\n", 0), 0u) << answer;
  EXPECT_EQ(answer.find("limit"), std::string::npos) << answer;
  EXPECT_LT(clock->monotonic() - started, 3);
  playerClock->invalidate();
  runUntilIdle();
}

TEST_F(ConsoleTest, AScreenThatNeverSettlesIsAnsweredAfterTheLimit) {
  int ticks = 0;
  auto timer =
      fnd::Timer::scheduled(0.05, true, [&](fnd::Timer&) { status->setText("tick " + std::to_string(++ticks)); });
  const double started = clock->monotonic();
  const std::string answer = run({"tap Like 1"});
  EXPECT_NE(answer.find("tick "), std::string::npos) << answer;
  EXPECT_GE(clock->monotonic() - started, Console::kSettleLimit);
  EXPECT_LT(clock->monotonic() - started, Console::kSettleLimit + 1);
  timer->invalidate();
}

// An answer that waits out the limit says first what it still waited for:
// work in flight, a page loading, a task due within the quiet time, the
// screen changing, an alert that closes by itself. It once said nothing,
// as if the screen had settled.
TEST_F(ConsoleTest, AnAnswerAtTheLimitSaysWhatItWaitedFor) {
  auto web = ui::make<ui::WebView>(Rect(0, 240, 320, 200));
  web->setPageFetcher([](const ui::WebRequest&, auto, auto) {});  // the page never comes
  bool stop = false;
  std::function<void()> dueAgain = [&] {
    if (!stop) fnd::RunLoop::main().postAfter(0.2, dueAgain);
  };
  std::shared_ptr<fnd::Timer> ticking;
  std::shared_ptr<ui::AlertView> lasting;
  struct Case {
    const char* held;
    std::function<void()> begin, end;
  };
  const std::vector<Case> cases = {
      {"work in flight (a transfer, a worker's task)", [] { fnd::RunLoop::main().beginWork(); },
       [] { fnd::RunLoop::main().endWork(); }},
      {"a page loading",
       [&] {
         home->view()->addSubview(web);
         web->loadRequest(ui::WebRequest("http://127.0.0.1/tides"));
       },
       [&] { web->removeFromSuperview(); }},
      {"a task of the main loop due within 0.3 s",
       [&] {
         stop = false;
         dueAgain();
       },
       [&] { stop = true; }},
      {"the screen changing",
       [&] {
         ticking = fnd::Timer::scheduled(0.05, true, [this, ticks = std::make_shared<int>(0)](fnd::Timer&) {
           status->setText("tick " + std::to_string(++*ticks));
         });
       },
       [&] {
         ticking->invalidate();
         status->setText("idle");
       }},
      {"an alert that closes by itself",
       [&] {
         lasting = ui::AlertView::make("Saved", "");
         lasting->show();
         lasting->closeByItselfAfter(2 * Console::kSettleLimit);
       },
       [&] { lasting->dismissWithClickedButtonIndex(0, false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    c.begin();
    out.clear();
    const double started = clock->monotonic();
    console->enqueue(c.held == std::string("an alert that closes by itself") ? "wait 0.1" : "tap Like 1");
    for (int i = 0; i < 200 && !console->isIdle(); ++i) advance(Console::kSampleInterval);
    EXPECT_TRUE(console->isIdle());
    EXPECT_GE(clock->monotonic() - started, Console::kSettleLimit);
    const auto firstLine = out.find('\n');
    ASSERT_NE(firstLine, std::string::npos) << out;
    EXPECT_EQ(out.substr(firstLine + 1)
                  .rfind("(answered at the 10 s limit, still waiting for: " + std::string(c.held) + ")\n== Home ==\n", 0),
              0u)
        << out;
    c.end();
    runUntilIdle();
    // A screen that settles says nothing of the kind.
    EXPECT_EQ(run({"tap Like 2"}).find("(answered at the"), std::string::npos);
  }
}

// What comes and goes by itself while a command runs: an alert that closes
// by itself (a confirmation shown for a second) is waited for, and the
// answer names it once, after the screen, whether or not the screen settled
// while it was up. Here the screen goes on changing for a while after the
// alert comes (as a screen still leaving, or a slow machine, keeps it from
// settling): the answer once showed the alert up when the screen settled
// before it closed, and left it out when it did not.
TEST_F(ConsoleTest, AnAlertThatClosesByItselfIsNamedOnceHoweverLongTheScreenChangedUnderIt) {
  double changing = 0;
  std::function<void(int)> change = [&](int step) {
    if (step * 0.1 >= changing - 1e-9) return status->setText("signed in");
    status->setText(step % 2 ? "signing in." : "signing in..");
    fnd::RunLoop::main().postAfter(0.1, [&change, step] { change(step + 1); });
  };
  home->view()->addSubview(button("Authorize", Rect(200, 120, 100, 30), [&] {
    auto alert = ui::AlertView::make("Logged In", "You have logged in with Instagram");
    alert->show();
    alert->closeByItselfAfter(1);
    change(0);
  }));
  const std::string named = "-- alert (closed by itself): Logged In --\nYou have logged in with Instagram\n";
  std::vector<std::string> answers;
  for (const double seconds : {0.0, 0.3, 0.6, 0.9, 1.4}) {
    SCOPED_TRACE(seconds);
    changing = seconds;
    status->setText("idle");
    runUntilIdle();
    const double started = clock->monotonic();
    const std::string answer = run({"tap Authorize"});
    EXPECT_GE(clock->monotonic() - started, 1);
    ASSERT_GE(answer.size(), named.size()) << answer;
    EXPECT_EQ(answer.substr(answer.size() - named.size()), named) << answer;
    EXPECT_EQ(answer.find("Logged In"), answer.rfind("Logged In")) << answer;
    EXPECT_NE(answer.find("\nsigned in\n"), std::string::npos) << answer;
    answers.push_back(answer);
    // Named once: the next answer leaves it out.
    EXPECT_EQ(run({"wait 0.1"}).find("Logged In"), std::string::npos);
  }
  for (const auto& answer : answers) EXPECT_EQ(answer, answers.front());
}

// `wait` answers only once an alert that closes by itself has gone, and
// names it as every answer does; a text waited for may be in such an alert.
// The answer once showed the alert up, or left it out, by the moment it
// came.
TEST_F(ConsoleTest, WaitNamesAnAlertThatClosedByItselfAndWaitsForOneStillUp) {
  auto showAt = [](double at, double closing, const std::string& message) {
    fnd::RunLoop::main().postAfter(at, [closing, message] {
      auto alert = ui::AlertView::make("", message);
      alert->show();
      alert->closeByItselfAfter(closing);
    });
  };
  const struct {
    const char* command;
    double shownAt;
    const char* message;
    double from, to;  // when the answer comes, after the command began
  } cases[] = {
      {"wait 2", 0.5, "Tweet Successful", 2, 2.1},
      {"wait 2", 1.5, "Tweet Successful", 2.25, 2.4},
      {"wait 5 \"favorites SUCCESSFUL\"", 1, "Add to Favorites Successful", 1.75, 2.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + std::string(" shown at ") + std::to_string(c.shownAt));
    showAt(c.shownAt, 0.75, c.message);
    const double started = clock->monotonic();
    const std::string answer = run({c.command});
    const std::string named = "-- alert (closed by itself) --\n" + std::string(c.message) + "\n";
    ASSERT_GE(answer.size(), named.size()) << answer;
    EXPECT_EQ(answer.substr(answer.size() - named.size()), named) << answer;
    EXPECT_EQ(answer.find("-- alert --"), std::string::npos) << answer;
    EXPECT_GE(clock->monotonic() - started, c.from);
    EXPECT_LT(clock->monotonic() - started, c.to);
  }
}

// A screen that animates (an animated picture's frames, an image view's
// animation) is answered once it has settled: each next frame is a tick,
// not a step the answer waits for, and the dump tells the picture, not the
// frame in sight. Each once held every answer to the settle limit.
TEST_F(ConsoleTest, AScreenThatAnimatesIsAnsweredOnceSettled) {
  const struct {
    const char* name;
    std::function<std::shared_ptr<ui::View>()> make;
  } cases[] = {
      {"a GIF",
       [] {
         auto view = ui::make<ui::AnimatedImageView>(Rect(10, 240, 40, 30));
         view->setAnimatedImage(gfx::Image::imageWithData(testing_support::writePlainGif(40, 30, 4, 10)));
         return view;
       }},
      {"an image view's animation",
       [] {
         auto view = ui::make<ui::ImageView>(Rect(10, 240, 40, 30));
         view->setAnimationImages({gfx::Image::make(40, 30, gfx::Color::redColor()),
                                   gfx::Image::make(40, 30, gfx::Color::greenColor())});
         view->setAnimationDuration(0.2);
         view->startAnimating();
         return view;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = c.make();
    home->view()->addSubview(view);
    const std::string before = ui::screenDump(window);
    advance(0.35);
    EXPECT_EQ(ui::screenDump(window), before);
    const double started = clock->monotonic();
    const std::string answer = run({"tap Like 1"});
    EXPECT_EQ(answer.rfind("Home> tap Like 1\n== Home ==\n", 0), 0u) << answer;
    EXPECT_LT(clock->monotonic() - started, 1);
    EXPECT_EQ(log.back(), "like 1");
    view->removeFromSuperview();
  }
}

TEST_F(ConsoleTest, WaitLetsTheApplicationRunOn) {
  fnd::RunLoop::main().postAfter(1.5, [this] { status->setText("later"); });
  const double started = clock->monotonic();
  const std::string waited = run({"wait 2"});
  EXPECT_NE(waited.find("\nlater\n"), std::string::npos) << waited;
  EXPECT_GE(clock->monotonic() - started, 2);
}

// With a text the wait ends as soon as the screen shows it, and fails in one
// line when it never does.
TEST_F(ConsoleTest, WaitForATextEndsWhenTheScreenShowsIt) {
  fnd::RunLoop::main().postAfter(1.5, [this] { status->setText("Next video"); });
  double started = clock->monotonic();
  const std::string shown = run({"wait 30 \"next VIDEO\""});
  EXPECT_EQ(shown.rfind("Home> wait 30 \"next VIDEO\"\n== Home ==\n", 0), 0u) << shown;
  EXPECT_NE(shown.find("\nNext video\n"), std::string::npos) << shown;
  EXPECT_GE(clock->monotonic() - started, 1.5);
  EXPECT_LT(clock->monotonic() - started, 3);

  started = clock->monotonic();
  EXPECT_EQ(run({"wait 2.5 Nowhere"}), "Home> wait 2.5 Nowhere\nerror: the screen did not show \"Nowhere\" within 2.5 seconds\n");
  EXPECT_GE(clock->monotonic() - started, 2.5);
  EXPECT_LT(clock->monotonic() - started, 3);
}

TEST_F(ConsoleTest, HostCommandsRunTheirStepsInTurnAndSetThePrompt) {
  std::vector<std::string> steps;
  console->addCommand("open", "open", "open the detail screen twice over",
                      [&](const std::string& arg, Console::Step& step) {
                        steps.push_back("first " + arg);
                        console->tapAt({60, 95});
                        step.then([&](Console::Step& next) {
                          steps.push_back("then on " + nav->topViewController()->title());
                          next.answer("opened");
                        });
                      });
  console->setLocation([] { return std::string("somewhere"); });
  console->setNotes([] { return std::vector<std::string>{"(a note)"}; });
  EXPECT_EQ(run({"open now"}), "somewhere> open now\nopened\n");
  EXPECT_EQ(steps, (std::vector<std::string>{"first now", "then on Detail"}));
  EXPECT_NE(run({"wait 0.1"}).find("(nothing to read)\n(a note)\n"), std::string::npos);
  EXPECT_NE(console->help().find("open                         open the detail screen twice over"), std::string::npos)
      << console->help();
}

// A line its reader refused (too long to take) is answered in its turn,
// after the command before it and before the one after it, with one error
// line; at a terminal the prompt follows it. None of it runs.
TEST_F(ConsoleTest, ARefusedLineIsAnsweredInItsTurnWithOneErrorLine) {
  out.clear();
  console->enqueue("tap Open");
  console->enqueueRefused("the line was too long");
  console->enqueue("back");
  ASSERT_TRUE(runUntil([&] { return console->isIdle(); }, 30)) << out;
  EXPECT_EQ(out.rfind("Home> tap Open\n[< Home]  == Detail ==\n(nothing to read)\n"
                      "error: the line was too long\nDetail> back\n== Home ==\n",
                      0),
            0u)
      << out;
  EXPECT_EQ(out.find("error:", out.find("error:") + 1), std::string::npos) << out;

  console->setInteractive(true);
  out.clear();
  console->enqueueRefused("the line was too long");
  ASSERT_TRUE(runUntil([&] { return console->isIdle(); }, 30)) << out;
  EXPECT_EQ(out, "error: the line was too long\nHome> ");

  // Once the console has quit, a refused line waits for nothing.
  run({"quit"});
  console->enqueueRefused("the line was too long");
  EXPECT_TRUE(console->isIdle());
  EXPECT_EQ(quits, 1);
}

TEST_F(ConsoleTest, QuitAndTheEndOfInputEndTheConsole) {
  run({"quit", "tap Open"});
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(nav->viewControllers().size(), 1u);  // nothing after quit runs

  auto second = Console::make([this] { return window; }, [this](const std::string& text) { out += text; });
  int ended = 0;
  second->setQuitHandler([&] { ++ended; });
  second->enqueue("tap Open");  // queued until started
  second->endOfInput();
  EXPECT_EQ(ended, 0);
  second->start();
  EXPECT_TRUE(runUntil([&] { return ended > 0; }, 30));
  EXPECT_EQ(nav->topViewController()->title(), "Detail");
  EXPECT_EQ(ended, 1);
}

TEST_F(ConsoleTest, WhileIdleAChangedScreenIsPrintedOnceButAStateTickIsNotWhileItsWordsChangingIs) {
  auto player = ui::make<Changing>(Rect(0, 300, 320, 100));
  home->view()->addSubview(player);
  console->setWatchesWhileIdle(true);
  run({"wait 0.1"});
  out.clear();
  player->state = "player: playing 0:02";
  advance(2);
  EXPECT_EQ(out, "");
  status->setText("a new line");
  advance(2);
  EXPECT_EQ(out,
            "---- screen: changed ----\n== Home ==\n[Open]\n[Like]  [Like]\n{Search}\na new line\n"
            "player: playing 0:02\n");

  // A state that changes its words, or goes, is a change of the screen.
  out.clear();
  player->state = "player: ended 0:06";
  advance(2);
  EXPECT_NE(out.find("---- screen: changed ----\n"), std::string::npos) << out;
  EXPECT_NE(out.find("player: ended 0:06\n"), std::string::npos) << out;
  out.clear();
  player->state.clear();
  advance(2);
  EXPECT_NE(out.find("---- screen: changed ----\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("player:"), std::string::npos) << out;
}

// Backspace (^H) and DEL delete the character before the cursor, as the
// keyboard's delete key does; clear empties the field.
TEST_F(ConsoleTest, BackspaceAndDeleteCorrectATypoAndClearEmptiesTheField) {
  const std::string typed = run({"tap Search", "type coastx\bal walkz\x7fs"});
  EXPECT_EQ(field->text(), "coastal walks");
  EXPECT_NE(typed.find("{coastal walks|}"), std::string::npos) << typed;
  // A script or a page writes the backspace key as \b.
  run({"type \\b\\b\\b\\b\\bwaves"});
  EXPECT_EQ(field->text(), "coastal waves");

  const std::string cleared = run({"clear"});
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(cleared.rfind("Home> clear\n== Home ==\n", 0), 0u) << cleared;
  // A delete in an empty field deletes nothing.
  run({"type \x7f" "sea"});
  EXPECT_EQ(field->text(), "sea");
  EXPECT_NE(console->help().find("clear"), std::string::npos);

  window->endEditing(true);
  EXPECT_EQ(run({"clear"}), "Home> clear\nerror: nothing takes typing now: tap a text field first\n");
  EXPECT_EQ(field->text(), "sea");
}

// A tap takes the thing reading exactly the text, else reading it as whole
// words, else as the start of a word; a text found only inside a word is
// never taken for what was meant.
TEST_F(ConsoleTest, TapPrefersTheWholeLabelThenWholeWordsAndNeverGuessesInsideAWord) {
  auto landing = kit_views::screen("Landing");
  auto v = landing->view();
  std::vector<std::string> tapped;
  const std::vector<std::string> titles = {"Sign in with Facebook", "DWLoginRegisterButton", "Log In",
                                           "not-casting-icon", "casting-icon", "Try it out first"};
  double y = 70;
  for (const auto& title : titles) {
    v->addSubview(button(title, Rect(10, y, 300, 30), [&tapped, title] { tapped.push_back(title); }));
    y += 40;
  }
  nav->pushViewController(landing, false);
  runUntilIdle();

  struct Case {
    std::string command, tapped, error;
  };
  const std::vector<Case> cases = {
      {"tap casting-icon", "casting-icon", ""},
      {"tap NOT-casting-icon", "not-casting-icon", ""},
      {"tap log in", "Log In", ""},
      {"tap Facebook", "Sign in with Facebook", ""},
      {"tap try", "Try it out first", ""},
      {"tap Face", "Sign in with Facebook", ""},
      {"tap OK", "",
       "error: nothing on the screen reads \"OK\" as a word; it is only inside \"Sign in with Facebook\": tap the "
       "whole word"},
      {"tap Login", "",
       "error: nothing on the screen reads \"Login\" as a word; it is only inside \"DWLoginRegisterButton\": tap the "
       "whole word"},
      {"tap casting", "casting-icon", ""},
      {"tap icon", "",
       "error: nothing on the screen reads \"icon\" as a word; it is only inside \"not-casting-icon\" and "
       "\"casting-icon\": tap the whole word"},
      {"tap in", "", "error: 2 things on the screen read \"in\": say which, as in \"tap in 2\""},
      {"tap in 2", "Log In", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    tapped.clear();
    const std::string answer = run({c.command});
    if (c.error.empty()) {
      EXPECT_EQ(tapped, std::vector<std::string>{c.tapped}) << answer;
      EXPECT_EQ(answer.find("error:"), std::string::npos) << answer;
    } else {
      EXPECT_TRUE(tapped.empty());
      EXPECT_EQ(answer, "Landing> " + c.command + "\n" + c.error + "\n");
    }
  }
}

// An alert's buttons are matched the same way.
TEST_F(ConsoleTest, AnAlertButtonIsTakenByItsWholeWordOnly) {
  long tapped = -1;
  ui::AlertView::make("Sign up", "", std::string("Cancel"), {"Facebook", "Log in now"},
                      [&](ui::AlertView&, long index) { tapped = index; })
      ->show();
  const std::string refused = run({"tap ok"});
  EXPECT_NE(refused.find("error: the alert \"Sign up\" is up"), std::string::npos) << refused;
  EXPECT_EQ(tapped, -1);
  run({"tap log"});
  EXPECT_EQ(tapped, 2);
}

struct ConsoleGenders : ui::PickerViewDataSource, ui::PickerViewDelegate {
  long numberOfComponentsInPickerView(const ui::PickerView&) override { return 1; }
  long numberOfRowsInComponent(const ui::PickerView&, long) override { return 2; }
  std::optional<std::string> titleForRow(const ui::PickerView&, long row, long) override {
    return row == 0 ? "Male" : "Female";
  }
  void didSelectRow(ui::PickerView&, long row, long) override { chosen.push_back(row); }
  std::vector<long> chosen;
};

// A wheel in sight reads as its values and turns with pick, as a finger
// turns it: a value wheel to a row's text, a date wheel to a day between its
// limits.
TEST_F(ConsoleTest, PickTurnsTheWheelInSight) {
  EXPECT_EQ(run({"pick Female"}), "Home> pick Female\nerror: there is no wheel on the screen: tap what opens one first\n");

  auto genders = std::make_shared<ConsoleGenders>();
  auto wheel = ui::make<ui::PickerView>(Rect(0, 264, 320, 216));
  wheel->setDataSource(genders);
  wheel->setDelegate(genders);
  home->view()->addSubview(wheel);
  const std::string female = run({"pick female"});
  EXPECT_EQ(genders->chosen, std::vector<long>{1});
  EXPECT_NE(female.find("<wheel: Male | Female (selected)>\n"), std::string::npos) << female;
  EXPECT_NE(female.find("(a wheel is up: pick VALUE; tap 160 224, above it, closes it)\n"), std::string::npos) << female;
  EXPECT_EQ(run({"pick Other"}), "Home> pick Other\nerror: the wheel has no row reading \"Other\"; its rows: Male, Female\n");
  wheel->setUserInteractionEnabled(false);
  EXPECT_EQ(run({"pick Male"}), "Home> pick Male\nerror: the wheel takes no turning now\n");
  wheel->removeFromSuperview();

  const auto zone = fnd::currentTimeZoneName();
  const fnd::DateFormatter day("yyyy-MM-dd", zone);
  auto dates = ui::make<ui::DatePicker>(Rect(0, 264, 320, 216));
  dates->setDatePickerMode(ui::DatePickerMode::Date);
  dates->setDate(*day.parse("2000-01-01"));
  dates->setMaximumDate(*day.parse("2013-12-14"));
  int changes = 0;
  dates->addTarget(nullptr, [&](ui::Control&) { ++changes; }, ui::ControlEvents::ValueChanged);
  home->view()->addSubview(dates);
  EXPECT_NE(run({"wait 0.1"}).find("<date wheel: 2000-01-01>\n"), std::string::npos);
  const std::string picked = run({"pick 1990-05-17"});
  EXPECT_EQ(day.format(dates->date()), "1990-05-17");
  EXPECT_EQ(changes, 1);
  EXPECT_NE(picked.find("<date wheel: 1990-05-17>\n"), std::string::npos) << picked;

  const std::vector<std::pair<std::string, std::string>> refused = {
      {"pick 2020-01-01", "error: the wheel goes no later than 2013-12-14"},
      {"pick May 17", "error: pick a date on this wheel as YEAR-MONTH-DAY, as in pick 1990-05-17"},
      {"pick", "error: pick what? say pick VALUE (a row of the wheel, or a date as 1990-05-17)"},
  };
  for (const auto& [line, error] : refused) EXPECT_EQ(run({line}), "Home> " + line + "\n" + error + "\n");
  EXPECT_EQ(day.format(dates->date()), "1990-05-17");
  EXPECT_EQ(changes, 1);
}

// An address handed to the system to open outside the application is told
// in one line before the answer, and while idle.
TEST_F(ConsoleTest, AnAddressOpenedOutsideIsToldInOneLine) {
  home->view()->addSubview(button("Privacy", Rect(200, 80, 100, 30), [] {
    ui::Application::shared()->openURL("https://tidewater.example/privacy");
  }));
  const std::string opened = run({"tap Privacy"});
  EXPECT_EQ(opened.rfind("Home> tap Privacy\nopened outside: https://tidewater.example/privacy\n== Home ==\n", 0), 0u)
      << opened;
  EXPECT_EQ(run({"wait 0.1"}).find("opened outside"), std::string::npos) << "told once";

  console->setWatchesWhileIdle(true);
  run({"wait 0.1"});
  out.clear();
  ui::Application::shared()->openURL("https://tidewater.example/help");
  advance(2);
  EXPECT_EQ(out.rfind("opened outside: https://tidewater.example/help\n", 0), 0u) << out;
}

TEST_F(ConsoleTest, BackOnADisabledBackButtonSaysSo) {
  auto player = kit_views::screen("Player");
  auto backItem = std::make_shared<ui::BarButtonItem>("Back", ui::BarButtonItemStyle::Plain);
  backItem->setEnabled(false);
  player->navigationItem()->setLeftBarButtonItem(backItem);
  nav->pushViewController(player, false);
  runUntilIdle();
  const std::string refused = run({"back"});
  EXPECT_EQ(refused.rfind("Player> back\nerror: the back button is disabled now", 0), 0u) << refused;
  EXPECT_EQ(nav->viewControllers().size(), 2u);
}

// Controls that take touches only once the animation showing them ends (a
// player's controls fading in over 0.5 s) take the next command's tap: the
// console waits for running animations before it calls the screen settled.
// It once answered after 0.3 s without change, and the tap was lost.
TEST_F(ConsoleTest, AControlShownByAnAnimationTakesTheNextTap) {
  auto pause = button("Pause", Rect(200, 120, 80, 30), [this] { log.push_back("pause"); });
  pause->setAlpha(0);
  pause->setUserInteractionEnabled(false);
  home->view()->addSubview(pause);
  home->view()->addSubview(button("Show", Rect(200, 200, 80, 30), [pause] {
    ui::View::animate(0.5, [pause] { pause->setAlpha(1); },
                      [pause](bool) { pause->setUserInteractionEnabled(true); });
  }));
  const double started = clock->monotonic();
  const std::string shown = run({"tap Show"});
  EXPECT_NE(shown.find("[Pause]"), std::string::npos) << shown;
  EXPECT_GE(clock->monotonic() - started, 0.5);
  const std::string paused = run({"tap Pause"});
  EXPECT_EQ(paused.find("error:"), std::string::npos) << paused;
  EXPECT_EQ(log, std::vector<std::string>{"pause"});
}

// A tap by text on what takes no tap is refused, naming what is there: plain
// text (the tap would do nothing but close the keyboard, and the next type
// would fail) or a control disabled now. A tap at a point goes where it is
// told, and the answer says what it met.
TEST_F(ConsoleTest, ATapOnWhatTakesNoTapSaysWhatIsThere) {
  home->view()->addSubview(label("Enter your account's email address and press send.", Rect(10, 240, 300, 20)));
  auto send = button("Send", Rect(10, 270, 80, 30), [this] { log.push_back("send"); });
  send->setEnabled(false);
  home->view()->addSubview(send);
  run({"tap Search", "type robin@tidewater.test"});
  ASSERT_TRUE(field->isFirstResponder());

  const std::vector<std::pair<std::string, std::string>> refused = {
      {"tap Email",
       "error: \"Email\" is only in plain text, \"Enter your account's email address and press send.\", which takes "
       "no tap"},
      {"tap idle", "error: \"idle\" is plain text: it takes no tap"},
      {"tap send", "error: \"Send\" is disabled now: it takes no tap"},
  };
  for (const auto& [line, error] : refused) EXPECT_EQ(run({line}), "Home> " + line + "\n" + error + "\n");
  // The field kept the keyboard: typing goes on.
  EXPECT_TRUE(field->isFirstResponder());
  run({"type \\b.uk"});
  EXPECT_EQ(field->text(), "robin@tidewater.tes.uk");
  EXPECT_TRUE(log.empty());

  const std::string point = run({"tap 20 210"});
  EXPECT_EQ(point.rfind("Home> tap 20 210\n(the tap at 20 210 took nothing: \"idle\" is plain text: it takes no tap)\n"
                        "== Home ==\n",
                        0),
            0u)
      << point;
  const std::string disabled = run({"tap 20 285"});
  EXPECT_EQ(disabled.rfind("Home> tap 20 285\n(the tap at 20 285 took nothing: \"Send\" is disabled now: it takes "
                           "no tap)\n",
                           0),
            0u)
      << disabled;
  // What takes the tap is answered as before.
  const std::string liked = run({"tap 30 135"});
  EXPECT_EQ(liked.rfind("Home> tap 30 135\n== Home ==\n", 0), 0u) << liked;
  EXPECT_EQ(log, std::vector<std::string>{"like 1"});
}

// A quote counts only where it opens the whole text and the same quote
// closes it; any other quote is a letter of the text as typed. Quotes once
// counted around words: "tap Rock 'n' roll" read "Rock n roll" and "tap 'The
// players' lounge'" read "The players lounge'". An opening quote never
// closed is an error, and so is text after the closing quote, which the
// error names (it once said the quote was never closed). Every command that
// takes one text reads it so.
TEST_F(ConsoleTest, AQuoteCountsOnlyAroundTheWholeTextAndAnUnclosedOneIsAnError) {
  std::vector<std::string> tapped;
  for (const auto& [title, y] : std::vector<std::pair<std::string, double>>{{"The pier's story", 240},
                                                                          {"Top  10", 270},
                                                                          {"'Tis the season", 300},
                                                                          {"Rock 'n' roll", 330},
                                                                          {"The players' lounge", 360},
                                                                          {"He said \"hi\" there", 390},
                                                                          {"Rock 'n' roll", 420}})
    home->view()->addSubview(button(title, Rect(10, y, 300, 28), [&tapped, title, y] {
      tapped.push_back(title + (y > 400 ? " (2)" : ""));
    }));
  struct Case {
    std::string command, tapped, error;
  };
  const std::vector<Case> cases = {
      {"tap The pier's story", "The pier's story", ""},
      {"tap \"The pier's story\"", "The pier's story", ""},
      {"tap pier's", "The pier's story", ""},
      {"tap 'Top  10'", "Top  10", ""},
      {"tap \"'Tis the season\"", "'Tis the season", ""},
      {"tap Rock 'n' roll 2", "Rock 'n' roll (2)", ""},
      {"tap \"Rock 'n' roll\" 2", "Rock 'n' roll (2)", ""},
      {"tap 'The players' lounge'", "The players' lounge", ""},
      {"tap \"He said \"hi\" there\"", "He said \"hi\" there", ""},
      {"tap He said \"hi\" there", "He said \"hi\" there", ""},
      {"tap Rock 'n' roll", "",
       "error: 2 things on the screen read \"Rock 'n' roll\": say which, as in \"tap Rock 'n' roll 2\""},
      {"tap Rock n roll", "", "error: nothing on the screen reads \"Rock n roll\""},
      {"tap \"Top 10", "",
       "error: the quote \" before \"Top 10\" is never closed: end the text with \" or leave the quote out"},
      {"tap 'Tis the season", "",
       "error: the quote ' before \"Tis the season\" is never closed: end the text with ' or leave the quote out"},
      {"tap \"", "", "error: the quote \" is never closed: end the text with \" or leave the quote out"},
      {"tap ''", "", "error: tap what? say tap TEXT, tap TEXT N or tap X Y"},
      {"tap 'The players' lounge", "",
       "error: the quote ' closes after \"The players\", but the text goes on: \"lounge\"; end the text with ' or "
       "leave the quotes out"},
      {"tap \"He said \"hi\" there", "",
       "error: the quote \" closes after \"He said \"hi\", but the text goes on: \"there\"; end the text with \" or "
       "leave the quotes out"},
      {"tap \"Top  10\" of them", "",
       "error: the quote \" closes after \"Top  10\", but the text goes on: \"of them\"; end the text with \" or "
       "leave the quotes out"},
      {"tap \"Top  10\" 0", "",
       "error: the quote \" closes after \"Top  10\", and the 0 after it is no N: N counts from 1 (tap \"Top  10\" 1 "
       "is the first)"},
      {"tap 'Top  10'2", "",
       "error: the quote ' closes after \"Top  10\", but the text goes on: \"2\"; end the text with ' or leave the "
       "quotes out"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    tapped.clear();
    const std::string answer = run({c.command});
    if (c.error.empty()) {
      EXPECT_EQ(tapped, std::vector<std::string>{c.tapped}) << answer;
      EXPECT_EQ(answer.find("error:"), std::string::npos) << answer;
    } else {
      EXPECT_TRUE(tapped.empty());
      EXPECT_EQ(answer, "Home> " + c.command + "\n" + c.error + "\n");
    }
  }

  // Typing and waiting read their text the same way; the return key may
  // follow the closing quote.
  const std::vector<std::pair<std::string, std::string>> typed = {
      {"type Rock 'n' roll", "Rock 'n' roll"},
      {"type 'The players' lounge'", "The players' lounge"},
      {"type \"He said \"hi\" there\"", "He said \"hi\" there"},
      {"type \"sea \"\\n", "sea "},
      {"type 'tide'\\n", "tide"},
  };
  for (const auto& [line, text] : typed) {
    SCOPED_TRACE(line);
    field->setText("");
    field->becomeFirstResponder();
    const std::string answer = run({line});
    EXPECT_EQ(answer.find("error:"), std::string::npos) << answer;
    EXPECT_EQ(field->text(), text);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"return", "return"}));
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"type 'Tis", "error: the quote ' before \"Tis\" is never closed: end the text with ' or leave the quote out"},
      {"type \"", "error: the quote \" is never closed: end the text with \" or leave the quote out"},
      {"type \"part\" of it",
       "error: the quote \" closes after \"part\", but the text goes on: \"of it\"; end the text with \" or leave the "
       "quotes out"},
      {"type \"part\" of it\\n",
       "error: the quote \" closes after \"part\", but the text goes on: \"of it\\n\"; end the text with \" or leave "
       "the quotes out"},
      {"wait 1 \"Top  10\" 2",
       "error: the quote \" closes after \"Top  10\", but the text goes on: \"2\"; end the text with \" or leave the "
       "quotes out"},
      {"pick 'Male' or Female",
       "error: the quote ' closes after \"Male\", but the text goes on: \"or Female\"; end the text with ' or leave "
       "the quotes out"},
  };
  for (const auto& [line, error] : refused) {
    SCOPED_TRACE(line);
    field->setText("");
    field->becomeFirstResponder();
    EXPECT_EQ(run({line}), "Home> " + line + "\n" + error + "\n");
    EXPECT_EQ(field->text(), "");
  }
  EXPECT_EQ(run({"wait 1 'The players' lounge'"}).find("error:"), std::string::npos);
}

struct TweetRows : ui::TableViewDataSource, ui::TableViewDelegate, ui::AttributedLabelDelegate {
  long tableViewNumberOfRowsInSection(ui::TableView&, long) override { return 1; }
  double tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 100; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tv, ui::IndexPath ip) override {
    auto cell = tv.dequeueReusableCellWithIdentifierForIndexPath("Tweet", ip);
    auto text = ui::make<ui::AttributedLabel>(Rect(10, 10, 280, 80));
    text->setNumberOfLines(0);
    text->setFont(ui::Font::systemFontOfSize(14));
    text->setText("Tides at https://tidewater.example/tides and stories to stories@tidewater.example please");
    text->setDelegate(self);
    cell->contentView()->addSubview(text);
    return cell;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override { ++selected; }
  void attributedLabelDidSelectLinkWithURL(ui::AttributedLabel&, const std::string& url) override {
    ui::openOutsideAddress(url, {"mailto"});
  }
  std::weak_ptr<TweetRows> self;
  int selected = 0;
};

// A link inside a text is tapped where it is drawn, by its whole text: the
// label hands it to its delegate, which opens it outside, and the row under
// it is not selected. The console once tapped the middle of the label, which
// selected the row. A text view's link opens as the platform opens it.
TEST_F(ConsoleTest, ALinkInsideATextIsTappedByItsText) {
  auto rows = std::make_shared<TweetRows>();
  rows->self = rows;
  auto table = ui::make<ui::TableView>(Rect(0, 240, 320, 120));
  table->setDataSource(rows);
  table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(rows));
  home->view()->addSubview(table);
  table->reloadData();
  auto caption = ui::make<ui::TextView>(Rect(0, 370, 320, 60));
  caption->setEditable(false);
  caption->setDataDetectorTypes(ui::DataDetectorTypes::Link);
  caption->setText("More on www.tidewater.example/lights");
  home->view()->addSubview(caption);

  const std::string tides = run({"tap https://tidewater.example/tides"});
  EXPECT_EQ(tides.rfind("Home> tap https://tidewater.example/tides\nopened outside: https://tidewater.example/tides\n"
                        "== Home ==\n",
                        0),
            0u)
      << tides;
  const std::string mail = run({"tap stories@tidewater.example"});
  EXPECT_EQ(mail.rfind("Home> tap stories@tidewater.example\nopened outside: mailto:stories@tidewater.example\n", 0),
            0u)
      << mail;
  EXPECT_EQ(rows->selected, 0) << "a link's tap selects no row";
  const std::string lights = run({"tap www.tidewater.example/lights"});
  EXPECT_EQ(lights.rfind("Home> tap www.tidewater.example/lights\nopened outside: http://www.tidewater.example/lights\n",
                         0),
            0u)
      << lights;
  // The rest of the text is the row's: a tap there selects it.
  run({"tap Tides"});
  EXPECT_EQ(rows->selected, 1);
}

// An alert takes every key as it takes every tap: typing once reached the
// field behind it (a login form's e-mail field behind its "Error"). An
// alert that asks for a text takes the typing into its own field.
TEST_F(ConsoleTest, AnAlertTakesEveryKeyButThoseForItsOwnField) {
  run({"tap Search", "type sea"});
  ASSERT_TRUE(field->isFirstResponder());
  ui::AlertView::make("Error", "Please enter your email address", std::string("OK"), {}, {})->show();
  for (const std::string line : {"type x@y", "clear", "type \\b"})
    EXPECT_EQ(run({line}), "Home> " + line + "\nerror: the alert \"Error\" is up: tap one of its buttons: [OK]\n");
  EXPECT_EQ(field->text(), "sea");
  // Nor does the screen offer the typing the alert refuses.
  EXPECT_EQ(run({"wait 0.1"}).find("(keyboard up"), std::string::npos);
  run({"tap OK", "type s"});
  EXPECT_EQ(field->text(), "seas");
  EXPECT_NE(run({"wait 0.1"}).find("(keyboard up: type TEXT)"), std::string::npos);

  auto ask = ui::AlertView::make("Your name", "", std::string("Cancel"), {"Save"}, {});
  ask->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
  ask->show();
  EXPECT_NE(run({"wait 0.1"}).find("(keyboard up: type TEXT)"), std::string::npos);
  const std::string typed = run({"type Robin"});
  EXPECT_EQ(typed.find("error:"), std::string::npos) << typed;
  EXPECT_EQ(ask->textFieldAtIndex(0)->text(), "Robin");
  EXPECT_EQ(field->text(), "seas");
}

// A view laid over the screen that shows something there (a form over a
// dimmed backdrop) keeps the controls under it from touches: they read as
// plain text, and a tap on one says what covers it. It was once answered
// as plain text ("TWITTER" behind a login form). A clear button laid over a
// row's switch covers nothing: it stands for the row.
TEST_F(ConsoleTest, AControlUnderAViewLaidOverItSaysWhatCoversIt) {
  auto row = ui::make<ui::View>(Rect(0, 240, 320, 44));
  row->addSubview(label("Autoplay", Rect(10, 12, 100, 20)));
  row->addSubview(ui::make<ui::Switch>(Rect(260, 6, 51, 31)));
  row->addSubview(button("", Rect(0, 0, 320, 44), [this] { log.push_back("row"); }));
  home->view()->addSubview(row);
  EXPECT_NE(run({"wait 0.1"}).find("\n[Autoplay]  (off)\n"), std::string::npos);

  auto sheet = ui::make<ui::View>(window->bounds());
  auto backdrop = ui::make<ui::View>(window->bounds());
  backdrop->setBackgroundColor(gfx::Color::blackColor());
  backdrop->setAlpha(0.75);
  sheet->addSubview(backdrop);
  auto form = ui::make<ui::View>(Rect(10, 300, 300, 50));
  form->setBackgroundColor(gfx::Color::whiteColor());
  form->addSubview(button("Login", Rect(10, 10, 100, 30), [this] { log.push_back("login"); }));
  std::weak_ptr<ui::View> weakSheet = sheet;
  form->addSubview(button("Cancel", Rect(150, 10, 100, 30), [weakSheet] {
    if (auto gone = weakSheet.lock()) gone->removeFromSuperview();
  }));
  sheet->addSubview(form);
  window->addSubview(sheet);
  EXPECT_EQ(run({"wait 0.1"}), "Home> wait 0.1\n== Home ==\nOpen\nLike  Like\nSearch\nidle\nAutoplay  off\n"
                               "[Login]  [Cancel]\n");
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"tap Open", "error: \"Open\" is covered by a view showing [Login] [Cancel]: it takes no tap"},
      {"tap Autoplay", "error: \"Autoplay\" is covered by a view showing [Login] [Cancel]: it takes no tap"},
  };
  for (const auto& [line, error] : refused) EXPECT_EQ(run({line}), "Home> " + line + "\n" + error + "\n");
  const std::string point = run({"tap 30 135"});
  EXPECT_EQ(point.rfind("Home> tap 30 135\n(the tap at 30 135 took nothing: \"Like\" is covered by a view showing "
                        "[Login] [Cancel]: it takes no tap)\n",
                        0),
            0u)
      << point;
  EXPECT_TRUE(log.empty());
  run({"tap Login"});
  EXPECT_EQ(log, std::vector<std::string>{"login"});

  // Once the form is gone the controls take taps again.
  EXPECT_NE(run({"tap Cancel"}).find("\n[Open]\n"), std::string::npos);
  run({"tap Autoplay"});
  EXPECT_EQ(log, (std::vector<std::string>{"login", "row"}));

  // The bar's back button under the form is covered too.
  nav->pushViewController(screen("Detail"), false);
  window->addSubview(sheet);
  EXPECT_EQ(run({"back"}), "Detail> back\nerror: the back button is covered by a view showing [Login] [Cancel]: it "
                           "takes no tap\n");
  EXPECT_EQ(nav->viewControllers().size(), 2u);
}

// A tap at a point that something takes but that changes nothing on the
// screen says what the finger met: a player's video lets a tap pass where
// its hidden controls lie, and the answer once said nothing about it. A tap
// that changes the screen, or that a control takes, says nothing more.
TEST_F(ConsoleTest, ATapAtAPointThatChangesNothingSaysWhatItMet) {
  auto video = ui::make<Changing>(Rect(0, 240, 320, 200));
  std::weak_ptr<ui::View> weak = video;
  video->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this, weak](ui::GestureRecognizer& g) {
    auto view = weak.lock();
    // The edges are the controls' (hidden now): the video lets the tap pass.
    if (!view || g.locationInView(view.get()).x > 290) return;
    status->setText(status->text() == "idle" ? "controls shown" : "idle");
  }));
  home->view()->addSubview(video);

  const std::string passed = run({"tap 305 420"});
  EXPECT_EQ(passed.rfind("Home> tap 305 420\n(the tap at 305 420 met \"player: playing 0:01\": nothing changed)\n"
                         "== Home ==\n",
                         0),
            0u)
      << passed;
  const std::string shown = run({"tap 100 420"});
  EXPECT_EQ(shown.rfind("Home> tap 100 420\n== Home ==\n", 0), 0u) << shown;
  EXPECT_NE(shown.find("\ncontrols shown\n"), std::string::npos) << shown;
  // A control's tap is its action's, whatever the screen shows after it.
  const std::string liked = run({"tap 30 135"});
  EXPECT_EQ(liked.rfind("Home> tap 30 135\n== Home ==\n", 0), 0u) << liked;
  EXPECT_EQ(log, std::vector<std::string>{"like 1"});
}

// A screen presented with a "Go Back" button of its own (an account screen)
// goes back through it; back once answered that there was no back button.
TEST_F(ConsoleTest, BackTakesTheGoBackButtonOfAScreen) {
  auto signUp = kit_views::screen("Sign up");
  std::weak_ptr<ui::ViewController> weak = signUp;
  signUp->view()->addSubview(button("Go Back", Rect(10, 30, 100, 30), [weak] {
    if (auto vc = weak.lock()) vc->dismissViewControllerAnimated(false);
  }));
  home->presentViewController(signUp, false);
  runUntilIdle();
  const std::string back = run({"back"});
  EXPECT_EQ(back.rfind("Sign up> back\n== Home ==\n", 0), 0u) << back;
  EXPECT_FALSE(home->presentedViewController());
}

// At a terminal, the screen is printed again when it changes, not when only
// a running time ticks: a player's time labels ("0:02", "-0:04") once had
// the whole screen printed every second.
TEST_F(ConsoleTest, WhileIdleARunningTimeTickingIsNoChangeOfTheScreen) {
  auto elapsed = label("0:01", Rect(10, 240, 60, 20));
  auto remaining = label("-0:05", Rect(100, 240, 60, 20));
  home->view()->addSubview(elapsed);
  home->view()->addSubview(remaining);
  console->setWatchesWhileIdle(true);
  run({"wait 0.1"});
  out.clear();
  for (int second = 2; second <= 5; ++second) {
    elapsed->setText("0:0" + std::to_string(second));
    remaining->setText("-0:0" + std::to_string(6 - second));
    advance(1);
  }
  elapsed->setText("1:02:03");
  advance(2);
  EXPECT_EQ(out, "");
  // A time that goes is a change of the screen.
  remaining->setText("ended");
  advance(2);
  EXPECT_EQ(out.rfind("---- screen: changed ----\n", 0), 0u) << out;
  EXPECT_NE(out.find("\n1:02:03  ended\n"), std::string::npos) << out;
}

}  // namespace
