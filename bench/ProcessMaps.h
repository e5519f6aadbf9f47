#pragma once
// The shared libraries a process has mapped: the distinct files named
// "*.so*" in its memory map (the dynamic loader among them, the kernel's
// vDSO not).
#include <sys/types.h>

#include <fstream>
#include <set>
#include <string>

namespace bench_support {

inline int mappedLibraries(const std::string& process = "self") {
  std::ifstream maps("/proc/" + process + "/maps");
  std::set<std::string> files;
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    if (path.find(".so") != std::string::npos) files.insert(path);
  }
  return static_cast<int>(files.size());
}

}  // namespace bench_support
