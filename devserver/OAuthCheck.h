#pragma once
// The OAuth 1.0a checks the stubs share: the parameters of an "OAuth ..."
// header and the HMAC-SHA1 signature check of a recorded request.
#include <map>
#include <string>

#include "devserver/StubServer.h"
#include "social/OAuth1.h"

namespace devserver::oauth {

// The name="value" pairs of an "OAuth ..." header, decoded.
social::oauth1::Parameters headerParameters(const std::string& header);
// The value of the first parameter with that name, or "".
std::string valueOf(const social::oauth1::Parameters& parameters, const std::string& name);
// True when the request's "Authorization" header is signed (HMAC-SHA1) with
// that consumer and, when it names a token, with that token's secret from
// `tokenSecrets`; the form fields of an urlencoded body count. `baseURL` is
// the server's own address, to which the request target is appended; the
// host name the request asked for (its "Host") stands in its host.
bool verify(const RecordedRequest& request, const std::string& baseURL, const std::string& consumerKey,
            const std::string& consumerSecret, const std::map<std::string, std::string>& tokenSecrets);

}  // namespace devserver::oauth
