/*
 * Builds the OAuth 1.0a HMAC-SHA1 "Authorization" value of one request and reads token replies,
 * keeping no state of its own. authorizationHeader takes the protocol parameters from
 * protocolParameters and adds the body parameters to a copy used only for signing. It turns that
 * copy into a base string through signatureBaseString, which uses baseStringURI and escape, and
 * signs it with hmacSha1Signature. Only the protocol parameters and the signature go into the
 * header. The short overload makes the nonce from a UUID and the timestamp from the platform
 * clock.
 */
#include "social/OAuth1.h"

#include <algorithm>
#include <cctype>

#include "fnd/Clock.h"
#include "fnd/Crypto.h"
#include "fnd/Device.h"
#include "fnd/Text.h"
#include "net/QueryString.h"

namespace social::oauth1 {

// Names, values, keys and every part of the base string pass through here, so "a b" becomes
// "a%20b" and "&" becomes "%26".
std::string escape(std::string_view text) { return fnd::percentEscape(text, fnd::kURLUnreservedChars); }

std::optional<std::pair<std::string, std::string>> tokenPair(std::string_view body) {
  // "+" decodes to a blank, and only the first "oauth_token" or "oauth_token_secret" of a repeated
  // name is looked at.
  const auto values = net::queryValues(net::parseQueryText(body, /*plusIsBlank=*/true), net::RepeatedName::KeepFirst);
  auto token = values.find("oauth_token");
  auto secret = values.find("oauth_token_secret");
  // A reply that lacks either value, or has either one empty, yields nothing.
  if (token == values.end() || secret == values.end() || token->second.empty() || secret->second.empty())
    return std::nullopt;
  return std::make_pair(token->second, secret->second);
}

std::string baseStringURI(std::string_view url) {
  // The query and fragment are cut at whichever of "?" or "#" comes first, before the scheme is
  // looked for.
  url = url.substr(0, url.find_first_of("?#"));
  const std::size_t schemeEnd = url.find("://");
  // An address without "://" is returned as it stands, not lowercased.
  if (schemeEnd == std::string_view::npos) return std::string(url);
  const std::string scheme = fnd::asciiLowercase(url.substr(0, schemeEnd));
  std::string_view rest = url.substr(schemeEnd + 3);
  const std::size_t pathStart = rest.find('/');
  std::string_view authority = rest.substr(0, pathStart);
  const std::string_view path = pathStart == std::string_view::npos ? std::string_view("/") : rest.substr(pathStart);
  // Any user information up to the last "@" is dropped, leaving only the host and port.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  std::string host = fnd::asciiLowercase(authority);
  const std::size_t colon = host.rfind(':');
  if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
    const std::string port = host.substr(colon + 1);
    if ((scheme == "http" && port == "80") || (scheme == "https" && port == "443") || port.empty()) host.resize(colon);
  }
  return scheme + "://" + host + std::string(path);
}

std::string signatureBaseString(std::string_view method, std::string_view url, const Parameters& parameters) {
  Parameters all;
  const std::size_t question = url.find('?');
  if (question != std::string_view::npos) {
    const std::string_view query = url.substr(question + 1);
    // Query pairs are decoded, with "+" as a blank and the fragment cut off, and then escaped
    // again. This way the URL's own encoding does not change the base string.
    for (auto& [k, v] : net::parseQuery(query.substr(0, query.find('#')), /*plusIsBlank=*/true))
      all.emplace_back(escape(k), escape(v));
  }
  for (const auto& [k, v] : parameters) {
    // The signature and realm never take part in their own base string, even when a caller passes
    // them.
    if (k == "oauth_signature" || k == "realm") continue;
    all.emplace_back(escape(k), escape(v));
  }
  // Sorting works on the escaped pairs, by name and then by value. Repeated names stay as separate
  // entries, so "a=2" and "a=1" join as "a=1&a=2".
  std::sort(all.begin(), all.end());
  std::string normalised;
  for (const auto& [k, v] : all) {
    if (!normalised.empty()) normalised += '&';
    normalised += k + "=" + v;
  }
  std::string upper(method);
  // Each byte is uppercased, so "post" signs as "POST".
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  // The joined parameters are escaped once more, so their inner "&" and "=" become "%26" and "%3D"
  // and only the two separators stay bare.
  return escape(upper) + "&" + escape(baseStringURI(url)) + "&" + escape(normalised);
}

std::string hmacSha1Signature(std::string_view baseString, std::string_view consumerSecret,
                              std::string_view tokenSecret) {
  // With no token secret the key still ends in "&", for example "cs&".
  const std::string key = escape(consumerSecret) + "&" + escape(tokenSecret);
  return fnd::base64Encode(fnd::hmacSha1(key, baseString));
}

Parameters protocolParameters(const Credentials& credentials, const Protocol& protocol) {
  Parameters oauth = {
      {"oauth_consumer_key", credentials.consumerKey},
      {"oauth_nonce", protocol.nonce},
      {"oauth_signature_method", "HMAC-SHA1"},
      {"oauth_timestamp", protocol.timestamp},
  };
  // Request-token calls have no token, so "oauth_token" is left out entirely rather than sent
  // empty.
  if (!credentials.token.empty()) oauth.emplace_back("oauth_token", credentials.token);
  if (protocol.withVersion) oauth.emplace_back("oauth_version", "1.0");
  // The extra parameters are also signed, because authorizationHeader signs the whole list.
  oauth.insert(oauth.end(), protocol.extra.begin(), protocol.extra.end());
  return oauth;
}

std::string authorizationHeader(std::string_view method, std::string_view url, const Parameters& bodyParameters,
                                const Credentials& credentials, const Protocol& protocol) {
  Parameters oauth = protocolParameters(credentials, protocol);
  // The body parameters go only into this signing copy; the header carries the protocol parameters
  // alone.
  Parameters signed_ = oauth;
  signed_.insert(signed_.end(), bodyParameters.begin(), bodyParameters.end());
  const std::string signature = hmacSha1Signature(signatureBaseString(method, url, signed_),
                                                  credentials.consumerSecret, credentials.tokenSecret);
  // The signature is added after signing, so it never feeds into itself.
  oauth.emplace_back("oauth_signature", signature);
  std::string header = "OAuth ";
  for (std::size_t i = 0; i < oauth.size(); ++i) {
    if (i) header += ", ";
    // Values are escaped here too, so the Base64 "+", "/" and "=" of the signature appear as
    // "%2B", "%2F" and "%3D".
    header += escape(oauth[i].first) + "=\"" + escape(oauth[i].second) + "\"";
  }
  return header;
}

std::string authorizationHeader(std::string_view method, std::string_view url, const Parameters& bodyParameters,
                                const Credentials& credentials, Parameters extra) {
  std::string nonce = fnd::makeUUIDString();
  // Removing the hyphens leaves the UUID's other characters as the nonce.
  nonce.erase(std::remove(nonce.begin(), nonce.end(), '-'), nonce.end());
  // The timestamp is whole seconds since 1970 as decimal text, and "oauth_version" is included.
  Protocol protocol{std::move(nonce),
                    std::to_string(static_cast<long long>(fnd::clock()->wallTime().secondsSince1970)), true,
                    std::move(extra)};
  return authorizationHeader(method, url, bodyParameters, credentials, protocol);
}

}  // namespace social::oauth1
