#pragma once
// The one logging helper: "<function> [Line <n>] <message>" on standard error.
// Values of known secret keys are replaced before anything is written.
// A line carries at most kLogMessageLimit bytes of its message (a reply body
// logged whole is cut there, with a note of how much was left out).
#include <cstddef>
#include <string>
#include <string_view>

namespace fnd {

inline constexpr std::size_t kLogMessageLimit = 8192;

// Writes one line; `prefix` is prepended to the message ("DWIOSSDK: " for the
// ad SDK). The message is cut to kLogMessageLimit bytes (on a character
// boundary) and passes through redactSecrets().
void logLine(const char* function, int line, std::string_view message, const char* prefix = "");
void logFormat(const char* function, int line, const char* prefix, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Replaces the values of secret keys (password, token, secret, login_key,
// access_key, the advertising identifier, ...) in query strings, JSON and
// "key: value" / "key = value" texts with "<redacted>"; a quoted value loses
// what stands between its quotes, an "Authorization:" or "Cookie:" header its
// whole line. One pass over the text, no backtracking: linear in its length.
std::string redactSecrets(std::string_view text);

// Tests capture the log instead of standard error.
using LogSink = void (*)(const std::string& line);
void setLogSink(LogSink sink);
// Lines written since the last clearLogJournal() (bounded; tests read it).
std::string logJournal();
void clearLogJournal();

}  // namespace fnd

#define DWLog(...) ::fnd::logFormat(__func__, __LINE__, "", __VA_ARGS__)
#define DWIOLog(...) ::fnd::logFormat(__func__, __LINE__, "DWIOSSDK: ", __VA_ARGS__)
