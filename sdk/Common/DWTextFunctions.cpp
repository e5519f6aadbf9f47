#include "sdk/Common/DWTextFunctions.h"

#include "fnd/Crypto.h"
#include "net/QueryString.h"

std::optional<double> DWDecimalNumberFromString(std::string_view text) {
  return fnd::parseDecimalNumber(text, fnd::currentLocaleName());
}

std::string DWStringByStrippingHTML(std::string_view text) {
  static const fnd::Regex tag("<[^>]+>");
  std::string result(text);
  // One match at a time: removing a tag may join the pieces of another.
  while (auto match = tag.firstMatch(result)) {
    const fnd::TextRange range = match->range();
    result.erase(range.location, range.length);
  }
  return result;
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
