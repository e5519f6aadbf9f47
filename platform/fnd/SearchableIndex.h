#pragma once
// The on-device search index: searchable items kept in a small SQLite store,
// indexed and looked up by unique identifier (activity continuation opens
// the item a device search led to).
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fnd/Data.h"
#include "fnd/Error.h"

struct sqlite3;

namespace fnd {

struct SearchableItem {
  std::string uniqueIdentifier;
  std::string domainIdentifier;
  std::string contentType;
  std::string title;
  std::string contentDescription;
  std::vector<std::string> keywords;
  std::optional<Data> thumbnailData;
};

class SearchableIndex {
public:
  // The process-wide index in <Library>/SearchIndex/index.sqlite.
  static std::shared_ptr<SearchableIndex> defaultSearchableIndex();
  explicit SearchableIndex(std::filesystem::path file);
  ~SearchableIndex();
  SearchableIndex(const SearchableIndex&) = delete;
  SearchableIndex& operator=(const SearchableIndex&) = delete;

  // Adds or replaces the items (by unique identifier) in one transaction; the
  // completion, when given, runs on the calling thread with the error, if any.
  void indexSearchableItems(const std::vector<SearchableItem>& items,
                            const std::function<void(const std::optional<Error>&)>& completion = {});
  std::optional<SearchableItem> itemWithUniqueIdentifier(const std::string& identifier) const;
  // Items whose title, description or keywords contain the text (any case).
  std::vector<SearchableItem> search(const std::string& text) const;
  void deleteSearchableItemsWithIdentifiers(const std::vector<std::string>& identifiers);
  void deleteAllSearchableItems();
  std::size_t count() const;
  const std::filesystem::path& file() const { return file_; }

private:
  bool open() const;
  std::filesystem::path file_;
  mutable std::mutex mutex_;
  mutable sqlite3* db_ = nullptr;
};

}  // namespace fnd
