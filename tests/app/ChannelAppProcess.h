#pragma once
// The channel-app executable run as a process of its own, for the tests that
// drive it from outside.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app_process {

struct ProcessResult {
  int exitCode = -1;  // -1: killed at the deadline
  std::string out, err;
  // The process's memory map (/proc/PID/maps) when it was interrupted.
  std::string mapsWhenInterrupted;
};

// Runs the executable with `args`, collecting both outputs; kills it after
// `deadlineSeconds` of real time. Once `interruptWhen` holds for the standard
// output so far, the process's memory map is read and it gets SIGTERM.
// Standard input is `input` through a pipe (closed once written), else
// /dev/null, or the file `inputFile` when one is named (as `< FILE` in a
// shell). `environment` ("NAME=value") is added to this process's.
ProcessResult runChannelApp(const std::vector<std::string>& args, double deadlineSeconds,
                            const std::function<bool(const std::string&)>& interruptWhen = nullptr,
                            const std::optional<std::string>& input = std::nullopt,
                            const std::vector<std::string>& environment = {}, const std::string& inputFile = {});

std::vector<std::string> lines(const std::string& text);

// A loopback port with nothing listening on it.
int deadPort();

}  // namespace app_process
