#pragma once
// Views that left a list, kept per reuse identifier until the list hands
// them out again (tables' cells and headers, collection views' cells and
// supplementary views).
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

template <class T>
class ReusePool {
public:
  // The most recently kept view of that identifier, after its
  // prepareForReuse(); null when none is kept.
  std::shared_ptr<T> dequeue(const std::string& identifier) {
    auto it = views_.find(identifier);
    if (it == views_.end() || it->second.empty()) return nullptr;
    auto view = std::move(it->second.back());
    it->second.pop_back();
    view->prepareForReuse();
    return view;
  }
  void enqueue(const std::string& identifier, std::shared_ptr<T> view) {
    views_[identifier].push_back(std::move(view));
  }
  std::size_t size(const std::string& identifier) const {
    auto it = views_.find(identifier);
    return it == views_.end() ? 0 : it->second.size();
  }

private:
  std::map<std::string, std::vector<std::shared_ptr<T>>> views_;
};

}  // namespace ui
