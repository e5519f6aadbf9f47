#pragma once
// The button titles of an alert or action sheet, numbered in the order they
// were added.
#include <string>
#include <vector>

namespace ui {

class DialogButtons {
public:
  // Returns the new button's index.
  long add(const std::string& title) {
    titles_.push_back(title);
    return count() - 1;
  }
  long count() const { return static_cast<long>(titles_.size()); }
  bool contains(long index) const { return index >= 0 && index < count(); }
  // "" for an index out of range.
  std::string titleAt(long index) const { return contains(index) ? titles_[static_cast<std::size_t>(index)] : std::string(); }
  // -1 when no button has this title.
  long indexOf(const std::string& title) const {
    for (long i = 0; i < count(); ++i)
      if (titles_[static_cast<std::size_t>(i)] == title) return i;
    return -1;
  }
  const std::vector<std::string>& titles() const { return titles_; }

private:
  std::vector<std::string> titles_;
};

}  // namespace ui
