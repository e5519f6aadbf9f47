/*
 * Asks the weakly held data source for counts every time and keeps only the chosen rows, one per
 * column. Every read of a selection is clamped to the column's current row count. A missing source
 * makes every column empty.
 */
#include "ui/PickerView.h"

namespace ui {

// The default frame is 320 wide and kHeight tall.
PickerView::PickerView() : PickerView(gfx::Rect(0, 0, 320, kHeight)) {}

PickerView::PickerView(const gfx::Rect& frame) { setFrame(frame); }

long PickerView::numberOfComponents() const {
  auto source = dataSource();
  return source ? source->numberOfComponentsInPickerView(*this) : 0;
}

long PickerView::numberOfRowsInComponent(long component) const {
  auto source = dataSource();
  // A missing source or a column outside the range gives 0 rows. That makes selectRow ignore the
  // call and selectedRowInComponent return -1.
  if (!source || component < 0 || component >= numberOfComponents()) return 0;
  return source->numberOfRowsInComponent(*this, component);
}

long PickerView::selectedRowInComponent(long component) const {
  const long rows = numberOfRowsInComponent(component);
  if (rows <= 0) return -1;
  // The stored row may outlast a shrink of the data. With 5 stored and 3 rows now reported, the
  // result is 2.
  const long row = component < static_cast<long>(selected_.size()) ? selected_[component] : 0;
  return row < rows ? row : rows - 1;
}

void PickerView::selectRow(long row, long component, bool /*animated*/) {
  if (row < 0 || row >= numberOfRowsInComponent(component)) return;
  // Grows the vector with zeros, so columns never chosen still read as row 0.
  if (component >= static_cast<long>(selected_.size())) selected_.resize(component + 1, 0);
  selected_[component] = row;
  setNeedsDisplay();
}

std::string PickerView::titleForRow(long row, long component) const {
  auto d = delegate();
  if (!d) return {};
  return d->titleForRow(*this, row, component).value_or("");
}

void PickerView::reloadAllComponents() {
  // A row beyond the new count is reset to 0, not clamped to the last row.
  for (long c = 0; c < static_cast<long>(selected_.size()); ++c)
    if (selected_[c] >= numberOfRowsInComponent(c)) selected_[c] = 0;
  setNeedsDisplay();
}

void PickerView::turnToRow(long row, long component) {
  if (!isUserInteractionEnabled() || row < 0 || row >= numberOfRowsInComponent(component)) return;
  // Selects before telling the delegate, so the delegate's call sees the new row.
  selectRow(row, component);
  if (auto d = delegate()) d->didSelectRow(*this, row, component);
}

std::string PickerView::dumpDescription() const {
  std::string text;
  for (long c = 0; c < numberOfComponents(); ++c) {
    if (c) text += " | ";
    // A column with no rows adds nothing between its separators.
    if (const long row = selectedRowInComponent(c); row >= 0) text += titleForRow(row, c);
  }
  return text;
}

}  // namespace ui
