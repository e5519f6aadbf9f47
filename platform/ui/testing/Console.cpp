#include "ui/testing/Console.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "fnd/Log.h"
#include "fnd/RunLoop.h"
#include "fnd/Text.h"
#include "net/OutsideAddress.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/AttributedLabel.h"
#include "ui/BarButtonItem.h"
#include "ui/CollectionView.h"
#include "ui/Control.h"
#include "ui/DatePicker.h"
#include "ui/GestureRecognizer.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/PlainText.h"
#include "ui/ScreenDump.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/WebView.h"
#include "ui/Window.h"
#include "ui/testing/ApplicationTestPeer.h"
#include "ui/testing/DatePickerTestPeer.h"
#include "ui/testing/Dialogs.h"
#include "ui/testing/Synthetic.h"

namespace ui::testing {

namespace {

double now() { return fnd::RunLoop::main().clock()->monotonic(); }

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// For comparing what a person types with what the screen reads: ASCII
// letters in lower case, runs of spaces as one.
std::string fold(const std::string& s) {
  std::string out;
  bool space = false;
  for (char c : trim(s)) {
    if (c == ' ' || c == '\t') {
      space = true;
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

bool isQuote(char c) { return c == '"' || c == '\''; }

// The one text a command takes, as typed; a "double" or 'single' quote
// counts only where it opens the whole text and the same quote closes it,
// and is taken off then ("Top 10", 'The players' lounge'). Every other quote
// is kept as typed (Rock 'n' roll, The pier's story). A text that opens with
// a quote and does not end with it is an error, which `error` says: the
// quote is never closed, or text goes on after its last closing quote
// ("part" of it); `after` is that text then, else empty.
std::string oneText(const std::string& argument, std::string& error, std::string* after = nullptr) {
  const std::string s = trim(argument);
  if (s.empty() || !isQuote(s.front())) return s;
  const char quote = s.front();
  if (s.size() >= 2 && s.back() == quote) return s.substr(1, s.size() - 2);
  const std::string q(1, quote);
  const auto closing = s.rfind(quote);
  if (closing == 0) {
    error = "the quote " + q + (s.size() > 1 ? " before \"" + s.substr(1) + "\"" : std::string()) +
            " is never closed: end the text with " + q + " or leave the quote out";
    return {};
  }
  const std::string rest = trim(s.substr(closing + 1));
  error = "the quote " + q + " closes after \"" + s.substr(1, closing - 1) + "\", but the text goes on: \"" + rest +
          "\"; end the text with " + q + " or leave the quotes out";
  if (after) *after = rest;
  return {};
}

// The last word of a text (after its last space) and the text before it,
// trimmed; an empty word when the text is one word.
std::pair<std::string, std::string> lastWord(const std::string& s) {
  const auto space = s.find_last_of(" \t");
  if (space == std::string::npos) return {std::string(), s};
  return {s.substr(space + 1), trim(s.substr(0, space))};
}

std::optional<double> number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<std::size_t> ordinal(const std::string& s) {
  if (s.empty() || s.size() > 6 ||
      !std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  const auto v = static_cast<std::size_t>(std::strtoul(s.c_str(), nullptr, 10));
  return v >= 1 ? std::optional<std::size_t>(v) : std::nullopt;
}

// How what a person typed (folded) stands in a text the screen reads
// (folded), best first: the whole text, whole words of it, the start of a
// word, or only the inside of a word ("ok" in "facebook", "casting-icon" in
// "not-casting-icon"), which a tap never takes.
// A link inside a text that reads it whole comes before all of them.
enum class Match { Link, Exact, Words, WordStart, InsideWord, None };

// Letters, digits, "-" and "_" (and every byte of a character beyond
// ASCII) make words; anything else parts them.
bool wordCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || std::isalnum(u) || c == '-' || c == '_';
}

Match matchOf(const std::string& has, const std::string& wanted) {
  if (wanted.empty()) return Match::None;
  if (has == wanted) return Match::Exact;
  Match best = Match::None;
  for (auto at = has.find(wanted); at != std::string::npos; at = has.find(wanted, at + 1)) {
    const std::size_t end = at + wanted.size();
    const bool starts = at == 0 || !wordCharacter(has[at - 1]) || !wordCharacter(wanted.front());
    const bool ends = end == has.size() || !wordCharacter(has[end]) || !wordCharacter(wanted.back());
    best = std::min(best, starts && ends ? Match::Words : starts ? Match::WordStart : Match::InsideWord);
  }
  return best;
}

// What a tap can take: a thing of the screen, or a link inside its text.
struct Tappable {
  const ScreenItem* item = nullptr;
  const ScreenLink* link = nullptr;
  const std::string& text() const { return link ? link->text : item->text; }
  gfx::Rect frame() const { return link ? link->frame : item->frame; }
};

// The things that read `text` as well as any thing does: a link reading it
// whole, else all that read it exactly, else as whole words, else as the
// start of a word; and the things that hold it only inside a word.
struct Found {
  std::vector<Tappable> items;
  std::vector<Tappable> inside;
};

// Controls covered by a view over them count only when nothing else on the
// screen reads the text (the tap is then refused, saying what covers them).
Found itemsReading(const ScreenReading& reading, const std::string& text, bool withCovered = false) {
  const std::string wanted = fold(text);
  Found found;
  Match best = Match::InsideWord;
  auto consider = [&](Tappable thing, Match match) {
    if (match == Match::None) return;
    if (match == Match::InsideWord) {
      found.inside.push_back(thing);
      return;
    }
    if (match < best) {
      best = match;
      found.items.clear();
    }
    if (match == best) found.items.push_back(thing);
  };
  for (const auto& item : reading.items) {
    if (item.kind == ScreenItem::Kind::State || item.kind == ScreenItem::Kind::Busy ||
        item.kind == ScreenItem::Kind::Wheel || (item.coveredBy && !withCovered))
      continue;
    consider({&item, nullptr}, matchOf(fold(item.text), wanted));
    for (const auto& link : item.links)
      if (!wanted.empty() && fold(link.text) == wanted) consider({&item, &link}, Match::Link);
  }
  if (!withCovered && found.items.empty() && found.inside.empty()) return itemsReading(reading, text, true);
  return found;
}

// The button of a dialog reading `text` as well as any button does (as for
// the screen's things; the first of several), or -1.
long dialogButton(const ScreenDialog& dialog, const std::string& text) {
  const std::string wanted = fold(text);
  long found = -1;
  Match best = Match::InsideWord;
  for (std::size_t i = 0; i < dialog.buttons.size(); ++i) {
    const Match match = matchOf(fold(dialog.buttons[i]), wanted);
    if (match < best) {
      best = match;
      found = static_cast<long>(i);
    }
  }
  return found;
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// "10 s", "0.3 s".
std::string secondsText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", value);
  return text;
}

// The line before an answer that waited out kSettleLimit: what it still
// waited for ("a page loading, the screen changing").
std::string limitReached(const std::vector<std::string>& waitedFor) {
  std::string what;
  for (std::size_t i = 0; i < waitedFor.size(); ++i)
    what += (i == 0 ? "" : i + 1 == waitedFor.size() ? " and " : ", ") + waitedFor[i];
  return "(answered at the " + secondsText(Console::kSettleLimit) + " limit, still waiting for: " + what + ")\n";
}

// The navigation stack on top of the screen that holds a pushed screen (more
// than its root), or null.
std::shared_ptr<NavigationController> pushedStack(const std::shared_ptr<ViewController>& vc) {
  if (!vc) return nullptr;
  if (auto presented = vc->presentedViewController()) return pushedStack(presented);
  if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc)) {
    if (auto inner = pushedStack(nav->topViewController())) return inner;
    return nav->viewControllers().size() > 1 ? nav : nullptr;
  }
  for (const auto& child : vc->childViewControllers())
    if (auto inner = pushedStack(child)) return inner;
  return nullptr;
}

// The refusal while a dialog takes every touch.
std::string dialogIsUp(const ScreenDialog& dialog) {
  const std::string named = "the " + dialog.kind + (dialog.title.empty() ? "" : " " + inQuotes(dialog.title));
  // One without buttons goes away by itself.
  if (dialog.buttons.empty()) return named + " is up until it closes by itself: wait 2, then go on";
  std::string buttons;
  for (const auto& b : dialog.buttons) buttons += " [" + b + "]";
  return named + " is up: tap one of its buttons:" + buttons;
}

// Cut to a length a message can quote (at a character boundary).
std::string clipped(const std::string& text, std::size_t limit = 60) {
  if (text.size() <= limit) return text;
  std::size_t at = limit;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return text.substr(0, at) + "...";
}

// What a finger's tap at a point of the window reaches, when nothing there
// takes it: the thing a person sees there (plain text, or a control that is
// disabled now). Null when something takes the tap: an enabled control, a
// link, a tap gesture, a list row, a text view, a bar item, a web page's
// link or button.
struct UntakenTap {
  const ScreenItem* seen = nullptr;  // what is there, when the reading shows it
  bool disabled = false;             // a control that is disabled now
  std::string coveredBy;             // what covers it (coverText), when a view over it takes the touch
};

std::string coverText(const ScreenReading& reading, const ScreenItem& covered) {
  return Console::coverOf(reading, covered);
}

// What the reading shows of a view at a point: the item of the view lying
// there, else the view's first.
const ScreenItem* seenAt(const ScreenReading& reading, const View* view, gfx::Point point) {
  for (const auto& item : reading.items)
    if (item.view.get() == view && item.frame.contains(point)) return &item;
  return Console::itemForView(reading, view);
}

std::optional<UntakenTap> untakenTap(const std::shared_ptr<Window>& window, const ScreenReading& reading,
                                     gfx::Point point) {
  const auto hit = window->hitTest(point);
  UntakenTap untaken;
  for (auto v = hit; v; v = v->superview()) {
    if (!untaken.seen) untaken.seen = seenAt(reading, v.get(), point);
    const gfx::Point local = v->convertPointFromView(point, nullptr);
    if (auto control = std::dynamic_pointer_cast<Control>(v)) {
      if (control->isEnabled()) return std::nullopt;
      if (const auto* shown = seenAt(reading, v.get(), point)) untaken.seen = shown;
      untaken.disabled = true;
      return untaken;
    }
    for (const auto& g : v->gestureRecognizers())
      if (g->isEnabled() && dynamic_cast<TapGestureRecognizer*>(g.get())) return std::nullopt;
    if (auto label = std::dynamic_pointer_cast<AttributedLabel>(v); label && label->linkAtPoint(local))
      return std::nullopt;
    if (auto text = std::dynamic_pointer_cast<TextView>(v); text && (text->isEditable() || text->linkAtPoint(local)))
      return std::nullopt;
    if (std::dynamic_pointer_cast<SearchBar>(v)) return std::nullopt;
    if (auto web = std::dynamic_pointer_cast<WebView>(v)) {
      for (const auto& control : web->controls())
        if (control.contains(local)) return std::nullopt;
    }
    if (auto bar = std::dynamic_pointer_cast<NavigationBar>(v)) {
      // The bar keeps every touch: one on an enabled item is taken.
      untaken.seen = nullptr;
      for (const auto& place : bar->itemPlaces())
        if (place.frame.contains(local)) {
          if (place.isBackButton || place.item->isEnabled()) return std::nullopt;
          untaken.disabled = true;
          for (const auto& item : reading.items)
            if (item.inTitleBar && item.frame.contains(point)) untaken.seen = &item;
        }
      return untaken;
    }
    if (auto table = std::dynamic_pointer_cast<TableView>(v)) {
      if (auto row = table->indexPathForRowAtPoint(local); row && table->allowsSelection()) {
        auto d = table->tableDelegate();
        if (!d || d->tableViewShouldHighlightRowAtIndexPath(*table, *row)) return std::nullopt;
      }
    }
    if (auto list = std::dynamic_pointer_cast<CollectionView>(v);
        list && list->allowsSelection() && list->indexPathForItemAtPoint(local))
      return std::nullopt;
  }
  if (!untaken.seen)
    for (const auto& item : reading.items)
      if (item.frame.contains(point)) untaken.seen = &item;
  if (untaken.seen && untaken.seen->coveredBy) untaken.coveredBy = coverText(reading, *untaken.seen);
  return untaken;
}

// Whether the tap at a point goes to an enabled control, whose own action
// answers it (a tap gesture on the way takes it first).
bool controlTakesTap(const std::shared_ptr<Window>& window, gfx::Point point) {
  for (auto v = window->hitTest(point); v; v = v->superview()) {
    if (auto control = std::dynamic_pointer_cast<Control>(v)) return control->isEnabled();
    for (const auto& g : v->gestureRecognizers())
      if (g->isEnabled() && dynamic_cast<TapGestureRecognizer*>(g.get())) return false;
  }
  return false;
}

// What a finger's tap at a point meets: the thing the reading shows of the
// view it lands on, or of the nearest view around it that shows one.
const ScreenItem* itemMet(const std::shared_ptr<Window>& window, const ScreenReading& reading, gfx::Point point) {
  for (auto v = window->hitTest(point); v; v = v->superview())
    if (const auto* seen = seenAt(reading, v.get(), point)) return seen;
  return nullptr;
}

// Whether a point (window coordinates) lies on a link of a text view.
bool onLink(const std::shared_ptr<View>& view, gfx::Point point) {
  const gfx::Point local = view->convertPointFromView(point, nullptr);
  if (auto label = std::dynamic_pointer_cast<AttributedLabel>(view)) return label->linkAtPoint(local).has_value();
  if (auto text = std::dynamic_pointer_cast<TextView>(view)) return text->linkAtPoint(local).has_value();
  return false;
}

// Where a finger taps a thing: its centre; for a text holding links, the
// first point of a grid over it (centre first) that is on none of them, as
// a finger tapping the text and not its link would.
gfx::Point tapPoint(const Tappable& thing) {
  const gfx::Rect frame = thing.frame();
  const gfx::Point centre{frame.midX(), frame.midY()};
  if (thing.link || thing.item->links.empty() || !onLink(thing.item->view, centre)) return centre;
  constexpr int kSteps = 8;
  for (int row = 0; row < kSteps; ++row)
    for (int column = 0; column < kSteps; ++column) {
      const gfx::Point at{frame.minX() + frame.width() * (column + 0.5) / kSteps,
                          frame.minY() + frame.height() * (row + 0.5) / kSteps};
      if (!onLink(thing.item->view, at)) return at;
    }
  return centre;
}

// Says what a tap that nothing takes reached.
std::string untakenText(const UntakenTap& untaken) {
  if (!untaken.seen) return "nothing there takes a tap";
  const std::string shown = inQuotes(clipped(untaken.seen->text));
  if (!untaken.coveredBy.empty()) return shown + " is covered by " + untaken.coveredBy + ": it takes no tap";
  if (untaken.disabled) return shown + " is disabled now: it takes no tap";
  return shown + " is plain text: it takes no tap";
}

// The wait of one answer for clocks' first ticks (clocks that tick at least
// every kClockInterval). A clock ticks within its interval of its start, so
// an answer waits from the moment it first finds a first tick pending, and
// while none of the pending ones has had its whole interval since: one
// still pending after that was started again before it ticked (and may be
// again and again) and holds the answer no longer. An answer thus never
// waits longer for a clock's first tick than that clock's interval.
class FirstTickWait {
public:
  bool waiting(double t) {
    auto& loop = fnd::RunLoop::main();
    if (!loop.firstTickPending(Console::kClockInterval)) {
      since_ = -1;
      return false;
    }
    if (since_ < 0) since_ = t;
    return !loop.firstTickPending(t - since_);
  }

private:
  double since_ = -1;  // when first ticks were found pending, continuously since
};

}  // namespace

struct Console::Settling {
  double started = 0;
  double quietSince = 0;  // the screen the same, with nothing busy, since then
  std::string last;
  FirstTickWait firstTicks;
  std::function<void()> then;
};

std::shared_ptr<Console> Console::make(std::function<std::shared_ptr<Window>()> window,
                                       std::function<void(const std::string&)> output) {
  return std::shared_ptr<Console>(new Console(std::move(window), std::move(output)));
}

Console::Console(std::function<std::shared_ptr<Window>()> window, std::function<void(const std::string&)> output)
    : window_(std::move(window)), output_(std::move(output)) {
  addBuiltIns();
}

Console::~Console() = default;

void Console::addBuiltIns() {
  addCommand("tap", "tap TEXT [N] | tap X Y", "touch what reads TEXT (the Nth of several), or the point X Y",
             [this](const std::string& a, Step& s) { tap(a, s); });
  addCommand("swipe", "swipe [left|right|up|down]", "a quick flick that way (left when not said)",
             [this](const std::string& a, Step& s) { swipe(a, s, false); });
  addCommand("scroll", "scroll [down|up|left|right]",
             "drag the largest list most of a page (down when not said; a list that fits bounces back)",
             [this](const std::string& a, Step& s) { swipe(a, s, true); });
  addCommand("back", "back", "the back button or \"Go Back\" (without one on a pushed screen: the back swipe)",
             [this](const std::string&, Step& s) { back(s); });
  addCommand("type", "type TEXT",
             "type into the field being edited (\\n at the end: the return key; \\b, backspace or DEL deletes)",
             [this](const std::string& a, Step& s) { type(a, s); });
  addCommand("clear", "clear", "delete all the text of the field being edited",
             [this](const std::string&, Step& s) { clear(s); });
  addCommand("pick", "pick VALUE", "turn the wheel on the screen to VALUE (a row's text, or a date as 1990-05-17)",
             [this](const std::string& a, Step& s) { pick(a, s); });
  addCommand("wait", "wait SECONDS [TEXT]",
             "let the application run on, then show the screen (with TEXT: until the screen shows it)",
             [this](const std::string& a, Step& s) { wait(a, s); });
  addCommand("dump", "dump", "the full view tree of the window",
             [this](const std::string&, Step& s) { s.answer(screenDump(window())); });
  addCommand("help", "help", "this list", [this](const std::string&, Step& s) { s.answer(help()); });
  addCommand("quit", "quit", "end the application", [](const std::string&, Step& s) { s.quit(); });
}

void Console::addCommand(const std::string& name, const std::string& usage, const std::string& summary,
                         Handler handler) {
  Command command{fold(name), usage, summary, std::move(handler)};
  auto it = std::find_if(commands_.begin(), commands_.end(), [&](const Command& c) { return c.name == command.name; });
  if (it != commands_.end())
    *it = std::move(command);
  else
    commands_.push_back(std::move(command));
}

// ------------------------------------------------------------------ reading

ScreenReading Console::read() const { return readScreen(window()); }

std::string Console::screenText() const {
  std::string out = read().text();
  if (notes_)
    for (const auto& note : notes_()) out += note + "\n";
  return out;
}

std::string Console::prompt() const {
  const std::string where = location_ ? location_() : screenTitle(window());
  return where.empty() ? "> " : where + "> ";
}

std::string Console::help() const {
  std::size_t width = 0;
  for (const auto& c : commands_) width = std::max(width, c.usage.size());
  std::string out = "Commands (each answers with the screen once the application has settled):\n";
  for (const auto& c : commands_)
    out += "  " + c.usage + std::string(width + 2 - c.usage.size(), ' ') + c.summary + "\n";
  out +=
      "TEXT is matched without regard to letter case; quotes around the whole of it are taken off\n"
      "(\"Top 10\"), quotes inside it are letters (Rock 'n' roll);\n"
      "a link inside a text is tapped by its whole text (tap https://example.com/page).\n"
      "On the screen: [a button]  {a field}  (on)/(off) a switch  <a wheel>  - a list row  * the selected row.\n";
  return out;
}

const ScreenItem* Console::itemForView(const ScreenReading& reading, const View* view) {
  for (const auto& item : reading.items)
    if (item.view.get() == view) return &item;
  return nullptr;
}

std::string Console::coverOf(const ScreenReading& reading, const ScreenItem& covered) {
  constexpr std::size_t kShown = 4;
  std::string shows;
  std::size_t count = 0;
  for (const auto& item : reading.items) {
    if (!covered.coveredBy || !item.view || !item.view->isDescendantOfView(covered.coveredBy.get())) continue;
    if (count++ < kShown) shows += (shows.empty() ? "" : " ") + readableItem(item);
  }
  if (count > kShown) shows += " ...";
  return shows.empty() ? "a view that shows nothing" : "a view showing " + shows;
}

void Console::showScreen(const std::string& label) {
  lastShown_ = idleSignature();
  print("---- screen: " + label + " ----\n" + screenText());
}

// Whatever it prints (a screen, a dump, an answer, an error quoting a line)
// reaches the terminal with its control characters shown as escapes: a text
// from outside commands nothing there.
void Console::print(const std::string& text) const {
  if (output_ && !text.empty()) output_(fnd::terminalSafeText(text));
}

// ------------------------------------------------------------------ running

void Console::enqueue(const std::string& line) {
  if (quitting_) return;
  queue_.push_back({line, !interactive_, {}});
  runNext();
}

void Console::enqueueRefused(const std::string& reason) {
  if (quitting_) return;
  queue_.push_back({{}, false, reason});
  runNext();
}

void Console::endOfInput() {
  ended_ = true;
  runNext();
}

void Console::start() {
  if (started_) return;
  started_ = true;
  openedTold_ = ApplicationTestPeer::openedURLs(*Application::shared()).size();
  lastShown_ = idleSignature();
  runNext();
}

std::function<void()> Console::guarded(std::function<void(Console&)> f) {
  std::weak_ptr<Console> weak = weak_from_this();
  return [weak, f = std::move(f)] {
    if (auto self = weak.lock()) f(*self);
  };
}

void Console::runNext() {
  if (!started_ || running_ || quitting_) return;
  while (!queue_.empty()) {
    const std::string line = trim(queue_.front().text);
    const bool echo = queue_.front().echo;
    const std::string refusal = queue_.front().refusal;
    queue_.pop_front();
    if (!refusal.empty()) {
      print("error: " + refusal + "\n");
      continue;
    }
    if (line.empty() || line.front() == '#') continue;
    running_ = true;
    ++idleGeneration_;
    alertMark_ = AlertJournal::shared()->alertShowings();
    if (echo) print(prompt() + line + "\n");
    run(line);
    return;
  }
  if (ended_) {
    quitting_ = true;
    if (quit_) quit_();
    return;
  }
  becomeIdle();
}

void Console::run(const std::string& line) {
  const auto space = line.find_first_of(" \t");
  const std::string name = fold(line.substr(0, space));
  const std::string argument = space == std::string::npos ? std::string() : trim(line.substr(space));
  auto it = std::find_if(commands_.begin(), commands_.end(), [&](const Command& c) { return c.name == name; });
  if (it == commands_.end()) {
    print("error: unknown command " + inQuotes(line.substr(0, space)) + " (help lists the commands)\n");
    return finishCommand("");
  }
  Step step;
  it->handler(argument, step);
  carryOn(step);
}

void Console::carryOn(Step& step) {
  if (!step.error_.empty()) return finishCommand("error: " + step.error_ + "\n");
  if (step.quit_) {
    quitting_ = true;
    running_ = false;
    queue_.clear();
    if (quit_) quit_();
    return;
  }
  if (step.next_) {
    settle(guarded([next = std::move(step.next_)](Console& c) {
      Step following;
      next(following);
      c.carryOn(following);
    }));
    return;
  }
  if (step.hasAnswer_) {
    std::string text = step.answer_;
    if (!text.empty() && text.back() != '\n') text += "\n";
    return finishCommand(text);
  }
  if (step.wait_ > 0 && !step.until_.empty()) {
    const double seconds = step.wait_;
    const std::string text = step.until_;
    fnd::RunLoop::main().postAfter(kSampleInterval, guarded([text, seconds, deadline = now() + seconds](Console& c) {
      c.watchFor(text, deadline, seconds);
    }));
    return;
  }
  if (step.wait_ > 0) {
    auto waiting = std::make_shared<Settling>();
    fnd::RunLoop::main().postAfter(step.wait_,
                                   guarded([waiting, deadline = now() + step.wait_ + kSettleLimit](Console& c) {
                                     c.answerAfterWait(waiting, deadline);
                                   }));
    return;
  }
  settle(guarded([](Console& c) { c.answerScreen(); }));
}

void Console::answerScreen() {
  lastShown_ = idleSignature();
  finishCommand(answerText());
}

std::string Console::answerText() const { return screenText() + closedAlerts(); }

// The alerts shown since the command began that closed by themselves, each
// once, as the screen showed them (without buttons), oldest first.
std::string Console::closedAlerts() const {
  std::string out;
  for (const auto& alert : AlertJournal::shared()->alertsShownSince(alertMark_)) {
    if (!alert->closesByItself() || alert->isVisible()) continue;
    const std::string title = readableText(alert->title());
    out += "-- alert (closed by itself)" + (title.empty() ? "" : ": " + title) + " --\n";
    if (const std::string message = readableText(alert->message()); !message.empty()) out += message + "\n";
  }
  return out;
}

std::string Console::openedOutside() {
  const auto& opened = ApplicationTestPeer::openedURLs(*Application::shared());
  openedTold_ = std::min(openedTold_, opened.size());
  std::string lines;
  for (; openedTold_ < opened.size(); ++openedTold_) {
    const std::string& address = opened[openedTold_];
    // A mail link is shown whole: its address is the one the screen shows.
    // Anything else may carry a secret (a token in a query) and is redacted.
    const bool mail = fnd::asciiLowercase(address).starts_with("mailto:") && net::checkOutsideAddress(address, {"mailto"});
    lines += "opened outside: " +
             (mail ? net::loggableAddress(address) : fnd::redactSecrets(net::loggableAddress(address))) + "\n";
  }
  return lines;
}

void Console::finishCommand(const std::string& text) {
  print(openedOutside() + note_ + text);
  note_.clear();
  running_ = false;
  runNext();
}

namespace {

// A page still loading in a web view of the window (its text, its links
// and what its screen does once it has loaded are still to come).
bool pageLoading(const std::shared_ptr<View>& view) {
  if (!view) return false;
  if (const auto* web = dynamic_cast<const WebView*>(view.get()); web && web->isLoading()) return true;
  return std::any_of(view->subviews().begin(), view->subviews().end(),
                     [](const std::shared_ptr<View>& sub) { return pageLoading(sub); });
}

// An alert that closes by itself is up: the answer comes once it has gone
// (and names it), however long the screen stays the same under it.
bool closingAlertUp() {
  const auto alerts = AlertJournal::shared()->visibleAlerts();
  return std::any_of(alerts.begin(), alerts.end(),
                     [](const std::shared_ptr<AlertView>& alert) { return alert->closesByItself(); });
}

// What still changes the screen, or what takes touches on it, although the
// screen may look the same meanwhile: work in flight (a transfer, a
// worker's task), an animation running (controls fading in take touches
// only once they are in), a screen still coming or going (the one under it
// takes touches only then), a page loading, an alert that closes by itself,
// a clock just started that has not ticked yet (its first tick belongs to
// the screen it starts with: a player's clock lays out its controls, the
// cast control among them, on either clock whatever the start took).
// Each as an answer at the limit names it; none when nothing is busy.
std::vector<std::string> screenBusy(const std::shared_ptr<Window>& window, FirstTickWait& firstTicks) {
  const double t = now();
  std::vector<std::string> busy;
  if (fnd::RunLoop::main().workInFlight() > 0) busy.push_back("work in flight (a transfer, a worker's task)");
  if (t < View::animationsRunUntil()) busy.push_back("an animation running");
  if (t < ViewController::transitionsRunUntil()) busy.push_back("a screen coming or going");
  if (pageLoading(window)) busy.push_back("a page loading");
  if (closingAlertUp()) busy.push_back("an alert that closes by itself");
  if (firstTicks.waiting(t)) busy.push_back("a clock's first tick");
  return busy;
}

// A task of the main loop falls due within the quiet time: the next step of
// what a tap began, an alert closing by itself. The screen is not settled
// before it has run. A repeating timer's next tick is not such a step: it
// comes back as long as the timer runs (a player's clock, a carousel), and
// what a tick changes on the screen counts as a change like any other.
bool taskDueSoon() { return fnd::RunLoop::main().nextDue(false) <= now() + Console::kQuietTime; }

}  // namespace

void Console::settle(std::function<void()> then) {
  auto settling = std::make_shared<Settling>();
  settling->started = settling->quietSince = now();
  settling->then = std::move(then);
  fnd::RunLoop::main().postAfter(kSampleInterval, guarded([settling](Console& c) { c.sampleSettling(settling); }));
}

// Settled: the same screen (the full dump, controller states included) over
// kQuietTime with nothing busy (screenBusy), and no task due within
// kQuietTime; or kSettleLimit has passed, and a line before the answer says
// what it still waited for. The quiet time is the clock's, not a count of
// looks: on a busy machine the looks come late, and a few of them could
// outlast what a player's clock leaves unchanged.
void Console::sampleSettling(const std::shared_ptr<Settling>& settling) {
  const double t = now();
  const auto w = window();
  std::string screen = w ? screenDump(w) : std::string();
  auto busy = screenBusy(w, settling->firstTicks);
  const bool changed = screen != settling->last;
  if (!busy.empty() || changed) settling->quietSince = t;
  settling->last = std::move(screen);
  const bool quiet = t - settling->quietSince >= kQuietTime - 1e-9;
  const bool due = taskDueSoon();
  if (quiet && !due) {
    auto then = std::move(settling->then);
    then();
    return;
  }
  if (changed) busy.push_back("the screen changing");
  if (due) busy.push_back("a task of the main loop due within " + secondsText(kQuietTime));
  if (busy.empty()) busy.push_back("the screen staying the same for " + secondsText(kQuietTime));
  if (now() - settling->started >= kSettleLimit) {
    // The answer says what it waited for.
    note_ += limitReached(busy);
    auto then = std::move(settling->then);
    then();
    return;
  }
  fnd::RunLoop::main().postAfter(kSampleInterval, guarded([settling](Console& c) { c.sampleSettling(settling); }));
}

// After `wait SECONDS`: the answer comes once every alert that closes by
// itself has gone and a clock just started has ticked once, as what a
// screen shows as it opens is in every answer (FirstTickWait), or at the
// deadline.
void Console::answerAfterWait(const std::shared_ptr<Settling>& waiting, double deadline, bool lookedAgain) {
  std::vector<std::string> busy;
  if (closingAlertUp()) busy.push_back("an alert that closes by itself");
  if (waiting->firstTicks.waiting(now())) busy.push_back("a clock's first tick");
  auto& loop = fnd::RunLoop::main();
  if (busy.empty()) {
    // A first tick already due (this look came late, on a busy machine)
    // runs before the answer: one more look once it has.
    if (!lookedAgain && loop.firstTickPending(kClockInterval) && loop.nextDue() <= now()) {
      loop.post(guarded([waiting, deadline](Console& c) { c.answerAfterWait(waiting, deadline, true); }));
      return;
    }
    return answerScreen();
  }
  if (now() >= deadline) {
    note_ += limitReached(busy);
    return answerScreen();
  }
  loop.postAfter(kSampleInterval, guarded([waiting, deadline](Console& c) { c.answerAfterWait(waiting, deadline); }));
}

// Waiting for a text: the screen is read every kSampleInterval until it
// shows the text, or an alert that closed by itself since the command began
// showed it (then answered once settled), or the time is up.
void Console::watchFor(const std::string& text, double deadline, double seconds) {
  if (fold(answerText()).find(fold(text)) != std::string::npos)
    return settle(guarded([](Console& c) { c.answerScreen(); }));
  if (now() >= deadline) {
    char limit[32];
    std::snprintf(limit, sizeof limit, "%g", seconds);
    return finishCommand("error: the screen did not show " + inQuotes(text) + " within " + limit + " seconds\n");
  }
  fnd::RunLoop::main().postAfter(kSampleInterval, guarded([text, deadline, seconds](Console& c) {
    c.watchFor(text, deadline, seconds);
  }));
}

void Console::becomeIdle() {
  if (interactive_) print(prompt());
  if (!watches_) return;
  const std::uint64_t generation = ++idleGeneration_;
  lastIdleSample_.clear();
  fnd::RunLoop::main().postAfter(kIdleSampleInterval, guarded([generation](Console& c) { c.sampleIdle(generation); }));
}

namespace {

// A running time as a player's labels show it: "0:07", "-0:04", "1:02:03".
bool isRunningTime(const std::string& text) {
  std::size_t at = !text.empty() && text.front() == '-' ? 1 : 0;
  int groups = 0;
  while (at < text.size()) {
    const std::size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    if (at == start) return false;
    ++groups;
    if (at == text.size()) break;
    if (text[at] != ':') return false;
    ++at;
    if (at == text.size()) return false;
  }
  return groups >= 2 && groups <= 3;
}

}  // namespace

// What the idle watch compares: the readable screen with the lines views
// tell of themselves read without their figures, and a text that is a
// running time as any running time (a player's clock ticks every second),
// so a state or a time that comes, goes or changes its words (playing,
// ended) still counts as a change.
std::string Console::idleSignature() const {
  auto reading = read();
  for (auto& item : reading.items) {
    if (item.kind == ScreenItem::Kind::State)
      std::erase_if(item.text, [](char c) { return c >= '0' && c <= '9'; });
    else if (item.kind == ScreenItem::Kind::Text && isRunningTime(item.text))
      item.text = "(a running time)";
  }
  return reading.text();
}

void Console::sampleIdle(std::uint64_t generation) {
  if (generation != idleGeneration_ || !isIdle()) return;
  if (const std::string opened = openedOutside(); !opened.empty()) {
    print(std::string(interactive_ ? "\n" : "") + opened);
    if (interactive_) print(prompt());
  }
  const std::string signature = idleSignature();
  if (signature != lastShown_ && signature == lastIdleSample_) {
    lastShown_ = signature;
    print(std::string(interactive_ ? "\n" : "") + "---- screen: changed ----\n" + screenText());
    if (interactive_) print(prompt());
  }
  lastIdleSample_ = signature;
  fnd::RunLoop::main().postAfter(kIdleSampleInterval, guarded([generation](Console& c) { c.sampleIdle(generation); }));
}

void Console::tapAt(gfx::Point point) {
  if (auto w = window()) ui::testing::tap(w, point);
}

bool Console::screenTakesTouches(Step& step) const {
  const auto dialogs = read().dialogs;
  if (dialogs.empty()) return true;
  step.fail(dialogIsUp(dialogs.back()));
  return false;
}

// ------------------------------------------------------------------ commands

void Console::tap(const std::string& argument, Step& step) {
  // TEXT, TEXT N or X Y. A quote counts only around the whole TEXT ("Top 10",
  // "Top 10" 2); inside it, it is a letter (Rock 'n' roll).
  const std::string a = trim(argument);
  if (a.empty()) return step.fail("tap what? say tap TEXT, tap TEXT N or tap X Y");
  const auto [last, rest] = lastWord(a);
  const bool quoted = isQuote(a.front());
  std::string text;                      // what to look for
  std::size_t index = 0;                 // which of several (0: not said)
  std::optional<std::string> shorter;    // the text before a last word that is a number
  if (quoted && ordinal(last) && rest.size() >= 2 && rest.front() == a.front() && rest.back() == a.front() &&
      a.back() != a.front()) {
    text = rest.substr(1, rest.size() - 2);
    index = *ordinal(last);
  } else {
    std::string unclosed, after;
    text = oneText(a, unclosed, &after);
    // "Top 10" 0: after the closing quote a 0 where an N would stand.
    if (!after.empty() && after == last && last.find_first_not_of('0') == std::string::npos)
      return step.fail("the quote " + rest.substr(0, 1) + " closes after " + rest + ", and the " + last +
                       " after it is no N: N counts from 1 (tap " + rest + " 1 is the first)");
    if (!unclosed.empty()) return step.fail(unclosed);
    if (!quoted && ordinal(last)) shorter = rest;
  }
  if (fold(text).empty()) return step.fail("tap what? say tap TEXT, tap TEXT N or tap X Y");
  const auto reading = read();

  // A dialog on top takes every tap.
  if (!reading.dialogs.empty()) {
    const auto& dialog = reading.dialogs.back();
    long button = dialogButton(dialog, text);
    if (button < 0 && shorter) button = dialogButton(dialog, *shorter);
    if (button < 0) return step.fail(dialogIsUp(dialog));
    const bool tapped = dialog.kind == "alert" ? tapAlertButton(button)
                                               : tapButton(AlertJournal::shared()->topActionSheet(), button);
    if (!tapped) step.fail("the " + dialog.kind + " took no tap");
    return;
  }

  if (!quoted && rest.find_first_of(" \t") == std::string::npos) {
    auto x = number(rest), y = number(last);
    if (x && y) {
      const auto window = this->window();
      if (!window || !window->bounds().contains({*x, *y}))
        return step.fail("the point " + rest + " " + last + " is off the screen");
      return tapPointAt({*x, *y}, rest + " " + last, reading, step);
    }
  }

  std::string wanted = text;
  auto matches = itemsReading(reading, wanted);
  if (matches.items.empty() && shorter) {
    auto fewer = itemsReading(reading, *shorter);
    if (!fewer.items.empty() || matches.inside.empty()) {
      wanted = *shorter;
      matches = std::move(fewer);
      index = *ordinal(last);
    }
  }
  const auto& found = matches.items;
  if (found.empty() && !matches.inside.empty()) {
    // Only inside a word: never a guess at what was meant.
    std::string holders;
    const std::size_t shown = std::min<std::size_t>(matches.inside.size(), 3);
    for (std::size_t i = 0; i < shown; ++i)
      holders += (i == 0 ? "" : i + 1 == shown ? " and " : ", ") + inQuotes(matches.inside[i].text());
    if (matches.inside.size() > shown) holders += " and " + std::to_string(matches.inside.size() - shown) + " more";
    return step.fail("nothing on the screen reads " + inQuotes(wanted) + " as a word; it is only inside " + holders +
                     ": tap the whole word");
  }
  if (found.empty()) return step.fail("nothing on the screen reads " + inQuotes(wanted));
  if (index == 0 && found.size() > 1)
    return step.fail(std::to_string(found.size()) + " things on the screen read " + inQuotes(wanted) +
                     ": say which, as in \"tap " + wanted + " 2\"");
  if (index > found.size())
    return step.fail("only " + std::to_string(found.size()) + " thing" + (found.size() == 1 ? "" : "s") +
                     " on the screen read" + (found.size() == 1 ? "s " : " ") + inQuotes(wanted));
  const Tappable& thing = found[index ? index - 1 : 0];
  if (thing.item->coveredBy)
    return step.fail(inQuotes(wanted) + " is covered by " + coverText(reading, *thing.item) + ": it takes no tap");
  const gfx::Point point = tapPoint(thing);
  // What reads the text but takes no tap (plain text, a disabled control) is
  // refused: the tap would do nothing, or only close the keyboard.
  if (const auto window = this->window())
    if (auto untaken = untakenTap(window, reading, point)) {
      if (!untaken->seen || untaken->disabled) return step.fail(untakenText(*untaken));
      const std::string shown = clipped(untaken->seen->text);
      if (fold(shown) == fold(wanted)) return step.fail(inQuotes(wanted) + " is plain text: it takes no tap");
      return step.fail(inQuotes(wanted) + " is only in plain text, " + inQuotes(shown) + ", which takes no tap");
    }
  tapAt(point);
}

// A finger goes where it is told. A line before the answer says what it met
// when nothing there takes the tap, or when what took it (a tap gesture, a
// row: anything but a control, whose action answers it) changed nothing on
// the screen: the player's video lets a tap pass where its hidden controls
// lie.
void Console::tapPointAt(gfx::Point point, const std::string& said, const ScreenReading& reading, Step& step) {
  const auto window = this->window();
  if (auto untaken = untakenTap(window, reading, point)) {
    note_ = "(the tap at " + said + " took nothing: " + untakenText(*untaken) + ")\n";
    return tapAt(point);
  }
  if (controlTakesTap(window, point)) return tapAt(point);
  const ScreenItem* met = itemMet(window, reading, point);
  const std::string metText = met ? inQuotes(clipped(met->text)) : std::string();
  const std::string before = idleSignature();
  const std::size_t opened = ApplicationTestPeer::openedURLs(*Application::shared()).size();
  tapAt(point);
  step.then([this, said, metText, before, opened](Step& next) {
    const std::string after = idleSignature();
    if (after == before && ApplicationTestPeer::openedURLs(*Application::shared()).size() == opened)
      note_ += "(the tap at " + said + (metText.empty() ? " changed nothing" : " met " + metText + ": nothing changed") +
               ")\n";
    lastShown_ = after;
    next.answer(answerText());
  });
}

void Console::swipe(const std::string& argument, Step& step, bool scroll) {
  const std::string dir = argument.empty() ? (scroll ? "down" : "left") : fold(argument);
  if (dir != "left" && dir != "right" && dir != "up" && dir != "down")
    return step.fail(inQuotes(argument) + " is no direction: say left, right, up or down");
  const auto window = this->window();
  if (!window) return step.fail("there is no window");
  const auto reading = read();
  if (!screenTakesTouches(step)) return;
  const bool vertical = dir == "up" || dir == "down";
  const ScreenScrollView* target = nullptr;
  for (const auto& s : reading.scrollViews)
    if (vertical ? s.down : s.across) {
      target = &s;
      break;
    }
  // With nothing that scrolls that way, a scroll drags a list that fits, as
  // a finger can (it bounces back): the drag is what the list acts on (a
  // page that failed is asked for again).
  if (scroll && !target)
    for (const auto& s : reading.scrollViews)
      if (vertical ? s.dragsDown : s.dragsAcross) {
        target = &s;
        break;
      }
  if (scroll && !target)
    return step.fail(std::string("nothing on the screen scrolls ") + (vertical ? "up or down" : "sideways"));
  const gfx::Rect area = target ? target->frame : window->bounds();
  const double cx = area.midX(), cy = area.midY();
  const double distance = (scroll ? 0.7 : 0.6) * (vertical ? area.height() : area.width());
  // A scroll names where the content goes into view, so the finger moves the
  // other way; a swipe names the finger's way.
  double dx = 0, dy = 0;
  if (dir == "left") dx = -1;
  if (dir == "right") dx = 1;
  if (dir == "up") dy = -1;
  if (dir == "down") dy = 1;
  if (scroll) dx = -dx, dy = -dy;
  const gfx::Point from{cx - dx * distance / 2, cy - dy * distance / 2};
  const gfx::Point to{cx + dx * distance / 2, cy + dy * distance / 2};
  if (scroll)
    pan(window, from, to, 10, 0.5);
  else
    pan(window, from, to, 4, 0.12);
}

void Console::back(Step& step) {
  const auto reading = read();
  if (!screenTakesTouches(step)) return;
  const ScreenItem* button = nullptr;
  for (const auto& item : reading.items)
    if (item.kind == ScreenItem::Kind::BackButton) {
      button = &item;
      break;
    }
  if (!button)
    for (const auto& item : reading.items)
      if (item.kind == ScreenItem::Kind::Button &&
          (fold(item.text) == "back" || fold(item.text) == "go back" || fold(item.text) == "<")) {
        button = &item;
        break;
      }
  if (button && button->coveredBy)
    return step.fail("the back button is covered by " + coverText(reading, *button) + ": it takes no tap");
  if (button && !button->enabled)
    return step.fail("the back button is disabled now: wait until the screen lets it go back (a pre-roll ad ends, say)");
  if (button) return tapAt({button->frame.midX(), button->frame.midY()});
  // No button, but a pushed screen: the back swipe from the screen's left
  // edge, as a finger would do it.
  const auto w = window();
  const auto stack = w ? pushedStack(w->rootViewController()) : nullptr;
  if (!stack) return step.fail("there is no back button on this screen");
  auto swipe = stack->interactivePopGestureRecognizer();
  if (auto rule = swipe->delegate(); !swipe->isEnabled() || (rule && !rule->gestureRecognizerShouldBegin(*swipe)))
    return step.fail("there is no back button on this screen, and the back swipe is off here");
  const std::size_t depth = stack->viewControllers().size();
  const gfx::Rect area = w->bounds();
  pan(w, {2, area.midY()}, {area.width() * 0.8, area.midY()}, 8, 0.3);
  std::weak_ptr<NavigationController> weak = stack;
  step.then([weak, depth](Step& next) {
    auto nav = weak.lock();
    if (!nav || nav->viewControllers().size() >= depth)
      next.fail("there is no back button on this screen, and the back swipe does not go back here");
  });
}

// What takes typing now: an alert's own field, else the first responder
// (a text field, text view or search bar), or null. Any other alert or
// action sheet on top takes every key as it takes every touch: null then,
// with the step failed.
std::shared_ptr<View> Console::typingTarget(Step& step) const {
  const auto journal = AlertJournal::shared();
  if (auto alert = journal->topAlert();
      alert && alert->alertViewStyle() != AlertViewStyle::Default && journal->visibleActionSheets().empty())
    return alert->textFieldAtIndex(0);
  if (!screenTakesTouches(step)) return nullptr;
  if (auto w = window()) return w->firstResponder();
  return nullptr;
}

namespace {

// One key of a keyboard: a text to insert, or the delete key (empty).
bool pressKey(const std::shared_ptr<View>& responder, const std::string& text) {
  if (auto field = std::dynamic_pointer_cast<TextField>(responder)) {
    if (text.empty()) return field->deleteBackward();
    return field->insertText(text);
  }
  if (auto textView = std::dynamic_pointer_cast<TextView>(responder)) {
    if (text.empty()) return textView->deleteBackward();
    return textView->insertText(text);
  }
  if (auto search = std::dynamic_pointer_cast<SearchBar>(responder)) {
    if (text.empty()) {
      if (search->text().empty()) return false;
      search->deleteBackward();
    } else {
      search->insertText(text);
    }
    return true;
  }
  return false;
}

// The text of what takes typing (empty when it takes none).
std::string typedText(const std::shared_ptr<View>& responder) {
  if (auto field = std::dynamic_pointer_cast<TextField>(responder)) return field->text();
  if (auto textView = std::dynamic_pointer_cast<TextView>(responder)) return textView->text();
  if (auto search = std::dynamic_pointer_cast<SearchBar>(responder)) return search->text();
  return {};
}

bool takesTyping(const std::shared_ptr<View>& responder) {
  return std::dynamic_pointer_cast<TextField>(responder) || std::dynamic_pointer_cast<TextView>(responder) ||
         std::dynamic_pointer_cast<SearchBar>(responder);
}

// Backspace (^H) and DEL, as a terminal or a file may hand them over.
bool isDeleteKey(char c) { return c == '\b' || c == '\x7f'; }

}  // namespace

void Console::type(const std::string& argument, Step& step) {
  // The return key at the end may stand outside the quotes ("sea"\n).
  std::string text = trim(argument);
  bool pressReturn = false;
  if (text.size() >= 4 && isQuote(text.front()) && text.compare(text.size() - 2, 2, "\\n") == 0 &&
      text[text.size() - 3] == text.front()) {
    pressReturn = true;
    text.resize(text.size() - 2);
  }
  std::string unclosed;
  text = oneText(text, unclosed);
  if (!unclosed.empty()) return step.fail(unclosed);
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\\n") == 0) {
    pressReturn = true;
    text.resize(text.size() - 2);
  }
  if (text.empty() && !pressReturn) return step.fail("type what? say type TEXT");
  // "\b" in a script or a page stands for the backspace key.
  for (std::size_t at = text.find("\\b"); at != std::string::npos; at = text.find("\\b", at + 1))
    text.replace(at, 2, 1, '\b');

  const auto responder = typingTarget(step);
  if (!step.error_.empty()) return;
  if (!takesTyping(responder)) return step.fail("nothing takes typing now: tap a text field first");
  // The text goes in as typed; each backspace or DEL deletes the character
  // before the cursor, as the keyboard's delete key does.
  std::string run;
  for (char c : text) {
    if (!isDeleteKey(c)) {
      run += c;
      continue;
    }
    if (!run.empty()) pressKey(responder, run);
    run.clear();
    pressKey(responder, "");
  }
  if (!run.empty()) pressKey(responder, run);
  if (!pressReturn) return;
  if (auto field = std::dynamic_pointer_cast<TextField>(responder))
    field->returnKey();
  else if (auto textView = std::dynamic_pointer_cast<TextView>(responder))
    textView->insertText("\n");
  else if (auto search = std::dynamic_pointer_cast<SearchBar>(responder))
    search->clickSearchButton();
}

void Console::clear(Step& step) {
  const auto responder = typingTarget(step);
  if (!step.error_.empty()) return;
  if (!takesTyping(responder)) return step.fail("nothing takes typing now: tap a text field first");
  // The delete key held down: one character after the other, each an edit
  // the field may refuse.
  while (!typedText(responder).empty())
    if (!pressKey(responder, "")) return step.fail("the field keeps its text: it takes no deleting");
}

namespace {

// A day written as 1990-05-17 at the time of day `like` shows, or nothing.
std::optional<fnd::Date> dayAtTimeOf(const std::string& day, fnd::Date like) {
  const std::string zone = fnd::currentTimeZoneName();
  const fnd::DateFormatter dayOnly("yyyy-MM-dd", zone);
  if (!dayOnly.parse(day)) return std::nullopt;
  const std::string time = fnd::DateFormatter("HH:mm:ss", zone).format(like);
  if (auto at = fnd::DateFormatter("yyyy-MM-dd HH:mm:ss", zone).parse(day + " " + time)) return at;
  return dayOnly.parse(day);
}

std::string dayOf(fnd::Date date) { return fnd::DateFormatter("yyyy-MM-dd", fnd::currentTimeZoneName()).format(date); }

}  // namespace

// Turns the wheel in sight as a finger would: a date wheel to a day
// (between its limits), a value wheel to the row reading the value.
void Console::pick(const std::string& argument, Step& step) {
  std::string unclosed;
  const std::string value = oneText(argument, unclosed);
  if (!unclosed.empty()) return step.fail(unclosed);
  if (value.empty()) return step.fail("pick what? say pick VALUE (a row of the wheel, or a date as 1990-05-17)");
  const auto reading = read();
  if (!screenTakesTouches(step)) return;
  std::shared_ptr<DatePicker> dateWheel;
  std::shared_ptr<PickerView> valueWheel;
  for (const auto& item : reading.items) {
    if (item.kind != ScreenItem::Kind::Wheel) continue;
    if (auto date = std::dynamic_pointer_cast<DatePicker>(item.view)) dateWheel = date;
    if (auto wheel = std::dynamic_pointer_cast<PickerView>(item.view)) valueWheel = wheel;
  }
  if (!dateWheel && !valueWheel) return step.fail("there is no wheel on the screen: tap what opens one first");

  if (valueWheel) {
    for (long column = 0; column < valueWheel->numberOfComponents(); ++column)
      for (long row = 0; row < valueWheel->numberOfRowsInComponent(column); ++row)
        if (fold(valueWheel->titleForRow(row, column)) == fold(value)) {
          if (!valueWheel->isUserInteractionEnabled()) return step.fail("the wheel takes no turning now");
          valueWheel->turnToRow(row, column);
          return;
        }
    if (!dateWheel) {
      std::string rows;
      for (long column = 0; column < valueWheel->numberOfComponents(); ++column)
        for (long row = 0; row < valueWheel->numberOfRowsInComponent(column) && row < 20; ++row)
          rows += (rows.empty() ? "" : ", ") + valueWheel->titleForRow(row, column);
      return step.fail("the wheel has no row reading " + inQuotes(value) + "; its rows: " + rows);
    }
  }

  const auto date = dayAtTimeOf(value, dateWheel->date());
  if (!date) return step.fail("pick a date on this wheel as YEAR-MONTH-DAY, as in pick 1990-05-17");
  if (!dateWheel->isEnabled() || !dateWheel->isUserInteractionEnabled())
    return step.fail("the wheel takes no turning now");
  const std::string day = dayOf(*date);
  if (auto latest = DatePickerTestPeer::maximumDate(*dateWheel); latest && day > dayOf(*latest))
    return step.fail("the wheel goes no later than " + dayOf(*latest));
  if (auto earliest = dateWheel->minimumDate(); earliest && day < dayOf(*earliest))
    return step.fail("the wheel goes no earlier than " + dayOf(*earliest));
  dateWheel->turnToDate(*date);
}

void Console::wait(const std::string& argument, Step& step) {
  const std::string a = trim(argument);
  const auto space = a.find_first_of(" \t");
  auto seconds = number(a.substr(0, space));
  std::string unclosed;
  const std::string text = space == std::string::npos ? std::string() : oneText(a.substr(space), unclosed);
  if (!unclosed.empty()) return step.fail(unclosed);
  if (!seconds || *seconds <= 0 || *seconds > kMaxWait)
    return step.fail("wait how long? say wait SECONDS or wait SECONDS TEXT (SECONDS above 0, at most " +
                     std::to_string(static_cast<int>(kMaxWait)) + ")");
  step.waitFor(*seconds);
  if (!text.empty()) step.until(text);
}

}  // namespace ui::testing
