#include "fnd/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <regex>
#include <vector>

namespace fnd {

namespace {
std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
LogSink gSink = nullptr;
std::string& journal() {
  static std::string j;
  return j;
}
constexpr std::size_t kJournalLimit = 1 << 20;

// Key names whose values never reach the log.
const char* const kSecretKeyPattern =
    "(?:[A-Za-z_]*(?:password|passwd|pwd|token|secret|login_?key|access_?key|app_?key|"
    "advertis(?:ing|er)_?id(?:entifier)?|idfa|authorization|cookie|code_verifier))";

const std::vector<std::regex>& patterns() {
  static const std::vector<std::regex> p = [] {
    std::string k = kSecretKeyPattern;
    auto icase = std::regex::ECMAScript | std::regex::icase;
    return std::vector<std::regex>{
        // "key": "value"  /  'key': 'value'
        std::regex("([\"']" + k + "[\"']\\s*:\\s*[\"'])((?:\\\\.|[^\"'\\\\])*)([\"'])", icase),
        // "key": 123
        std::regex("([\"']" + k + "[\"']\\s*:\\s*)(-?[0-9][0-9.]*)()", icase),
        // key=value in queries and bodies
        std::regex("(\\b" + k + "=)([^&\\s\"']*)()", icase),
        // key: value / key = value in free text
        std::regex("(\\b" + k + "\\s*[:=]\\s*)([^\\s,;&\"'}]+)()", icase),
    };
  }();
  return p;
}
}  // namespace

std::string redactSecrets(const std::string& text) {
  std::string out = text;
  for (const auto& re : patterns()) out = std::regex_replace(out, re, "$1<redacted>$3");
  return out;
}

void logLine(const char* function, int line, const std::string& message, const char* prefix) {
  std::string text = std::string(function ? function : "?") + " [Line " + std::to_string(line) + "] " +
                     (prefix ? prefix : "") + redactSecrets(message);
  std::lock_guard lock(logMutex());
  auto& j = journal();
  if (j.size() < kJournalLimit) j += text + "\n";
  if (gSink) gSink(text);
  else std::fprintf(stderr, "%s\n", text.c_str());
}

void logFormat(const char* function, int line, const char* prefix, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string buf(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(buf.data(), buf.size() + 1, format, args);
  va_end(args);
  logLine(function, line, buf, prefix);
}

void setLogSink(LogSink sink) {
  std::lock_guard lock(logMutex());
  gSink = sink;
}

std::string logJournal() {
  std::lock_guard lock(logMutex());
  return journal();
}

void clearLogJournal() {
  std::lock_guard lock(logMutex());
  journal().clear();
}

}  // namespace fnd
