#pragma once
// OAuth 1.0a request signing with HMAC-SHA1 (RFC 5849), shared by the social
// clients that sign their API calls: the signature base string, the signature
// and the "Authorization" header value of one request.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace social::oauth1 {

using Parameters = std::vector<std::pair<std::string, std::string>>;

// The consumer and token pairs a request is signed with; an empty token is
// left out of the protocol parameters (a request-token or reverse-login call).
struct Credentials {
  std::string consumerKey;
  std::string consumerSecret;
  std::string token;
  std::string tokenSecret;
};

// RFC 3986 escaping: everything but letters, digits and "-._~" as "%XX".
std::string escape(std::string_view text);

// The token and its secret ("oauth_token", "oauth_token_secret") of a token
// reply's form body, the first of a repeated name, when it holds both and
// neither is empty.
std::optional<std::pair<std::string, std::string>> tokenPair(std::string_view body);

// The base string URI: scheme and host in lower case, the default port
// dropped, the path kept, query and fragment removed.
std::string baseStringURI(std::string_view url);

// The signature base string: the upper-case method, the base string URI and
// the normalised parameters (those of the URL's query, `parameters` — the
// form body and the protocol parameters, decoded — escaped, sorted by name
// then value, "oauth_signature" and "realm" left out), each escaped and
// joined by "&".
std::string signatureBaseString(std::string_view method, std::string_view url, const Parameters& parameters);

// Base64 of HMAC-SHA1 over the base string, keyed by the escaped consumer
// secret and token secret joined by "&".
std::string hmacSha1Signature(std::string_view baseString, std::string_view consumerSecret,
                              std::string_view tokenSecret);

// One request's protocol parameters, in header order: consumer key, nonce,
// signature method, timestamp, token (when there is one), version, then
// `extra` (for instance "oauth_callback" or "oauth_verifier").
struct Protocol {
  std::string nonce;
  std::string timestamp;
  bool withVersion = true;
  Parameters extra;
};
Parameters protocolParameters(const Credentials& credentials, const Protocol& protocol);

// The "Authorization" header value: "OAuth " and the protocol parameters with
// their signature over the method, the URL (its query included) and the form
// body's `bodyParameters`, each as name="value" escaped, joined by ", ".
std::string authorizationHeader(std::string_view method, std::string_view url, const Parameters& bodyParameters,
                                const Credentials& credentials, const Protocol& protocol);
// The same with a fresh nonce and the platform clock's time.
std::string authorizationHeader(std::string_view method, std::string_view url, const Parameters& bodyParameters,
                                const Credentials& credentials, Parameters extra = {});

}  // namespace social::oauth1
