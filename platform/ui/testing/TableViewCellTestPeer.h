#pragma once
// What tests read of TableViewCell beyond what callers use.
// Application code never includes this header.
#include "ui/TableViewCell.h"

namespace ui {

class TableViewCellTestPeer {
public:
  static TableViewCellSelectionStyle selectionStyle(const TableViewCell& cell) { return cell.selectionStyle_; }
  static bool isEditing(const TableViewCell& cell) { return cell.editing_; }
};

}  // namespace ui
