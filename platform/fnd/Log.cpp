#include "fnd/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

FILE* gLogFile = nullptr;  // guarded by logMutex()

constexpr std::string_view kRedacted = "<redacted>";
constexpr std::string_view kMaskedEmail = "<e-mail>";

// Key names whose values never reach the log: a key is secret when it ends
// with one of these (compared without case) and everything before that is
// letters or underscores ("fb_access_token", "userPassword", "X-Auth-Token"'s
// last word, "DWVineKey").
const std::vector<std::string_view> kSecretKeyEndings = {
    // passwords, tokens and secrets of every kind
    "password", "passwd", "pwd", "token", "secret", "accesstokens", "tokeninformation", "verifier",
    // keys that sign or open an account: the builder's login key and access
    // signature, the application and preview keys, the Vine user key
    "loginkey", "login_key", "accesskey", "access_key", "appkey", "app_key", "bundlekey", "previewkey", "userkey",
    "vinekey",
    // the advertising identifier
    "advertisingid", "advertising_id", "advertiserid", "advertiser_id", "advertisingidentifier",
    "advertising_identifier", "advertiseridentifier", "advertiser_identifier", "idfa",
    // header fields
    "authorization", "cookie",
};
// Keys whose name goes on after a fixed start (the Twitter access body is
// kept under its prefix and the application key).
const std::vector<std::string_view> kSecretKeyPrefixes = {"savedaccesshttpbody"};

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

bool startsWithNoCase(std::string_view word, std::string_view start) {
  if (word.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i)
    if (lowerAscii(word[i]) != start[i]) return false;
  return true;
}

bool isSecretKey(std::string_view word) {
  for (std::string_view start : kSecretKeyPrefixes)
    if (startsWithNoCase(word, start)) return true;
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

bool isEmailLocalChar(char c) {
  return isWordChar(c) || c == '.' || c == '%' || c == '+' || c == '-';
}

bool isEmailDomainChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Every "local@domain.tld" becomes kMaskedEmail. Each character is looked at
// a bounded number of times: a scan back from an "@" stops at the one before.
std::string maskEmailAddresses(std::string_view text) {
  if (text.find('@') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  std::size_t at = text.find('@');
  while (at != std::string_view::npos) {
    std::size_t start = at;
    while (start > copied && isEmailLocalChar(text[start - 1])) --start;
    std::size_t end = at + 1;
    while (end < text.size() && isEmailDomainChar(text[end])) ++end;
    while (end > at + 1 && (text[end - 1] == '.' || text[end - 1] == '-')) --end;
    const std::string_view domain = text.substr(at + 1, end - at - 1);
    const std::size_t dot = domain.rfind('.');
    // A domain with a dot, or one the end of the text (a line cut at its
    // limit) may have cut short.
    const bool address = !domain.empty() && ((dot != std::string_view::npos && dot > 0) || end == text.size());
    if (start < at && address) {
      out.append(text.substr(copied, start - copied));
      out += kMaskedEmail;
      copied = end;
      at = text.find('@', end);
    } else {
      at = text.find('@', at + 1);
    }
  }
  out.append(text.substr(copied));
  return out;
}

void writeToLogFile(const std::string& line) {
  // Called with logMutex() held.
  if (!gLogFile) return;
  std::fputs(line.c_str(), gLogFile);
  if (line.empty() || line.back() != '\n') std::fputc('\n', gLogFile);
  std::fflush(gLogFile);
}

}  // namespace

const std::vector<std::string_view>& secretKeyNameEndings() { return kSecretKeyEndings; }
const std::vector<std::string_view>& secretKeyNamePrefixes() { return kSecretKeyPrefixes; }

std::string redactSecrets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      // "key": value / 'key': value; a key written with dots or hyphens
      // ("com.example.tokenInformation", "X-Auth-Token") by its last word.
      std::size_t k = i + 1;
      std::size_t lastWord = k;
      while (k < n && (isWordChar(text[k]) || text[k] == '.' || text[k] == '-')) {
        if (!isWordChar(text[k])) lastWord = k + 1;
        ++k;
      }
      if (k > lastWord && k < n && text[k] == c && isSecretKey(text.substr(lastWord, k - lastWord))) {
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
  return maskEmailAddresses(out);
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

bool logToFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  struct stat status{};
  // A file that was there before keeps its lines but loses every group and
  // world bit; only a plain file is written to.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || ::fchmod(fd, 0600) != 0) {
    ::close(fd);
    return false;
  }
  FILE* file = ::fdopen(fd, "a");
  if (!file) {
    ::close(fd);
    return false;
  }
  std::lock_guard lock(logMutex());
  if (gLogFile) std::fclose(gLogFile);
  gLogFile = file;
  gSink = &writeToLogFile;
  return true;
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
