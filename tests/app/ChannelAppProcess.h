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

// What the process has written so far: standard output, standard error.
using InterruptWhen = std::function<bool(const std::string& out, const std::string& err)>;

// Runs the executable with `args`, collecting both outputs; kills it after
// `deadlineSeconds` of real time (a bound for a process that hangs, never
// what a test waits for). Once `interruptWhen` holds for the outputs so far,
// the process's memory map is read and it gets SIGTERM. Standard input is
// `input` through a pipe (closed once written, or kept open until the
// process ends with `keepInputOpen`: the application then goes on after its
// last command), else /dev/null, or the file `inputFile` when one is named
// (as `< FILE` in a shell). `environment` ("NAME=value") is added to this
// process's.
ProcessResult runChannelApp(const std::vector<std::string>& args, double deadlineSeconds,
                            const InterruptWhen& interruptWhen = nullptr,
                            const std::optional<std::string>& input = std::nullopt,
                            const std::vector<std::string>& environment = {}, const std::string& inputFile = {},
                            bool keepInputOpen = false);

// The same run (standard input /dev/null) bound by file permissions as an
// ordinary user is: when this process is root, the child keeps its user but
// drops the powers to pass over permissions (CAP_DAC_OVERRIDE,
// CAP_DAC_READ_SEARCH, CAP_FOWNER) before it starts the executable (exit
// code 126 when it cannot); else it runs as this process's user.
ProcessResult runChannelAppBoundByPermissions(const std::vector<std::string>& args, double deadlineSeconds);

// The same run (standard input /dev/null) with the folder `mountPoint`
// holding, for the child alone, a small file system with every block taken
// and one folder, "data", made before it filled up. The child mounts it in
// a mount namespace of its own (in a user namespace too when this process is
// not root, keeping its user) before it starts the executable; exit code 125,
// with the reason on standard error, when it cannot.
ProcessResult runChannelAppOnAFullDisk(const std::vector<std::string>& args, double deadlineSeconds,
                                       const std::string& mountPoint);

std::vector<std::string> lines(const std::string& text);

// A loopback port with nothing listening on it.
int deadPort();

}  // namespace app_process
