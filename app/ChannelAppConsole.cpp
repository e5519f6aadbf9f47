/*
 * Adds the channel app's side-menu commands ("menu", "select") to the testing console, together
 * with the prompt's location and a note shown while the menu is open. Each command looks up the
 * root slide-out container again when it runs. Each one acts through taps: it first checks that
 * the screen takes touches, then finds the target in the console's current reading, refuses it
 * when it is missing or covered, and taps the middle of its frame. A select on a closed menu takes
 * two steps. It taps the menu button, then taps the row in a later step queued with step.then.
 */
#include "app/ChannelAppConsole.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "sdk/QXSlideOut/DW_QXSlideOutNavigationController.h"
#include "sdk/ViewControllers/accounts/DWEmailLoginViewController.h"
#include "sdk/ViewControllers/accounts/DWLoginViewController.h"
#include "sdk/ViewControllers/accounts/DWPasswordResetViewController.h"
#include "sdk/ViewControllers/accounts/DWRegisterViewController.h"
#include "sdk/ViewControllers/catalogue/DWHomeViewController.h"
#include "sdk/ViewControllers/catalogue/DWWatchLaterViewController.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/PlainText.h"
#include "ui/ReadableScreen.h"
#include "ui/TableView.h"
#include "ui/testing/Console.h"

namespace {

using Container = DW_QXSlideOutNavigationController;
using Step = ui::testing::Console::Step;

// Finds the tab bar's button by its accessibility identifier. There is no button when the
// container has no tab bar.
std::shared_ptr<ui::Button> menuButton(const Container& container) {
  if (!container.tabBar()) return nullptr;
  for (const auto& view : container.tabBar()->subviews())
    if (auto button = std::dynamic_pointer_cast<ui::Button>(view);
        button && button->accessibilityIdentifier() == "Menu_button")
      return button;
  return nullptr;
}

// Taps the menu button; false (and the step failed) when it is not in sight.
bool tapMenuButton(ui::testing::Console& console, const Container& container, Step& step) {
  // Returns false here without calling step.fail; whatever the step reports is left to
  // screenTakesTouches.
  if (!console.screenTakesTouches(step)) return false;
  auto button = menuButton(container);
  const auto reading = console.read();
  // No item means either no button exists or the button is not part of the current reading.
  const ui::ScreenItem* item = button ? ui::testing::Console::itemForView(reading, button.get()) : nullptr;
  if (!item) {
    step.fail("the menu button is not on the screen");
    return false;
  }
  if (item->coveredBy) {
    step.fail("the menu button is covered by " + ui::testing::Console::coverOf(reading, *item) + ": it takes no tap");
    return false;
  }
  console.tapAt({item->frame.midX(), item->frame.midY()});
  return true;
}

// Builds one line for error messages, with the entries separated by commas, e.g. "1 Home, 7
// Videos".
std::string entryList(const Container& container) {
  std::string out;
  for (const auto& section : container.menuItems().sections())
    for (const auto& entry : section.section)
      out += (out.empty() ? "" : ", ") + std::to_string(entry.tag) + " " + menuEntryTitle(entry);
  return out;
}

// The bottom bar's button that stands for an entry the menu's list keeps
// hidden (the home page, the likes), or null.
std::shared_ptr<ui::Button> bottomBarButtonFor(const Container& container, const DW_QXMenuEntry& entry) {
  // The two casts are exclusive in practice. An entry whose controller is neither type gets no
  // bottom-bar button and is reached through the menu's rows.
  const char* image = nullptr;
  if (std::dynamic_pointer_cast<DWHomeViewController>(entry.controller)) image = "menu_home";
  if (std::dynamic_pointer_cast<DWWatchLaterViewController>(entry.controller)) image = "menu_heart";
  if (!image || !container.tabBar()) return nullptr;
  for (const auto& view : container.tabBar()->subviews())
    if (auto button = std::dynamic_pointer_cast<ui::Button>(view);
        button && button->currentImage() && button->currentImage()->name() == image)
      return button;
  return nullptr;
}

// Runs in a later step once the menu has opened, so it fetches the container again and fails if
// the container is gone.
void tapEntry(ui::testing::Console& console, const DW_QXIndexPath& path, const std::string& title, Step& step) {
  auto container = Container::rootContainer();
  auto table = container ? container->tableView() : nullptr;
  if (!table) return step.fail("the menu is gone");
  if (!console.screenTakesTouches(step)) return;
  const ui::IndexPath row{static_cast<long>(path.section), static_cast<long>(path.row)};
  auto cell = table->cellForRowAtIndexPath(row);
  // A row scrolled out of view has no cell. Scrolling it to the middle without animation and then
  // laying out creates the cell right away.
  if (!cell) {
    table->scrollToRowAtIndexPath(row, ui::TableViewScrollPosition::Middle, false);
    table->layoutIfNeeded();
    cell = table->cellForRowAtIndexPath(row);
  }
  const auto reading = console.read();
  // The cell is matched by identity against the rows of the reading, so a cell that exists but is
  // not on screen still fails.
  for (const auto& shown : reading.rows)
    if (cell && shown.cell == cell) return console.tapAt({shown.frame.midX(), shown.frame.midY()});
  step.fail("the menu entry \"" + title + "\" is not on the screen");
}

// The account screen on top of the window's root, by the name a person
// knows it by; empty when none is.
std::string accountScreenName(const std::shared_ptr<Container>& container) {
  // Follows the chain of presented controllers to the topmost one. Only that controller is tested.
  if (!container) return {};
  std::shared_ptr<ui::ViewController> top = container;
  while (auto presented = top->presentedViewController()) top = presented;
  if (std::dynamic_pointer_cast<DWLoginViewController>(top)) return "Login";
  if (std::dynamic_pointer_cast<DWRegisterViewController>(top)) return "Sign up";
  if (std::dynamic_pointer_cast<DWEmailLoginViewController>(top)) return "Log In";
  if (std::dynamic_pointer_cast<DWPasswordResetViewController>(top)) return "Password reset";
  return {};
}

}  // namespace

// An entry with an empty title that is not the home page reads as empty. If the home header is
// absent or reads as empty, the title is "Home".
std::string menuEntryTitle(const DW_QXMenuEntry& entry) {
  if (!entry.title.empty()) return ui::readableText(entry.title);
  auto home = std::dynamic_pointer_cast<DWHomeViewController>(entry.controller);
  if (!home) return {};
  const auto& header = home->headerTitle();
  const std::string shown = header ? ui::readableText(*header) : std::string();
  return shown.empty() ? "Home" : shown;
}

std::string menuEntryLines(const Container& container) {
  std::string out;
  for (const auto& section : container.menuItems().sections())
    for (const auto& entry : section.section) out += std::to_string(entry.tag) + "\t" + menuEntryTitle(entry) + "\n";
  return out;
}

void addChannelAppCommands(ui::testing::Console& console) {
  console.addCommand("menu", "menu", "open or close the side menu", [&console](const std::string&, Step& step) {
    auto container = Container::rootContainer();
    if (!container) return step.fail("there is no side menu yet");
    tapMenuButton(console, *container, step);
  });

  console.addCommand(
      "select", "select [TAG]", "open the side menu's entry with this tag (alone: list the entries)",
      [&console](const std::string& argument, Step& step) {
        auto container = Container::rootContainer();
        if (!container) return step.fail("there is no side menu yet");
        // With no argument, the command only answers with the tag/title lines and taps nothing.
        if (argument.empty()) {
          const std::string list = menuEntryLines(*container);
          return step.answer(list.empty() ? "the menu has no entries" : list);
        }
        // A tag is a 32-bit number: one beyond that range names no entry
        // (cut to 32 bits, it would name another). A number beyond even
        // strtoll's range comes back as its bound, beyond it too.
        char* end = nullptr;
        // strtoll stops at the first character that is not a digit, so "12abc" leaves end past the
        // number and is not a tag. "4294967296" passes the parse but lies outside int32, so it
        // names no entry instead of wrapping to 0.
        const long long tag = std::strtoll(argument.c_str(), &end, 10);
        const bool isTag = !*end && tag >= std::numeric_limits<std::int32_t>::min() &&
                           tag <= std::numeric_limits<std::int32_t>::max();
        const auto path =
            isTag ? container->menuItems().indexPathForTag(static_cast<std::int32_t>(tag)) : std::nullopt;
        const auto* entry = path ? container->menuItems().entryAt(*path) : nullptr;
        if (!entry)
          return step.fail("no menu entry is tagged \"" + argument + "\"; the entries: " + entryList(*container));
        const std::string title = menuEntryTitle(*entry);
        // An entry the list keeps hidden is reached through its bottom-bar button.
        if (auto button = bottomBarButtonFor(*container, *entry)) {
          if (!console.screenTakesTouches(step)) return;
          const auto reading = console.read();
          const auto* item = ui::testing::Console::itemForView(reading, button.get());
          if (!item) return step.fail("the button of \"" + title + "\" is not on the screen");
          if (item->coveredBy)
            return step.fail("the button of \"" + title + "\" is covered by " +
                             ui::testing::Console::coverOf(reading, *item) + ": it takes no tap");
          return console.tapAt({item->frame.midX(), item->frame.midY()});
        }
        // The path and title are copied into the lambda because it may run in a later step, after
        // this one has returned.
        const DW_QXIndexPath at = *path;
        auto pick = [&console, at, title](Step& next) { tapEntry(console, at, title, next); };
        // If the menu is already open the row is tapped now. If tapping the menu button fails, the
        // step has already failed and no next step is queued.
        if (container->menuVisible()) return pick(step);
        if (tapMenuButton(console, *container, step)) step.then(pick);
      });

  // The prompt is the window's screen title. When that is empty it becomes the account screen's
  // name, or else the reading's bar title. The home page overrides both, and an open menu adds "
  // (menu)", e.g. "Home (menu)".
  console.setLocation([&console] {
    std::string where = ui::screenTitle(console.window());
    auto container = Container::rootContainer();
    // The account screens come over the menu without a title of their own.
    if (auto named = accountScreenName(container); where.empty() && !named.empty()) return named;
    // A screen with a bar of its own (a network's login page) goes by the bar's title.
    if (where.empty()) where = console.read().title;
    // The home page shows its header in place of a title: it is "Home".
    if (container && container->homeViewController() &&
        ui::shownViewController(console.window()) ==
            std::static_pointer_cast<ui::ViewController>(container->homeViewController()))
      where = "Home";
    if (container && container->menuVisible()) where += " (menu)";
    return where;
  });
  // The note appears only while the menu is open, and it points to the menu command.
  console.setNotes([]() -> std::vector<std::string> {
    if (auto container = Container::rootContainer(); container && container->menuVisible())
      return {"(the side menu is open: menu closes it)"};
    return {};
  });
}
