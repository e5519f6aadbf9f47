#include <gtest/gtest.h>

#include "support/PlatformTest.h"
#include "ui/DatePicker.h"
#include "ui/PickerView.h"

namespace {

class PickerTest : public testing_support::PlatformTest {};

TEST_F(PickerTest, TheDateWheelStaysInsideItsRangeAndReportsOnlyTheUsersTurns) {
  auto wheel = ui::make<ui::DatePicker>();
  auto& picker = *wheel;
  int changes = 0;
  picker.addTarget(nullptr, [&](ui::Control&) { ++changes; }, ui::ControlEvents::ValueChanged);
  const fnd::Date now = fnd::Date::now();
  EXPECT_EQ(picker.date(), now);

  // A new maximum pulls the shown date back without a report.
  const fnd::Date limit = now.addingSeconds(-1000);
  picker.setMaximumDate(limit);
  EXPECT_EQ(picker.date(), limit);
  picker.setDate(now);
  EXPECT_EQ(picker.date(), limit);
  EXPECT_EQ(changes, 0);

  picker.turnToDate(now);  // stops at the limit, where it stands already
  EXPECT_EQ(changes, 0);
  picker.turnToDate(limit.addingSeconds(-50));
  EXPECT_EQ(picker.date(), limit.addingSeconds(-50));
  EXPECT_EQ(changes, 1);
  picker.setMinimumDate(limit.addingSeconds(-10));
  EXPECT_EQ(picker.date(), limit.addingSeconds(-10));
  picker.turnToDate(fnd::Date{});
  EXPECT_EQ(picker.date(), limit.addingSeconds(-10));
  EXPECT_EQ(changes, 1);

  picker.setUserInteractionEnabled(false);
  picker.turnToDate(limit.addingSeconds(-5));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(picker.canBecomeFirstResponder());
}

struct Wheel : ui::PickerViewDataSource, ui::PickerViewDelegate {
  long numberOfComponentsInPickerView(const ui::PickerView&) override { return 2; }
  long numberOfRowsInComponent(const ui::PickerView&, long component) override { return component == 0 ? 3 : 0; }
  std::optional<std::string> titleForRow(const ui::PickerView&, long row, long) override {
    return "row " + std::to_string(row);
  }
  void didSelectRow(ui::PickerView&, long row, long component) override { chosen.emplace_back(row, component); }
  std::vector<std::pair<long, long>> chosen;
};

TEST_F(PickerTest, TheRowWheelTellsItsDelegateOfTheUsersChoiceOnly) {
  auto wheel = std::make_shared<Wheel>();
  auto view = ui::make<ui::PickerView>();
  auto& picker = *view;
  EXPECT_EQ(picker.selectedRowInComponent(0), -1);  // no data source yet
  picker.setDataSource(wheel);
  picker.setDelegate(wheel);
  EXPECT_EQ(picker.numberOfComponents(), 2);
  EXPECT_EQ(picker.selectedRowInComponent(0), 0);
  EXPECT_EQ(picker.selectedRowInComponent(1), -1);  // an empty column
  EXPECT_EQ(picker.titleForRow(2, 0), "row 2");

  picker.selectRow(2, 0);
  EXPECT_EQ(picker.selectedRowInComponent(0), 2);
  EXPECT_TRUE(wheel->chosen.empty());
  picker.selectRow(7, 0);  // outside the column: ignored
  EXPECT_EQ(picker.selectedRowInComponent(0), 2);

  picker.turnToRow(1, 0);
  picker.turnToRow(3, 0);
  picker.turnToRow(0, 1);
  EXPECT_EQ(wheel->chosen, (std::vector<std::pair<long, long>>{{1, 0}}));
  EXPECT_EQ(picker.dumpDescription(), "row 1 | ");
  picker.setUserInteractionEnabled(false);
  picker.turnToRow(0, 0);
  EXPECT_EQ(wheel->chosen.size(), 1u);
}

}  // namespace
