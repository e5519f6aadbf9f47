#pragma once
// Small files that must survive a crash at any moment: the defaults and the
// secret store. A write goes to a temporary file in the same folder, is
// flushed to disk, renamed over the old file, and the folder is flushed too,
// so a reader sees either the whole old file or the whole new one.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace fnd {

struct AtomicFile {
  // Replaces `file` with `contents`. The temporary file is created with
  // `mode` from the start and set to exactly `mode` (whatever the umask); a
  // missing folder is made 0700 (makeOwnerOnlyFolder). Returns false, logs
  // and leaves the old file untouched when any step fails.
  static bool write(const std::filesystem::path& file, const std::string& contents, mode_t mode);

  // Removes `file` (a missing file is not an error) and flushes its folder.
  static bool remove(const std::filesystem::path& file);

  enum class LoadResult { Missing, Loaded, SetAside, Unusable };
  // Reads a JSON object from `file` into `out` (an empty object unless
  // Loaded). A file that cannot be read or is not a JSON object is reported
  // and renamed to "<name>.corrupt-<n>" (SetAside); if even that fails the
  // result is Unusable and the caller must not write over it. Temporary files
  // left by an interrupted write are removed.
  static LoadResult loadJsonObject(const std::filesystem::path& file, nlohmann::json& out);

  // Test seam: called with the temporary file once it is written and flushed,
  // just before the rename. Returning false stops the write there, as a crash
  // would. Cleared by resetProcessState().
  using BeforeRenameHook = std::function<bool(const std::filesystem::path& temporary)>;
  static void setBeforeRenameHook(BeforeRenameHook hook);
};

}  // namespace fnd
