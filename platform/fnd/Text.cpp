/*
 * Text helpers for the rest of the program: percent escaping and unescaping, a PCRE2-backed Regex,
 * an ICU-backed DateFormatter, number formatting and parsing, and UTF-8 utilities. Several of them
 * check isValidUtf8 before handing text to ICU, or before accepting a result as text. Regex keeps
 * process-wide state, a match limit for tests and a search counter, which firstMatch and
 * failurePlace both read through matchContext. replaceAll uses the place a failed search gave up
 * at to hide the stretch it could not search. The test limit and the current locale and time zone
 * overrides are cleared through registerResetHandler.
 */
#include "fnd/Text.h"
#include "fnd/testing/TextTestPeer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>

// PCRE2 requires the code unit width to be defined before its header is included; with 8 the
// unsuffixed pcre2_* names below resolve to the 8-bit, byte-based functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/numsys.h>
#include <unicode/parsepos.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "fnd/Log.h"
#include "fnd/ProcessState.h"

namespace fnd {

// ---------------------------------------------------------------------------
// Percent escaping

namespace {

// Escapes are always written with uppercase hex: a space (0x20) becomes "%20" and the byte 0xE9
// becomes "%E9".
constexpr char kUpperHex[] = "0123456789ABCDEF";

// Both letter cases are accepted on input; -1 tells callers the character is not a hex digit, so
// the '%' before it is not an escape.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

using ByteSet = std::array<bool, 256>;

// Only ASCII characters can be allowed. Bytes of 0x80 and above in `chars` are ignored, so every
// non-ASCII byte is always escaped: "é" (bytes C3 A9) becomes "%C3%A9".
ByteSet byteSetOf(std::string_view chars) {
  ByteSet set{};
  for (char c : chars) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x80) set[b] = true;
  }
  return set;
}

// The escaped text is measured first and written straight into its place:
// the query texts of every signed request pass through here.
void appendEscaped(std::string& out, std::string_view text, const ByteSet& allowed) {
  // Each disallowed byte grows from one to three characters. For "a b" with the space not allowed,
  // escaped is 1 and the output grows by 3 + 2 = 5 bytes to "a%20b".
  std::size_t escaped = 0;
  for (char c : text) escaped += allowed[static_cast<unsigned char>(c)] ? 0 : 1;
  const std::size_t at = out.size();
  out.resize(at + text.size() + 2 * escaped);
  char* w = out.data() + at;
  // Nothing needs escaping, so the whole text is copied in one step into the space already
  // reserved.
  if (escaped == 0) {
    text.copy(w, text.size());
    return;
  }
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (allowed[b]) {
      *w++ = c;
    } else {
      *w++ = '%';
      *w++ = kUpperHex[b >> 4];
      *w++ = kUpperHex[b & 15];
    }
  }
}

std::string escapeWith(std::string_view text, const ByteSet& allowed) {
  std::string out;
  appendEscaped(out, text, allowed);
  return out;
}

// Built once, on first use; the initialisation of a function-local static is thread-safe in C++11
// and later.
const ByteSet& queryAllowed() {
  static const ByteSet kAllowed = byteSetOf(kQueryAllowedChars);
  return kAllowed;
}

}  // namespace

// The allowed set is rebuilt from `allowedChars` on every call, unlike the query set, which is
// cached.
std::string percentEscape(std::string_view text, const std::string& allowedChars) {
  return escapeWith(text, byteSetOf(allowedChars));
}

std::string percentEscapeQuery(std::string_view text) { return escapeWith(text, queryAllowed()); }

void appendPercentEscapeQuery(std::string& out, std::string_view text) { appendEscaped(out, text, queryAllowed()); }

// Strict decoding. Any '%' without two hex digits after it fails the whole text, and so does a
// result that is not UTF-8: "a%2Fb" gives "a/b", while "%4" and "%FF" give nullopt.
std::optional<std::string> percentUnescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Needs two characters after the '%'. For "%41" (size 3) at i = 0, i + 2 is 2, which is less
    // than 3, so it decodes; for "%4" (size 2), 2 >= 2 fails.
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = hexValue(text[i + 1]);
    int lo = hexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  // Escapes can produce any byte, so the decoded text is checked as a whole only after decoding.
  if (!isValidUtf8(out)) return std::nullopt;
  return out;
}

// Malformed escapes are kept as written ("100%" and "%zz" come back unchanged). The result is not
// checked as UTF-8, so it may hold any bytes.
std::string percentUnescapeLenient(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Regular expressions

struct Regex::Code {
  // Shared through a shared_ptr by copies of a Regex. It frees both compiled patterns when the
  // last copy goes.
  pcre2_code* code = nullptr;
  // The same pattern with a callout before each attempt, made at the first
  // failed search: only a search that failed is searched again with it
  // (failurePlace), to learn where the attempt it gave up on began.
  mutable std::once_flag tracedOnce;
  // Written only inside call_once on tracedOnce. Readers reach it after that call, which orders
  // the write before their reads.
  mutable pcre2_code* traced = nullptr;
  ~Code() {
    pcre2_code_free(code);
    pcre2_code_free(traced);
  }
};

namespace {

// 0 means no limit: matchContext then returns null and PCRE2 uses its own defaults.
std::atomic<std::uint32_t> gMatchLimit{0};
// The patterns the limit is for: those that hold this text ("" for all).
std::mutex gLimitedMutex;
// The empty text is found in every pattern, so after setMatchLimit the limit applies to all
// patterns until the test peer narrows it.
std::string gLimitedPart;
// Counts every pcre2_match call, including the extra search failurePlace makes.
std::atomic<std::uint64_t> gSearches{0};

// A match context with the limit a test set for `pattern`, or null when
// none is set.
struct MatchContextDeleter {
  void operator()(pcre2_match_context* c) const { pcre2_match_context_free(c); }
};
using MatchContext = std::unique_ptr<pcre2_match_context, MatchContextDeleter>;

// The relaxed load is a cheap check on the usual path where no limit is set. Example: with limit
// 1000 and part "(a+)+", only patterns containing "(a+)+" get a context limited to 1000; the
// others run with no context.
MatchContext matchContext(const std::string& pattern) {
  const std::uint32_t limit = gMatchLimit.load(std::memory_order_relaxed);
  if (limit == 0) return nullptr;
  {
    const std::lock_guard<std::mutex> lock(gLimitedMutex);
    // `gLimitedPart` is a std::string written by the test peer, so it is read only under the
    // mutex.
    if (pattern.find(gLimitedPart) == std::string::npos) return nullptr;
  }
  MatchContext context(pcre2_match_context_create(nullptr));
  if (context) pcre2_set_match_limit(context.get(), limit);
  return context;
}

struct MatchDataDeleter {
  void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
};

// Maps a lead byte to its sequence length (0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4). A
// continuation or invalid lead byte gives 1, so callers always advance by at least one byte.
size_t utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

// On a compile failure `code_` stays empty and `error_` holds PCRE2's message plus the offset.
// firstMatch then returns an empty result, and replaceAll returns the text unchanged.
Regex::Regex(std::string_view pattern, unsigned options) : pattern_(pattern), options_(options) {
  // UCP makes \w, \d and case folding follow Unicode properties. MATCH_INVALID_UTF lets a subject
  // holding invalid UTF-8 be searched instead of rejected.
  uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  if (options & kCaseInsensitive) flags |= PCRE2_CASELESS;
  if (options & kMultiline) flags |= PCRE2_MULTILINE;
  if (options & kDotAll) flags |= PCRE2_DOTALL;
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern_.c_str()), pattern_.size(), flags,
                                   &errorCode, &errorOffset, nullptr);
  if (!code) {
    PCRE2_UCHAR buffer[256];
    pcre2_get_error_message(errorCode, buffer, sizeof buffer);
    error_ = std::string(reinterpret_cast<const char*>(buffer)) + " at offset " + std::to_string(errorOffset);
    return;
  }
  // JIT is only a speed-up; without it matching falls back to the interpreter.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  // The capture count does not include group 0, the whole match; the `groups_ + 1` sizes below add
  // it.
  uint32_t count = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &count);
  groups_ = count;
  auto holder = std::make_shared<Code>();
  holder->code = code;
  code_ = std::move(holder);
}

Regex::~Regex() = default;

// The first call registers a reset handler, once, that sets the limit back to 0. Clearing the part
// here means a plain call limits every pattern.
void Regex::setMatchLimit(std::uint32_t limit) {
  static const bool registered = [] {
    registerResetHandler([] { setMatchLimit(0); });
    return true;
  }();
  (void)registered;
  const std::lock_guard<std::mutex> lock(gLimitedMutex);
  gLimitedPart.clear();
  gMatchLimit.store(limit);
}

// Regex::setMatchLimit clears the part, so the part has to be set after it, under a second lock.
void RegexTestPeer::setMatchLimit(std::uint32_t limit, std::string_view patternPart) {
  Regex::setMatchLimit(limit);
  const std::lock_guard<std::mutex> lock(gLimitedMutex);
  gLimitedPart = std::string(patternPart);
}

std::uint64_t Regex::searchesMade() { return gSearches.load(std::memory_order_relaxed); }

namespace {

// A search PCRE2 could not finish: logged with the pattern and the text's
// length (the text may hold anything), and handed back as the error. The
// log searches with no Regex; a report that would start inside another (a
// future log helper that did) is kept out of the log.
std::string matchingError(const std::string& pattern, int code, std::size_t textLength) {
  // If PCRE2 cannot produce a message for the code, the message is left empty and only the number
  // remains, e.g. " (-47)".
  PCRE2_UCHAR buffer[256];
  if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) buffer[0] = 0;
  std::string error = std::string(reinterpret_cast<const char*>(buffer)) + " (" + std::to_string(code) + ")";
  // Per thread: a report that somehow began another search on the same thread would not log again,
  // so it cannot recurse.
  thread_local bool reporting = false;
  if (!reporting) {
    reporting = true;
    logLine("Regex::firstMatch", __LINE__,
            "the search for /" + pattern + "/ in a text of " + std::to_string(textLength) +
                " bytes stopped: " + error + "; it was not searched to its end");
    reporting = false;
  }
  return error;
}

}  // namespace

namespace {

// A default-constructed string_view has a null data pointer; a real empty string is passed
// instead, so pcre2_match always receives a valid subject pointer.
const char* subjectOf(std::string_view text) {
  static const char kEmpty[] = "";
  return text.data() ? text.data() : kEmpty;
}

}  // namespace

namespace {

// The callout before each attempt: notes where it starts.
int noteAttempt(pcre2_callout_block* block, void* data) {
  *static_cast<std::size_t*>(data) = block->start_match;
  // Returning zero tells PCRE2 to carry on matching, so the callout only records and never changes
  // the outcome.
  return 0;
}

}  // namespace

// The engine gives up on one attempt at a time, and every attempt before it
// ended with no match: the same search again, with a callout that notes
// where each attempt starts, fails in the same attempt, and the last start
// noted is where it began. One search more, whatever the text's length.
std::size_t Regex::failurePlace(std::string_view text, std::size_t start) const {
  // The traced pattern is compiled once per Code and shared by all copies. It uses the same
  // compile options (ARGOPTIONS) as the original, so it matches the same way.
  std::call_once(code_->tracedOnce, [&] {
    uint32_t flags = 0;
    pcre2_pattern_info(code_->code, PCRE2_INFO_ARGOPTIONS, &flags);
    // Options a pattern may open with ("(*UTF)", "(*LIMIT_MATCH=9)") stay
    // first; the rest is one group after the callout, each alternative too.
    std::size_t head = 0;
    // Skips leading verbs such as "(*UTF)" or "(*LIMIT_MATCH=9)", which only work at the very
    // start. A "(*" followed by anything else ends the skip.
    while (pattern_.compare(head, 2, "(*") == 0) {
      std::size_t i = head + 2;
      while (i < pattern_.size() && (std::isupper(static_cast<unsigned char>(pattern_[i])) ||
                                     std::isdigit(static_cast<unsigned char>(pattern_[i])) || pattern_[i] == '_' ||
                                     pattern_[i] == '='))
        ++i;
      if (i >= pattern_.size() || pattern_[i] != ')') break;
      head = i + 1;
    }
    // Example: for "(*UTF)a|b", head is 6 and the traced pattern is "(*UTF)(?C1)(?:a|b)". The
    // group keeps the single callout in front of both alternatives.
    const std::string traced = pattern_.substr(0, head) + "(?C1)(?:" + pattern_.substr(head) + ")";
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    code_->traced = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(traced.c_str()), traced.size(), flags, &errorCode,
                                  &errorOffset, nullptr);
    if (code_->traced) pcre2_jit_compile(code_->traced, PCRE2_JIT_COMPLETE);
  });
  // If the traced pattern does not compile, the failure is placed at `start`.
  if (!code_->traced) return start;
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
      pcre2_match_data_create_from_pattern(code_->traced, nullptr));
  MatchContext context = matchContext(pattern_);
  // A callout can only be set on a context, so one is made even when no test limit applies. When a
  // limit does apply, it is kept, so the rerun stops where the original search stopped.
  if (!context) context.reset(pcre2_match_context_create(nullptr));
  if (!data || !context) return start;
  std::size_t attempt = start;
  pcre2_set_callout(context.get(), noteAttempt, &attempt);
  gSearches.fetch_add(1, std::memory_order_relaxed);
  // `attempt` begins at `start`, and the callout updates it at each new attempt.
  const int rc = pcre2_match(code_->traced, reinterpret_cast<PCRE2_SPTR>(subjectOf(text)), text.size(), start, 0,
                             data.get(), context.get());
  // It fails as the search did; anything else says nothing of where.
  return rc < 0 && rc != PCRE2_ERROR_NOMATCH ? std::max(attempt, start) : start;
}

RegexSearch Regex::firstMatch(std::string_view text, std::size_t start) const {
  // No compiled pattern, or a start past the end, gives an empty result: neither a match nor a
  // failure.
  if (!code_ || start > text.size()) return {};
  std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(pcre2_match_data_create_from_pattern(code_->code, nullptr));
  // The match data could not be allocated: reported as a failure at `start`, with no search made.
  if (!data) return RegexSearch::failure(matchingError(pattern_, PCRE2_ERROR_NOMEMORY, text.size()), start);
  const MatchContext context = matchContext(pattern_);
  gSearches.fetch_add(1, std::memory_order_relaxed);
  int rc = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subjectOf(text)), text.size(), start, 0, data.get(),
                       context.get());
  if (rc == PCRE2_ERROR_NOMATCH) return {};
  // 0 would say the match data holds too few pairs, which a pattern's own
  // match data never does: every other outcome is an error.
  if (rc <= 0) {
    std::string error = matchingError(pattern_, rc, text.size());
    // Running out of memory says nothing about the text, so it skips the second search and reports
    // `start`. Other errors, such as a match limit, are located by failurePlace.
    return RegexSearch::failure(std::move(error), rc == PCRE2_ERROR_NOMEMORY ? start : failurePlace(text, start));
  }
  PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  RegexMatch match;
  match.groupRanges.resize(groups_ + 1);
  match.groupTexts.resize(groups_ + 1);
  // `rc` is the number of pairs PCRE2 set. Groups at or beyond it, and unset groups, keep their
  // default empty range and text.
  for (size_t i = 0; i <= groups_ && i < static_cast<size_t>(rc); ++i) {
    PCRE2_SIZE a = ovector[2 * i];
    PCRE2_SIZE b = ovector[2 * i + 1];
    if (a == PCRE2_UNSET) continue;
    if (b < a) b = a;  // \K in a look-ahead can set the start past the end
    match.groupRanges[i] = TextRange{a, b - a};
    match.groupTexts[i] = std::string(text.substr(a, b - a));
  }
  return match;
}

RegexMatches Regex::allMatches(std::string_view text, std::size_t start) const {
  RegexMatches out;
  size_t pos = start;
  // `pos` may equal the text's size, so an empty match at the very end is still found.
  while (pos <= text.size()) {
    auto m = firstMatch(text, pos);
    if (!m) {
      out.error_ = m.error();
      break;
    }
    TextRange r = m->range();
    out.matches_.push_back(std::move(*m));
    // A match with length keeps searching at its end, so matches never overlap.
    if (r.length > 0) {
      pos = r.end();
    } else {
      // An empty match steps forward one whole UTF-8 sequence, so the loop always progresses and
      // never splits a character. With "x*" on "ab": an empty match at 0 moves on to 1, then to 2,
      // then the empty match at 2 (the end) is recorded and the loop stops.
      if (r.location >= text.size()) break;
      pos = r.location + utf8SequenceLength(static_cast<unsigned char>(text[r.location]));
    }
  }
  return out;
}

namespace {

bool isAsciiWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string Regex::replaceAll(std::string_view text, std::string_view tmpl) const {
  if (!code_) return std::string(text);
  std::string out;
  size_t last = 0;
  // The template with the groups of `m` (none: every group "").
  const auto replace = [&](const RegexMatch* m) {
    for (size_t i = 0; i < tmpl.size(); ++i) {
      char c = tmpl[i];
      // A backslash copies the next character literally ("\$1" writes "$1"). A backslash or '$' at
      // the very end of the template is copied as itself.
      if (c == '\\' && i + 1 < tmpl.size()) {
        out += tmpl[++i];
      } else if (c == '$' && i + 1 < tmpl.size() && tmpl[i + 1] >= '0' && tmpl[i + 1] <= '9') {
        size_t number = static_cast<size_t>(tmpl[++i] - '0');
        while (i + 1 < tmpl.size() && tmpl[i + 1] >= '0' && tmpl[i + 1] <= '9' &&
               number * 10 + static_cast<size_t>(tmpl[i + 1] - '0') <= groups_) {
          number = number * 10 + static_cast<size_t>(tmpl[++i] - '0');
        }
        // With no match (a hidden stretch), or an unset group, a reference writes nothing.
        if (m)
          if (auto g = m->group(number)) out += *g;
      } else {
        out += c;
      }
    }
  };
  size_t pos = 0;
  while (pos <= text.size()) {
    auto m = firstMatch(text, pos);
    if (m) {
      const TextRange r = m->range();
      out.append(text.substr(last, r.location - last));
      replace(&*m);
      last = r.end();
      if (r.length > 0) {
        pos = r.end();
      } else {
        if (r.location >= text.size()) break;
        pos = r.location + utf8SequenceLength(static_cast<unsigned char>(text[r.location]));
      }
      continue;
    }
    // A plain no-match ends the replacing; only a search that stopped early goes on below.
    if (!m.failed()) break;
    // No match before the place the engine gave up at; the stretch from
    // there to the next white space is hidden.
    const size_t from = std::min(std::max(m.failedAt(), last), text.size());
    size_t to = from;
    // The first character is always taken, so progress is made even when the failure place is
    // white space. Example: in "ok aaaa!b rest", a failure at 3 hides "aaaa!b", and searching
    // resumes at the following space.
    if (to < text.size()) to += utf8SequenceLength(static_cast<unsigned char>(text[to]));
    while (to < text.size() && !isAsciiWhiteSpace(text[to])) ++to;
    to = std::min(to, text.size());
    out.append(text.substr(last, from - last));
    replace(nullptr);
    last = pos = to;
    // The stretch reached the end, so the rest of the text is never searched again.
    if (to >= text.size()) break;
  }
  out.append(text.substr(std::min(last, text.size())));
  return out;
}

// ---------------------------------------------------------------------------
// Dates

namespace {

icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Letters that name a field in an ICU date pattern; any other unquoted ASCII
// letter makes the pattern invalid.
bool isDatePatternLetter(char c) {
  static constexpr std::string_view kLetters = "GyYuUrQqMLlwWdDFgEecahHKkjJCmsSAzZOvVXxbB";
  return kLetters.find(c) != std::string_view::npos;
}

// An apostrophe toggles quoting, so "''" toggles twice. "yyyy-MM-dd'T'HH" is valid, while
// "yyyy-MM-ddTHH" is not, because an unquoted T is not a pattern letter. An invalid pattern never
// reaches ICU.
bool isValidDatePattern(std::string_view pattern) {
  bool quoted = false;
  for (char c : pattern) {
    if (c == '\'') {
      quoted = !quoted;
    } else if (!quoted && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && !isDatePatternLetter(c)) {
      return false;
    }
  }
  return true;
}

// For an id it does not recognise, ICU hands back its Unknown zone rather than null. That case is
// turned into null, so callers can fall back or refuse.
std::unique_ptr<icu::TimeZone> zoneNamed(const std::string& name) {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(unicode(name)));
  if (!zone || *zone == icu::TimeZone::getUnknown()) return nullptr;
  return zone;
}

// A pattern of fixed-width numeric fields and literals ("yyyy-MM-dd'T'HH:mm:ss")
// in a zone without daylight time, read directly: the text must match the
// pattern's exact widths and hold a valid Gregorian date and time; anything
// else goes to ICU, whose answer stands.
struct FixedPattern {
  enum Field : char { Year = 'y', Month = 'M', Day = 'd', Hour = 'H', Minute = 'm', Second = 's', Text = 0 };
  struct Element {
    Field field;
    int width;
    std::string literal;
  };
  std::vector<Element> elements;
  double offsetSeconds = 0;

  // nullopt when the pattern has any other field (or a field twice).
  static std::optional<FixedPattern> compile(std::string_view pattern) {
    // Example: "yyyy-MM-dd'T'HH:mm:ss" compiles to y4 "-" M2 "-" d2 "T" H2 ":" m2 ":" s2. "yy" or
    // "MMM" gives nullopt and leaves the pattern to ICU alone.
    FixedPattern out;
    std::string seen;
    for (std::size_t i = 0; i < pattern.size();) {
      const char c = pattern[i];
      if (c == '\'') {
        const std::size_t end = pattern.find('\'', i + 1);
        // "''" is ICU's quoted apostrophe, and an unclosed quote is unusual; both are left to ICU.
        if (end == std::string_view::npos || end == i + 1) return std::nullopt;  // unclosed, or "''"
        out.literal(pattern.substr(i + 1, end - i - 1));
        i = end + 1;
      } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        std::size_t end = i;
        while (end < pattern.size() && pattern[end] == c) ++end;
        const int width = static_cast<int>(end - i);
        const bool fits = (c == 'y' && width == 4) || (std::string_view("MdHms").find(c) != std::string_view::npos && width == 2);
        // Only yyyy and the two-letter MM, dd, HH, mm and ss are read directly, each at most once.
        if (!fits || seen.find(c) != std::string::npos) return std::nullopt;
        seen += c;
        out.elements.push_back({static_cast<Field>(c), width, {}});
        i = end;
      } else if (c >= '0' && c <= '9') {
        // A digit next to a field such as dd would make the width boundary unclear, so such
        // patterns go to ICU.
        return std::nullopt;  // literal digits could run into a field
      } else {
        out.literal(pattern.substr(i, 1));
        ++i;
      }
    }
    // Without year, month and day there is no whole date to compute, so ICU, which supplies
    // defaults, decides.
    if (seen.find('y') == std::string::npos || seen.find('M') == std::string::npos || seen.find('d') == std::string::npos)
      return std::nullopt;
    return out;
  }

  // Adjacent literal pieces are merged (a quoted "T" next to ":"), so parse compares each run of
  // literal text in one step.
  void literal(std::string_view text) {
    if (!elements.empty() && elements.back().field == Text)
      elements.back().literal += text;
    else
      elements.push_back({Text, 0, std::string(text)});
  }

  std::optional<Date> parse(std::string_view text) const {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    std::size_t at = 0;
    for (const auto& e : elements) {
      if (e.field == Text) {
        if (text.substr(at, e.literal.size()) != e.literal) return std::nullopt;
        at += e.literal.size();
        continue;
      }
      // Each field must have all of its digits: "2-05" against a two-digit month fails here, and
      // the caller falls back to ICU.
      if (at + static_cast<std::size_t>(e.width) > text.size()) return std::nullopt;
      int v = 0;
      for (int k = 0; k < e.width; ++k) {
        const char c = text[at++];
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
      }
      switch (e.field) {
        case Year: y = v; break;
        case Month: mo = v; break;
        case Day: d = v; break;
        case Hour: h = v; break;
        case Minute: mi = v; break;
        case Second: s = v; break;
        case Text: break;
      }
    }
    // Trailing text rejects the fast path. ICU then decides, and it also requires that the whole
    // text is used.
    if (at != text.size()) return std::nullopt;
    // ICU's calendar is Julian before October 1582: those years go to ICU.
    if (y < 1600 || mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 || s > 59)
      return std::nullopt;
    // Local wall-clock seconds. Subtracting the zone's fixed offset gives UTC: for GMT+02:00 (7200
    // seconds), 02:00 local becomes 00:00 UTC.
    const double seconds = static_cast<double>(daysFromCivil(y, mo, d)) * 86400 + h * 3600 + mi * 60 + s;
    return Date{seconds - offsetSeconds};
  }

  // Years divisible by 100 are leap only when divisible by 400: 1900 has 28 days in February, 2000
  // has 29.
  static int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
  }

  // Days since 1970-01-01 of a proleptic Gregorian date.
  static long long daysFromCivil(int y, int m, int d) {
    // The count runs from March, so February is the last month and its leap day falls at the end
    // of a counting year.
    y -= m <= 2;
    const int era = y / 400;  // y >= 0 here
    const int yoe = y - era * 400;
    // Day of a year that starts in March: March 1 gives 0, January 1 gives (153*10+2)/5 = 306,
    // February 1 gives 337.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, which is 146097 days. 719468 shifts the count so that the epoch day
    // comes out as 0.
    return static_cast<long long>(era) * 146097 + doe - 719468;
  }
};

// Zones whose offset never changed: UTC, GMT and the fixed "GMT+hh:mm" ones.
bool isFixedZone(const icu::TimeZone& zone) {
  // Decided by id alone: "GMT+05:30" counts as fixed, while a regional id such as "Europe/Paris"
  // does not, even in months without daylight time.
  icu::UnicodeString id;
  zone.getID(id);
  const std::string name = utf8(id);
  return name == "UTC" || name == "GMT" || name == "Etc/UTC" || name == "Etc/GMT" ||
         (name.size() > 4 && (name.rfind("GMT+", 0) == 0 || name.rfind("GMT-", 0) == 0));
}

// True only when the locale's numbering system is "latn". Otherwise, digits in dates and numbers
// may not be ASCII, so the ASCII fast paths stay off.
bool writesLatinDigits(const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberingSystem> digits(icu::NumberingSystem::createInstance(icu::Locale(locale.c_str()), status));
  return U_SUCCESS(status) && digits && std::string_view(digits->getName()) == "latn";
}

}  // namespace

// Built lazily: every setter calls invalidate, and the next use rebuilds the ICU formatter. The
// owning DateFormatter's mutex guards all of it.
struct DateFormatter::Impl {
  std::string pattern;
  std::string locale;
  std::unique_ptr<icu::TimeZone> zone;
  bool lenient = false;
  // Set even when the build fails, so an invalid pattern is not retried on every call, only after
  // a setting changes.
  bool built = false;
  std::unique_ptr<icu::SimpleDateFormat> format;
  std::optional<FixedPattern> fixed;  // set by get() when the pattern allows

  Impl() = default;
  // Copies the settings only. The copy rebuilds its ICU formatter, and fixed pattern, on first
  // use.
  Impl(const Impl& o) : pattern(o.pattern), locale(o.locale), zone(o.zone->clone()), lenient(o.lenient) {}

  void invalidate() {
    built = false;
    format.reset();
    fixed.reset();
  }

  // Returns null for an invalid pattern, or when ICU refuses pattern or locale. parse then returns
  // nullopt and format returns "".
  icu::SimpleDateFormat* get() {
    if (built) return format.get();
    built = true;
    // The letter check runs first because ICU may accept some letters that this code does not.
    if (!isValidDatePattern(pattern)) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    auto f = std::make_unique<icu::SimpleDateFormat>(unicode(pattern), icu::Locale(locale.c_str()), status);
    if (U_FAILURE(status)) return nullptr;
    f->setTimeZone(*zone);
    f->setLenient(lenient);
    format = std::move(f);
    // The fast path is used only when reading would be strict, the offset is fixed and digits are
    // ASCII. In every other case ICU parses alone.
    if (!lenient && isFixedZone(*zone) && writesLatinDigits(locale)) {
      fixed = FixedPattern::compile(pattern);
      // getRawOffset is in milliseconds: GMT+02:00 gives 7200000, so 7200 seconds.
      if (fixed) fixed->offsetSeconds = zone->getRawOffset() / 1000.0;
    }
    return format.get();
  }
};

// An unknown zone name falls back to UTC without error, while setTimeZone reports one and keeps
// the current zone.
DateFormatter::DateFormatter(std::string pattern, std::string timeZone, std::string locale)
    : impl_(std::make_unique<Impl>()) {
  impl_->pattern = std::move(pattern);
  impl_->locale = std::move(locale);
  impl_->zone = zoneNamed(timeZone);
  // The zone is never left null: Impl's copy and get() dereference it.
  if (!impl_->zone) impl_->zone = zoneNamed("UTC");
}

// Locks only the source, since the new object cannot be shared yet.
DateFormatter::DateFormatter(const DateFormatter& other) {
  std::lock_guard lock(other.mutex_);
  impl_ = std::make_unique<Impl>(*other.impl_);
}

// The copy is made under the other formatter's lock and installed under this one's. Both are never
// held at once, so two formatters assigned to each other cannot deadlock.
DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
  if (this == &other) return *this;
  std::unique_ptr<Impl> copy;
  {
    std::lock_guard lock(other.mutex_);
    copy = std::make_unique<Impl>(*other.impl_);
  }
  std::lock_guard lock(mutex_);
  impl_ = std::move(copy);
  return *this;
}

DateFormatter::~DateFormatter() = default;

void DateFormatter::setDateFormat(std::string pattern) {
  std::lock_guard lock(mutex_);
  impl_->pattern = std::move(pattern);
  impl_->invalidate();
}

std::string DateFormatter::dateFormat() const {
  std::lock_guard lock(mutex_);
  return impl_->pattern;
}

bool DateFormatter::setTimeZone(const std::string& name) {
  auto zone = zoneNamed(name);
  if (!zone) return false;
  std::lock_guard lock(mutex_);
  impl_->zone = std::move(zone);
  impl_->invalidate();
  return true;
}

// Example: -19800 seconds gives 330 minutes, the id "GMT-05:30" and a raw offset of -19800000 ms.
// isFixedZone then accepts it, so the fast path can apply.
void DateFormatter::setTimeZoneOffset(int secondsFromGMT) {
  int minutes = std::abs(secondsFromGMT) / 60;
  char id[32];
  // Whole minutes only: seconds beyond a minute do not appear in the id, though the offset keeps
  // them.
  std::snprintf(id, sizeof id, "GMT%c%02d:%02d", secondsFromGMT < 0 ? '-' : '+', minutes / 60, minutes % 60);
  std::lock_guard lock(mutex_);
  impl_->zone = std::make_unique<icu::SimpleTimeZone>(secondsFromGMT * 1000, icu::UnicodeString(id));
  impl_->invalidate();
}

std::string DateFormatter::timeZoneName() const {
  std::lock_guard lock(mutex_);
  icu::UnicodeString id;
  impl_->zone->getID(id);
  return utf8(id);
}

void DateFormatter::setLocale(std::string locale) {
  std::lock_guard lock(mutex_);
  impl_->locale = std::move(locale);
  impl_->invalidate();
}

std::string DateFormatter::localeName() const {
  std::lock_guard lock(mutex_);
  return impl_->locale;
}

void DateFormatter::setLenient(bool lenient) {
  std::lock_guard lock(mutex_);
  impl_->lenient = lenient;
  impl_->invalidate();
}

bool DateFormatter::isLenient() const {
  std::lock_guard lock(mutex_);
  return impl_->lenient;
}

// Builds the formatter on first use, so this call reports whether later parse and format will
// work.
bool DateFormatter::isValid() const {
  std::lock_guard lock(mutex_);
  return impl_->get() != nullptr;
}

std::optional<Date> DateFormatter::parse(std::string_view text) const {
  std::lock_guard lock(mutex_);
  icu::SimpleDateFormat* f = impl_->get();
  if (!f) return std::nullopt;
  // The fast path's answer wins when it has one. A rejection there is not final: ICU decides next.
  if (impl_->fixed)
    if (auto date = impl_->fixed->parse(text)) return date;
  // ICU gets only valid UTF-8, so malformed input is refused before conversion.
  if (!isValidUtf8(text)) return std::nullopt;
  icu::UnicodeString u = unicode(text);
  icu::ParsePosition position(0);
  UDate ms = f->parse(u, position);
  // The text must be used up entirely: with "yyyy-MM-dd", trailing text after the day fails.
  if (position.getErrorIndex() >= 0 || position.getIndex() != u.length()) return std::nullopt;
  // ICU gives milliseconds since 1970; Date holds seconds.
  return Date{ms / 1000.0};
}

std::string DateFormatter::format(Date date) const {
  std::lock_guard lock(mutex_);
  icu::SimpleDateFormat* f = impl_->get();
  // An invalid pattern formats every date as "".
  if (!f) return "";
  icu::UnicodeString out;
  f->format(date.secondsSince1970 * 1000.0, out);
  return utf8(out);
}

namespace {

struct CurrentSettings {
  std::mutex mutex;
  std::optional<std::string> locale;
  std::optional<std::string> timeZone;
};

// Allocated once and never deleted, so it is still usable during static destruction. The reset
// handler, registered once, clears both overrides.
CurrentSettings& currentSettings() {
  static CurrentSettings* settings = [] {
    auto* s = new CurrentSettings;
    registerResetHandler([s] {
      std::lock_guard lock(s->mutex);
      s->locale.reset();
      s->timeZone.reset();
    });
    return s;
  }();
  return *settings;
}

}  // namespace

// An override set through setCurrentLocaleName wins; otherwise ICU's default locale answers.
std::string currentLocaleName() {
  auto& s = currentSettings();
  {
    std::lock_guard lock(s.mutex);
    if (s.locale) return *s.locale;
  }
  return icu::Locale::getDefault().getName();
}

std::string currentTimeZoneName() {
  auto& s = currentSettings();
  {
    std::lock_guard lock(s.mutex);
    if (s.timeZone) return *s.timeZone;
  }
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  icu::UnicodeString id;
  zone->getID(id);
  return utf8(id);
}

void setCurrentLocaleName(std::optional<std::string> locale) {
  auto& s = currentSettings();
  std::lock_guard lock(s.mutex);
  s.locale = std::move(locale);
}

void setCurrentTimeZoneName(std::optional<std::string> timeZone) {
  auto& s = currentSettings();
  std::lock_guard lock(s.mutex);
  s.timeZone = std::move(timeZone);
}

// ---------------------------------------------------------------------------
// Numbers

namespace {

// One decimal formatter per locale and thread: ICU's are costly to make and
// are not shared between threads.
struct DecimalFormat {
  std::unique_ptr<icu::NumberFormat> format;
  bool latinDigits = false;
};

// One cache per thread: each thread makes its own ICU formatter for each locale it uses.
const DecimalFormat& decimalFormat(const std::string& locale) {
  // std::less<> allows transparent lookup. Map nodes never move, so the returned references stay
  // valid for the thread's lifetime.
  thread_local std::map<std::string, DecimalFormat, std::less<>> formats;
  if (auto it = formats.find(locale); it != formats.end()) return it->second;
  DecimalFormat entry;
  UErrorCode status = U_ZERO_ERROR;
  entry.format.reset(icu::NumberFormat::createInstance(icu::Locale(locale.c_str()), status));
  // A failed creation is cached too, with a null format, so later calls fall straight to the
  // fallbacks without asking ICU again.
  if (U_FAILURE(status)) {
    entry.format.reset();
  } else if (entry.format) {
    entry.format->setGroupingUsed(true);
    // Grouping was turned on just above, so integers come out grouped, e.g. "1,234,567" in
    // English.
    entry.latinDigits = writesLatinDigits(locale);
  }
  return formats.emplace(locale, std::move(entry)).first->second;
}

// Up to 15 ASCII digits (exact in a double), the common case of numbers in
// replies, read without the parser where the locale writes Latin digits.
std::optional<double> plainDigits(std::string_view text) {
  // 15 digits at most: 999999999999999 is below 2^53, so every such value is exact. Signs,
  // separators and decimals go to ICU.
  if (text.empty() || text.size() > 15) return std::nullopt;
  double value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::string formatGroupedInteger(long long n, const std::string& locale) {
  const auto& f = decimalFormat(locale);
  // Without a formatter, the plain digits of std::to_string are used, with no grouping.
  if (!f.format) return std::to_string(n);
  icu::UnicodeString out;
  f.format->format(static_cast<int64_t>(n), out);
  return utf8(out);
}

std::string formatDecimalNumber(double n, const std::string& locale) {
  const auto& f = decimalFormat(locale);
  if (!f.format) return std::to_string(n);
  icu::UnicodeString out;
  f.format->format(n, out);
  return utf8(out);
}

// Empty text is never a number, whatever the locale.
std::optional<double> parseDecimalNumber(std::string_view text, const std::string& locale) {
  const auto& f = decimalFormat(locale);
  if (!f.format || text.empty()) return std::nullopt;
  // A text of plain digits skips the ICU parser. Any other text, or a locale without Latin digits,
  // goes to ICU.
  if (f.latinDigits)
    if (auto value = plainDigits(text)) return value;
  if (!isValidUtf8(text)) return std::nullopt;
  icu::UnicodeString u = unicode(text);
  icu::Formattable result;
  icu::ParsePosition position(0);
  f.format->parse(u, result, position);
  // The whole text must parse: "12abc" stops at 2 and gives nullopt.
  if (position.getErrorIndex() >= 0 || position.getIndex() != u.length()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  double d = result.getDouble(status);
  if (U_FAILURE(status)) return std::nullopt;
  return d;
}

// ---------------------------------------------------------------------------
// UTF-8 utilities

namespace {

// Reads the code point at `i` and moves `i` past it; negative for an invalid
// sequence (U8_NEXT then skips the bytes it looked at).
UChar32 nextCodePoint(std::string_view text, int32_t& i) {
  // `i` is an int32_t, so offsets fit only texts shorter than 2^31 bytes.
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(text.size()), c);
  return c;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  int32_t i = 0;
  const auto n = static_cast<int32_t>(text.size());
  while (i < n) {
    if (nextCodePoint(text, i) < 0) return false;
  }
  return true;
}

// Valid text is returned unchanged. Otherwise each ill-formed sequence, however many bytes U8_NEXT
// skipped, becomes one fixed three-byte replacement.
std::string validUtf8(std::string_view text) {
  if (isValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  int32_t i = 0;
  const auto n = static_cast<int32_t>(text.size());
  while (i < n) {
    const int32_t before = i;
    // Only complete, valid sequences are copied, byte for byte.
    if (nextCodePoint(text, i) < 0) out += "\xEF\xBF\xBD";
    else out.append(text.substr(static_cast<size_t>(before), static_cast<size_t>(i - before)));
  }
  return out;
}

// Counts code points. "a", a lone 0xFF byte, then "b" gives 3.
std::size_t utf8Length(std::string_view text) {
  std::size_t count = 0;
  int32_t i = 0;
  const auto n = static_cast<int32_t>(text.size());
  while (i < n) {
    int32_t before = i;
    if (nextCodePoint(text, i) < 0) i = before + 1;  // each invalid byte counts alone
    ++count;
  }
  return count;
}

// Code points above U+FFFF take two UTF-16 units, so a four-byte UTF-8 character counts 2. Each
// invalid byte counts 1.
std::size_t utf16Length(std::string_view text) {
  std::size_t count = 0;
  int32_t i = 0;
  const auto n = static_cast<int32_t>(text.size());
  while (i < n) {
    int32_t before = i;
    UChar32 c = nextCodePoint(text, i);
    if (c < 0) {
      i = before + 1;
      ++count;
    } else {
      // U16_LENGTH is 1 for code points up to U+FFFF and 2 above.
      count += U16_LENGTH(c);
    }
  }
  return count;
}

// Trims Unicode white space from both ends, including non-ASCII spaces. It stops at the first
// invalid sequence from either side, so such bytes are kept.
std::string trim(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto n = static_cast<int32_t>(text.size());
  int32_t begin = 0;
  while (begin < n) {
    int32_t i = begin;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = i;
  }
  int32_t end = n;
  while (end > begin) {
    int32_t i = end;
    UChar32 c;
    // U8_PREV steps back from `end` one whole sequence, never past `begin`.
    U8_PREV(s, begin, i, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = i;
  }
  return std::string(text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
}

// Keeps newline and tab and shows other control characters as escapes: ESC (0x1B) becomes "\x1b"
// and DEL becomes "\x7f".
std::string terminalSafeText(std::string_view text) {
  auto unsafe = [](unsigned char c) { return (c < 0x20 && c != '\n' && c != '\t') || c >= 0x7F; };
  // Any byte of 0x7F or above takes the slow path, even valid non-ASCII text, which is then copied
  // through unchanged below.
  if (std::none_of(text.begin(), text.end(), [&](char c) { return unsafe(static_cast<unsigned char>(c)); }))
    return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  char escaped[16];
  int32_t i = 0;
  const auto n = static_cast<int32_t>(text.size());
  while (i < n) {
    const int32_t before = i;
    const UChar32 c = nextCodePoint(text, i);
    if (c < 0) {
      // An ill-formed sequence: each of its bytes shown by its value.
      for (int32_t b = before; b < i; ++b) {
        std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(text[b])));
        out += escaped;
      }
    } else if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) {
      // C0 controls and DEL are shown by their value, e.g. "\x1b".
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(c));
      out += escaped;
    } else if (c >= 0x80 && c <= 0x9F) {
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out.append(text.substr(static_cast<size_t>(before), static_cast<size_t>(i - before)));
    }
  }
  return out;
}

std::string asciiLowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Uses the root locale, so no language-specific rules (such as Turkish dotted I) apply. Invalid
// UTF-8 is lowercased as ASCII only, leaving other bytes as they are.
std::string lowercase(std::string_view text) {
  if (!isValidUtf8(text)) return asciiLowercase(text);
  return utf8(unicode(text).toLower(icu::Locale::getRoot()));
}

// Mirrors lowercase: the root locale for valid text, ASCII-only mapping otherwise.
std::string uppercase(std::string_view text) {
  if (!isValidUtf8(text)) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
  }
  return utf8(unicode(text).toUpper(icu::Locale::getRoot()));
}

// Full case folding, with -1, 0 or 1 in place of ICU's int8_t result.
int compareCaseInsensitive(std::string_view a, std::string_view b) {
  int8_t r = unicode(a).caseCompare(unicode(b), U_FOLD_CASE_DEFAULT);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Replaces non-overlapping occurrences from left to right: "aaa" with "aa" replaced by "X" gives
// "Xa". An empty `from` leaves the text unchanged.
std::string replaceOccurrences(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  size_t last = 0;
  for (size_t pos = text.find(from); pos != std::string_view::npos; pos = text.find(from, last)) {
    out.append(text.substr(last, pos - last));
    out.append(to);
    last = pos + from.size();
  }
  out.append(text.substr(last));
  return out;
}

// Keeps empty pieces: "a,,b" on "," gives "a", "" and "b"; "" gives one empty piece. An empty
// separator returns the whole text as its only piece.
std::vector<std::string> split(std::string_view text, std::string_view separator) {
  if (separator.empty()) return {std::string(text)};
  std::vector<std::string> out;
  size_t last = 0;
  for (size_t pos = text.find(separator); pos != std::string_view::npos; pos = text.find(separator, last)) {
    out.emplace_back(text.substr(last, pos - last));
    last = pos + separator.size();
  }
  out.emplace_back(text.substr(last));
  return out;
}

// Each property goes on its own line as "name = value; " after a "<Class:pointer>" header line.
std::string describeObject(std::string_view className, const void* address,
                           const std::vector<std::pair<std::string, std::string>>& properties) {
  char pointer[32];
  std::snprintf(pointer, sizeof pointer, "%p", address);
  std::string text = "\n<" + std::string(className) + ":" + pointer + ">";
  for (const auto& [name, value] : properties) text += "\n" + name + " = " + value + "; ";
  return text;
}

// Returns the demangled name when demangling succeeds, otherwise the raw name from type_info.
std::string typeName(const std::type_info& type) {
  const char* mangled = type.name();
  int status = 0;
  // __cxa_demangle allocates the result with malloc, so it is released with std::free. Freeing
  // null does nothing.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  return out;
}

}  // namespace fnd
