/*
 * Depth-first search that stops at the first responder found, so at most one resigns.
 */
#include "sdk/Views/DWFindAndResignFirstResponder.h"

bool findAndResignFirstResponder(ui::View& view) {
  if (view.isFirstResponder()) {
    view.resignFirstResponder();
    return true;
  }
  for (const auto& subview : view.subviews())
    if (findAndResignFirstResponder(*subview)) return true;
  return false;
}
