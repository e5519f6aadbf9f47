// channel-app: the host application's executable. It parses the command
// line, answers `--help` and usage errors, then loads the application proper
// (app/ChannelApp.cpp, built as the module beside this executable; see
// app/ChannelAppModule.h) and runs it with the same command line.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ChannelAppCommandLine.h"
#include "app/ChannelAppModule.h"

namespace {

// The module in this executable's folder; its bare name (the loader's search
// path) when the executable's own path cannot be read.
std::string moduleBesideThisProgram() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self);
  if (length <= 0 || length >= static_cast<ssize_t>(sizeof self)) return kChannelAppModuleFile;
  const std::string path(self, static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1) + kChannelAppModuleFile;
}

// A standard stream the process was started without (`0<&-`, `1>&-`,
// `2>&-`) is opened on /dev/null, before any other file is opened: the next
// file would take its number, and the log or a socket would be read as
// commands or written over with the screen. Reading it gives no input;
// what is written to it goes nowhere. The streams are taken in order, so
// the lowest free number, the one open() gives, is the closed stream's.
void openClosedStandardStreamsOnDevNull() {
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    if (fcntl(stream, F_GETFD) == -1 && errno == EBADF)
      open("/dev/null", O_RDWR | O_NOCTTY);
}

}  // namespace

int main(int argc, char** argv) {
  openClosedStandardStreamsOnDevNull();
  const std::string program = "channel-app";
  const auto parsed = ChannelAppCommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(),
                 ChannelAppCommandLine::usage(program).c_str());
    return 2;
  }
  if (parsed.options->mode == ChannelAppCommandLine::Mode::Help) {
    std::fputs(ChannelAppCommandLine::usage(program).c_str(), stdout);
    return 0;
  }
  const std::string module = moduleBesideThisProgram();
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    std::fprintf(stderr, "%s: cannot load the application: %s\n", program.c_str(), why ? why : module.c_str());
    return 1;
  }
  const auto entry = reinterpret_cast<ChannelAppModuleEntry>(dlsym(handle, kChannelAppModuleEntry));
  if (!entry) {
    std::fprintf(stderr, "%s: %s has no %s\n", program.c_str(), module.c_str(), kChannelAppModuleEntry);
    return 1;
  }
  return entry(argc, argv);
}
