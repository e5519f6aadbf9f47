// Secrets planted in generated log lines: the input's bytes choose, for one
// to three pairs, a secret key of every kind (a secret name, a name made of
// words, one written as one word, a form field's name or an array
// parameter in brackets, a plural, a numbered name), how it is quoted (bare,
// in quotes or in escaped quotes, one and two levels deep), what stands
// before it (a blank, a line break as it is or written out, "\n", "\t",
// "\r", punctuation, other keys and their values), what stands between it
// and its separator and after that separator (blanks, line breaks and
// written-out ones: the value on the next line), the separator (":", "=",
// an escaped "="), the value (bare, two words, quoted at every escape
// level, left unclosed, in an array or object, a number under a name whose
// numbers are secret) and what follows it; the line is then kept as it is
// or as a string in JSON, once or twice. The property: no planted secret
// reaches the log.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "fnd/Log.h"

namespace {

// Stand for the secrets: nothing the generator or the redaction writes
// besides the planted values can make them.
constexpr std::string_view kSecret = "Zq7S3kr1t";
constexpr std::string_view kNumberSecret = "80411273";

struct Key {
  const char* name;
  // A number under it is as secret as a text ("PINCode"); under the
  // others a number stays readable (a count under "tokens", an error's
  // number under "code"), so a text is planted there.
  bool numberIsSecret;
};

const Key kKeys[] = {
    // Secret names.
    {"password", true}, {"passwd", true}, {"access_token", true}, {"api_key", true}, {"X-Api-Key", true},
    {"pin", true}, {"code", false}, {"pass", true}, {"Cookie", true}, {"Authorization", true},
    {"session", true}, {"credentials", true}, {"oauth_verifier", true}, {"fb_access_token", true},
    // Names made of words.
    {"refreshToken", true}, {"session_id", true}, {"PINCode", true}, {"pinNumber", true}, {"tokenValue", true},
    {"sessionKey", true}, {"otp_code", true}, {"verificationCode", true}, {"userCode", true}, {"pin_code", true},
    {"user.password", true}, {"auth-token", true},
    // Names written as one word.
    {"secretkey", true}, {"sessionid", true}, {"JSESSIONID", true}, {"apikey", true}, {"accesstoken", true},
    // Names in brackets: a form field's name, an array parameter.
    {"user[password]", true}, {"login%5Bpasswd%5D", true}, {"user[pinNumber]", true}, {"token[]", true},
    {"token[0]", true}, {"access_token%5B%5D", true},
    // Plurals.
    {"tokens", false}, {"passwords", false}, {"access_tokens", false}, {"secrets", false}, {"sessionIds", true},
    // Numbered names.
    {"password2", true}, {"token12", true}, {"pin1", true}, {"password_2", true}, {"api_key_2", true},
};

// The input's bytes, read as choices; 0 once they run out.
class Choices {
public:
  Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t pick(std::size_t n) { return at_ < size_ ? data_[at_++] % n : 0; }
  template <typename T, std::size_t N>
  const T& oneOf(const T (&items)[N]) {
    return items[pick(N)];
  }

private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A quote as deep in strings as `level` (0: '"', 1: '\"', 2: '\\\"').
std::string quote(int level, char q = '"') {
  std::size_t backslashes = 0;
  for (int i = 0; i < level; ++i) backslashes = 2 * backslashes + 1;
  return std::string(backslashes, '\\') + q;
}

// `text` as a JSON string's content.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

const char* const kBeforeKey[] = {"",  " ", "\t", "\n", "\r", "\r\n", "\\n", "\\t", "\\r", "\\\\n",
                                  "&", ", ", "{",  "[",  "(",  "; "};
const char* const kOthersBefore[] = {
    "", "user=ann ", "\"n\":1,", "x ", "Cookie: a=1\n", "token_count=3 ", "status: 200 ", "GET /a?x=1&",
    "note: ", "{\"a\":\"b\",", "token:\n", "Reply to POST /oauth/token:\nHTTP 200 {", "pin:\nx ", "Cookie:\nx ",
    "token=a Cookie\n: b ", "{\\\"pin\\\":[1 ", "{\"pin\":[1 ", "Authorization: OAuth x ",
};
const char* const kBetween[] = {"", " ", "\n", "\r", "\r\n", "\t", "\\n", "\\t", "\\r", "\\r\\n", " \n ", "\\t\\n"};
const char* const kSeparators[] = {"=", ":", "%3D", "%253D", " = ", ": "};
// After any separator.
const char* const kAfterAny[] = {"", " ", "\t", "\\t"};
// After a ":" only: the value on the next line.
const char* const kAfterColon[] = {"\n", "\r\n", "\n  ", "\\n", "\\r\\n", "\\r", "\r"};
const char* const kOthersAfter[] = {
    "", "&x=1", ", \"n\": 1}", " user=ann", "\nnext: 1", " \"pin\": 1", "}", "\"", "'", " x", "\\n next=1",
    "\",\"n\":1}", "\\\",\\\"n\\\":1}", " token_count=3", ";", ")",
};
const char* const kJoins[] = {" ", "&", ", ", "\n", "\\n", "; ", ",\"", " x "};

std::string keyText(const Key& key, Choices& choose) {
  switch (choose.pick(6)) {
    case 0: return key.name;
    case 1: return quote(0) + key.name + quote(0);
    case 2: return quote(0, '\'') + key.name + quote(0, '\'');
    case 3: return quote(1) + key.name + quote(1);
    case 4: return quote(2) + key.name + quote(2);
    default: return quote(1, '\'') + key.name + quote(1, '\'');
  }
}

std::string valueText(const Key& key, Choices& choose) {
  const std::string s(key.numberIsSecret && choose.pick(3) == 0 ? kNumberSecret : kSecret);
  switch (choose.pick(15)) {
    case 0: return s;
    case 1: return "x " + s;
    case 2: return s + " " + s;
    case 3: return quote(0) + s + quote(0);
    case 4: return quote(0, '\'') + s + quote(0, '\'');
    case 5: return quote(1) + s + quote(1);
    case 6: return quote(2) + s + quote(2);
    // Left open.
    case 7: return quote(0) + s;
    case 8: return quote(1) + s;
    case 9: return "[\"x\",\"" + s + "\"]";
    case 10: return "{\"v\":\"" + s + "\"}";
    case 11: return "[1, \"" + s;
    case 12: return s + "\"x";
    case 13: return quote(0) + "x " + s + quote(0);
    default: return "[" + quote(1) + s + quote(1) + "]";
  }
}

std::string pairText(Choices& choose) {
  const Key& key = choose.oneOf(kKeys);
  std::string pair = choose.oneOf(kBeforeKey);
  pair += keyText(key, choose);
  pair += choose.oneOf(kBetween);
  const std::string separator = choose.oneOf(kSeparators);
  pair += separator;
  if (separator.find(':') != std::string::npos && choose.pick(2) == 0) pair += choose.oneOf(kAfterColon);
  else pair += choose.oneOf(kAfterAny);
  pair += valueText(key, choose);
  return pair;
}

std::string plantedLine(Choices& choose) {
  std::string line = choose.oneOf(kOthersBefore);
  const std::size_t pairs = 1 + choose.pick(3);
  for (std::size_t i = 0; i < pairs; ++i) {
    if (i > 0) line += choose.oneOf(kJoins);
    line += pairText(choose);
  }
  line += choose.oneOf(kOthersAfter);
  // Kept as it is, or as a string in JSON, once or twice.
  for (std::size_t wraps = choose.pick(3); wraps > 0; --wraps) line = "{\"note\":\"" + escaped(line) + "\",\"n\":1}";
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::startInput(false);
  Choices choose(data, size);
  const std::string line = plantedLine(choose);
  const std::string logged = fnd::redactSecrets(line);
  const bool hidden = logged.find(kSecret) == std::string::npos && logged.find(kNumberSecret) == std::string::npos;
  if (!hidden) {
    // One line each, its line breaks and tabs shown.
    auto shown = [](std::string_view text) {
      std::string out;
      for (char c : text) out += c == '\n' ? "\u23ce" : c == '\r' ? "\u240d" : c == '\t' ? "\u21e5" : std::string(1, c);
      return out;
    };
    std::fprintf(stderr, "planted: %s\nlogged:  %s\n", shown(line).c_str(), shown(logged).c_str());
  }
  fuzz::require(hidden, "a planted secret never reaches the log");
  return 0;
}
