#pragma once
// Text helpers: percent escaping, regular expressions (PCRE2), dates and
// numbers in ICU patterns and locales, and UTF-8 utilities. Texts are UTF-8
// std::strings throughout; offsets and ranges are byte offsets into them.
// Nothing here throws.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "fnd/Clock.h"

namespace fnd {

// ---------------------------------------------------------------------------
// Percent escaping

// Named sets of characters left as they are by percentEscape. Every other
// byte, and every byte of a non-ASCII character, becomes "%XX".
inline const std::string kAlphanumericChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Names and values of the backend query text and the request signature:
// letters, digits and - _ . [ ]  (so "~", "+", "/", "=", blank are escaped).
inline const std::string kQueryAllowedChars = kAlphanumericChars + "-_.[]";
// The unreserved characters of a URI: letters, digits and - . _ ~
inline const std::string kURLUnreservedChars = kAlphanumericChars + "-._~";
// Characters that may stand in a URL fragment (also a safe set for a whole
// address whose structure must stay: no "#", no "%").
inline const std::string kURLFragmentAllowedChars = kAlphanumericChars + "!$&'()*+,-./:;=?@_~";
// Whole-address escaping: what may stand in a URL stays ("#" included), every
// character that may not (blank, quotes, < > \ ^ ` { | } [ ], "%", control and
// non-ASCII characters) is escaped. A "%" already in the text is escaped
// again; add "%" to the set to keep existing escapes.
inline const std::string kURLAllowedChars = kURLFragmentAllowedChars + "#";

// Escapes the text's bytes: bytes listed in `allowedChars` (ASCII only; other
// bytes in it are ignored) stay, every other byte becomes "%" and two
// upper-case hexadecimal digits. "a+b/c=" with kQueryAllowedChars gives
// "a%2Bb%2Fc%3D", a blank "%20", "é" "%C3%A9".
std::string percentEscape(std::string_view text, const std::string& allowedChars);
// percentEscape with kQueryAllowedChars: the backend's query names and values.
std::string percentEscapeQuery(std::string_view text);
// The same, appended to `out`.
void appendPercentEscapeQuery(std::string& out, std::string_view text);

// Decodes "%XX" escapes (either case of hex digit). nullopt when a "%" is not
// followed by two hexadecimal digits or when the decoded bytes are not valid
// UTF-8. "+" is not touched.
std::optional<std::string> percentUnescape(std::string_view text);
// Decodes every valid "%XX" escape and keeps anything else as it stands (a
// stray "%" stays; the result may hold bytes that are not valid UTF-8).
std::string percentUnescapeLenient(std::string_view text);

// ---------------------------------------------------------------------------
// Regular expressions (PCRE2, UTF mode: look-behind, Unicode classes)

struct TextRange {
  std::size_t location = 0;  // byte offset
  std::size_t length = 0;    // bytes
  std::size_t end() const { return location + length; }
  bool operator==(const TextRange&) const = default;
};

struct RegexMatch {
  friend class RegexMatchTestPeer;
  // Index 0 is the whole match, 1... the capture groups; a group that took no
  // part in the match is nullopt (an empty group is an empty range).
  std::vector<std::optional<TextRange>> groupRanges;
  std::vector<std::optional<std::string>> groupTexts;

  TextRange range() const { return groupRanges.empty() || !groupRanges[0] ? TextRange{} : *groupRanges[0]; }
  std::string text() const { return groupTexts.empty() || !groupTexts[0] ? std::string() : *groupTexts[0]; }
  std::optional<std::string> group(std::size_t i) const {
    return i < groupTexts.size() ? groupTexts[i] : std::nullopt;
  }
  std::optional<TextRange> groupRange(std::size_t i) const {
    return i < groupRanges.size() ? groupRanges[i] : std::nullopt;
  }
};

// What a search found: a match, or none; or, when PCRE2 could not finish it
// (a limit of the engine reached: the JIT's stack, the match or depth
// limit, memory), the error that stopped it, and then no match. Reads as
// the optional match it holds (`if (auto m = regex.firstMatch(text))
// use(m->text());`), so that a caller that uses a match alone stays as short
// as with an optional; a caller that must not take "could not tell" for
// "none" asks failed(), and one that searches on asks failedAt(). Every such
// error is logged where it happens (the pattern, PCRE2's message and the
// text's length, never the text), so none passes for "no match" in silence.
class RegexSearch {
public:
  RegexSearch() = default;
  RegexSearch(RegexMatch match) : match_(std::move(match)) {}  // a found match reads as one
  static RegexSearch failure(std::string error, std::size_t failedAt) {
    RegexSearch search;
    search.error_ = std::move(error);
    search.failedAt_ = failedAt;
    return search;
  }

  bool has_value() const { return match_.has_value(); }
  explicit operator bool() const { return match_.has_value(); }
  const RegexMatch& operator*() const { return *match_; }
  RegexMatch& operator*() { return *match_; }
  const RegexMatch* operator->() const { return &*match_; }
  RegexMatch* operator->() { return &*match_; }

  // True when the search stopped at an error (then there is no match).
  bool failed() const { return !error_.empty(); }
  // PCRE2's message and code ("JIT stack limit reached (-46)"), or "".
  const std::string& error() const { return error_; }
  // After an error: the byte offset where the attempt the engine could not
  // finish began. No match starts between the search's start and it; the
  // text from there on is not searched (the search's start itself when the
  // place is not known, as when memory ran out).
  std::size_t failedAt() const { return failedAt_; }

private:
  std::optional<RegexMatch> match_;
  std::string error_;
  std::size_t failedAt_ = 0;
};

// Every match of a search, left to right; when an error stopped the search
// (see RegexSearch), the matches before it and the error.
class RegexMatches {
public:
  using const_iterator = std::vector<RegexMatch>::const_iterator;
  const_iterator begin() const { return matches_.begin(); }
  const_iterator end() const { return matches_.end(); }
  std::size_t size() const { return matches_.size(); }
  bool empty() const { return matches_.empty(); }
  const RegexMatch& operator[](std::size_t i) const { return matches_[i]; }

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

private:
  friend class Regex;
  std::vector<RegexMatch> matches_;
  std::string error_;
};

class Regex {
  friend class RegexTestPeer;
public:
  static constexpr unsigned kCaseInsensitive = 1u << 0;
  // "^" and "$" match at line starts and ends too.
  static constexpr unsigned kMultiline = 1u << 1;
  // "." matches line breaks too.
  static constexpr unsigned kDotAll = 1u << 2;

  // An invalid pattern gives an invalid Regex (isValid() false) that matches
  // nothing and leaves every text unchanged.
  explicit Regex(std::string_view pattern, unsigned options = 0);
  Regex(const Regex&) = default;
  Regex& operator=(const Regex&) = default;
  Regex(Regex&&) noexcept = default;
  Regex& operator=(Regex&&) noexcept = default;
  ~Regex();

  bool isValid() const { return code_ != nullptr; }
  const std::string& pattern() const { return pattern_; }
  unsigned options() const { return options_; }

  // The first match at or after byte offset `start` (a character boundary).
  // None when there is none, the pattern is invalid, or `start` is past the
  // end; an error when the engine could not finish (logged, see
  // RegexSearch). Invalid UTF-8 in the text never matches but does not fail.
  RegexSearch firstMatch(std::string_view text, std::size_t start = 0) const;
  // Every match from `start`, left to right, not overlapping. After an empty
  // match the search goes on one character later. An error ends the search
  // (logged, see RegexMatches).
  RegexMatches allMatches(std::string_view text, std::size_t start = 0) const;
  // Whether the text holds a match; false (and logged) at an error.
  bool matches(std::string_view text) const { return firstMatch(text).has_value(); }

  // Replaces every match with the template: "$n" stands for group n (as many
  // digits as still name an existing group; an unmatched or unknown group
  // gives ""), "\" takes the next character literally ("\$" is a dollar).
  // Where the engine could not finish a search (logged), the text it could
  // not search is hidden, not shown: from where the failed attempt began to
  // the next blank, tab or line break, the stretch is replaced by the
  // template (every group "") and the text after it is searched on. A mask so never lets
  // through what it could not read.
  std::string replaceAll(std::string_view text, std::string_view replacementTemplate) const;

private:
  struct Code;
  // Where the attempt began that a search from `start` could not finish.
  std::size_t failurePlace(std::string_view text, std::size_t start) const;
  // The engine's match limit in every search (0: PCRE2's own), for tests
  // that make a search fail, and how many searches the process has made,
  // for tests that count what giving up costs (RegexTestPeer).
  static void setMatchLimit(std::uint32_t limit);
  static std::uint64_t searchesMade();
  std::string pattern_;
  unsigned options_ = 0;
  std::string error_;
  std::size_t groups_ = 0;
  std::shared_ptr<const Code> code_;  // shared between copies, never changed
};

// ---------------------------------------------------------------------------
// Dates (ICU date patterns)

class DateFormatter {
public:
  // Pattern in ICU syntax ("yyyy-MM-dd'T'HH:mm:ss", "EEE, dd MMM yyyy
  // HH:mm:ss Z", ...); time zone "UTC" and locale "en_US_POSIX" unless set.
  // Parsing is strict (not lenient) unless setLenient(true).
  explicit DateFormatter(std::string pattern = "", std::string timeZone = "UTC",
                         std::string locale = "en_US_POSIX");
  DateFormatter(const DateFormatter& other);
  DateFormatter& operator=(const DateFormatter& other);
  ~DateFormatter();

  void setDateFormat(std::string pattern);
  std::string dateFormat() const;
  // An ICU zone id ("UTC", "GMT", "Europe/Paris", "GMT+05:30"). false (and
  // the zone unchanged) for an unknown name.
  bool setTimeZone(const std::string& name);
  // A fixed offset east of Greenwich, in seconds (named "GMT+hh:mm").
  void setTimeZoneOffset(int secondsFromGMT);
  std::string timeZoneName() const;
  // An ICU locale id ("en_US_POSIX", "en_US", "fr_FR", "de").
  void setLocale(std::string locale);
  std::string localeName() const;
  void setLenient(bool lenient);
  bool isLenient() const;

  // False when ICU rejects the pattern (an unquoted letter that is not a
  // field, for instance); such a formatter parses nothing and formats "".
  bool isValid() const;
  // The date read from the whole text (trailing characters fail), or nullopt.
  std::optional<Date> parse(std::string_view text) const;
  std::string format(Date date) const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  mutable std::mutex mutex_;
};

// The process's current locale and time zone, for the few places that format
// "in the current locale / time zone": the host's settings unless a test (or
// the host shell) sets them. resetProcessState() drops the overrides.
std::string currentLocaleName();
std::string currentTimeZoneName();
void setCurrentLocaleName(std::optional<std::string> locale);
void setCurrentTimeZoneName(std::optional<std::string> timeZone);

// ---------------------------------------------------------------------------
// Numbers

// The integer in the locale's decimal style with grouping: 1234567 gives
// "1,234,567" in "en_US", "1.234.567" in "de_DE".
std::string formatGroupedInteger(long long n, const std::string& locale = "en_US");
// Any number in the locale's decimal style (grouping, up to three fraction
// digits, rounded half-even): 1234.5 gives "1,234.5" in "en_US".
std::string formatDecimalNumber(double n, const std::string& locale = "en_US");
// A number read in the locale's decimal style from the whole text ("1,234.5"
// in "en_US"); nullopt when the text is not such a number.
std::optional<double> parseDecimalNumber(std::string_view text, const std::string& locale = "en_US");

// ---------------------------------------------------------------------------
// UTF-8 utilities

bool isValidUtf8(std::string_view text);
// The text with every ill-formed sequence replaced by U+FFFD (the text itself
// when it is valid UTF-8).
std::string validUtf8(std::string_view text);
// Number of code points (each invalid byte counts as one).
std::size_t utf8Length(std::string_view text);
// Number of UTF-16 code units (a character beyond U+FFFF counts two), the
// length that text fields and validators count in.
std::size_t utf16Length(std::string_view text);
// Without leading and trailing white space and line breaks (Unicode
// White_Space: blank, tab, CR, LF, no-break space, ideographic space, ...).
std::string trim(std::string_view text);
// The text as a terminal may print it: every control character but the line
// break and the tab (the C0 controls, DEL and the C1 controls U+0080 to
// U+009F) is shown as an escape ("\x1b", "\u009b"), and every byte that is
// not part of well-formed UTF-8 as "\xff". A terminal then takes no command
// (a title, a cleared screen, the clipboard) from it; any other text, UTF-8
// included, stays as it is.
std::string terminalSafeText(std::string_view text);
// Unicode case mapping (locale-independent); invalid UTF-8 is mapped per
// ASCII byte only.
std::string lowercase(std::string_view text);
std::string uppercase(std::string_view text);
// Only A-Z / a-z changed; for keys, schemes and hosts.
std::string asciiLowercase(std::string_view text);
// Compares with Unicode case folding: <0, 0 or >0. "alpha" < "Zeta".
int compareCaseInsensitive(std::string_view a, std::string_view b);
// Every occurrence of `from` replaced by `to` (an empty `from` changes nothing).
std::string replaceOccurrences(std::string_view text, std::string_view from, std::string_view to);
// The pieces between separators ("a,,b" by "," gives "a", "", "b"; "" gives
// one empty piece; an empty separator gives the whole text).
std::vector<std::string> split(std::string_view text, std::string_view separator);

// The readable name of a type ("ui::View", "DWHomeViewController"); the
// compiler's own name when it cannot be demangled.
std::string typeName(const std::type_info& type);

// A record's description: "\n<ClassName:0x...>" (the record's address) then,
// for every property in order, "\nname = value; ".
std::string describeObject(std::string_view className, const void* address,
                           const std::vector<std::pair<std::string, std::string>>& properties);

}  // namespace fnd
