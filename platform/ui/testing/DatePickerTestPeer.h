#pragma once
// What tests read of DatePicker beyond what callers use.
// Application code never includes this header.
#include "ui/DatePicker.h"

namespace ui {

class DatePickerTestPeer {
public:
  static std::optional<fnd::Date> maximumDate(const DatePicker& picker) { return picker.maximum_; }
};

}  // namespace ui
