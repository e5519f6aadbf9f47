/*
 * Works out the application's folders below one data folder and makes any that are missing with
 * owner-only mode. The data folder sits in a global guarded by gMutex; it is either set with
 * setDataDirectory or defaulted on first read. Each accessor appends its part of the path, and
 * ensure makes it and returns the path whatever makeOwnerOnlyFolder reported.
 */
#include "fnd/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>

namespace fnd {

namespace {

std::mutex gMutex;
std::filesystem::path gData;

// The folder made when missing; one that is there is left as it is.
std::filesystem::path ensure(const std::filesystem::path& p) {
  makeOwnerOnlyFolder(p);
  return p;
}

}  // namespace

bool makeOwnerOnlyFolder(const std::filesystem::path& dir) {
  if (dir.empty()) {
    errno = ENOENT;
    return false;
  }
  std::filesystem::path partial;
  int failure = 0;
  // Walks the path one component at a time, trying "/", "/a" and then "/a/b" for "/a/b". EEXIST
  // means that component was already there, so the walk goes on; any other error stops it and is
  // kept.
  for (const auto& part : dir) {
    partial /= part;
    if (::mkdir(partial.c_str(), kOwnerOnlyFolderMode) == 0) {
      // Made now: its mode is exactly the owner's, whatever the umask took.
      ::chmod(partial.c_str(), kOwnerOnlyFolderMode);
    } else if (errno != EEXIST) {
      failure = errno;
      break;
    }
  }
  std::error_code ec;
  // The result comes from this final check, not from the mkdir calls, so a folder another process
  // made meanwhile still counts as success.
  if (std::filesystem::is_directory(dir, ec)) return true;
  // Why not: the folder that could not be made, else what stands there.
  errno = failure ? failure : ec ? ec.value() : ENOTDIR;
  return false;
}

bool narrowOwnFile(int fd) {
  struct stat status {};
  // The conditions short-circuit, so fchmod runs only for a regular file of this user that has
  // some group or other bit set. A 0644 file becomes 0600 and returns true; a 0600 file returns
  // false.
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
         (status.st_mode & 077) != 0 && ::fchmod(fd, status.st_mode & 0700) == 0;
}

void Paths::setDataDirectory(const std::filesystem::path& dir) {
  std::lock_guard lock(gMutex);
  gData = dir;
}

std::filesystem::path Paths::dataDirectory() {
  std::filesystem::path data;
  {
    std::lock_guard lock(gMutex);
    // The default is fixed on first read, under the lock. An unset or empty HOME gives
    // /tmp/.channel-app.
    if (gData.empty()) {
      const char* home = std::getenv("HOME");
      gData = std::filesystem::path(home && *home ? home : "/tmp") / ".channel-app";
    }
    data = gData;
  }
  return ensure(data);
}

std::filesystem::path Paths::documents() { return ensure(dataDirectory() / "Documents"); }
std::filesystem::path Paths::library() { return ensure(dataDirectory() / "Library"); }
// Goes through library(), so Library is made before Caches.
std::filesystem::path Paths::caches() { return ensure(library() / "Caches"); }
std::filesystem::path Paths::temporary() { return ensure(dataDirectory() / "tmp"); }

bool isContainedName(std::string_view name) {
  if (name.empty()) return false;
  const std::filesystem::path p(name);
  if (p.is_absolute() || p.has_root_name()) return false;
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace fnd
