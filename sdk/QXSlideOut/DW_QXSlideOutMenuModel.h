#pragma once
// The model behind the slide-out menu: sections of entries, in display order.
// Section i is table section i; its entries are the rows. A content entry
// carries the screen it puts into the content area, an action entry a block.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace gfx {
class Image;
}
namespace ui {
class ViewController;
}

// A row icon: none, a picture, or the name of an image of the SDK's bundle.
using DW_QXMenuIcon = std::variant<std::monostate, std::shared_ptr<gfx::Image>, std::string>;

struct DW_QXMenuEntry {
  std::shared_ptr<ui::ViewController> controller;  // null for an action entry
  std::string title;
  DW_QXMenuIcon icon;
  bool needTrimm = false;  // YES: a bundle icon; NO: a picture laid out 44 wide
  std::function<void()> before;
  std::function<void()> after;
  std::int32_t tag = 0;
  std::optional<std::string> badge;
  bool isAction = false;
};

struct DW_QXMenuSection {
  std::optional<std::string> title;
  std::optional<std::string> headerClass;
  double headerHeight = 0;
  std::vector<DW_QXMenuEntry> section;
};

struct DW_QXIndexPath {
  std::size_t section = 0;
  std::size_t row = 0;
  friend bool operator==(const DW_QXIndexPath&, const DW_QXIndexPath&) = default;
};

class DW_QXSlideOutMenuModel {
public:
  const std::vector<DW_QXMenuSection>& sections() const { return sections_; }
  std::vector<DW_QXMenuSection>& sections() { return sections_; }
  std::size_t numberOfSections() const { return sections_.size(); }
  std::size_t numberOfRows(std::size_t section) const;
  bool empty() const { return sections_.empty(); }
  void clear() { sections_.clear(); }
  void setSections(std::vector<DW_QXMenuSection> sections) { sections_ = std::move(sections); }

  // The entry at an index path, or null when it lies outside the model.
  const DW_QXMenuEntry* entryAt(const DW_QXIndexPath& path) const;
  DW_QXMenuEntry* entryAt(const DW_QXIndexPath& path);

  void addSection(std::optional<std::string> title, std::optional<std::string> headerClass, double height);
  // Appends to the section at `section`; nothing when there is no such section.
  void addEntry(DW_QXMenuEntry entry, std::size_t section);
  void addEntryToLastSection(DW_QXMenuEntry entry);

  // The first entry (sections in order, rows in order) carrying `tag`.
  std::optional<DW_QXIndexPath> indexPathForTag(std::int32_t tag) const;
  // Sets the badge of every entry carrying `tag`; the number of entries changed.
  std::size_t setBadgeValue(const std::optional<std::string>& badge, std::int32_t tag);

private:
  std::vector<DW_QXMenuSection> sections_;
};
