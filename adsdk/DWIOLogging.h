#pragma once
// What the ad SDK writes to the log never names the viewer: the device's
// advertising identifier and e-mail addresses (plain or percent-escaped) are
// replaced before a line is written; values under secret key names (a login
// key, a token) are redacted by the log itself.
#include <string>

std::string DWIOLoggableText(const std::string& text);

// One log line through DWIOLoggableText: DWIOSafeLog after the SDK's
// "DWIOSSDK: " prefix, DWIOSafePlainLog without it.
#define DWIOSafeLog(...) ::DWIOLogLine(__func__, __LINE__, "DWIOSSDK: ", __VA_ARGS__)
#define DWIOSafePlainLog(...) ::DWIOLogLine(__func__, __LINE__, "", __VA_ARGS__)
void DWIOLogLine(const char* function, int line, const char* prefix, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
