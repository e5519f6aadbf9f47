#pragma once
// Text helpers: numbers in the current locale, HTML stripping, the YouTube id
// of a link, query-string splitting, and the hash and escaping steps of the
// backend request signature.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "fnd/Text.h"

// The number in the current locale's decimal style with grouping separators
// (1234567 → "1,234,567" in US English).
template <class T>
  requires std::is_arithmetic_v<T>
std::string DWAddCommasToNumber(T number) {
  if constexpr (std::is_integral_v<T>) {
    return fnd::formatGroupedInteger(static_cast<long long>(number), fnd::currentLocaleName());
  } else {
    return fnd::formatDecimalNumber(static_cast<double>(number), fnd::currentLocaleName());
  }
}

// The number read in the current locale's decimal style, or nothing.
std::optional<double> DWDecimalNumberFromString(std::string_view text);

// The text without anything matching "<[^>]+>", removed one match at a time
// from the first until none is left. Nothing gives nothing.
std::optional<std::string> DWStringByStrippingHTML(const std::optional<std::string>& text);
std::string DWStringByStrippingHTML(std::string_view text);

// The YouTube video id in a link: the first run of "-", letters, digits and
// "_" right after "v=" or "v/", or after the short-link host "youtu.be/"
// (case ignored); nothing when there is none.
std::optional<std::string> DWExtractYoutubeID(std::string_view text);

// Splits "a=1&a=2;b&&c=x+y%21" into {"a": ["1", "2"], "b": [null], "c": ["x y!"]}:
// pieces between runs of "&" / ";"; name and value percent-decoded, "+" in
// a value becomes a blank; a bare name gives null; a piece with two "=" is
// skipped. A name or value whose escapes are not valid is kept undecoded.
nlohmann::json DWQueryContentsFromQueryString(std::string_view query);

// Base64 (standard, padded) of the SHA-256 digest of the text's bytes:
// 44 characters.
std::string DWBase64EncodedSHA256HashFromString(std::string_view text);

// The text percent-escaped byte by byte (upper-case hex), leaving only ASCII
// letters, digits and "-", "_", ".", "[", "]".
std::string DWGetURLEncodedQueryStringFromString(std::string_view text);
