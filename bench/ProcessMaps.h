#pragma once
// What a process has mapped and used: the shared libraries (the distinct
// files named "*.so*" in its memory map, the dynamic loader among them, the
// kernel's vDSO not) and its peak resident memory.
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

// The peak resident memory of a process so far (VmHWM), in MB; -1 when unknown.
inline double peakResidentMB(const std::string& process = "self") {
  std::ifstream status("/proc/" + process + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return -1;
}

}  // namespace bench_support
