#include "fnd/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

namespace fnd {

namespace {

std::mutex gMutex;
std::filesystem::path gData;
// Folders narrowed in this process (cleared with a new data folder).
std::set<std::filesystem::path> gNarrowed;

// A folder deeper than this is not narrowed further: no data folder of the
// application comes near it.
constexpr int kMaxNarrowingDepth = 32;

bool isDotOrDotDot(const char* name) { return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])); }

// `name` in the folder `dirFd` (or a path, with AT_FDCWD): its permissions
// narrowed, then, for a folder and with `below`, those of its entries. The
// entry is opened without following a link and checked to be the file or
// folder that was looked at.
void narrowAt(int dirFd, const char* name, bool below, int depth) {
  struct stat seen {};
  if (::fstatat(dirFd, name, &seen, AT_SYMLINK_NOFOLLOW) != 0) return;
  const bool folder = S_ISDIR(seen.st_mode);
  if (!folder && !S_ISREG(seen.st_mode)) return;
  const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY |
                                           (folder ? O_DIRECTORY : 0));
  if (fd < 0) return;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || status.st_ino != seen.st_ino || status.st_dev != seen.st_dev) {
    ::close(fd);
    return;
  }
  if ((status.st_mode & 077) != 0) ::fchmod(fd, status.st_mode & 0700);
  if (!folder || !below || depth >= kMaxNarrowingDepth) {
    ::close(fd);
    return;
  }
  DIR* dir = ::fdopendir(fd);  // takes the descriptor
  if (!dir) {
    ::close(fd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (!isDotOrDotDot(entry->d_name)) narrowAt(::dirfd(dir), entry->d_name, true, depth + 1);
  }
  ::closedir(dir);
}

// Whether `p` is asked for the first time in this process (or since the
// data folder last changed): only then is it narrowed.
bool firstAskedFor(const std::filesystem::path& p) {
  std::lock_guard lock(gMutex);
  return gNarrowed.insert(p).second;
}

// The folder made, and narrowed the first time it is asked for.
std::filesystem::path ensure(const std::filesystem::path& p, bool below) {
  makeOwnerOnlyFolder(p);
  if (firstAskedFor(p)) narrowToOwner(p, below);
  return p;
}

// A folder others share (sticky, as /tmp is) or the root is not the
// application's to narrow.
bool isSharedFolder(const std::filesystem::path& p) {
  struct stat status {};
  if (::lstat(p.c_str(), &status) != 0) return true;
  return !S_ISDIR(status.st_mode) || (status.st_mode & S_ISVTX) != 0 || p == p.root_path();
}

}  // namespace

bool makeOwnerOnlyFolder(const std::filesystem::path& dir) {
  if (dir.empty()) {
    errno = ENOENT;
    return false;
  }
  std::filesystem::path partial;
  int failure = 0;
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
  if (std::filesystem::is_directory(dir, ec)) return true;
  // Why not: the folder that could not be made, else what stands there.
  errno = failure ? failure : ec ? ec.value() : ENOTDIR;
  return false;
}

void narrowToOwner(const std::filesystem::path& path, bool below) {
  if (!path.empty()) narrowAt(AT_FDCWD, path.c_str(), below, 0);
}

void Paths::setDataDirectory(const std::filesystem::path& dir) {
  std::lock_guard lock(gMutex);
  gData = dir;
  gNarrowed.clear();
}

std::filesystem::path Paths::dataDirectory() {
  std::filesystem::path data;
  {
    std::lock_guard lock(gMutex);
    if (gData.empty()) {
      const char* home = std::getenv("HOME");
      gData = std::filesystem::path(home && *home ? home : "/tmp") / ".channel-app";
    }
    data = gData;
  }
  makeOwnerOnlyFolder(data);
  if (firstAskedFor(data) && !isSharedFolder(data)) narrowToOwner(data, false);
  return data;
}

std::filesystem::path Paths::documents() { return ensure(dataDirectory() / "Documents", true); }
std::filesystem::path Paths::library() { return ensure(dataDirectory() / "Library", true); }
std::filesystem::path Paths::caches() { return ensure(library() / "Caches", true); }
std::filesystem::path Paths::temporary() { return ensure(dataDirectory() / "tmp", true); }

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
