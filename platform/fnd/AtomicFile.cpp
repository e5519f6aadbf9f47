/*
 * Replaces a file through a uniquely named temporary beside it. The temporary is created
 * exclusively, set to the exact mode, written fully and flushed; then a test hook may veto it, it
 * is renamed over the target, and the folder is flushed. A failure before the rename removes the
 * temporary and leaves the target as it was. Loading first deletes leftover temporaries, then
 * reads the file without following a symlink and moves aside anything that is not a readable JSON
 * object. The hook is shared under a mutex and cleared by a reset handler registered when this
 * file's statics initialize.
 */
#include "fnd/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "fnd/Json.h"
#include "fnd/Log.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"

namespace fnd {

namespace {

std::mutex gHookMutex;
AtomicFile::BeforeRenameHook gHook;
// Together with the pid, the counter makes each temporary name unique: the seventh write of
// "prefs.json" in process 4242 uses "prefs.json.tmp-4242-7".
std::atomic<unsigned long> gCounter{0};

const bool gResetRegistered = [] {
  registerResetHandler([] { AtomicFile::setBeforeRenameHook(nullptr); });
  return true;
}();

std::string temporaryPrefix(const std::filesystem::path& file) { return file.filename().string() + ".tmp-"; }

// write may store fewer bytes than asked or be interrupted, so the loop resumes after each partial
// write and retries on EINTR until every byte is stored.
bool writeAll(int fd, const std::string& contents) {
  const char* p = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Flushing the folder makes a rename or unlink inside it survive a crash.
bool syncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

void AtomicFile::setBeforeRenameHook(BeforeRenameHook hook) {
  std::lock_guard lock(gHookMutex);
  gHook = std::move(hook);
}

bool AtomicFile::write(const std::filesystem::path& file, const std::string& contents, mode_t mode) {
  (void)gResetRegistered;
  // A bare name such as "prefs.json" has an empty parent, so it is written in ".".
  const std::filesystem::path dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  // A missing folder is made its owner's alone, as the files written here are.
  makeOwnerOnlyFolder(dir);

  const std::filesystem::path temporary =
      dir / (temporaryPrefix(file) + std::to_string(::getpid()) + "-" + std::to_string(++gCounter));
  // O_EXCL makes open fail when the name already exists, so an existing file or symlink at that
  // name is never written through.
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  // A failure names the file saved, not its temporary copy: it is said once
  // however often the save is tried (fnd/Log.h).
  if (fd < 0) {
    DWLogFailure("cannot write %s: %s", file.c_str(), std::strerror(errno));
    return false;
  }
  // open's mode is narrowed by the umask, and fchmod then sets it exactly. Each step runs only if
  // the one before it succeeded.
  bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, contents) && ::fsync(fd) == 0;
  // errno is saved before close, which may change it.
  const int writeErrno = errno;
  // A failing close also fails the write.
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    DWLogFailure("cannot write %s: %s", file.c_str(), std::strerror(writeErrno));
    ::unlink(temporary.c_str());
    return false;
  }

  BeforeRenameHook hook;
  {
    std::lock_guard lock(gHookMutex);
    // The hook is copied under the lock and called outside it, so the hook itself may call
    // setBeforeRenameHook.
    hook = gHook;
  }
  if (hook && !hook(temporary)) {
    DWLogFailure("write of %s stopped before rename", file.c_str());
    ::unlink(temporary.c_str());
    return false;
  }

  // rename replaces the target in one step, and both paths sit in the same folder.
  if (::rename(temporary.c_str(), file.c_str()) != 0) {
    DWLogFailure("cannot replace %s: %s", file.c_str(), std::strerror(errno));
    ::unlink(temporary.c_str());
    return false;
  }
  // By this point the file is already replaced, so a failed folder flush is only logged and the
  // write still reports success.
  if (!syncDirectory(dir)) DWLog("cannot flush folder %s: %s", dir.c_str(), std::strerror(errno));
  return true;
}

bool AtomicFile::remove(const std::filesystem::path& file) {
  // A file that is already gone counts as removed.
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
    DWLogFailure("cannot remove %s: %s", file.c_str(), std::strerror(errno));
    return false;
  }
  syncDirectory(file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path());
  return true;
}

AtomicFile::LoadResult AtomicFile::loadJsonObject(const std::filesystem::path& file, nlohmann::json& out) {
  (void)gResetRegistered;
  out = nlohmann::json::object();
  std::error_code ec;
  const std::filesystem::path dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();

  // Temporary files of a write that never reached its rename.
  const std::string prefix = temporaryPrefix(file);
  // The error_code form stops at the first error instead of throwing, so cleanup is best effort.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) == 0) std::filesystem::remove(it->path(), ec);
  }
  ec.clear();

  // symlink_status does not follow links, so a symlink here is not a regular file and is set aside
  // rather than read.
  const auto status = std::filesystem::symlink_status(file, ec);
  if (!std::filesystem::exists(status)) return LoadResult::Missing;

  std::string problem;
  if (!std::filesystem::is_regular_file(status)) {
    problem = "not a regular file";
  } else {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    if (in) buffer << in.rdbuf();
    if (!in || in.bad()) {
      problem = std::string("cannot be read: ") + std::strerror(errno);
    } else {
      auto parsed = parseJson(buffer.str());
      if (!parsed) {
        problem = "is not valid JSON";
      } else if (!parsed->is_object()) {
        problem = "does not hold a JSON object";
      } else {
        out = std::move(*parsed);
        return LoadResult::Loaded;
      }
    }
  }

  // The lowest free number is taken: with ".corrupt-1" and ".corrupt-2" present, the file becomes
  // ".corrupt-3".
  for (int n = 1; n < 10000; ++n) {
    std::filesystem::path aside = file;
    aside += ".corrupt-" + std::to_string(n);
    if (std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) continue;
    if (::rename(file.c_str(), aside.c_str()) == 0) {
      syncDirectory(dir);
      DWLog("%s %s; set aside as %s", file.c_str(), problem.c_str(), aside.filename().c_str());
      return LoadResult::SetAside;
    }
    // A failed rename ends the search at once, and the result is Unusable.
    break;
  }
  DWLogFailure("%s %s and cannot be set aside (%s); it is left untouched", file.c_str(), problem.c_str(),
               std::strerror(errno));
  return LoadResult::Unusable;
}

}  // namespace fnd
