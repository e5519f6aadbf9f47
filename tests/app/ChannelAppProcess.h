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

// The same run with the standard stream `stream` (0, 1 or 2) closed, as
// `0<&-`, `1>&-` or `2>&-` in a shell; standard input is /dev/null when it
// is open. Once `interruptWhen` holds for the outputs so far, the process
// gets `signal`.
ProcessResult runChannelAppWithAStreamClosed(int stream, const std::vector<std::string>& args,
                                             double deadlineSeconds, const InterruptWhen& interruptWhen,
                                             int signal);

// The executable run at a terminal of its own, as a person runs it: a
// pseudo-terminal is its standard input, output and error and its
// controlling terminal (Ctrl-C typed there interrupts it). `act` is called
// as output comes and at least every quarter of a second with all the
// terminal has shown so far (the typed keys as it echoes them, "\r\n" at
// each line's end), the seconds since the start, and `type`, which types
// keys at the terminal. It ends when the process ends; it is killed after
// `deadlineSeconds`.
struct TerminalRun {
  int exitCode = -1;  // -1: killed at the deadline, or ended by a signal
  std::string shown;
};
using Type = std::function<void(const std::string& keys)>;
using AtTheTerminal = std::function<void(const std::string& shown, double seconds, const Type& type)>;
TerminalRun runChannelAppAtATerminal(const std::vector<std::string>& args, double deadlineSeconds,
                                     const AtTheTerminal& act);

std::vector<std::string> lines(const std::string& text);

// A loopback port with nothing listening on it.
int deadPort();

}  // namespace app_process
