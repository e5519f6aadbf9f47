#include "fnd/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <unordered_set>

#include "fnd/Text.h"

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
// with one of these. Keys are compared without case and with "-" and "."
// read as "_", so "fb_access_token", "oauth2_token", "userPassword",
// "X-Api-Key", "DWVineKey" and "com.facebook.sdk.tokenInformation" are all
// secret.
const std::vector<std::string_view> kSecretKeyEndings = {
    // passwords, tokens and secrets of every kind
    "password", "passwd", "passphrase", "passcode", "pwd", "token", "secret", "secretkey", "accesstokens",
    "tokeninformation", "verifier",
    // keys that sign or open an account: the builder's login key and access
    // signature, the application, API and preview keys, the Vine user key
    "loginkey", "login_key", "accesskey", "access_key", "appkey", "app_key", "apikey", "api_key", "bundlekey",
    "previewkey", "userkey", "vinekey",
    // the advertising identifier
    "advertisingid", "advertising_id", "advertiserid", "advertiser_id", "advertisingidentifier",
    "advertising_identifier", "advertiseridentifier", "advertiser_identifier", "idfa",
    // header fields
    "authorization", "cookie",
    // what opens an account as a whole: a session (and its id written as one
    // word: "jsessionid"), a set of credentials
    "session", "sessionid", "credential", "credentials",
};
// Short names that are secret only as a word of their own at the key's end:
// the whole key, after "_" ("user_pin"), or a capitalised word after a small
// letter or a digit ("authCode"); "spin", "bypass" and "barcode" are no
// secrets.
const std::vector<std::string_view> kSecretKeyWords = {"pin", "code", "pass"};
// Key names that hold a number as often as a secret (an error's "code" in a
// reply): a value that is a plain number stays readable unless the name says
// the code proves who someone is (kIdentityCodeWords), any other value is
// redacted.
constexpr std::string_view kNumberKeepingWord = "code";
// The beginnings of words that, before a last "code", say it is a code that
// proves who someone is, one a user types or a device shows
// ("otp_code", "verificationCode", "smsCode", "one_time_code", "userCode",
// "device_code"); a secret word does too ("pin_code", "passCode"). Under
// any other code ("error_code", "country_code", "keyCode", "curl_code") a
// number is no secret.
const std::vector<std::string_view> kIdentityCodeWords = {
    "otp",  "verif", "auth",  "sms",   "login", "confirm", "secur", "access",
    "mfa",  "2fa",   "onetime", "reset", "activat", "pass",  "pin",   "user", "device",
};
// Names that a key may hold with anything around them (the Twitter access
// body is kept under this name followed by the application key, which may
// hold "-" and ".").
const std::vector<std::string_view> kSecretKeyPrefixes = {"savedaccesshttpbody"};
// Words that make a name made of words secret wherever they stand in it, as
// they are or in the plural: "sessionId", "refresh_token_expiry",
// "user.passwords". The words of a name are split at "_", "-", "." and at
// changes of case ("sessionId", "PINCode").
const std::vector<std::string_view> kSecretWords = {
    "password", "passwd", "passphrase", "passcode", "pwd",     "token", "secret", "verifier", "authorization",
    "cookie",   "session", "credential", "idfa",     "pin",     "code",  "pass",
};
// Words that, as the last word of a name holding a secret word, say what the
// name tells about the secret rather than name it: a plain number under
// "token_count", "pin_length" or "passwordAge" stays readable, and so does
// one under a name that tells a time, a duration or an expiry
// ("session_timeout", "token_ttl", "password_expiry_days",
// "session_duration_ms", "session_started_at", "tokenExpiry"), a count of
// tries ("pin_attempts", "passwordRetries"), a position ("session_index")
// or a version ("code_version"). "token_expires_in" ends in "in" after
// "expires".
const std::vector<std::string_view> kAboutWords = {
    "count", "length", "age",
    // time, duration, expiry
    "time", "timeout", "ttl", "timestamp", "at", "duration", "ms", "millis", "seconds", "secs", "sec", "minutes",
    "mins", "hours", "days", "expiry", "expires", "expiration",
    // tries
    "attempt", "attempts", "tries", "retries",
    // position, version
    "index", "position", "offset", "version",
};

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isKeyChar(char c) { return isWordChar(c) || c == '.' || c == '-'; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A key's character as names are compared: lower case, "-" and "." as "_".
char keyNameChar(char c) { return c == '-' || c == '.' ? '_' : lowerAscii(c); }

bool keyEndsWith(std::string_view key, std::string_view ending) {
  if (key.size() < ending.size()) return false;
  const std::size_t offset = key.size() - ending.size();
  for (std::size_t i = 0; i < ending.size(); ++i)
    if (keyNameChar(key[offset + i]) != ending[i]) return false;
  return true;
}

bool keyContains(std::string_view key, std::string_view part) {
  for (std::size_t at = 0; at + part.size() <= key.size(); ++at)
    if (keyEndsWith(key.substr(0, at + part.size()), part)) return true;
  return false;
}

bool isLowerOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// `word` ends the key as a word of its own.
bool keyEndsWithWord(std::string_view key, std::string_view word) {
  if (!keyEndsWith(key, word)) return false;
  const std::size_t at = key.size() - word.size();
  if (at == 0) return true;
  const char before = key[at - 1];
  return before == '_' || before == '-' || before == '.' ||
         (key[at] >= 'A' && key[at] <= 'Z' && isLowerOrDigit(before));
}

// The shortest name that may be secret ("pin", "pwd"): a secret ending,
// secret word or word of a name is no shorter.
constexpr std::size_t kShortestSecretName = 3;

// kSecretKeyEndings and kSecretKeyWords by their last character: a key is
// compared only with the names that end as it does (every word of a line is
// looked at as a key).
struct EndingsByLastChar {
  std::vector<std::string_view> endings[128];
  std::vector<std::string_view> words[128];
};

const EndingsByLastChar& endingsByLastChar() {
  // Never destroyed: a worker thread may still log while the process exits.
  static const EndingsByLastChar* table = [] {
    auto* t = new EndingsByLastChar;
    for (std::string_view ending : kSecretKeyEndings)
      t->endings[static_cast<unsigned char>(ending.back()) & 127].push_back(ending);
    for (std::string_view word : kSecretKeyWords) t->words[static_cast<unsigned char>(word.back()) & 127].push_back(word);
    return t;
  }();
  return *table;
}

bool isSecretKey(std::string_view key) {
  if (key.empty()) return false;
  for (std::string_view part : kSecretKeyPrefixes)
    if (keyContains(key, part)) return true;
  const unsigned char last = static_cast<unsigned char>(keyNameChar(key.back()));
  if (last >= 128) return false;
  const EndingsByLastChar& table = endingsByLastChar();
  for (std::string_view ending : table.endings[last])
    if (keyEndsWith(key, ending)) return true;
  for (std::string_view word : table.words[last])
    if (keyEndsWithWord(key, word)) return true;
  return false;
}

// The plural of a secret key's name ("tokens", "access_tokens", "pins",
// "passes"); `singular` is the name without its plural ending.
bool isSecretPlural(std::string_view key, std::string_view* singular = nullptr) {
  if (key.size() < 2 || lowerAscii(key.back()) != 's') return false;
  std::string_view one = key.substr(0, key.size() - 1);
  if (singular) *singular = one;
  if (isSecretKey(one)) return true;
  // "passes"
  if (one.size() < 2 || lowerAscii(one.back()) != 'e') return false;
  one.remove_suffix(1);
  if (singular) *singular = one;
  return keyEndsWithWord(one, "pass");
}

bool isUpperAscii(char c) { return c >= 'A' && c <= 'Z'; }

// `word` (lower case) is `part` compared without case.
bool sameWord(std::string_view part, std::string_view word) {
  if (part.size() != word.size()) return false;
  for (std::size_t i = 0; i < part.size(); ++i)
    if (lowerAscii(part[i]) != word[i]) return false;
  return true;
}

// The secret word `part` is, as it is or (`plural`) in the plural; empty
// when none.
std::string_view secretWord(std::string_view part, bool& plural) {
  plural = false;
  if (part.size() < 3) return {};
  const char first = lowerAscii(part[0]);
  for (std::string_view word : kSecretWords) {
    if (word[0] != first) continue;
    plural = false;
    if (sameWord(part, word)) return word;
    plural = true;
    if (part.size() == word.size() + 1 && lowerAscii(part.back()) == 's' && sameWord(part.substr(0, word.size()), word))
      return word;
    // "passes"
    if (part.size() == word.size() + 2 && word.back() == 's' && sameWord(part.substr(word.size()), "es") &&
        sameWord(part.substr(0, word.size()), word))
      return word;
  }
  plural = false;
  return {};
}

// The secret words among the words of a key's name (split at "_", "-", "."
// and at changes of case: "sessionId", "PINCode", "oauth2Token").
struct SecretWords {
  // How many of the name's words are secret words.
  int count = 0;
  // The name's last word, when it is a secret word, and whether it stands
  // in the plural.
  std::string_view last;
  bool lastPlural = false;
  // The name's last word is one of kAboutWords ("token_count").
  bool endsAbout = false;
  // The name's last word is "code", alone or after words that say no code
  // proving who someone is ("code", "error_code", "country_code").
  bool errorCode = false;
};

bool isOneOf(std::string_view part, const std::vector<std::string_view>& words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return sameWord(part, word); });
}

// `part` begins with one of kIdentityCodeWords, or is "one" ("one_time").
bool provesIdentity(std::string_view part) {
  if (sameWord(part, "one")) return true;
  return std::any_of(kIdentityCodeWords.begin(), kIdentityCodeWords.end(), [&](std::string_view stem) {
    return part.size() >= stem.size() && sameWord(part.substr(0, stem.size()), stem);
  });
}

SecretWords secretWordsIn(std::string_view key) {
  SecretWords found;
  // Separators before the first word start none ("_session_id").
  std::size_t start = 0;
  while (start < key.size() && (key[start] == '_' || key[start] == '-' || key[start] == '.')) ++start;
  std::string_view previous;  // the word before the last one read
  bool identity = false;      // a word before the last one says a code proves who someone is
  for (std::size_t i = start + 1; i <= key.size(); ++i) {
    bool ends = i == key.size();
    bool separator = false;
    if (!ends) {
      const char c = key[i];
      separator = c == '_' || c == '-' || c == '.';
      ends = separator || (isUpperAscii(c) && (isLowerOrDigit(key[i - 1]) ||
                                               (isUpperAscii(key[i - 1]) && i + 1 < key.size() &&
                                                key[i + 1] >= 'a' && key[i + 1] <= 'z')));
    }
    if (!ends) continue;
    if (i > start) {
      const std::string_view part = key.substr(start, i - start);
      bool plural = false;
      const std::string_view word = secretWord(part, plural);
      if (!word.empty()) ++found.count;
      found.last = word;
      found.lastPlural = plural;
      const bool last = i == key.size();
      const bool expiresIn = sameWord(part, "in") && (sameWord(previous, "expires") || sameWord(previous, "expire"));
      found.endsAbout = last && (isOneOf(part, kAboutWords) || expiresIn);
      found.errorCode = last && word == kNumberKeepingWord && !identity;
      identity = identity || !word.empty() || provesIdentity(part);
      previous = part;
    }
    start = separator ? i + 1 : i;
  }
  return found;
}

// What a key's name says of the values under it.
struct KeySecrecy {
  bool secret = false;
  // A plain number under it stays readable: an error's number under "code",
  // a count under a plural ("tokens=1"), or what a name says about a secret
  // rather than the secret itself ("token_count=3", "pin_length=4").
  // Under any other secret name a number is as secret as a text
  // ("PINCode=123456", "sessionKey=98765").
  bool keepsNumbers = false;
  // An array of numbers under it stays readable ("codes": error numbers).
  bool keepsNumberLists = false;
  // The name counts secrets or tells something about one ("tokens",
  // "token_count", "pin_length") rather than naming the secret: a number
  // followed by a blank is all of its value ("token_count=3 tokens seen").
  bool aboutSecrets = false;
};

// `key` is an error's, a status's or a reply's code ("code", "error_code",
// "statusCode"), whose number is no secret.
bool isErrorCodeName(std::string_view key) { return secretWordsIn(key).errorCode; }

// A name without the digits it ends with, and a "_", "-" or "." before
// them: they number a secret ("password2", "token1", "api_key_2") and make
// no other name of it.
std::string_view withoutTrailingDigits(std::string_view key) {
  if (key.empty() || key.back() < '0' || key.back() > '9') return key;
  std::size_t end = key.size();
  while (end > 0 && key[end - 1] >= '0' && key[end - 1] <= '9') --end;
  if (end > 1 && (key[end - 1] == '_' || key[end - 1] == '-' || key[end - 1] == '.')) --end;
  return end > 0 ? key.substr(0, end) : key;
}

// By the name's ending, digits after it left out: a secret name, or its
// plural.
KeySecrecy keySecrecyByEnding(std::string_view key) {
  key = withoutTrailingDigits(key);
  if (isSecretKey(key)) {
    // A number under a "code" is an error's when the code is an error's, a
    // status's or a reply's ("error_code"), not a code the user types
    // ("otp_code", "pin_code").
    const bool errorNumber = keyEndsWithWord(key, kNumberKeepingWord) && isErrorCodeName(key);
    return {true, errorNumber, false, false};
  }
  std::string_view singular;
  if (!isSecretPlural(key, &singular)) return {};
  // Ids in the plural ("sessionIds") are ids; other plurals count secrets.
  if (keyEndsWith(singular, "id")) return {true, false, false, false};
  return {true, true, keyEndsWithWord(singular, kNumberKeepingWord) && isErrorCodeName(singular), true};
}

// By the words of the name: a secret word among them makes it secret. A
// number under it stays readable only when the name counts secrets (its
// last word a secret word in the plural: "refresh_tokens"), tells something
// about one (its last word one of kAboutWords: "token_count", "pin_length",
// "session_timeout") or holds an error's code (a last "code" after one of
// kErrorCodeWords, or alone); any other name with a secret word names the
// secret, whose number is hidden ("PINCode", "pinNumber", "tokenValue",
// "sessionKey", "session_ids", "otp_code").
KeySecrecy keySecrecyByWords(std::string_view key) {
  const SecretWords words = secretWordsIn(key);
  if (words.count == 0) return {};
  if (!words.last.empty() && words.lastPlural) return {true, true, words.errorCode, true};
  if (!words.last.empty()) return {true, words.errorCode, false, false};
  if (words.endsAbout) return {true, true, false, true};
  return {true, false, false, false};
}

KeySecrecy keySecrecy(std::string_view key) {
  const KeySecrecy byEnding = keySecrecyByEnding(key);
  return byEnding.secret ? byEnding : keySecrecyByWords(key);
}

// Header-like keys whose value is the rest of the line ("Authorization:
// OAuth oauth_token=..., ...", "Cookie: a=1; b=2").
bool takesRestOfLine(std::string_view key) { return keyEndsWith(key, "authorization") || keyEndsWith(key, "cookie"); }

bool isQuote(char c) { return c == '"' || c == '\''; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isLineBreak(char c) { return c == '\n' || c == '\r'; }
bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The length of "%XX" at `i` for the character `hex` (two upper-case hex
// digits), escaped once or twice ("%3D", "%253D"); 0 when it is not there.
std::size_t escapedCharAt(std::string_view t, std::size_t i, std::string_view hex) {
  auto sameHex = [&](std::size_t at) {
    return at + 2 <= t.size() && lowerAscii(t[at]) == lowerAscii(hex[0]) && lowerAscii(t[at + 1]) == lowerAscii(hex[1]);
  };
  if (i >= t.size() || t[i] != '%') return 0;
  if (sameHex(i + 1)) return 3;
  if (t.substr(i + 1, 2) == "25" && sameHex(i + 3)) return 5;
  return 0;
}

// How deep in strings written into strings a quote preceded by `backslashes`
// stands: 0 for a quote of the text itself (no backslash, or escaped
// backslashes only), 1 for \" (a quote inside a JSON text kept in a string),
// 2 for \\\" and so on.
int quoteLevel(std::size_t backslashes) {
  int level = 0;
  while (backslashes % 2 == 1) {
    ++level;
    backslashes = (backslashes - 1) / 2;
  }
  return level;
}

// The system's reason for a failure (strerror's text: "Permission denied",
// "No space left on device") is never a secret, whatever key it stands
// under: a failed write of ".../secrets.json" logs why it failed, the file's
// name read as a key ("cannot replace .../secrets.json: Permission denied").
bool isSystemReason(std::string_view text) {
  struct Reasons {
    std::unordered_set<std::string> texts;
    std::size_t longest = 0;
  };
  // Never destroyed: a worker thread may still log while the process exits.
  static const Reasons* reasons = [] {
    auto* r = new Reasons;
    for (int error = 1; error < 256; ++error) {
      std::string reason = std::generic_category().message(error);
      if (reason.rfind("Unknown error", 0) == 0) continue;
      r->longest = std::max(r->longest, reason.size());
      r->texts.insert(std::move(reason));
    }
    return r;
  }();
  return text.size() <= reasons->longest && reasons->texts.contains(std::string(text));
}

bool isPlainNumber(std::string_view v) {
  std::size_t i = 0;
  if (i < v.size() && v[i] == '-') ++i;
  const std::size_t digits = i;
  while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
  if (i == digits) return false;
  if (i < v.size() && v[i] == '.') {
    ++i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
  }
  return i == v.size();
}

// One pass over a text, left to right: every "key", "key=value", "key:
// value", "key = value" (the key in quotes, escaped quotes or none, a line
// break allowed before the separator) whose key is secret has its value
// replaced.
//
// Linear in the text's length. The scan only moves forward, and a value it
// hides is passed whole. What it reads ahead of itself it reads a bounded
// number of times: a word as a key, again as the key of a pair that may end
// the value before it or start the next line's value, and once more when
// the scan reaches it (a value's words are read as keys where they start,
// each name passed whole, and a quoted value left open on its line is read
// once more for a secret key's pair whose value runs on past it); an array
// parameter's brackets up to 40 characters; a run of backslashes after the
// word before it, and the blanks and written-out tabs before a quote. The
// blanks, line breaks and written-out line breaks and tabs between a key
// and its separator (spaceEnd()) hold no word as long as none is written
// out, so each run of them is crossed from the one word before it; a run
// with line breaks or tabs written out holds words of its own (the "n" of
// each "\n" is a word, and each word looks for a separator after it), so
// the first time one is met, where each run ends is found for every
// position in one pass backwards (spaceEnd_), and no run is walked again
// for each word in it.
class Redactor {
public:
  explicit Redactor(std::string_view text) : t_(text), n_(text.size()) { out_.reserve(n_); }

  std::string run() {
    std::size_t i = 0;
    while (i < n_) {
      if (isWordChar(t_[i]) && (i == 0 || !isWordChar(t_[i - 1]))) {
        i = key(i);
      } else {
        out_ += t_[i];
        ++i;
      }
    }
    return std::move(out_);
  }

private:
  static constexpr std::size_t npos = std::string_view::npos;

  // keySecrecy(), the last name's kept: the same name is read again and
  // again, as a key, as the key of a pair that may end a value, and at the
  // start of the next line's value.
  const KeySecrecy& secrecyOf(std::string_view name) const {
    if (!secrecyKnown_ || name != lastName_) {
      lastName_ = name;
      lastSecrecy_ = keySecrecy(name);
      secrecyKnown_ = true;
    }
    return lastSecrecy_;
  }

  // The letter of a line break or tab written out in a string ("\n", "\t").
  static bool isWrittenOutSpace(char c) { return c == 'n' || c == 'r' || c == 't'; }

  // Where the blanks, line breaks and line breaks and tabs written out in a
  // string ("\n", "\t", any number of backslashes before the letter) that
  // start at `p` end; `p` itself when none does.
  std::size_t spaceEnd(std::size_t p) const {
    if (!spaceEnd_.empty()) return spaceEnd_[p];
    std::size_t e = p;
    for (;;) {
      while (e < n_ && isSpace(t_[e])) ++e;
      if (e == n_ || t_[e] != '\\') return e;
      const std::size_t r = backslashesFrom(e);
      if (e + r >= n_ || !isWrittenOutSpace(t_[e + r])) return e;
      if (n_ < kTabledTextLimit) break;
      e += r + 1;  // a text too long for the table is walked each time
    }
    spaceEnd_.resize(n_ + 1);
    spaceEnd_[n_] = static_cast<std::uint32_t>(n_);
    std::size_t pastBackslashes = n_;  // the first position at or after `i` holding no backslash
    for (std::size_t i = n_; i-- > 0;) {
      const char c = t_[i];
      if (c != '\\') pastBackslashes = i;
      if (isSpace(c))
        spaceEnd_[i] = spaceEnd_[i + 1];
      else if (c == '\\' && pastBackslashes < n_ && isWrittenOutSpace(t_[pastBackslashes]))
        spaceEnd_[i] = spaceEnd_[pastBackslashes + 1];
      else
        spaceEnd_[i] = static_cast<std::uint32_t>(i);
    }
    return spaceEnd_[p];
  }

  // Where the blanks and tabs written out in a string ("\t") that start at
  // `p` end.
  std::size_t blanksEnd(std::size_t p) const {
    while (p < n_) {
      if (isBlank(t_[p])) {
        ++p;
        continue;
      }
      const std::size_t r = backslashesFrom(p);
      if (r == 0 || p + r >= n_ || t_[p + r] != 't') break;
      p += r + 1;
    }
    return p;
  }

  std::size_t backslashesFrom(std::size_t i) const {
    std::size_t r = 0;
    while (i + r < n_ && t_[i + r] == '\\') ++r;
    return r;
  }

  // The end of a key's name starting at `i`: word characters, "." and "-",
  // not ending in "." or "-".
  std::size_t keyEnd(std::size_t i) const {
    std::size_t j = i;
    while (j < n_ && isKeyChar(t_[j])) ++j;
    while (j > i + 1 && (t_[j - 1] == '.' || t_[j - 1] == '-')) --j;
    return j;
  }

  // The hex digits of a percent escape that `i` stands in ("%23key" is
  // "#key" escaped, "%2523key" the same escaped twice): 2 or 4, else 0.
  std::size_t escapeDigitsAt(std::size_t i) const {
    if (i == 0 || t_[i - 1] != '%' || i + 2 > n_ || !isHexDigit(t_[i]) || !isHexDigit(t_[i + 1])) return 0;
    if (t_[i] == '2' && t_[i + 1] == '5' && i + 4 <= n_ && isHexDigit(t_[i + 2]) && isHexDigit(t_[i + 3])) return 4;
    return 2;
  }

  // The end of an array parameter's brackets at `p` ("[]", "[0]", "%5B%5D"),
  // or of a form field's name in brackets ("[user.passwords]"), or 0 when
  // there are none.
  std::size_t arrayIndexEnd(std::size_t p) const {
    std::size_t open = p < n_ && t_[p] == '[' ? 1 : escapedCharAt(t_, p, "5B");
    if (open == 0) return 0;
    std::size_t k = p + open;
    while (k < n_ && k - p < 40 && isKeyChar(t_[k])) ++k;
    if (open == 1) return k < n_ && t_[k] == ']' ? k + 1 : 0;
    const std::size_t close = escapedCharAt(t_, k, "5D");
    return close ? k + close : 0;
  }

  // The end of the bracket that closes a form field's name, the key from
  // `i` to `j` standing in brackets as they are or escaped
  // ("user[password]=S", "login%5Bpasswd%5D=S"); 0 when it does not.
  std::size_t fieldNameCloseEnd(std::size_t i, std::size_t j) const {
    if (j >= n_ || (t_[j] != ']' && t_[j] != '%')) return 0;
    if (i > 0 && t_[i - 1] == '[') return t_[j] == ']' ? j + 1 : 0;
    const bool escapedOpen =
        (i >= 3 && escapedCharAt(t_, i - 3, "5B") == 3) || (i >= 5 && escapedCharAt(t_, i - 5, "5B") == 5);
    if (!escapedOpen) return 0;
    const std::size_t close = escapedCharAt(t_, j, "5D");
    return close ? j + close : 0;
  }

  // What follows a key's name from `i` to `j`.
  struct Pair {
    // Past the key's closing quote: where the blanks and line breaks before
    // its separator start.
    std::size_t spaceFrom = 0;
    // Its ":", "=" or escaped "=" ("%3D"); npos when none follows.
    std::size_t separator = npos;
    // How deep in strings the key stands, by its closing quote, and that
    // quote (0 for a bare key).
    int level = 0;
    char quote = 0;
  };

  Pair pairAfter(std::size_t i, std::size_t j) const {
    Pair pair;
    std::size_t p = j;
    if (const std::size_t close = fieldNameCloseEnd(i, j)) p = close;
    // An array parameter ("token[]=S") holds items of the key.
    if (const std::size_t index = arrayIndexEnd(p)) p = index;
    if (const std::size_t r = backslashesFrom(p); p + r < n_ && isQuote(t_[p + r])) {
      pair.level = quoteLevel(r);
      pair.quote = t_[p + r];
      p += r + 1;
    }
    pair.spaceFrom = p;
    p = spaceEnd(p);
    if (p < n_ && (t_[p] == ':' || t_[p] == '=' || escapedCharAt(t_, p, "3D")) && !underlineAt(pair.spaceFrom, p))
      pair.separator = p;
    return pair;
  }

  // A line of "=" or ":" under a line stands at `p` ("password=S\n=====",
  // "DB password: S\n====="): three or more of them and nothing but blanks
  // after them on their line (or in the string they stand in), a line break (as it is or written out) among
  // the blanks and line breaks from `from` to `p`. It separates no key
  // from a value: the word above it is no key.
  bool underlineAt(std::size_t from, std::size_t p) const {
    const char c = t_[p];
    if ((c != '=' && c != ':') || p + 2 >= n_ || t_[p + 1] != c || t_[p + 2] != c) return false;
    if (underlineAt_ != p) {
      underlineAt_ = p;
      underlineBreak_ = underlineBreakBefore(p);
    }
    return underlineBreak_ != npos && underlineBreak_ >= from;
  }

  // For the run of one character at `p`: npos when anything but blanks
  // follows it on its line; else where the last line break before it
  // stands among the blanks and line breaks (as they are or written out)
  // that end right before it, npos when there is none.
  std::size_t underlineBreakBefore(std::size_t p) const {
    std::size_t k = p;
    while (k < n_ && t_[k] == t_[p]) ++k;
    // ... to the end of its line, or of the string it stands in.
    k = blanksEnd(k);
    if (k < n_ && !isLineBreak(t_[k]) && !isQuote(t_[k])) {
      const std::size_t r = backslashesFrom(k);
      if (r == 0 || k + r >= n_ || (t_[k + r] != 'n' && t_[k + r] != 'r' && !isQuote(t_[k + r]))) return npos;
    }
    k = p;
    while (k > 0) {
      const char c = t_[k - 1];
      if (isLineBreak(c)) return k - 1;
      if (isSpace(c)) {
        --k;
      } else if (k >= 2 && t_[k - 2] == '\\' && isWrittenOutSpace(c)) {
        if (c != 't') return k - 2;
        k -= 2;
        while (k > 0 && t_[k - 1] == '\\') --k;
      } else {
        return npos;
      }
    }
    return npos;
  }

  // The key starting at `i`, its value redacted when it is secret; returns
  // where the scan goes on.
  std::size_t key(std::size_t i) {
    // A key right after a percent escape ("%26pin%3D1") starts past its digits.
    if (const std::size_t digits = escapeDigitsAt(i); digits > 0) {
      out_.append(t_.substr(i, digits));
      i += digits;
      if (i >= n_ || !isWordChar(t_[i])) return i;
    }
    // A key right after a line break or tab written out in a string ("\npin:
    // S", "\tpin=S") starts past its letter, as one after a percent escape
    // starts past its digits; a secret key that only begins with such a
    // letter ("C:\token=S") is read whole.
    if (i > 0 && t_[i - 1] == '\\' && isWrittenOutSpace(t_[i]) && i + 1 < n_ && isWordChar(t_[i + 1]) &&
        secrecyOf(t_.substr(i + 1, keyEnd(i + 1) - i - 1)).secret) {
      out_ += t_[i];
      ++i;
    }
    const std::size_t j = keyEnd(i);
    const std::string_view name = t_.substr(i, j - i);
    // No secret name is shorter than kShortestSecretName.
    if (name.size() < kShortestSecretName) {
      out_.append(name);
      return j;
    }
    const Pair pair = pairAfter(i, j);
    // Names are read only where a separator follows: most words of a line
    // are no keys. A key that hides nothing gives the scan back right after
    // its name: an escaped bracket after it ("%5D") ends in a letter or
    // digit, which would keep the next word from being read as a key.
    if (pair.separator == npos || !secrecyOf(name).secret) {
      out_.append(name);
      return j;
    }
    const KeySecrecy secrecy = secrecyOf(name);
    // The separator: ":", "=", or "=" escaped in a parameter's value
    // ("...%23access_token%3DS"), whose value then ends at an escaped "&" too.
    const std::size_t p = pair.separator;
    const std::size_t escapedEquals = escapedCharAt(t_, p, "3D");
    const bool colon = t_[p] == ':';
    const bool wholeLine = colon && takesRestOfLine(name);
    std::size_t v = p + (escapedEquals ? escapedEquals : 1);
    v = blanksEnd(v);  // the value starts on the separator's line
    // ... or, for a header with nothing after its ":", on the next one,
    // unless that line is a secret key's own pair ("pin:\ntoken[]=S").
    if (colon) {
      const std::size_t next = nextLineValue(v);
      if (next == v || !secretPairStartsAt(next)) v = next;
    }
    std::string redacted;
    const std::size_t end = value(v, pair, wholeLine, escapedEquals > 0, secrecy, redacted);
    if (end == npos) {
      out_.append(name);
      return j;
    }
    out_.append(t_.substr(i, v - i));
    out_ += redacted;
    return end;
  }

  // Where the value of a "key:" starts when its line ends at `v` (a line
  // break as it is or written out in a string, "\n", then the next line's
  // indent); `v` itself otherwise.
  std::size_t nextLineValue(std::size_t v) const {
    std::size_t k = v;
    if (k < n_ && t_[k] == '\r') ++k;
    if (k < n_ && t_[k] == '\n') {
      ++k;
    } else if (k == v) {
      const std::size_t r = backslashesFrom(k);
      if (r == 0 || k + r >= n_ || (t_[k + r] != 'n' && t_[k + r] != 'r')) return v;
      k += r + 1;
      // "\r\n" written out
      if (t_[k - 1] == 'r') {
        const std::size_t r2 = backslashesFrom(k);
        if (r2 > 0 && k + r2 < n_ && t_[k + r2] == 'n') k += r2 + 1;
      }
    }
    if (k == v) return v;
    return blanksEnd(k);
  }

  // The pair of a secret key's "key=", "key:", "key[]=" or "key%3D" that
  // starts at `i`, the key in quotes (escaped or not) or bare, a line break
  // allowed before its separator, as the scan reads a key; or of a pair
  // whose form field's name in brackets is a secret key's
  // ("user[password]=S"). Its separator is npos when there is none.
  Pair secretPairAt(std::size_t i) const {
    if (const std::size_t r = backslashesFrom(i); i + r < n_ && isQuote(t_[i + r])) i += r + 1;
    if (i >= n_ || !isWordChar(t_[i])) return {};
    // Past the letter of a line break or tab written out ("\tpin=S"), as
    // key() reads it.
    if (i > 0 && t_[i - 1] == '\\' && isWrittenOutSpace(t_[i]) && i + 1 < n_ && isWordChar(t_[i + 1]))
      if (const Pair pair = secretPairAt(i + 1); pair.separator != npos) return pair;
    const std::size_t j = keyEnd(i);
    if (j - i >= kShortestSecretName) {
      if (const Pair pair = pairAfter(i, j); pair.separator != npos && secrecyOf(t_.substr(i, j - i)).secret)
        return pair;
    } else if (j >= n_ || (t_[j] != '[' && t_[j] != '%')) {
      return {};
    }
    // ... or a secret form field's name in brackets after it ("user[password]=S").
    const std::size_t open = j < n_ && t_[j] == '[' ? 1 : escapedCharAt(t_, j, "5B");
    const std::size_t field = j + open;
    if (open == 0 || field >= n_ || !isWordChar(t_[field])) return {};
    const std::size_t fieldEnd = keyEnd(field);
    if (fieldNameCloseEnd(field, fieldEnd) == 0) return {};
    if (const Pair pair = pairAfter(field, fieldEnd);
        pair.separator != npos && secrecyOf(t_.substr(field, fieldEnd - field)).secret)
      return pair;
    return {};
  }

  bool secretPairStartsAt(std::size_t i) const { return secretPairAt(i).separator != npos; }

  // A line break, as it is or written out ("\n", "\r"), stands among the
  // blanks and line breaks from `from` to `to`.
  bool lineBreakIn(std::size_t from, std::size_t to) const {
    for (std::size_t b = from; b < to; ++b) {
      if (isLineBreak(t_[b])) return true;
      if (const std::size_t r = backslashesFrom(b); r > 0) {
        if (b + r < n_ && (t_[b + r] == 'n' || t_[b + r] == 'r')) return true;
        b += r;
      }
    }
    return false;
  }

  // A secret key's pair starts at `i` (as secretPairAt() reads one) and
  // ends its line: a line break (as it is or written out) stands between
  // the key and its separator ("x password\n: S", "x password\t\n: S"). A
  // value that holds words before it ends there, and the key keeps its own
  // value.
  bool secretKeyEndsLineAt(std::size_t i) const {
    const Pair pair = secretPairAt(i);
    return pair.separator != npos && lineBreakIn(pair.spaceFrom, pair.separator);
  }

  // A secret key's pair starts at `i` whose value runs on past the line: its
  // separator on a later line, a ":" with nothing after it on its line (the
  // value is the next line's), or an array or object. A value that holds
  // the rest of a line ends before it.
  bool secretPairRunsOnAt(std::size_t i) const {
    const Pair pair = secretPairAt(i);
    if (pair.separator == npos) return false;
    if (lineBreakIn(pair.spaceFrom, pair.separator)) return true;
    const std::size_t escapedEquals = escapedCharAt(t_, pair.separator, "3D");
    const std::size_t v = blanksEnd(pair.separator + (escapedEquals ? escapedEquals : 1));
    if (v < n_ && (t_[v] == '[' || t_[v] == '{')) return true;
    return t_[pair.separator] == ':' && nextLineValue(v) != v;
  }

  // A secret key's pair starts at `i` whose value opens with a quote as
  // deep in strings as `level` or less, or with a bracket and such a quote
  // (blanks and line breaks, also written out, before either).
  bool secretPairQuotedAt(std::size_t i, int level) const {
    const Pair pair = secretPairAt(i);
    if (pair.separator == npos) return false;
    const std::size_t escapedEquals = escapedCharAt(t_, pair.separator, "3D");
    std::size_t v = spaceEnd(pair.separator + (escapedEquals ? escapedEquals : 1));
    if (v < n_ && (t_[v] == '[' || t_[v] == '{')) v = spaceEnd(v + 1);
    const std::size_t r = backslashesFrom(v);
    return v + r < n_ && isQuote(t_[v + r]) && quoteLevel(r) <= level;
  }

  // A key in quotes (escaped or not) whose own separator follows starts at
  // `i`, after what cannot end a word ("{\"access_token\":"). A value that
  // holds words before it ends there.
  bool quotedPairStartsAt(std::size_t i) const {
    if (i > 0 && isWordChar(t_[i - 1]) && !(i > 1 && t_[i - 2] == '\\' && isWrittenOutSpace(t_[i - 1]))) return false;
    const std::size_t r = backslashesFrom(i);
    const std::size_t k = i + r + 1;
    if (k >= n_ || !isQuote(t_[i + r]) || !isWordChar(t_[k])) return false;
    const Pair pair = pairAfter(k, keyEnd(k));
    return pair.quote != 0 && pair.separator != npos;
  }

  // The value at `v`: its redacted form in `out` and its end, or npos when
  // there is nothing to hide (no value, a JSON null or truth value, a
  // number or a list of numbers under a key that keeps them). An escaped
  // value (after "%3D") ends at an escaped "&" too.
  std::size_t value(std::size_t v, const Pair& pair, bool wholeLine, bool escaped, const KeySecrecy& secrecy,
                    std::string& out) const {
    if (v >= n_) return npos;
    if (!wholeLine && (t_[v] == '[' || t_[v] == '{')) {
      if (secrecy.keepsNumberLists && numbersOnly(v)) return npos;
      return bracketedValue(v, pair, out);
    }
    if (const std::size_t r = backslashesFrom(v); !wholeLine && v + r < n_ && isQuote(t_[v + r]))
      return quotedValue(v, r, out);
    std::size_t end = wholeLine ? lineValueEnd(v) : plainValueEnd(v, escaped);
    if (end == v) return npos;
    if (secrecy.aboutSecrets && !wholeLine) {
      std::size_t k = v;
      while (k < end && !isBlank(t_[k])) ++k;
      if (k < end && isPlainNumber(t_.substr(v, k - v))) end = k;
    }
    const std::string_view text = t_.substr(v, end - v);
    if (!wholeLine && (text == "null" || text == "true" || text == "false" ||
                       (secrecy.keepsNumbers && isPlainNumber(text)) || isSystemReason(text))) {
      out.append(text);
      return end;
    }
    out += kRedacted;
    return end;
  }

  // A value in quotes opening with `r` backslashes and a quote at `v`: up to
  // the same quote as deep in strings or less, or the end of the line when
  // it is not closed there.
  std::size_t quotedValue(std::size_t v, std::size_t r, std::string& out) const {
    const char quote = t_[v + r];
    const int level = quoteLevel(r);
    // A line break of the text the quotes stand in, written out as deep as
    // they are or less ("\n" around \"S\"; "\\n" inside it is the value's).
    const std::size_t lineBreakBackslashes = level == 0 ? 0 : std::size_t{1} << std::min(level - 1, 30);
    out.append(t_.substr(v, r + 1));
    out += kRedacted;
    std::size_t run = 0, i = v + r + 1;
    for (; i < n_; ++i) {
      const char c = t_[i];
      // The closing quote is followed by what follows one ("\"S\"}"); one
      // followed by a word is the opening quote of another value after a
      // value left open ("\"S; x=\"T\"").
      if (c == quote && quoteLevel(run) <= level && (i + 1 >= n_ || followsClosingQuote(t_[i + 1]))) {
        out.append(t_.substr(i - run, run + 1));
        return i + 1;
      }
      // A key in quotes as deep or less, with its own separator: the value
      // was left open before it ("\"S, \"pin\": T").
      if (isQuote(c) && quoteLevel(run) <= level && quotedPairStartsAt(i - run)) {
        i -= run;
        while (i > v + r + 1 && isBlank(t_[i - 1])) --i;
        return i;
      }
      if (isLineBreak(c)) break;
      if (run > 0 && run <= lineBreakBackslashes && (c == 'n' || c == 'r')) {
        i -= run;
        break;
      }
      // A secret key's pair whose value opens with a quote as deep or less
      // ("\"S; pin: [\"T\"]"): no such quote stands inside a string, so
      // the value was left open before the key.
      if (isWordChar(c) && !isWordChar(t_[i - 1])) {
        if (secretPairQuotedAt(i, level)) {
          while (i > v + r + 1 && isBlank(t_[i - 1])) --i;
          return i;
        }
        i = keyEnd(i) - 1;
        run = 0;
        continue;
      }
      run = c == '\\' ? run + 1 : 0;
    }
    // Not closed on its line: the value ends there, or before a secret
    // key's pair on that line whose value runs on past it ("\"x password:\nS").
    for (std::size_t k = v + r + 1; k < i;) {
      if (!isWordChar(t_[k]) || isWordChar(t_[k - 1])) {
        ++k;
        continue;
      }
      if (secretPairRunsOnAt(k)) {
        if (isQuote(t_[k - 1])) {
          --k;
          while (k > v + r + 1 && t_[k - 1] == '\\') --k;
        }
        while (k > v + r + 1 && isBlank(t_[k - 1])) --k;
        return k;
      }
      k = keyEnd(k);
    }
    return i;
  }

  // A JSON array or object under the key of `pair`: up to the bracket that
  // closes it (brackets in its strings do not count), or the end of the
  // string that holds the JSON the key stands in: a quote like the key's,
  // less deep in strings, followed by a comma, a closing bracket or the
  // end of the line ("{\"pin\":[1 x='S'" holds no such end, and nor do
  // such quotes around a string, the first after a separator, a bracket or
  // a comma: "{\"pin\":[1 x="S" y", "\"pin\":["x","S"]").
  std::size_t bracketedValue(std::size_t v, const Pair& pair, std::string& out) const {
    const int level = pair.level;
    out += t_[v];
    out += kRedacted;
    std::size_t depth = 0, run = 0;
    char inString = 0;
    bool inLessDeepValue = false;
    for (std::size_t i = v; i < n_; ++i) {
      const char c = t_[i];
      if (isQuote(c)) {
        const int at = quoteLevel(run);
        if (at < level && c == pair.quote) {
          const bool opens = opensString(i - run, v);
          if (!opens && !inLessDeepValue && (i + 1 >= n_ || isLineBreak(t_[i + 1]) || t_[i + 1] == ',' ||
                                             t_[i + 1] == '}' || t_[i + 1] == ']')) {
            // ... unless it closes a key, its separator after it ("\"pin\"\n: S").
            const std::size_t after = spaceEnd(i + 1);
            if (after >= n_ || (t_[after] != ':' && t_[after] != '=' && !escapedCharAt(t_, after, "3D")))
              return i - run;  // the string holding this JSON ends
          }
          inLessDeepValue = opens;
          run = 0;
          continue;
        }
        if (!inString && at == level) inString = c;
        else if (inString == c && at <= level) inString = 0;
      } else if (isLineBreak(c)) {
        // No string holds a line break: one left open ends there.
        inString = 0;
        inLessDeepValue = false;
      } else if (!inString && !inLessDeepValue && (c == '[' || c == '{')) {
        ++depth;
      } else if (!inString && !inLessDeepValue && (c == ']' || c == '}')) {
        if (--depth == 0) {
          out += c;
          return i + 1;
        }
      }
      run = c == '\\' ? run + 1 : 0;
    }
    return n_;
  }

  // A quote at `i` opens a string rather than closes one: the text before
  // it (from `from` on), blanks and line breaks (also written out: "\t")
  // left out, ends with a separator (":", "=", "%3D", "%253D"), an opening
  // bracket or a comma.
  bool opensString(std::size_t i, std::size_t from) const {
    while (i > from) {
      if (isSpace(t_[i - 1])) {
        --i;
      } else if (i >= from + 2 && t_[i - 2] == '\\' && isWrittenOutSpace(t_[i - 1])) {
        i -= 2;
        while (i > from && t_[i - 1] == '\\') --i;
      } else {
        break;
      }
    }
    if (i == from) return false;
    if (std::string_view(":=[{(,").find(t_[i - 1]) != std::string_view::npos) return true;
    return (i >= from + 3 && escapedCharAt(t_, i - 3, "3D") == 3) ||
           (i >= from + 5 && escapedCharAt(t_, i - 5, "3D") == 5);
  }

  // A JSON array at `v` holding numbers only ("[190,200]"): error codes.
  bool numbersOnly(std::size_t v) const {
    if (t_[v] != '[') return false;
    for (std::size_t i = v + 1; i < n_; ++i) {
      const char c = t_[i];
      if (c == ']') return true;
      if (!((c >= '0' && c <= '9') || c == '-' || c == '.' || c == ',' || isSpace(c))) return false;
    }
    return false;
  }

  std::size_t lineEnd(std::size_t v) const {
    std::size_t e = v;
    while (e < n_ && !isLineBreak(t_[e])) {
      // "\r\n" written out in a string ends the line too.
      if (const std::size_t r = backslashesFrom(e); r > 0) {
        if (e + r < n_ && (t_[e + r] == 'n' || t_[e + r] == 'r')) break;
        e += r;
        continue;
      }
      ++e;
    }
    return e;
  }

  // A header's value from `v`: the rest of its line, but for a secret key's
  // pair on it whose value runs on past the line (secretPairRunsOnAt():
  // "Cookie:\nx password\n: S", "Cookie: x password:\nS"), which keeps its
  // own value, and the blanks before it. The line's words are read as the
  // scan reads keys, each name once.
  std::size_t lineValueEnd(std::size_t v) const {
    const std::size_t e = lineEnd(v);
    std::size_t k = v;
    while (k < e) {
      if (!isWordChar(t_[k]) || (k > v && isWordChar(t_[k - 1]))) {
        ++k;
        continue;
      }
      if (secretPairRunsOnAt(k)) {
        // From its opening quote, and the blanks before that.
        if (k > v && isQuote(t_[k - 1])) {
          --k;
          while (k > v && t_[k - 1] == '\\') --k;
        }
        while (k > v && isBlank(t_[k - 1])) --k;
        return k;
      }
      k = keyEnd(k);
    }
    return e;
  }

  static bool endsPlainValue(char c) {
    switch (c) {
      case '\n': case '\r': case '"': case '\'': case '\\': case '&': case ',': case ';': case ')': case ']': case '}':
        return true;
      default:
        return false;
    }
  }

  // What follows a quote that closes the string a bare value stands in
  // ("{\"note\":\"token: S\"}"); a quote followed by anything else is the
  // value's own ("token: S3\"CR3T").
  static bool followsClosingQuote(char c) { return isSpace(c) || endsPlainValue(c) || c == ':'; }

  // Another "key=", "key:", "key[]=" or "key%3D" starts at `i`.
  bool pairStartsAt(std::size_t i) const {
    std::size_t j = i;
    while (j < n_ && isKeyChar(t_[j])) ++j;
    if (j == i) return false;
    if (const std::size_t index = arrayIndexEnd(j)) j = index;
    while (j < n_ && isBlank(t_[j])) ++j;
    return j < n_ && (t_[j] == '=' || t_[j] == ':' || escapedCharAt(t_, j, "3D"));
  }

  // A value without quotes: up to a line break (as it is or written out in
  // a string), a quote that closes the string the value stands in, one of
  // & , ; ) ] } (escaped "&" too after an escaped separator), the blank
  // before another pair, the blank before a secret key after the value's
  // first word that ends the line (its separator on a later one: "token:\nx
  // password\n: S"), a key in quotes with its own separator after the
  // value's first word ("HTTP 200 {\"access_token\":"), or a secret key's
  // pair after punctuation ("x {pin = S"); a value may hold blanks
  // ("password: two words") and quotes of its own, escaped or not ("token:
  // S3\"CR3T").
  std::size_t plainValueEnd(std::size_t v, bool escaped) const {
    // A secret key's own pair whose value runs on past the line or opens
    // with a quote keeps it ("token: password:\nS", "token: password:
    // \"S\"").
    if (secretPairRunsOnAt(v) || secretPairQuotedAt(v, std::numeric_limits<int>::max())) return v;
    std::size_t e = v;
    while (e < n_) {
      const char c = t_[e];
      if (c == '\\' || isQuote(c)) {
        if (e > v && quotedPairStartsAt(e)) break;
        const std::size_t r = backslashesFrom(e);
        const std::size_t at = e + r;
        if (at >= n_) {
          e = at;
          break;
        }
        if (r > 0 && (t_[at] == 'n' || t_[at] == 'r')) break;
        if (isQuote(t_[at]) && (at + 1 >= n_ || followsClosingQuote(t_[at + 1]))) break;
        e = isQuote(t_[at]) ? at + 1 : at;
        continue;
      }
      if (endsPlainValue(c)) break;
      if (escaped && escapedCharAt(t_, e, "26")) break;
      // A secret key's own pair after punctuation or a blank ("x {pin = S",
      // "x (token\n: S", "x pin\t= S"); another word is passed whole.
      if (isWordChar(c) && e > v && !isWordChar(t_[e - 1])) {
        if (secretPairStartsAt(e)) break;
        e = keyEnd(e);
        continue;
      }
      if (isBlank(c)) {
        std::size_t k = e;
        while (k < n_ && isBlank(t_[k])) ++k;
        if (k >= n_ || endsPlainValue(t_[k]) || pairStartsAt(k) || secretKeyEndsLineAt(k)) break;
        e = k;
        continue;
      }
      ++e;
    }
    return e;
  }

  std::string_view t_;
  std::size_t n_;
  // spaceEnd(i) for every position, made the first time a line break or tab
  // written out is met; empty before. Four bytes a position keep the table of
  // a long text small enough for the allocator to hand back the same memory
  // to the next one, instead of fresh pages each time.
  static constexpr std::size_t kTabledTextLimit = std::numeric_limits<std::uint32_t>::max();
  mutable std::vector<std::uint32_t> spaceEnd_;
  // The last underline looked at (underlineAt()), and where its line break
  // stands.
  mutable std::size_t underlineAt_ = npos;
  mutable std::size_t underlineBreak_ = npos;
  // The last name secrecyOf() read, and what it found.
  mutable bool secrecyKnown_ = false;
  mutable std::string_view lastName_;
  mutable KeySecrecy lastSecrecy_;
  std::string out_;
};

// The end of "//" at `i`, each slash as it is or escaped in a string
// ("\/\/"); 0 when there is none.
std::size_t doubleSlashEnd(std::string_view text, std::size_t i) {
  for (int slash = 0; slash < 2; ++slash) {
    while (i < text.size() && text[i] == '\\') ++i;
    if (i >= text.size() || text[i] != '/') return 0;
    ++i;
  }
  return i;
}

// What ends an address's authority (its user info, host and port): the
// path, the query or the fragment, a backslash (a slash escaped in a
// string, or one a browser reads as a slash), a blank or a line break, a
// quote or an angle bracket around the address.
bool endsAuthority(char c) {
  return c == '/' || c == '?' || c == '#' || c == '\\' || isSpace(c) || isQuote(c) || c == '<' || c == '>' ||
         static_cast<unsigned char>(c) < 0x20;
}

// Every address's user info ("scheme://user:password@host", the slashes as
// they are or escaped in a string) loses its password, whatever the scheme
// and the host ("http://alice:S@intranet/", "redis://:S@cache:6379"); the
// user's name stays. The user info ends at the authority's last "@" (one in
// the password is that password's: "alice:p@S@host"). Each character is
// looked at a bounded number of times: the scan goes on past each
// authority it reads.
std::string hideAddressPasswords(std::string text) {
  if (text.find("/") == std::string::npos) return text;
  std::string out;
  std::size_t copied = 0, i = 0;
  while ((i = text.find(':', i)) != std::string::npos) {
    const std::size_t from = doubleSlashEnd(text, i + 1);
    // A scheme before the ":" ("http", "redis", "postgres").
    if (from == 0 || i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1]))) {
      ++i;
      continue;
    }
    std::size_t end = from, at = std::string::npos, colon = std::string::npos;
    for (; end < text.size() && !endsAuthority(text[end]); ++end) {
      if (text[end] == '@') at = end;
      if (text[end] == ':' && colon == std::string::npos) colon = end;
    }
    if (at != std::string::npos && colon != std::string::npos && colon + 1 < at) {
      out.append(text, copied, colon + 1 - copied);
      out += kRedacted;
      copied = at;
    }
    i = end;
  }
  if (copied == 0) return text;
  out.append(text, copied);
  return out;
}

bool isEmailLocalChar(char c) {
  return isWordChar(c) || c == '.' || c == '%' || c == '+' || c == '-';
}

bool isEmailDomainChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// The next at sign at or after `from`, written as it is or percent-escaped
// once ("%40") or twice ("%2540"), and its length in `length`; npos when
// there is none.
std::size_t nextAtSign(std::string_view text, std::size_t from, std::size_t& length) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '@') {
      length = 1;
      return i;
    }
    if (text[i] != '%') continue;
    if (text.substr(i + 1, 2) == "40") {
      length = 3;
      return i;
    }
    if (text.substr(i + 1, 4) == "2540") {
      length = 5;
      return i;
    }
  }
  return std::string_view::npos;
}

// Every "local@domain.tld" (the at sign as it is, or escaped as %40 or
// %2540) becomes kMaskedEmail. Each character is looked at a bounded number
// of times: a scan back from an at sign stops at the one before.
std::string maskEmailAddresses(std::string_view text) {
  if (text.find('@') == std::string_view::npos && text.find("%40") == std::string_view::npos &&
      text.find("%2540") == std::string_view::npos)
    return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0, previous = 0, length = 0;
  std::size_t at = nextAtSign(text, 0, length);
  while (at != std::string_view::npos) {
    std::size_t start = at;
    while (start > std::max(copied, previous) && isEmailLocalChar(text[start - 1])) --start;
    std::size_t end = at + length;
    while (end < text.size() && isEmailDomainChar(text[end])) ++end;
    while (end > at + length && (text[end - 1] == '.' || text[end - 1] == '-')) --end;
    const std::string_view domain = text.substr(at + length, end - at - length);
    const std::size_t dot = domain.rfind('.');
    // A domain with a dot, or one the end of the text (a line cut at its
    // limit) may have cut short.
    const bool address = !domain.empty() && ((dot != std::string_view::npos && dot > 0) || end == text.size());
    previous = at + length;
    if (start < at && address) {
      out.append(text.substr(copied, start - copied));
      out += kMaskedEmail;
      copied = end;
      at = nextAtSign(text, end, length);
    } else {
      at = nextAtSign(text, at + 1, length);
    }
  }
  out.append(text.substr(copied));
  return out;
}

// The log file's state, guarded by logMutex(): where it is (never
// destroyed, as the mutex), why its last line could not be written (0: it
// was), and the failures already said on standard error while it is the log.
std::string& logPath() {
  static auto* p = new std::string;
  return *p;
}
int gLogFileError = 0;
std::unordered_set<std::string>& failuresSaidOnStderr() {
  static auto* said = new std::unordered_set<std::string>;
  return *said;
}
// Failures told apart on standard error; past them, only the log has them.
constexpr std::size_t kFailuresSaidLimit = 256;

void writeToLogFile(const std::string& line) {
  // Called with logMutex() held. The file is unbuffered: a line is written
  // whole or fails now, and none waits in a buffer for a later one.
  if (!gLogFile) return;
  const std::string text = line.empty() || line.back() != '\n' ? line + '\n' : line;
  if (std::fputs(text.c_str(), gLogFile) >= 0) {
    gLogFileError = 0;
    return;
  }
  gLogFileError = errno ? errno : EIO;
  std::clearerr(gLogFile);
}

// The values held as secrets (holdSecret()), each with its count of holds,
// and the snapshot the log reads: the values, longest first, so that a value
// holding another is hidden whole. Never destroyed: a worker thread may still
// log while the process exits.
struct HeldSecrets {
  std::mutex mutex;
  std::map<std::string, int, std::less<>> holds;
  std::shared_ptr<const std::vector<std::string>> snapshot = std::make_shared<const std::vector<std::string>>();
  std::atomic<bool> any{false};
};

HeldSecrets& heldSecrets() {
  static auto* held = new HeldSecrets;
  return *held;
}

// Called with the mutex held.
void publishHeldSecrets(HeldSecrets& held) {
  auto values = std::make_shared<std::vector<std::string>>();
  values->reserve(held.holds.size());
  for (const auto& [value, count] : held.holds) values->push_back(value);
  std::stable_sort(values->begin(), values->end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  held.snapshot = std::move(values);
  held.any.store(!held.holds.empty(), std::memory_order_release);
}

// `text` with every held value replaced by kRedacted; `text` itself when
// none stands in it. Each value is looked for once over the text; where two
// found values overlap, both are hidden as one.
std::string hideHeldSecrets(std::string_view text) {
  HeldSecrets& held = heldSecrets();
  if (!held.any.load(std::memory_order_acquire)) return std::string(text);
  std::shared_ptr<const std::vector<std::string>> values;
  {
    std::lock_guard lock(held.mutex);
    values = held.snapshot;
  }
  std::vector<std::pair<std::size_t, std::size_t>> found;
  for (const std::string& value : *values) {
    const std::boyer_moore_horspool_searcher searcher(value.begin(), value.end());
    for (auto from = text.begin();;) {
      const auto at = std::search(from, text.end(), searcher);
      if (at == text.end()) break;
      const auto start = static_cast<std::size_t>(at - text.begin());
      found.emplace_back(start, start + value.size());
      from = at + static_cast<std::ptrdiff_t>(value.size());
    }
  }
  if (found.empty()) return std::string(text);
  std::sort(found.begin(), found.end());
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t k = 0; k < found.size();) {
    std::size_t end = found[k].second;
    std::size_t next = k + 1;
    while (next < found.size() && found[next].first < end) end = std::max(end, found[next++].second);
    out.append(text.substr(copied, found[k].first - copied));
    out += kRedacted;
    copied = end;
    k = next;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace

const std::vector<std::string_view>& secretKeyNameEndings() { return kSecretKeyEndings; }
const std::vector<std::string_view>& secretKeyNamePrefixes() { return kSecretKeyPrefixes; }

bool isSecretKeyName(std::string_view name) { return keySecrecy(name).secret; }

void holdSecret(std::string_view value) {
  if (value.size() < kMinHeldSecretLength) return;
  HeldSecrets& held = heldSecrets();
  std::lock_guard lock(held.mutex);
  auto it = held.holds.find(value);
  if (it != held.holds.end()) {
    ++it->second;
    return;
  }
  held.holds.emplace(std::string(value), 1);
  publishHeldSecrets(held);
}

void releaseSecret(std::string_view value) {
  if (value.size() < kMinHeldSecretLength) return;
  HeldSecrets& held = heldSecrets();
  std::lock_guard lock(held.mutex);
  auto it = held.holds.find(value);
  if (it == held.holds.end() || --it->second > 0) return;
  held.holds.erase(it);
  publishHeldSecrets(held);
}

HeldSecret& HeldSecret::operator=(HeldSecret&& other) noexcept {
  if (this != &other) {
    clear();
    value_ = std::move(other.value_);
    other.value_.clear();
  }
  return *this;
}

void HeldSecret::set(std::string value) {
  // The new value is held before the old one is let go: a value set again
  // is never shown in between.
  holdSecret(value);
  releaseSecret(value_);
  value_ = std::move(value);
}

void HeldSecret::clear() {
  releaseSecret(value_);
  value_.clear();
}

std::string redactSecrets(std::string_view text) {
  return maskEmailAddresses(hideAddressPasswords(Redactor(hideHeldSecrets(text)).run()));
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

// `message` is the start of a message of `totalSize` bytes. A `failure`
// (a save that failed) is said on standard error too when the log goes to a
// file, each failure once (with the log file's reason when the file could
// not take it either): the person running the application learns that its
// saves fail, and a save tried again and again does not fill the terminal.
void writeLine(const char* function, int line, const char* prefix, std::string_view message, std::size_t totalSize,
               bool failure = false) {
  const std::size_t keep = cutPoint(message, kLogMessageLimit);
  std::string text = std::string(function ? function : "?") + " [Line " + std::to_string(line) + "] " +
                     (prefix ? prefix : "") + terminalSafeText(redactSecrets(message.substr(0, keep)));
  if (keep < totalSize) text += " [... " + std::to_string(totalSize - keep) + " more bytes]";
  std::lock_guard lock(logMutex());
  auto& j = journal();
  if (j.size() < kJournalLimit) j += text + "\n";
  if (gSink) gSink(text);
  else std::fprintf(stderr, "%s\n", text.c_str());
  if (!failure || gSink != &writeToLogFile || failuresSaidOnStderr().size() >= kFailuresSaidLimit) return;
  if (!failuresSaidOnStderr().insert(text).second) return;
  if (gLogFileError == 0) std::fprintf(stderr, "%s\n", text.c_str());
  else
    std::fprintf(stderr, "%s (said here once: the log %s cannot be written: %s)\n", text.c_str(),
                 terminalSafeText(logPath()).c_str(), std::generic_category().message(gLogFileError).c_str());
}

void formatLine(const char* function, int line, const char* prefix, bool failure, const char* format,
                va_list args) {
  // Formatting stops a little past the limit: a reply body of any size costs
  // no more than that.
  char buffer[kLogMessageLimit + 8];
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (n < 0) return;
  const std::size_t total = static_cast<std::size_t>(n);
  writeLine(function, line, prefix, std::string_view(buffer, std::min(total, sizeof buffer - 1)), total, failure);
}

}  // namespace

void logLine(const char* function, int line, std::string_view message, const char* prefix) {
  writeLine(function, line, prefix, message, message.size());
}

void logFormat(const char* function, int line, const char* prefix, const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatLine(function, line, prefix, false, format, args);
  va_end(args);
}

void logFailureFormat(const char* function, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatLine(function, line, "", true, format, args);
  va_end(args);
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
  // world bit, unless it is another user's (fnd/Paths.h); only a plain file
  // is written to.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      (status.st_uid == ::geteuid() && ::fchmod(fd, 0600) != 0)) {
    ::close(fd);
    return false;
  }
  FILE* file = ::fdopen(fd, "a");
  if (!file || std::setvbuf(file, nullptr, _IONBF, 0) != 0) {
    if (file) std::fclose(file);
    else ::close(fd);
    return false;
  }
  std::lock_guard lock(logMutex());
  if (gLogFile) std::fclose(gLogFile);
  gLogFile = file;
  logPath() = path.string();
  gLogFileError = 0;
  failuresSaidOnStderr().clear();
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
