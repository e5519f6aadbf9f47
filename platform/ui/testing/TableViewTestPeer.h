#pragma once
// What tests read of TableView beyond what callers use.
// Application code never includes this header.
#include "ui/TableView.h"

namespace ui {

class TableViewTestPeer {
public:
  static std::optional<gfx::Color> separatorColor(const TableView& view) { return view.separatorColor_; }
  static std::shared_ptr<View> tableFooterView(const TableView& view) { return view.tableFooterView_; }
  static bool isEditing(const TableView& view) { return view.editing_; }
};

}  // namespace ui
