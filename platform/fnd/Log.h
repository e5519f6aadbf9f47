#pragma once
// The one logging helper: "<function> [Line <n>] <message>" on standard error.
// Values of known secret keys are replaced before anything is written.
#include <string>

namespace fnd {

// Writes one line; `prefix` is prepended to the message ("DWIOSSDK: " for the
// ad SDK). The message passes through redactSecrets() first.
void logLine(const char* function, int line, const std::string& message, const char* prefix = "");
void logFormat(const char* function, int line, const char* prefix, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Replaces the values of secret keys (password, token, secret, login_key,
// access_key, the advertising identifier, ...) in query strings, JSON and
// "key: value" / "key = value" texts with "<redacted>".
std::string redactSecrets(const std::string& text);

// Tests capture the log instead of standard error.
using LogSink = void (*)(const std::string& line);
void setLogSink(LogSink sink);
// Lines written since the last clearLogJournal() (bounded; tests read it).
std::string logJournal();
void clearLogJournal();

}  // namespace fnd

#define DWLog(...) ::fnd::logFormat(__func__, __LINE__, "", __VA_ARGS__)
#define DWIOLog(...) ::fnd::logFormat(__func__, __LINE__, "DWIOSSDK: ", __VA_ARGS__)
