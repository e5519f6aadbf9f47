#pragma once
// The channel application's part of the terminal console (ui/testing/
// Console.h): the side menu's commands and where the person is.
//
//   menu          open or close the side menu (its button in the bottom bar)
//   select TAG    the menu entry with this tag (the menu opens first)
//
// Both go through the menu's own button and rows, as a finger would; the
// entries the menu keeps out of its list (the home page, the likes) are
// reached through their buttons in the bottom bar. The prompt says when the
// menu is open, and the readable screen notes it; over an account screen
// (the login landing at launch, say) the prompt names it.
#include <memory>
#include <string>

namespace ui::testing {
class Console;
}
class DW_QXSlideOutNavigationController;
struct DW_QXMenuEntry;

void addChannelAppCommands(ui::testing::Console& console);

// What a person calls a menu entry: its title, or for the home entry, which
// the menu shows by its icon alone, the title its page shows (the home
// reply's header text), else "Home"; read as the screen reads a text (on one
// line, control characters shown as escapes: ui::readableText).
std::string menuEntryTitle(const DW_QXMenuEntry& entry);
// The menu's entries, one "<tag><TAB><title>" line each: a title from the
// channel's groups reply cannot add a line of its own.
std::string menuEntryLines(const DW_QXSlideOutNavigationController& container);
