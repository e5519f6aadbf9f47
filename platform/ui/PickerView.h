#pragma once
// A wheel of rows in one or more columns ("components"), filled by a data
// source and reporting the user's choice to its delegate. Selecting a row
// from code tells nobody; turning the wheel (turnToRow, the user's gesture)
// tells the delegate. Row 0 of each column is selected at first.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
public:
  virtual ~PickerViewDataSource() = default;
  virtual long numberOfComponentsInPickerView(const PickerView& picker) = 0;
  virtual long numberOfRowsInComponent(const PickerView& picker, long component) = 0;
};

// Every method is optional.
class PickerViewDelegate {
public:
  virtual ~PickerViewDelegate() = default;
  virtual std::optional<std::string> titleForRow(const PickerView&, long /*row*/, long /*component*/) {
    return std::nullopt;
  }
  virtual void didSelectRow(PickerView&, long /*row*/, long /*component*/) {}
};

class PickerView : public View {
public:
  static constexpr double kHeight = 216;

  PickerView();
  explicit PickerView(const gfx::Rect& frame);

  std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<PickerViewDataSource> d) { dataSource_ = std::move(d); }
  std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PickerViewDelegate> d) { delegate_ = std::move(d); }

  long numberOfComponents() const;
  long numberOfRowsInComponent(long component) const;
  // The selected row, or -1 for a column that has no rows or does not exist.
  long selectedRowInComponent(long component) const;
  // From code: no delegate call; a row outside the column is ignored.
  void selectRow(long row, long component, bool animated = false);
  // The delegate's title of a row (empty without one).
  std::string titleForRow(long row, long component) const;
  void reloadAllComponents();

  // The user turns a column to `row`: selected, then the delegate hears of
  // it. Ignored for a row outside the column or while interaction is off.
  void turnToRow(long row, long component);

  bool canBecomeFirstResponder() const override { return true; }
  gfx::Size sizeThatFits(gfx::Size size) const override { return {size.width > 0 ? size.width : 320, kHeight}; }
  std::string dumpDescription() const override;

private:
  std::weak_ptr<PickerViewDataSource> dataSource_;
  std::weak_ptr<PickerViewDelegate> delegate_;
  // Rows chosen per column; a column not listed stands at row 0.
  std::vector<long> selected_;
};

}  // namespace ui
