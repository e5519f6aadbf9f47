#pragma once
// The one logging helper: "<function> [Line <n>] <message>" on standard error.
// Values of known secret keys are replaced before anything is written, and
// control characters are shown as escapes (fnd::terminalSafeText), so that
// a reply logged whole neither hides a secret nor commands the terminal the
// log is read on. A line carries at most kLogMessageLimit bytes of its
// message (a reply body logged whole is cut there, with a note of how much
// was left out).
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

inline constexpr std::size_t kLogMessageLimit = 8192;

// Writes one line; `prefix` is prepended to the message ("DWIOSSDK: " for the
// ad SDK). The message is cut to kLogMessageLimit bytes (on a character
// boundary) and passes through redactSecrets(), then terminalSafeText().
void logLine(const char* function, int line, std::string_view message, const char* prefix = "");
void logFormat(const char* function, int line, const char* prefix, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Replaces the values of secret keys in query strings, JSON and "key: value"
// / "key = value" texts with "<redacted>":
// - the key bare, in quotes or in escaped quotes (JSON kept in a string,
//   "{\"password\":\"S\"}", as deep as it goes), with blanks or a line
//   break (also one written out, "\n") before its ":" or "=", as an array
//   parameter ("token[]=S", "token%5B0%5D=S"), as a form field's name in
//   brackets ("user[password]=S", "login%5Bpasswd%5D=S"), or with its "="
//   escaped in another parameter's value
//   ("redirect_uri=x%23access_token%3DS%26y");
// - a quoted value loses what stands between its quotes (the closing one
//   followed by what follows a closing quote: a blank, a line break, one
//   of & , ; : ) ] } or the end), to the end of its line when it is not closed
//   there (a line break written out as deep in strings as its quotes or less
//   ends it too) or before a key in quotes with its own separator or a secret
//   key's pair whose value opens with such a quote or runs on past the line
//   (both tell that it was left open), an array or object value everything
//   between its brackets (to the end of the string holding the JSON when it is
//   not closed there: a quote like the key's, less deep in strings, but for
//   such quotes around a value: "{\"pin\":[1 x=\"S\" y"), a bare value
//   everything up to a line break, a quote that closes the string it stands in
//   (one followed by a blank, a line break or one of & , ; : ) ] }; "S3\"CR3T"
//   is one value), one of & , ; ) ] } (an escaped "&" after an escaped "="),
//   the blank before another pair (so blanks in a value are hidden too) or
//   before a secret key after its first word that ends the line, its separator
//   on a later one ("token: x password\n: S" hides "x" and, as the password's,
//   "S"), or a key in quotes with its own separator after its first word
//   ("token: HTTP 200 {\"access_token\":\"S\"}"); a secret key's own pair
//   at the start of a value keeps its value when it runs on past the line
//   or opens with a quote ("token: password:\nS", "token: password:
//   \"S\""); a line of three or more "=" or ":" under a
//   line ("password=S\n=====") separates no key from a value; a ":"
//   with nothing after it on its line takes the next line's value
//   ("password:\nS", also when that value only looks like a key:
//   "password:\ntoken_8c1f"), unless that line is a secret key's own pair
//   ("pin:\ntoken[]=S", "pin:\nuser[password]=S", whose value is hidden as
//   that key's), and that value too ends before a key of its line with its own
//   separator ("pin:\nx {\"api_key\":\"S\"}"); an "Authorization:" or
//   "Cookie:" header loses its whole line, up to a secret key's pair on it
//   whose value runs on past the line (its separator on a later line, a ":"
//   with nothing after it, an array or object: "Cookie: x password:\nS");
//   JSON's null, true and false stay;
// - under the plural of a secret key's name ("tokens", "pins") a count
//   stays ("tokens=1"), and so do numbers under "codes" ("error_codes",
//   not "otp_codes"); ids in the plural ("sessionIds") are hidden; any
//   other value is hidden.
// A key is secret when it ends with one of secretKeyNameEndings(), digits
// after it (and a "_", "-" or "." before them) left out (compared without
// case, "-" and "." read as "_": "fb_access_token", "oauth2_token",
// "userPassword", "X-Api-Key", "DWVineKey", "jsessionid", "password2",
// "api_key_2"), ends with "pin", "code" or "pass" as a word of its own ("pin",
// "user_code", "authCode"; a number under a "code" stays readable unless a
// word before it says the code proves who someone is: otp, verification,
// verify, auth, sms, login, confirm, security, access, mfa, 2fa, one time,
// reset, activation, a user's or a device's code, or a secret word:
// "otp_code", "verificationCode", "userCode" and "pin_code" are codes a user
// types, "error_code", "country_code" and "keyCode" are not), holds one of
// secretKeyNamePrefixes() ("SavedAccessHTTPBody_<app key>", the key with "-"
// or "." in it), or when one of the words of its name (split at "_", "-", "."
// and at changes of case, separators before the first word left out:
// "_session_id") is a secret word (password, token, secret, session,
// credential, cookie, pin, code, pass, ...) or its plural ("sessionId",
// "refresh_tokens", "user.passwords"). A plain number under a name made of
// words stays readable only when the name counts secrets or says what it tells
// about one ("secrets=3", "token_count=3", "pin_length=4", "passwordAge=30"),
// its time, duration or expiry ("session_timeout", "token_expires_in",
// "password_expiry_days", "session_started_at"), its tries ("pin_attempts"),
// position ("session_index") or version ("code_version"); under any other
// ("PINCode", "pinNumber", "sessionKey", "sessionIds") it is hidden. These
// cover every item the application keeps in its secret store and every key
// under which a reply or a request carries a credential, a session or
// credentials. A key right after a percent escape ("%26pin") is read without
// the escape's digits, and one right after a line break or tab written out in
// a string ("\npin: S") without its letter. The system's reason for a failure
// (strerror's text) stays readable under any key ("cannot replace
// /data/Library/secrets.json: Permission denied" stays whole). The password of
// every address's user info is hidden, whatever the scheme and the host
// ("http://alice:<redacted>@intranet/", "redis://:<redacted>@cache:6379"; the
// slashes may be escaped in a string, "http:\/\/"); the user's name stays.
// E-mail addresses anywhere in the text, their at sign as it is or escaped
// ("%40", "%2540"), become "<e-mail>" (one the end of the text cuts short
// too). Linear in the text's length, whatever it holds.
//
// Every value the application holds as a secret (holdSecret(), HeldSecret)
// is hidden too, wherever it stands and whatever the words around it.
std::string redactSecrets(std::string_view text);
const std::vector<std::string_view>& secretKeyNameEndings();
const std::vector<std::string_view>& secretKeyNamePrefixes();
// The name reads as a secret key's ("access_token", "oauth_token_secret",
// "sessionId"), as redactSecrets() reads one.
bool isSecretKeyName(std::string_view name);

// Values the application holds as secrets: the items of its secret store and
// the credentials it uses (access tokens and their secrets, the login key,
// consumer secrets, the application and preview keys). While a value is held
// the log hides it wherever it appears. Holds are counted: a value held twice
// stays hidden until released twice. A value shorter than kMinHeldSecretLength
// bytes is not held (it would hide ordinary words and numbers). Thread-safe;
// the log reads a snapshot, so a line costs one short lock and one search per
// held value.
inline constexpr std::size_t kMinHeldSecretLength = 6;
void holdSecret(std::string_view value);
void releaseSecret(std::string_view value);

// Holds one value for as long as it lives (a copy holds it again, a move
// hands the hold over).
class HeldSecret {
public:
  HeldSecret() = default;
  explicit HeldSecret(std::string value) { set(std::move(value)); }
  HeldSecret(const HeldSecret& other) : HeldSecret(other.value_) {}
  HeldSecret(HeldSecret&& other) noexcept : value_(std::move(other.value_)) { other.value_.clear(); }
  HeldSecret& operator=(const HeldSecret& other) {
    if (this != &other) set(other.value_);
    return *this;
  }
  HeldSecret& operator=(HeldSecret&& other) noexcept;
  ~HeldSecret() { clear(); }

  // Holds `value` in place of the one held before.
  void set(std::string value);
  void clear();
  const std::string& value() const { return value_; }

private:
  std::string value_;
};

// Sends the log to the file at `path` (appended to; readable and writable by
// its owner only, 0600, also when it existed with wider permissions, unless
// it is another user's file, which keeps its mode; a symbolic link is not
// followed) in place of standard error. False, and the
// log stays where it was, when the file cannot be opened.
bool logToFile(const std::filesystem::path& path);

// Logs a failure the person running the application must learn of, a save
// that failed (DWLogFailure), as logFormat() does. While the log goes to a
// file, the line is said on standard error too, each failure (the same text)
// once; when the log file cannot take it either (the disk that failed the
// save is full too), with the log file's reason.
void logFailureFormat(const char* function, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Tests capture the log instead of standard error.
using LogSink = void (*)(const std::string& line);
void setLogSink(LogSink sink);
// Lines written since the last clearLogJournal() (bounded; tests read it).
std::string logJournal();
void clearLogJournal();

}  // namespace fnd

#define DWLog(...) ::fnd::logFormat(__func__, __LINE__, "", __VA_ARGS__)
#define DWIOLog(...) ::fnd::logFormat(__func__, __LINE__, "DWIOSSDK: ", __VA_ARGS__)
#define DWLogFailure(...) ::fnd::logFailureFormat(__func__, __LINE__, __VA_ARGS__)
