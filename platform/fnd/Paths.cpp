#include "fnd/Paths.h"

#include <cstdlib>
#include <mutex>

namespace fnd {

namespace {
std::mutex gMutex;
std::filesystem::path gData;

std::filesystem::path ensure(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
  return p;
}
}  // namespace

void Paths::setDataDirectory(const std::filesystem::path& dir) {
  std::lock_guard lock(gMutex);
  gData = dir;
}

std::filesystem::path Paths::dataDirectory() {
  std::lock_guard lock(gMutex);
  if (gData.empty()) {
    const char* home = std::getenv("HOME");
    gData = std::filesystem::path(home && *home ? home : "/tmp") / ".channel-app";
  }
  return ensure(gData);
}

std::filesystem::path Paths::documents() { return ensure(dataDirectory() / "Documents"); }
std::filesystem::path Paths::library() { return ensure(dataDirectory() / "Library"); }
std::filesystem::path Paths::caches() { return ensure(dataDirectory() / "Library" / "Caches"); }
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
