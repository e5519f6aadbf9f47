/*
 * Prepares the process for the fuzz targets. dataFolder creates a private folder once and
 * registers its removal at exit. startInput applies setUp on the first call, and on every call
 * made with `cleanSlate`. In that case the process state is reset and the folder is emptied first.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fnd/Log.h"
#include "fnd/Paths.h"
#include "fnd/ProcessState.h"
#include "fnd/RunLoop.h"

namespace fuzz {

namespace {

void quiet(const std::string&) {}

std::filesystem::path makeFolder() {
  std::error_code ec;
  // Memory-backed when the machine has it: the stores flush every write.
  std::filesystem::path base = "/dev/shm";
  // Falls back to the system temporary folder when "/dev/shm" is not a directory.
  if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path(ec);
  std::string pattern = (base / "channel-fuzz-XXXXXX").string();
  // mkdtemp fills in the "XXXXXX" in place. Without a folder no target can run, so a failure
  // aborts.
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

void removeFolder() {
  std::error_code ec;
  std::filesystem::remove_all(dataFolder(), ec);
}

void setUp() {
  fnd::Paths::setDataDirectory(dataFolder());
  fnd::RunLoop::main().bindToCurrentThread();
  fnd::RunLoop::main().useVirtualClock();
  fnd::setLogSink(&quiet);
}

}  // namespace

const std::filesystem::path& dataFolder() {
  static const std::filesystem::path folder = [] {
    auto made = makeFolder();
    // The removal is registered inside the one-time initialiser, so it is registered once.
    std::atexit(removeFolder);
    return made;
  }();
  return folder;
}

void startInput(bool cleanSlate) {
  static bool ready = false;
  if (ready && !cleanSlate) return;
  if (cleanSlate) {
    fnd::resetProcessState();
    std::error_code ec;
    // Only the folder's contents are removed; the folder stays, so the path dataFolder returns
    // remains valid.
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder(), ec))
      std::filesystem::remove_all(entry.path(), ec);
  }
  setUp();
  ready = true;
}

void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

}  // namespace fuzz
