#pragma once
// A date wheel: one date, optionally kept between a minimum and a maximum.
// Turning the wheel (turnToDate, the user's gesture) clamps the date to the
// range and sends ValueChanged when it moved; setting it from code clamps
// and sends nothing. It takes the first responder like the system's wheels.
#include <optional>
#include <string>

#include "fnd/Clock.h"
#include "ui/Control.h"

namespace ui {

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

class DatePicker : public Control {
  friend class DatePickerTestPeer;
public:
  // The wheel's standard height.
  static constexpr double kHeight = 216;

  DatePicker();
  explicit DatePicker(const gfx::Rect& frame);

  DatePickerMode datePickerMode() const { return mode_; }
  void setDatePickerMode(DatePickerMode m) { mode_ = m; }
  // Today when nothing was set.
  fnd::Date date() const { return date_; }
  void setDate(fnd::Date date, bool animated = false);
  std::optional<fnd::Date> minimumDate() const { return minimum_; }
  // A new limit also pulls the shown date inside it (without ValueChanged).
  void setMinimumDate(std::optional<fnd::Date> d);
  void setMaximumDate(std::optional<fnd::Date> d);

  // The user turns the wheel to `date`: the wheel stops inside the range and
  // ValueChanged goes out when the shown date changed.
  void turnToDate(fnd::Date date);

  bool canBecomeFirstResponder() const override { return true; }
  gfx::Size sizeThatFits(gfx::Size size) const override { return {size.width > 0 ? size.width : 320, kHeight}; }
  std::string dumpDescription() const override;

private:
  fnd::Date clamped(fnd::Date date) const;
  DatePickerMode mode_ = DatePickerMode::DateAndTime;
  fnd::Date date_;
  std::optional<fnd::Date> minimum_, maximum_;
};

}  // namespace ui
