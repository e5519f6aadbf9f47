// channel-app: the host application's executable. It parses the command
// line, answers `--help` and usage errors, then loads the application proper
// (app/ChannelApp.cpp, built as the module beside this executable; see
// app/ChannelAppModule.h) and runs it.
#include <dlfcn.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/ChannelAppCommandLine.h"
#include "app/ChannelAppModule.h"

int main(int argc, char** argv) {
  const std::string program = "channel-app";
  auto parsed = ChannelAppCommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::cerr << program << ": " << parsed.error << "\n" << ChannelAppCommandLine::usage(program);
    return 2;
  }
  if (parsed.options->mode == ChannelAppCommandLine::Mode::Help) {
    std::cout << ChannelAppCommandLine::usage(program);
    return 0;
  }
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const auto module = ec ? std::filesystem::path(kChannelAppModuleFile) : self.parent_path() / kChannelAppModuleFile;
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::cerr << program << ": cannot load the application: " << dlerror() << "\n";
    return 1;
  }
  const auto entry = reinterpret_cast<ChannelAppModuleEntry>(dlsym(handle, kChannelAppModuleEntry));
  if (!entry) {
    std::cerr << program << ": " << module.string() << " has no " << kChannelAppModuleEntry << "\n";
    return 1;
  }
  return entry(&*parsed.options);
}
