#pragma once
// What tests read of SearchBar beyond what callers use.
// Application code never includes this header.
#include "ui/SearchBar.h"

namespace ui {

class SearchBarTestPeer {
public:
  static bool showsCancelButton(const SearchBar& bar) { return bar.showsCancel_; }
  static bool isEditing(const SearchBar& bar) { return bar.editing_; }
};

}  // namespace ui
