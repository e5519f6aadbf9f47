/*
 * Reports an activity's end to the sheet, and picks out the text items.
 */
#include "ui/Activity.h"

namespace ui {

void Activity::activityDidFinish(bool completed) {
  // Calling a copy keeps the call valid even if the handler replaces completion_.
  if (auto completion = completion_) completion(*this, completed);
}

std::vector<std::string> Activity::textItems(const std::vector<ActivityItem>& items) {
  std::vector<std::string> texts;
  for (const auto& item : items)
    if (const auto* text = std::get_if<std::string>(&item)) texts.push_back(*text);
  return texts;
}

}  // namespace ui
