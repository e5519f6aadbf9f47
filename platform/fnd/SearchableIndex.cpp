/*
 * Stores searchable items in one SQLite table, one row per unique identifier, with keywords joined
 * into newline-separated text and the thumbnail as a blob. open() opens the database lazily on the
 * first call that needs it, and db_ then stays open until destruction. Every public method takes
 * mutex_ before calling open(), so no two calls on one index touch db_ at once. Indexing writes a
 * batch in one transaction, and search matches substrings without regard to case over title,
 * description and keywords.
 */
#include "fnd/SearchableIndex.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fnd/Log.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"

namespace fnd {

namespace {

constexpr const char* kDomain = "fnd.SearchableIndex";

// Keywords are kept as one text, one keyword a line.
std::string joinKeywords(const std::vector<std::string>& keywords) {
  std::string out;
  for (const auto& k : keywords) {
    if (!out.empty()) out += '\n';
    // A newline inside a keyword becomes a space, so {"a\nb", "c"} is stored as "a b\nc" and read
    // back as {"a b", "c"}.
    for (char c : k) out += (c == '\n') ? ' ' : c;
  }
  return out;
}

std::vector<std::string> splitKeywords(const std::string& text) {
  std::vector<std::string> out;
  // Empty text gives no keywords. A lone empty keyword is stored as "" and therefore also reads
  // back as none, while {"", "x"} is stored as "\nx" and reads back unchanged.
  if (text.empty()) return out;
  std::size_t i = 0;
  for (;;) {
    auto n = text.find('\n', i);
    // The last piece runs to the end, so "a\n" yields "a" and "".
    out.push_back(text.substr(i, n == std::string::npos ? std::string::npos : n - i));
    if (n == std::string::npos) break;
    i = n + 1;
  }
  return out;
}

std::string column(sqlite3_stmt* s, int i) {
  auto* t = sqlite3_column_text(s, i);
  // The length comes from sqlite3_column_bytes, taken after sqlite3_column_text, so embedded NUL
  // bytes survive; a NULL column gives an empty string.
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
           : std::string();
}

SearchableItem readItem(sqlite3_stmt* s) {
  SearchableItem item;
  item.uniqueIdentifier = column(s, 0);
  item.domainIdentifier = column(s, 1);
  item.contentType = column(s, 2);
  item.title = column(s, 3);
  item.contentDescription = column(s, 4);
  item.keywords = splitKeywords(column(s, 5));
  // A NULL thumbnail, which indexing stores for an item without one, leaves thumbnailData empty.
  if (sqlite3_column_type(s, 6) == SQLITE_BLOB) {
    auto* b = static_cast<const std::uint8_t*>(sqlite3_column_blob(s, 6));
    item.thumbnailData = Data(b, b + sqlite3_column_bytes(s, 6));
  }
  return item;
}

void bindText(sqlite3_stmt* s, int i, const std::string& v) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as the result of
  // joinKeywords can be destroyed before sqlite3_step runs.
  sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

constexpr const char* kColumns =
    "unique_id, domain_id, content_type, title, content_description, keywords, thumbnail";

}  // namespace

std::shared_ptr<SearchableIndex> SearchableIndex::defaultSearchableIndex() {
  // Built once per process, and again after resetProcessState; Paths::library() is read only when
  // the index is built.
  return shared<SearchableIndex>(
      [] { return std::make_shared<SearchableIndex>(Paths::library() / "SearchIndex" / "index.sqlite"); });
}

SearchableIndex::SearchableIndex(std::filesystem::path file) : file_(std::move(file)) {}

SearchableIndex::~SearchableIndex() {
  if (db_) sqlite3_close(db_);
}

bool SearchableIndex::open() const {
  // A failed open leaves db_ null, so the next call tries to open again.
  if (db_) return true;
  // The database (and the journals SQLite makes beside it with its mode) is
  // its owner's alone: made 0600 before SQLite opens it, narrowed if found
  // wider and this user's (fnd/Paths.h).
  makeOwnerOnlyFolder(file_.parent_path());
  // O_EXCL means only a file created here gets 0600, and O_NOFOLLOW refuses a symlink at the path.
  // For an existing file, the second open is read-only and non-blocking, so a FIFO cannot hang it,
  // and it lets narrowOwnFile decide whether to narrow the mode.
  if (const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kOwnerOnlyFileMode);
      fd >= 0) {
    ::fchmod(fd, kOwnerOnlyFileMode);
    ::close(fd);
  } else if (const int found = ::open(file_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); found >= 0) {
    narrowOwnFile(found);
    ::close(found);
  }
  // SQLITE_OPEN_FULLMUTEX puts this connection in SQLite's serialized threading mode.
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    DWLogFailure("search index: cannot open %s", file_.c_str());
    // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed; closing
    // null does nothing.
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  // A statement waits up to 2 seconds on a database locked by another connection before it fails
  // with busy.
  sqlite3_busy_timeout(db_, 2000);
  const char* schema =
      "CREATE TABLE IF NOT EXISTS items (unique_id TEXT PRIMARY KEY, domain_id TEXT, content_type TEXT, "
      "title TEXT, content_description TEXT, keywords TEXT, thumbnail BLOB)";
  if (sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    DWLogFailure("search index: cannot create the table: %s", sqlite3_errmsg(db_));
    sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  return true;
}

void SearchableIndex::indexSearchableItems(const std::vector<SearchableItem>& items,
                                           const std::function<void(const std::optional<Error>&)>& completion) {
  std::optional<Error> error;
  {
    std::lock_guard lock(mutex_);
    if (!open()) {
      error = Error(kDomain, 1, "The search index could not be opened.");
    } else {
      // One transaction makes the batch all or nothing. After a failed row the rest are still
      // attempted, but ROLLBACK below discards them all, and only the first error is reported.
      sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
      sqlite3_stmt* s = nullptr;
      std::string sql = std::string("INSERT OR REPLACE INTO items (") + kColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?)";
      if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        error = Error(kDomain, 2, sqlite3_errmsg(db_));
      } else {
        for (const auto& item : items) {
          bindText(s, 1, item.uniqueIdentifier);
          bindText(s, 2, item.domainIdentifier);
          bindText(s, 3, item.contentType);
          bindText(s, 4, item.title);
          bindText(s, 5, item.contentDescription);
          bindText(s, 6, joinKeywords(item.keywords));
          if (item.thumbnailData)
            sqlite3_bind_blob(s, 7, item.thumbnailData->data(), static_cast<int>(item.thumbnailData->size()),
                              SQLITE_TRANSIENT);
          else
            sqlite3_bind_null(s, 7);
          if (sqlite3_step(s) != SQLITE_DONE && !error) error = Error(kDomain, 3, sqlite3_errmsg(db_));
          // The reset rewinds the statement so it can run again for the next item.
          sqlite3_reset(s);
          sqlite3_clear_bindings(s);
        }
        sqlite3_finalize(s);
      }
      sqlite3_exec(db_, error ? "ROLLBACK" : "COMMIT", nullptr, nullptr, nullptr);
    }
  }
  // The completion runs on the calling thread after the lock is released, so it may call back into
  // the index.
  if (completion) completion(error);
}

std::optional<SearchableItem> SearchableIndex::itemWithUniqueIdentifier(const std::string& identifier) const {
  std::lock_guard lock(mutex_);
  if (!open()) return std::nullopt;
  sqlite3_stmt* s = nullptr;
  std::string sql = std::string("SELECT ") + kColumns + " FROM items WHERE unique_id = ?";
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return std::nullopt;
  bindText(s, 1, identifier);
  std::optional<SearchableItem> item;
  // unique_id is the primary key, so at most one row matches.
  if (sqlite3_step(s) == SQLITE_ROW) item = readItem(s);
  sqlite3_finalize(s);
  return item;
}

std::vector<SearchableItem> SearchableIndex::search(const std::string& text) const {
  std::lock_guard lock(mutex_);
  std::vector<SearchableItem> out;
  if (!open()) return out;
  sqlite3_stmt* s = nullptr;
  // ?1 appears three times but is bound once. SQLite's built-in lower() folds only ASCII letters.
  std::string sql = std::string("SELECT ") + kColumns +
                    " FROM items WHERE instr(lower(title), lower(?1)) > 0 OR instr(lower(content_description), "
                    "lower(?1)) > 0 OR instr(lower(keywords), lower(?1)) > 0 ORDER BY title";
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return out;
  bindText(s, 1, text);
  while (sqlite3_step(s) == SQLITE_ROW) out.push_back(readItem(s));
  sqlite3_finalize(s);
  return out;
}

void SearchableIndex::deleteSearchableItemsWithIdentifiers(const std::vector<std::string>& identifiers) {
  std::lock_guard lock(mutex_);
  if (!open()) return;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, "DELETE FROM items WHERE unique_id = ?", -1, &s, nullptr) != SQLITE_OK) return;
  // Each identifier is deleted on its own, outside any transaction, and an id that is missing or a
  // step that fails is passed over.
  for (const auto& id : identifiers) {
    bindText(s, 1, id);
    sqlite3_step(s);
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
}

void SearchableIndex::deleteAllSearchableItems() {
  std::lock_guard lock(mutex_);
  if (open()) sqlite3_exec(db_, "DELETE FROM items", nullptr, nullptr, nullptr);
}

std::size_t SearchableIndex::count() const {
  std::lock_guard lock(mutex_);
  if (!open()) return 0;
  sqlite3_stmt* s = nullptr;
  std::size_t n = 0;
  // If prepare fails, s stays null, finalize on null does nothing, and 0 is returned.
  if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM items", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    n = static_cast<std::size_t>(sqlite3_column_int64(s, 0));
  sqlite3_finalize(s);
  return n;
}

}  // namespace fnd
