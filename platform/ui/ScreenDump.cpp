/*
 * Renders a window as indented text for debugging: a header line with the window's frame and
 * flags, then its controller tree, its view tree, and any alerts and action sheets that the shared
 * alert journal reports as visible. Each view or controller takes one line, indented two spaces
 * per level of depth, with line breaks in its texts escaped so that no entry spills onto a second
 * line. Hidden views are still listed, but their subviews are not.
 */
#include "ui/ScreenDump.h"

#include <cstdio>
#include <string_view>

#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {

namespace {

std::string num(double v) {
  char buf[32];
  // Mapping v == 0 to 0.0 turns negative zero into positive zero, so it prints "0" rather than
  // "-0". %g keeps the output short: 320.5 prints as "320.5" and a million as "1e+06".
  std::snprintf(buf, sizeof buf, "%g", v == 0 ? 0.0 : v);
  return buf;
}

std::string rectText(const gfx::Rect& r) {
  return "(" + num(r.minX()) + " " + num(r.minY()) + " " + num(r.width()) + " " + num(r.height()) + ")";
}

const char* stateText(AppearanceState s) {
  switch (s) {
    case AppearanceState::Appeared: return "shown";
    case AppearanceState::Appearing: return "appearing";
    case AppearanceState::Disappearing: return "disappearing";
    case AppearanceState::Disappeared: return "not shown";
  }
  // Reached only for a value that is none of the four enumerators.
  return "";
}

// A view or controller is one line of the dump: a line break in its text
// is shown as "\n".
std::string oneLine(std::string_view text) {
  // Text with no line break is returned as it is, without the character-by-character copy.
  if (text.find_first_of("\r\n") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

void dumpView(const View& v, int depth, std::string& out) {
  // Depth 1 indents by two spaces, which places the window's own line under the "views:" heading.
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + v.className() + " " + rectText(v.frame());
  if (v.tag() != 0) out += " tag " + std::to_string(v.tag());
  if (v.alpha() < 1) out += " alpha " + num(v.alpha());
  if (v.isHidden()) out += " hidden";
  if (auto vc = v.viewController()) out += " <" + vc->className() + ">";
  std::string d = v.dumpDescription();
  if (!d.empty()) out += " " + oneLine(d);
  out += "\n";
  if (v.isHidden()) return;
  for (auto& s : v.subviews()) dumpView(*s, depth + 1, out);
}

void dumpController(const std::shared_ptr<ViewController>& vc, int depth, std::string& out) {
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + vc->className();
  if (!vc->title().empty()) out += " '" + oneLine(vc->title()) + "'";
  out += std::string(" (") + stateText(vc->appearanceState()) + ")";
  if (auto nav = std::dynamic_pointer_cast<NavigationController>(vc)) {
    if (nav->topViewController()) out += " top " + nav->topViewController()->className();
  }
  out += "\n";
  for (auto& c : vc->childViewControllers()) dumpController(c, depth + 1, out);
  if (auto p = vc->presentedViewController()) {
    // The presented controller nests two levels below its presenter, under a "presents:" line one
    // level below.
    out += std::string(static_cast<std::size_t>(depth + 1) * 2, ' ') + "presents:\n";
    dumpController(p, depth + 2, out);
  }
}

}  // namespace

std::string viewTreeDump(const std::shared_ptr<View>& view) {
  std::string out;
  if (view) dumpView(*view, 0, out);
  return out;
}

std::string controllerTreeDump(const std::shared_ptr<ViewController>& controller) {
  std::string out;
  if (controller) dumpController(controller, 0, out);
  return out;
}

std::string screenDump(const std::shared_ptr<Window>& window) {
  // A null window still gives a line of output, not an empty string.
  if (!window) return "no window\n";
  std::string out = "window " + rectText(window->frame());
  if (window->isKeyWindow()) out += " key";
  if (!window->isVisible()) out += " not visible";
  if (window->windowLevel() != 0) out += " level " + num(window->windowLevel());
  out += "\ncontrollers:\n";
  if (auto root = window->rootViewController())
    dumpController(root, 1, out);
  else
    out += "  none\n";
  out += "views:\n";
  dumpView(*window, 1, out);
  auto journal = AlertJournal::shared();
  auto alerts = journal->visibleAlerts();
  auto sheets = journal->visibleActionSheets();
  if (!alerts.empty() || !sheets.empty()) {
    out += "dialogs:\n";
    for (auto& a : alerts) out += "  alert " + oneLine(a->describe()) + "\n";
    for (auto& s : sheets) out += "  action sheet " + oneLine(s->describe()) + "\n";
  }
  return out;
}

}  // namespace ui
