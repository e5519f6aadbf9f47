#pragma once
// The channel application's part of the terminal console (ui/testing/
// Console.h): the side menu's commands and where the person is.
//
//   menu          open or close the side menu (its button in the bottom bar)
//   select TAG    the menu entry with this tag (the menu opens first)
//
// Both go through the menu's own button and rows, as a finger would. The
// prompt says when the menu is open, and the readable screen notes it; over
// an account screen (the login landing at launch, say) the prompt names it.
#include <memory>

namespace ui::testing {
class Console;
}

void addChannelAppCommands(ui::testing::Console& console);
