#include "sdk/Common/DWTextFunctions.h"

#include "fnd/Crypto.h"

std::optional<std::string> DWAddCommasToNumber(const nlohmann::json& number) {
  if (number.is_number_integer()) return DWAddCommasToNumber(number.get<long long>());
  if (number.is_number()) return DWAddCommasToNumber(number.get<double>());
  return std::nullopt;
}

std::string DWGroupedCount(const nlohmann::json& data, const char* key) {
  if (!data.is_object() || !data.contains(key)) return "";
  const auto& value = data[key];
  if (auto grouped = DWAddCommasToNumber(value)) return *grouped;
  if (value.is_string()) {
    if (auto number = DWDecimalNumberFromString(value.get<std::string>())) {
      return DWAddCommasToNumber(static_cast<long long>(*number));
    }
    return value.get<std::string>();
  }
  return "";
}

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
  auto isSeparator = [](char c) { return c == '&' || c == ';'; };
  std::size_t position = 0;
  while (position < query.size()) {
    while (position < query.size() && isSeparator(query[position])) ++position;
    if (position >= query.size()) break;
    std::size_t end = position;
    while (end < query.size() && !isSeparator(query[end])) ++end;
    const std::string_view piece = query.substr(position, end - position);
    position = end;

    const std::size_t equals = piece.find('=');
    std::string key;
    nlohmann::json value;
    if (equals == std::string_view::npos) {
      key = decoded(piece);
    } else {
      if (piece.find('=', equals + 1) != std::string_view::npos) continue;  // two "=": skipped
      key = decoded(piece.substr(0, equals));
      value = fnd::replaceOccurrences(decoded(piece.substr(equals + 1)), "+", " ");
    }
    auto& values = contents[key];
    if (!values.is_array()) values = nlohmann::json::array();
    values.push_back(std::move(value));
  }
  return contents;
}

std::string DWBase64EncodedSHA256HashFromString(std::string_view text) {
  return fnd::base64Encode(fnd::sha256(text));
}

std::string DWGetURLEncodedQueryStringFromString(std::string_view text) { return fnd::percentEscapeQuery(text); }
