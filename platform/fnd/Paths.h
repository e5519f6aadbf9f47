#pragma once
// The application's folders. Everything the system keeps lives below one data
// folder given at start (tests use a fresh temporary one).
//
// What lies there is its owner's alone, whatever the umask: folders are made
// 0700 and files 0600 by every writer, and the first use of a folder in a
// process narrows what an older run left in it (every group and other
// permission taken off, below it too).
#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace fnd {

inline constexpr mode_t kOwnerOnlyFolderMode = 0700;
inline constexpr mode_t kOwnerOnlyFileMode = 0600;

struct Paths {
  static void setDataDirectory(const std::filesystem::path& dir);
  // The data folder, made when missing. Its first use narrows the folder
  // itself (not what it holds: a folder given on the command line may hold
  // other things too), unless it is a shared folder (sticky, as /tmp is) or
  // the file system's root.
  static std::filesystem::path dataDirectory();
  // The application's own folders: made when missing, and narrowed with
  // everything below them at their first use.
  static std::filesystem::path documents();   // <data>/Documents
  static std::filesystem::path library();     // <data>/Library
  static std::filesystem::path caches();      // <data>/Library/Caches
  static std::filesystem::path temporary();   // <data>/tmp
};

// Makes the folder and every missing folder above it, each 0700 whatever the
// umask (a folder that is there already is left as it is). True when `dir`
// is a folder in the end; when not, errno says why.
bool makeOwnerOnlyFolder(const std::filesystem::path& dir);

// Takes every group and other permission off `path` (a file or a folder)
// and, with `below`, off everything in a folder, however deep. A symbolic
// link is neither followed nor changed; only files and folders are touched.
void narrowToOwner(const std::filesystem::path& path, bool below = true);

// A relative name that stays inside the folder it is looked up in: not empty,
// not absolute and without a ".." part ("a/b.png" yes; "../x", "/x", "a/../b" no).
bool isContainedName(std::string_view name);

}  // namespace fnd
