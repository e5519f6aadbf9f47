#include "fnd/Log.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace fnd {

namespace {
// Never destroyed: a worker thread may still log while the process exits.
std::mutex& logMutex() {
  static auto* m = new std::mutex;
  return *m;
}
LogSink gSink = nullptr;
std::string& journal() {
  static auto* j = new std::string;
  return *j;
}
constexpr std::size_t kJournalLimit = 1 << 20;

constexpr std::string_view kRedacted = "<redacted>";

// Key names whose values never reach the log: a key is secret when it ends
// with one of these (compared without case) and everything before that is
// letters or underscores ("fb_access_token", "userPassword", "X-Auth-Token"'s
// last word).
constexpr std::array<std::string_view, 23> kSecretKeyEndings = {
    "password",      "passwd",          "pwd",
    "token",         "secret",          "loginkey",
    "login_key",     "accesskey",       "access_key",
    "appkey",        "app_key",         "advertisingid",
    "advertising_id", "advertiserid",    "advertiser_id",
    "advertisingidentifier", "advertising_identifier", "advertiseridentifier",
    "advertiser_identifier", "idfa",    "authorization",
    "cookie",        "code_verifier",
};

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isLetterOrUnderscore(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool endsWithNoCase(std::string_view word, std::string_view ending) {
  if (word.size() < ending.size()) return false;
  const std::size_t offset = word.size() - ending.size();
  for (std::size_t i = 0; i < ending.size(); ++i)
    if (lowerAscii(word[offset + i]) != ending[i]) return false;
  return true;
}

bool isSecretKey(std::string_view word) {
  for (std::string_view ending : kSecretKeyEndings) {
    if (!endsWithNoCase(word, ending)) continue;
    bool prefixOk = true;
    for (std::size_t i = 0; i + ending.size() < word.size() && prefixOk; ++i) prefixOk = isLetterOrUnderscore(word[i]);
    if (prefixOk) return true;
  }
  return false;
}

// Header-like keys whose value is the rest of the line ("Authorization:
// OAuth oauth_token=..., ...", "Cookie: a=1; b=2").
bool takesRestOfLine(std::string_view word) {
  return endsWithNoCase(word, "authorization") || endsWithNoCase(word, "cookie");
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::size_t skipBlanks(std::string_view text, std::size_t i) {
  while (i < text.size() && isSpace(text[i])) ++i;
  return i;
}

// The end of a quoted value that opens at `open` (the quote); backslash
// escapes are skipped. A value cut off by the end of the text runs to the end.
std::size_t quotedValueEnd(std::string_view text, std::size_t open) {
  const char quote = text[open];
  std::size_t i = open + 1;
  while (i < text.size() && text[i] != quote) i += text[i] == '\\' ? 2 : 1;
  return std::min(i, text.size());
}

// The value after "key" and its separator, starting at `start`. Writes the
// redacted form to `out` and returns where the scan goes on, or npos when
// nothing here is a secret value.
std::size_t redactValue(std::string_view text, std::size_t start, bool tight, bool wholeLine, std::string& out) {
  const std::size_t n = text.size();
  if (start < n && (text[start] == '"' || text[start] == '\'')) {
    const std::size_t close = quotedValueEnd(text, start);
    out += text[start];
    out += kRedacted;
    if (close < n) out += text[close];
    return close < n ? close + 1 : n;
  }
  std::size_t end = start;
  if (wholeLine) {
    while (end < n && text[end] != '\n' && text[end] != '\r') ++end;
  } else if (tight) {
    // key=value in a query or a form body: up to the next "&", blank or quote.
    while (end < n && text[end] != '&' && !isSpace(text[end]) && text[end] != '"' && text[end] != '\'') ++end;
  } else {
    while (end < n && !isSpace(text[end]) && std::string_view(",;&\"'}").find(text[end]) == std::string_view::npos)
      ++end;
    if (end == start) return std::string_view::npos;
  }
  out += kRedacted;
  return end;
}

}  // namespace

std::string redactSecrets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      // "key": value / 'key': value
      std::size_t k = i + 1;
      while (k < n && isWordChar(text[k])) ++k;
      if (k > i + 1 && k < n && text[k] == c && isSecretKey(text.substr(i + 1, k - i - 1))) {
        std::size_t colon = skipBlanks(text, k + 1);
        if (colon < n && text[colon] == ':') {
          const std::size_t valueStart = skipBlanks(text, colon + 1);
          const bool number = valueStart < n && (text[valueStart] == '-' || (text[valueStart] >= '0' && text[valueStart] <= '9'));
          if (valueStart < n && (text[valueStart] == '"' || text[valueStart] == '\'' || number)) {
            out.append(text.substr(i, valueStart - i));
            std::size_t next;
            if (number) {
              next = valueStart + 1;
              while (next < n && ((text[next] >= '0' && text[next] <= '9') || text[next] == '.')) ++next;
              out += kRedacted;
            } else {
              next = redactValue(text, valueStart, false, false, out);
            }
            i = next;
            continue;
          }
        }
      }
      out += c;
      ++i;
      continue;
    }
    if (!isWordChar(c) || (i > 0 && isWordChar(text[i - 1]))) {
      out += c;
      ++i;
      continue;
    }
    // A word: key=value / key: value / key = value when it names a secret.
    std::size_t k = i;
    while (k < n && isWordChar(text[k])) ++k;
    const std::string_view word = text.substr(i, k - i);
    out.append(word);
    i = k;
    if (!isSecretKey(word)) continue;
    const bool tight = k < n && text[k] == '=';
    std::size_t sep = k;
    while (sep < n && isBlank(text[sep])) ++sep;
    if (sep >= n || (text[sep] != ':' && text[sep] != '=')) continue;
    const std::size_t valueStart = tight ? k + 1 : skipBlanks(text, sep + 1);
    const bool wholeLine = text[sep] == ':' && takesRestOfLine(word);
    std::string redacted;
    const std::size_t next = redactValue(text, valueStart, tight, wholeLine, redacted);
    if (next == std::string_view::npos) continue;
    out.append(text.substr(k, valueStart - k));
    out += redacted;
    i = next;
  }
  return out;
}

namespace {

// Keeps a valid UTF-8 text whole: the length of `text`'s first `limit` bytes
// without a trailing partial character.
std::size_t cutPoint(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text.size();
  std::size_t keep = limit;
  while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  return keep;
}

// `message` is the start of a message of `totalSize` bytes.
void writeLine(const char* function, int line, const char* prefix, std::string_view message, std::size_t totalSize) {
  const std::size_t keep = cutPoint(message, kLogMessageLimit);
  std::string text = std::string(function ? function : "?") + " [Line " + std::to_string(line) + "] " +
                     (prefix ? prefix : "") + redactSecrets(message.substr(0, keep));
  if (keep < totalSize) text += " [... " + std::to_string(totalSize - keep) + " more bytes]";
  std::lock_guard lock(logMutex());
  auto& j = journal();
  if (j.size() < kJournalLimit) j += text + "\n";
  if (gSink) gSink(text);
  else std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace

void logLine(const char* function, int line, std::string_view message, const char* prefix) {
  writeLine(function, line, prefix, message, message.size());
}

void logFormat(const char* function, int line, const char* prefix, const char* format, ...) {
  // Formatting stops a little past the limit: a reply body of any size costs
  // no more than that.
  char buffer[kLogMessageLimit + 8];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return;
  const std::size_t total = static_cast<std::size_t>(n);
  writeLine(function, line, prefix, std::string_view(buffer, std::min(total, sizeof buffer - 1)), total);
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
