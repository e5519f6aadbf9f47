#pragma once
// What the feed rows that rebuild themselves on reuse share: finding the row
// of a tapped button, and emptying the row before it is built again.
#include <memory>

#include "ui/TableViewCell.h"
#include "ui/View.h"

// The row of type Row a view (a button) sits in, or null.
template <class Row>
std::shared_ptr<Row> DWRowForSender(ui::View& sender) {
  for (auto view = sender.shared_from_this(); view; view = view->superview()) {
    if (auto row = std::dynamic_pointer_cast<Row>(view)) return row;
  }
  return nullptr;
}

// Removes every view of the row's content view, turns the selection style
// off and makes the content white.
void DWResetFeedRow(ui::TableViewCell& row);
