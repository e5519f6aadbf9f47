/*
 * Stores a date that is kept clamped into the optional limits. Only turnToDate, the user's path,
 * sends ValueChanged, and only when the stored date actually changes.
 */
#include "ui/DatePicker.h"

#include "fnd/Text.h"

namespace ui {

DatePicker::DatePicker() : DatePicker(gfx::Rect(0, 0, 320, kHeight)) {}

DatePicker::DatePicker(const gfx::Rect& frame) : date_(fnd::Date::now()) { setFrame(frame); }

fnd::Date DatePicker::clamped(fnd::Date date) const {
  // The minimum is applied first, so when the minimum lies after the maximum the result is the
  // maximum.
  if (minimum_ && date < *minimum_) date = *minimum_;
  if (maximum_ && date > *maximum_) date = *maximum_;
  return date;
}

void DatePicker::setDate(fnd::Date date, bool /*animated*/) {
  date_ = clamped(date);
  setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<fnd::Date> d) {
  minimum_ = d;
  date_ = clamped(date_);
}

void DatePicker::setMaximumDate(std::optional<fnd::Date> d) {
  maximum_ = d;
  date_ = clamped(date_);
}

void DatePicker::turnToDate(fnd::Date date) {
  if (!isEnabled() || !isUserInteractionEnabled()) return;
  const fnd::Date stop = clamped(date);
  // Turning onto a date that clamps to the one already shown changes nothing and sends nothing.
  if (stop == date_) return;
  date_ = stop;
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvents::ValueChanged);
}

std::string DatePicker::dumpDescription() const {
  // CountDownTimer falls through to the full date-and-time pattern.
  const char* pattern = mode_ == DatePickerMode::Date   ? "yyyy-MM-dd"
                        : mode_ == DatePickerMode::Time ? "HH:mm"
                                                        : "yyyy-MM-dd HH:mm";
  return fnd::DateFormatter(pattern, fnd::currentTimeZoneName()).format(date_);
}

}  // namespace ui
