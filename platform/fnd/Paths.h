#pragma once
// The application's folders. Everything the system keeps lives below one data
// folder given at start (tests use a fresh temporary one).
//
// What the application makes there is its owner's alone, whatever the umask:
// folders are made 0700 and files written 0600 by every writer. What it finds
// there it did not make (the data folder given on the command line, a
// user's own Documents/ when it is a home folder, a shared folder such as
// /tmp, anyone's files) keeps its mode: the application never narrows it.
#include <sys/types.h>

#include <filesystem>
#include <string_view>

namespace fnd {

inline constexpr mode_t kOwnerOnlyFolderMode = 0700;
inline constexpr mode_t kOwnerOnlyFileMode = 0600;

struct Paths {
  static void setDataDirectory(const std::filesystem::path& dir);
  // The data folder, made 0700 when missing; one that is there keeps its mode.
  static std::filesystem::path dataDirectory();
  // The application's folders: each made 0700 when missing; one that is
  // there keeps its mode, as everything in it does.
  static std::filesystem::path documents();   // <data>/Documents
  static std::filesystem::path library();     // <data>/Library
  static std::filesystem::path caches();      // <data>/Library/Caches
  static std::filesystem::path temporary();   // <data>/tmp
};

// Makes the folder and every missing folder above it, each 0700 whatever the
// umask (a folder that is there already is left as it is). True when `dir`
// is a folder in the end; when not, errno says why.
bool makeOwnerOnlyFolder(const std::filesystem::path& dir);

// Takes every group and other permission off the open file `fd`, a file the
// application writes (its log, its secrets, its search index) found wider:
// only a regular file of this process's user is touched; anyone else's, and
// anything but a regular file, keeps its mode. True when it was narrowed now.
bool narrowOwnFile(int fd);

// A relative name that stays inside the folder it is looked up in: not empty,
// not absolute and without a ".." part ("a/b.png" yes; "../x", "/x", "a/../b" no).
bool isContainedName(std::string_view name);

}  // namespace fnd
