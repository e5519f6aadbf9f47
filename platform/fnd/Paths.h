#pragma once
// The application's folders. Everything the system keeps lives below one data
// folder given at start (tests use a fresh temporary one).
#include <filesystem>
#include <string_view>

namespace fnd {

struct Paths {
  static void setDataDirectory(const std::filesystem::path& dir);
  static std::filesystem::path dataDirectory();
  static std::filesystem::path documents();   // <data>/Documents
  static std::filesystem::path library();     // <data>/Library
  static std::filesystem::path caches();      // <data>/Library/Caches
  static std::filesystem::path temporary();   // <data>/tmp
};

// A relative name that stays inside the folder it is looked up in: not empty,
// not absolute and without a ".." part ("a/b.png" yes; "../x", "/x", "a/../b" no).
bool isContainedName(std::string_view name);

}  // namespace fnd
