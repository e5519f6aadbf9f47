#include "sdk/Common/DWTextFunctions.h"

#include <algorithm>
#include <vector>

#include "fnd/Crypto.h"
#include "net/QueryString.h"

std::optional<double> DWDecimalNumberFromString(std::string_view text) {
  return fnd::parseDecimalNumber(text, fnd::currentLocaleName());
}

namespace {

// What follows a UTF-8 lead byte: how many continuation bytes, and the range
// the first of them must lie in (no overlong form, no surrogate, nothing
// past U+10FFFF).
struct Utf8Lead {
  int continuations = -1;  // -1: the byte starts no character
  unsigned char low = 0x80, high = 0xBF;
};

Utf8Lead utf8Lead(unsigned char b) {
  if (b < 0x80) return {0};
  if (b >= 0xC2 && b <= 0xDF) return {1};
  if (b == 0xE0) return {2, 0xA0, 0xBF};
  if (b == 0xED) return {2, 0x80, 0x9F};
  if (b >= 0xE1 && b <= 0xEF) return {2};
  if (b == 0xF0) return {3, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {3};
  if (b == 0xF4) return {3, 0x80, 0x8F};
  return {};
}

}  // namespace

// Removing "<[^>]+>" matches one at a time from the first, in one pass. A tag
// is a "<" and the characters up to the next ">", at least one, all of them
// well-formed UTF-8 (the pattern matches no ill-formed byte). As the text is
// read, what is kept so far is held in `out`; a ">" closes the first "<"
// after the last ">" kept whose characters up to it are well formed, and
// the tag is cut from `out`. What was before it then meets what comes after
// it, as it does when the first match is erased from the whole text: an
// ill-formed byte before the tag may become part of a character, and a "<"
// it had kept from its ">" may yet find one.
std::string DWStringByStrippingHTML(std::string_view text) {
  // No tag closes after the last ">": what follows it stays as it is.
  const std::size_t lastClose = text.rfind('>');
  if (lastClose == std::string_view::npos || text.find('<') > lastClose) return std::string(text);
  const std::string_view tail = text.substr(lastClose + 1);
  text = text.substr(0, lastClose + 1);
  // The reading of `out` so far: the bytes of the character it ends in that
  // are still to come, the range the next one must lie in, and the first
  // position after the last ill-formed byte (no "<" before it can open a
  // tag that reaches past it).
  struct Reading {
    int pending = 0;
    unsigned char low = 0x80, high = 0xBF;
    std::size_t clearFrom = 0;
  };
  // A "<" kept since the last ">", with the reading of `out` before it.
  struct Open {
    std::size_t at;
    Reading before;
  };
  std::string out;
  out.reserve(text.size() + tail.size());
  Reading reading;
  std::vector<Open> opens;
  // Reads byte `b` at the end of `out` (already appended).
  auto read = [&](unsigned char b) {
    const std::size_t at = out.size() - 1;
    if (reading.pending > 0) {
      if (b >= reading.low && b <= reading.high) {
        --reading.pending;
        reading.low = 0x80;
        reading.high = 0xBF;
        return;
      }
      // The character is cut short: the bytes before `b` are ill-formed.
      reading.pending = 0;
      reading.clearFrom = at;
    }
    const Utf8Lead lead = utf8Lead(b);
    if (lead.continuations < 0) {
      reading.clearFrom = at + 1;
    } else {
      reading.pending = lead.continuations;
      reading.low = lead.low;
      reading.high = lead.high;
    }
  };
  for (const char c : text) {
    if (c == '>') {
      // A character cut short right before the ">" is ill-formed.
      const std::size_t clearFrom = reading.pending > 0 ? out.size() : reading.clearFrom;
      // The first "<" that opens here: at or after clearFrom, with at least
      // one character before the ">".
      auto first = std::lower_bound(opens.begin(), opens.end(), clearFrom,
                                    [](const Open& open, std::size_t at) { return open.at < at; });
      if (first != opens.end() && first->at + 1 < out.size()) {
        out.resize(first->at);
        reading = first->before;
        opens.erase(first, opens.end());
        continue;
      }
      opens.clear();
      out += c;
      read(static_cast<unsigned char>(c));
      continue;
    }
    if (c == '<') opens.push_back({out.size(), reading});
    out += c;
    read(static_cast<unsigned char>(c));
  }
  out += tail;
  return out;
}

std::optional<std::string> DWStringByStrippingHTML(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return DWStringByStrippingHTML(std::string_view(*text));
}

std::optional<std::string> DWExtractYoutubeID(std::string_view text) {
  static const fnd::Regex id("(?<=v=|v/)[-a-zA-Z0-9_]+|(?<=youtu\\.be/)[-a-zA-Z0-9_]+", fnd::Regex::kCaseInsensitive);
  auto match = id.firstMatch(text);
  if (!match) return std::nullopt;
  return match->text();
}

namespace {

std::string decoded(std::string_view text) {
  auto plain = fnd::percentUnescape(text);
  return plain ? *plain : std::string(text);
}

}  // namespace

nlohmann::json DWQueryContentsFromQueryString(std::string_view query) {
  nlohmann::json contents = nlohmann::json::object();
  net::forEachQueryPiece(query, "&;", [&](std::string_view name, std::optional<std::string_view> raw) {
    if (raw && raw->find('=') != std::string_view::npos) return;  // two "=": skipped
    nlohmann::json value;
    if (raw) value = fnd::replaceOccurrences(decoded(*raw), "+", " ");
    auto& values = contents[decoded(name)];
    if (!values.is_array()) values = nlohmann::json::array();
    values.push_back(std::move(value));
  });
  return contents;
}

std::string DWBase64EncodedSHA256HashFromString(std::string_view text) {
  return fnd::base64Encode(fnd::sha256(text));
}

std::string DWGetURLEncodedQueryStringFromString(std::string_view text) { return fnd::percentEscapeQuery(text); }
