#pragma once
// What a person would see on a window now, read off the view tree: the title
// bar, the texts, buttons, fields and list rows in reading order, the states
// that are not text (a player's state and time, a busy indicator), and the
// alerts and action sheets on top. Unlike the screen dump it leaves out what
// cannot be seen: hidden or transparent views, what lies outside its clipping
// ancestors or the window, and what an opaque view painted later covers.
//
// It is generic over the kit: labels, buttons, text fields, text views,
// search bars, switches, date and value wheels, table and collection cells,
// the navigation bar (its title, or the text of its title view), web pages
// (their text, links and form buttons), activity indicators, and pictures
// that carry an accessibility label (a mark saying "linked"); any other view
// tells its own state through View::readableState(). A button reads by its
// title, else its accessibility label, else its picture's name; a button
// with none of them laid over texts (a clear button over a row or a
// sentence) reads as those texts, which are then not read again. The links
// inside a text are kept with it (ScreenItem::links). A control that a view
// painted over it keeps from touches (a form over a dimmed screen) reads as
// plain text, not as a control.
//
// Every text is read as ui::readableText gives it: on one line, with control
// characters (a terminal's escape sequences among them) shown as escapes, so
// that what a channel's reply puts in a title, a label or an alert can
// neither forge a line of the reading nor command the terminal it is
// printed on.
#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {

class View;
class ViewController;
class Window;

// A link inside a text (an attributed label's, a text view's): what it
// reads and where its first piece in sight lies.
struct ScreenLink {
  std::string text;
  gfx::Rect frame;  // window coordinates: a tap at its centre touches the link
};

struct ScreenItem {
  enum class Kind {
    Text,        // a label, a text view, a web page's text
    Button,      // a button, a bar button, a web page's link or form button
    BackButton,  // the navigation bar's back button
    Field,       // a text field or search bar: its text, else its placeholder
    Switch,      // "on" or "off"
    State,       // a line a view tells of itself (a player's state and time)
    Busy,        // a running activity indicator
    Wheel,       // a date wheel (its date) or a value wheel (its rows, the chosen one marked)
  };
  Kind kind = Kind::Text;
  std::string text;
  // The visible part, in window coordinates: a tap at its centre touches it.
  gfx::Rect frame;
  // The view showing it (the bar for a bar button).
  std::shared_ptr<View> view;
  // The list row (table or collection cell) it belongs to: an index into
  // ScreenReading::rows, or -1.
  long row = -1;
  // The list (table or collection view, the outermost one) it is shown in:
  // a number for each list in sight, or -1.
  long list = -1;
  bool inTitleBar = false;
  bool enabled = true;
  bool selected = false;  // a selected button (a toggle that is on)
  bool focused = false;   // the first responder
  // For a control (a button, field, switch or wheel): the view painted over
  // it that takes the touches at its centre (a form laid over a dimmed
  // screen), else null. A covered control reads as plain text: a tap there
  // reaches the view over it.
  std::shared_ptr<View> coveredBy;
  // The links in sight inside a text, left to right.
  std::vector<ScreenLink> links;
};

struct ScreenRow {
  std::shared_ptr<View> cell;
  gfx::Rect frame;  // visible part, window coordinates
  bool selected = false;
};

// A scroll view in sight that scrolls.
struct ScreenScrollView {
  std::shared_ptr<View> view;
  gfx::Rect frame;                    // visible part, window coordinates
  bool across = false, down = false;  // its content is wider / taller than it
  // A finger can drag it that way: it scrolls so, or it bounces so even
  // when its content fits (a table, up and down).
  bool dragsAcross = false, dragsDown = false;
};

// An alert or action sheet on top of the window.
struct ScreenDialog {
  std::string kind;  // "alert" or "action sheet"
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
};

struct ScreenReading {
  // The title bar's title, else the title of the screen on top.
  std::string title;
  // The navigation bar shown (window coordinates), null when none.
  gfx::Rect titleBarFrame = gfx::Rect::null();
  // In reading order: top to bottom, then left to right.
  std::vector<ScreenItem> items;
  std::vector<ScreenRow> rows;
  // Largest first.
  std::vector<ScreenScrollView> scrollViews;
  std::vector<ScreenDialog> dialogs;
  bool keyboardShown = false;
  // The largest scroll view has content above / below what it shows.
  bool moreAbove = false, moreBelow = false;

  // The readable view: a title line ("== Title =="), then one line per
  // visual line or list row ("- " a row, "* " the selected row), with
  // buttons as "[Title]", fields as "{text}", switches as "(on)"/"(off)",
  // wheels as "<date wheel: 1990-05-17>" or "<wheel: Male (chosen) | Female>",
  // then the dialogs and hints.
  std::string text() const;
};

// How the reading shows one item: "[Button]", "{field}", "(on)", "<wheel: ...>",
// a text or a state as it reads; a covered control as its plain text.
std::string readableItem(const ScreenItem& item);

ScreenReading readScreen(const std::shared_ptr<Window>& window);
inline std::string readableScreen(const std::shared_ptr<Window>& window) { return readScreen(window).text(); }

// The controller a person is looking at: from the window's root, the
// presented controller, a navigation controller's top controller, or the
// child that is shown, as deep as it goes.
std::shared_ptr<ViewController> shownViewController(const std::shared_ptr<Window>& window);
// Its title, else its navigation item's title, else the text of a label
// standing in that title's place (empty when none).
std::string screenTitle(const std::shared_ptr<Window>& window);

}  // namespace ui
