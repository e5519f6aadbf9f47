/*
 * Reads the name="value" pairs of an OAuth 1.0a Authorization header and checks a recorded
 * request's HMAC-SHA1 signature. verify rebuilds the signed URL from the server's address and the
 * request's Host, adds urlencoded form fields to the header's parameters, and compares its own
 * signature with oauth_signature.
 */
#include "devserver/OAuthCheck.h"

#include "fnd/Text.h"
#include "net/QueryString.h"

namespace devserver::oauth {

social::oauth1::Parameters headerParameters(const std::string& header) {
  social::oauth1::Parameters out;
  // The prefix is matched case-sensitively, and any other header yields no parameters.
  if (header.rfind("OAuth ", 0) != 0) return out;
  std::size_t at = 6;
  while (at < header.size()) {
    while (at < header.size() && (header[at] == ' ' || header[at] == ',')) ++at;
    const std::size_t eq = header.find("=\"", at);
    // A name without =" or a value without its closing quote ends the parse, and the pairs already
    // read are kept. For OAuth a="1", b="x%20y" the result is (a, 1) and (b, x y).
    if (eq == std::string::npos) break;
    const std::size_t close = header.find('"', eq + 2);
    if (close == std::string::npos) break;
    out.emplace_back(fnd::percentUnescapeLenient(header.substr(at, eq - at)),
                     fnd::percentUnescapeLenient(header.substr(eq + 2, close - eq - 2)));
    at = close + 1;
  }
  return out;
}

std::string valueOf(const social::oauth1::Parameters& parameters, const std::string& name) {
  for (const auto& [k, v] : parameters)
    if (k == name) return v;
  // "" also comes back for a present but empty value, so callers treat both as missing.
  return {};
}

namespace {

// The address the client signed: the server's, under the host name the
// request asked for (one server answers to several names under
// "localhost").
std::string signedBaseURL(const RecordedRequest& request, const std::string& baseURL) {
  const auto host = request.header("Host");
  const auto scheme = baseURL.find("://");
  if (!host || host->empty() || scheme == std::string::npos) return baseURL;
  return baseURL.substr(0, scheme + 3) + *host;
}

}  // namespace

bool verify(const RecordedRequest& request, const std::string& baseURL, const std::string& consumerKey,
            const std::string& consumerSecret, const std::map<std::string, std::string>& tokenSecrets) {
  const auto header = request.header("Authorization");
  if (!header) return false;
  social::oauth1::Parameters parameters = headerParameters(*header);
  const std::string signature = valueOf(parameters, "oauth_signature");
  if (signature.empty() || valueOf(parameters, "oauth_signature_method") != "HMAC-SHA1") return false;
  if (valueOf(parameters, "oauth_consumer_key") != consumerKey) return false;
  std::string tokenSecret;
  const std::string token = valueOf(parameters, "oauth_token");
  // Without oauth_token the token secret stays empty. A named token must be in tokenSecrets.
  if (!token.empty()) {
    auto known = tokenSecrets.find(token);
    if (known == tokenSecrets.end()) return false;
    tokenSecret = known->second;
  }
  const auto type = request.header("Content-Type");
  // This prefix test is case-sensitive, and a '+' in the body is read as a blank.
  if (type && type->rfind("application/x-www-form-urlencoded", 0) == 0) {
    for (auto& pair : net::parseQuery(request.body, /*plusIsBlank=*/true)) parameters.push_back(std::move(pair));
  }
  const std::string base = social::oauth1::signatureBaseString(request.method, signedBaseURL(request, baseURL) + request.target, parameters);
  return social::oauth1::hmacSha1Signature(base, consumerSecret, tokenSecret) == signature;
}

}  // namespace devserver::oauth
