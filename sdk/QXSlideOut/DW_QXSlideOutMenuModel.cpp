/*
 * Keeps the menu sections in one vector and answers index-path queries with bounds checks, giving
 * zero rows or a null entry instead of reading past the end. Entries can only be appended to
 * existing sections, so a section must be added before its rows. Tag lookups scan every section in
 * order.
 */
#include "sdk/QXSlideOut/DW_QXSlideOutMenuModel.h"

std::size_t DW_QXSlideOutMenuModel::numberOfRows(std::size_t section) const {
  return section < sections_.size() ? sections_[section].section.size() : 0;
}

const DW_QXMenuEntry* DW_QXSlideOutMenuModel::entryAt(const DW_QXIndexPath& path) const {
  if (path.section >= sections_.size()) return nullptr;
  const auto& rows = sections_[path.section].section;
  return path.row < rows.size() ? &rows[path.row] : nullptr;
}

DW_QXMenuEntry* DW_QXSlideOutMenuModel::entryAt(const DW_QXIndexPath& path) {
  // Reuses the const lookup; the cast only removes the const that was added to reach it, since
  // this overload runs on a non-const model.
  return const_cast<DW_QXMenuEntry*>(static_cast<const DW_QXSlideOutMenuModel&>(*this).entryAt(path));
}

void DW_QXSlideOutMenuModel::addSection(std::optional<std::string> title, std::optional<std::string> headerClass,
                                        double height) {
  DW_QXMenuSection s;
  s.title = std::move(title);
  s.headerClass = std::move(headerClass);
  s.headerHeight = height;
  sections_.push_back(std::move(s));
}

void DW_QXSlideOutMenuModel::addEntry(DW_QXMenuEntry entry, std::size_t section) {
  if (section >= sections_.size()) return;
  sections_[section].section.push_back(std::move(entry));
}

void DW_QXSlideOutMenuModel::addEntryToLastSection(DW_QXMenuEntry entry) {
  if (sections_.empty()) return;
  // With no section yet, the entry is dropped silently.
  addEntry(std::move(entry), sections_.size() - 1);
}

std::optional<DW_QXIndexPath> DW_QXSlideOutMenuModel::indexPathForTag(std::int32_t tag) const {
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const auto& rows = sections_[s].section;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].tag == tag) return DW_QXIndexPath{s, r};
    }
  }
  return std::nullopt;
}

std::size_t DW_QXSlideOutMenuModel::setBadgeValue(const std::optional<std::string>& badge, std::int32_t tag) {
  std::size_t changed = 0;
  for (auto& s : sections_) {
    for (auto& e : s.section) {
      // Every match is updated, so duplicate tags all get the badge, whereas indexPathForTag stops
      // at the first.
      if (e.tag == tag) {
        e.badge = badge;
        ++changed;
      }
    }
  }
  return changed;
}
