/*
 * Checks the OAuth 1.0 signing helpers against published example requests. signatureBaseString
 * joins the method, the normalised URI from baseStringURI and the merged, sorted and doubly
 * escaped parameters. hmacSha1Signature signs that string with the two secrets, and
 * authorizationHeader combines protocolParameters, the signature and escaping into one header
 * value. Further tests cover URI normalisation, a consumer-only header with extra parameters, and
 * reading the token pair from a token reply.
 */
#include "social/OAuth1.h"

#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "net/QueryString.h"

namespace {

using social::oauth1::Credentials;
using social::oauth1::Parameters;
using social::oauth1::Protocol;

// RFC 5849, section 3.4.1.1: the example request
//   POST /request?b5=%3D%253D&a3=a&c%40=&a2=r%20b   (Host: example.com)
//   body c2&a3=2+q, realm "Example" in the header.
TEST(OAuth1Test, BaseStringOfThePublishedExampleRequest) {
  // The body is parsed with '+' read as a blank, so "a3=2+q" becomes "2 q" and the bare name "c2"
  // gets an empty value; they reach the base string as "a3%3D2%2520q" and "c2%3D".
  Parameters parameters = net::parseQuery("c2&a3=2+q", /*plusIsBlank=*/true);
  // realm and oauth_signature are supplied but are absent from the expected base string, so
  // signatureBaseString leaves both out.
  parameters.insert(parameters.end(), {{"realm", "Example"},
                                       {"oauth_consumer_key", "9djdj82h48djs9d2"},
                                       {"oauth_token", "kkg2d1bg8f75shh5"},
                                       {"oauth_signature_method", "HMAC-SHA1"},
                                       {"oauth_timestamp", "137131201"},
                                       {"oauth_nonce", "7d8f3e4a"},
                                       {"oauth_signature", "bYT5CMsGcbgUdFHObYMEfcx6bsw%3D"}});
  // The URL's query parameters are merged with the given ones and sorted by name, then by value:
  // "a3=2 q" comes before "a3=a". Values are escaped twice: "%253D" in the query decodes to "%3D",
  // is escaped to "%253D", and is escaped again in the base string to "%25253D".
  EXPECT_EQ(social::oauth1::signatureBaseString("POST", "http://example.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b",
                                                parameters),
            "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%2540%"
            "3D%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%"
            "3DHMAC-SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5");
}

// RFC 5849, section 1.2: the photo request, signed with the published secrets;
// the header carries no version, as in the example.
TEST(OAuth1Test, SignatureOfThePublishedPhotoRequest) {
  const Credentials credentials{"dpx95u4j0o4d8s18", "kd24iq12o263ja94", "nnpp935s01sl7vtp", "pfsferu6ol9j7j98"};
  // The fields are nonce, timestamp, whether to add oauth_version, and extra protocol parameters;
  // with the flag false, no oauth_version appears in the base string below.
  const Protocol protocol{"chapoH", "137131202", /*withVersion=*/false, {}};
  const std::string url = "http://photos.example.net/photos?file=vacation.jpg&size=original";
  // Gives the consumer key, nonce, signature method, timestamp and token, but no signature; the
  // file and size query parameters come from the URL.
  const Parameters oauth = social::oauth1::protocolParameters(credentials, protocol);
  const std::string base = social::oauth1::signatureBaseString("GET", url, oauth);
  EXPECT_EQ(base,
            "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3Ddpx95u4j0o4d8s18%"
            "26oauth_nonce%3DchapoH%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D137131202%26oauth_token%"
            "3Dnnpp935s01sl7vtp%26size%3Doriginal");
  // The signature is base64 text; in the header below its '/' and '=' appear percent-escaped as
  // "%2F" and "%3D".
  EXPECT_EQ(social::oauth1::hmacSha1Signature(base, credentials.consumerSecret, credentials.tokenSecret),
            "MdpQcU8iPSUjWoN/UDMsK2sui9I=");
  // The header lists the protocol parameters in the order protocolParameters gives them, each
  // value quoted, with the signature last; the URL's query parameters are signed but not put in
  // the header.
  EXPECT_EQ(social::oauth1::authorizationHeader("GET", url, {}, credentials, protocol),
            "OAuth oauth_consumer_key=\"dpx95u4j0o4d8s18\", oauth_nonce=\"chapoH\", "
            "oauth_signature_method=\"HMAC-SHA1\", oauth_timestamp=\"137131202\", oauth_token=\"nnpp935s01sl7vtp\", "
            "oauth_signature=\"MdpQcU8iPSUjWoN%2FUDMsK2sui9I%3D\"");
}

// Twitter's documented base string: a status update with reserved characters
// in the form body.
TEST(OAuth1Test, BaseStringOfTheDocumentedStatusUpdate) {
  const Credentials credentials{"xvz1evFS4wEEPTGEFPHBog", "kAzPIfP79Ty20p7aeg5IA8N2EOpkZ0VliBBeS8T7aCc",
                                "370773112-GmHxMAgYyLbNEtIKZeRNFsMKPR9EyMZeS6weJAEp",
                                "LswwdoUaIvS8ltyTt5jkRh4J50vUPVVHtR2YPi5kE"};
  // With the version flag true, oauth_version=1.0 is signed and sorts between oauth_token and
  // status.
  const Protocol protocol{"kYjzVBB8Y0ZFabxSWbWovY3uYSQ2pTgmZeNu2VS4cg", "1318622958", true, {}};
  const std::string url = "https://api.twitter.com/1.1/statuses/update.json?include_entities=true";
  Parameters all = social::oauth1::protocolParameters(credentials, protocol);
  // The body parameter joins the signed set: its spaces become "%20" and then "%2520", its '+'
  // becomes "%2B" and then "%252B", never a '+'.
  all.emplace_back("status", "Hello Ladies + Gentlemen, a signed OAuth request!");
  const std::string base = social::oauth1::signatureBaseString("POST", url, all);
  EXPECT_EQ(base,
            "POST&https%3A%2F%2Fapi.twitter.com%2F1.1%2Fstatuses%2Fupdate.json&include_entities%3Dtrue%26oauth_"
            "consumer_key%3Dxvz1evFS4wEEPTGEFPHBog%26oauth_nonce%3DkYjzVBB8Y0ZFabxSWbWovY3uYSQ2pTgmZeNu2VS4cg%26oauth_"
            "signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1318622958%26oauth_token%3D370773112-"
            "GmHxMAgYyLbNEtIKZeRNFsMKPR9EyMZeS6weJAEp%26oauth_version%3D1.0%26status%3DHello%2520Ladies%2520%252B%"
            "2520Gentlemen%252C%2520a%2520signed%2520OAuth%2520request%2521");
}

// The OAuth Core 1.0 appendix example: the photo request again, with a
// version, its own nonce and timestamp.
TEST(OAuth1Test, SignatureOfTheCoreAppendixExample) {
  const Credentials credentials{"dpx95u4j0o4d8s18", "kd24iq12o263ja94", "nnpp935s01sl7vtp", "pfsferu6ol9j7j98"};
  const Protocol protocol{"kllo9940pd9333jh", "1191242096", true, {}};
  const std::string url = "http://photos.example.net/photos?file=vacation.jpg&size=original";
  const std::string base =
      social::oauth1::signatureBaseString("GET", url, social::oauth1::protocolParameters(credentials, protocol));
  EXPECT_EQ(base,
            "GET&http%3A%2F%2Fphotos.example.net%2Fphotos&file%3Dvacation.jpg%26oauth_consumer_key%3Ddpx95u4j0o4d8s18%"
            "26oauth_nonce%3Dkllo9940pd9333jh%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1191242096%"
            "26oauth_token%3Dnnpp935s01sl7vtp%26oauth_version%3D1.0%26size%3Doriginal");
  EXPECT_EQ(social::oauth1::hmacSha1Signature(base, credentials.consumerSecret, credentials.tokenSecret),
            "tR3+Ty81lMeYAr/Fid0kMTYa/WM=");
}

// Normalisation lowercases scheme and host, drops the default port (80 for http, 443 for https)
// but keeps any other, removes query and fragment, keeps the path's case and escapes, and turns an
// empty path into "/".
TEST(OAuth1Test, BaseStringURIIsNormalised) {
  const std::pair<const char*, const char*> cases[] = {
      {"HTTP://Example.COM:80/r%20v/X?id=123", "http://example.com/r%20v/X"},
      {"https://www.example.net:8080/?q=1", "https://www.example.net:8080/"},
      {"https://api.example.com:443/1.1/a.json#frag", "https://api.example.com/1.1/a.json"},
      {"http://127.0.0.1:5123/oauth/request_token", "http://127.0.0.1:5123/oauth/request_token"},
      {"http://example.com", "http://example.com/"},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(social::oauth1::baseStringURI(url), expected) << url;
}

// Without a token the header leaves "oauth_token" out; extra protocol
// parameters (a callback, a verifier) are signed and sent.
TEST(OAuth1Test, HeaderWithoutTokenCarriesExtraParameters) {
  // Empty token and token secret: a request signed with the consumer only.
  const Credentials consumerOnly{"ck", "cs", "", ""};
  const Protocol protocol{"n", "1", true, {{"oauth_callback", "oob"}}};
  const std::string header =
      social::oauth1::authorizationHeader("POST", "http://h/oauth/request_token", {}, consumerOnly, protocol);
  EXPECT_EQ(header.find("oauth_token="), std::string::npos);
  EXPECT_NE(header.find("oauth_callback=\"oob\""), std::string::npos);
  Parameters oauth = social::oauth1::protocolParameters(consumerOnly, protocol);
  // Recomputes the signature over the same parameters, with secret "cs" and an empty token secret,
  // and expects its escaped form in the header; this shows the extra oauth_callback is signed.
  EXPECT_NE(header.find(social::oauth1::escape(social::oauth1::hmacSha1Signature(
                social::oauth1::signatureBaseString("POST", "http://h/oauth/request_token", oauth), "cs", ""))),
            std::string::npos);
}

TEST(OAuth1Test, TheTokenPairOfATokenReply) {
  using Pair = std::optional<std::pair<std::string, std::string>>;
  // Each reply body paired with the expected token and secret, or nullopt.
  const struct {
    const char* body;
    Pair pair;
  } cases[] = {
      {"oauth_token=t1&oauth_token_secret=s1&oauth_callback_confirmed=true", Pair({"t1", "s1"})},
      {"oauth_token_secret=s%2B1&oauth_token=t+1", Pair({"t 1", "s+1"})},
      {"oauth_token=t1&oauth_token=t2&oauth_token_secret=s1", Pair({"t1", "s1"})},  // the first of a repeated name
      {"oauth_token=t1", std::nullopt},
      {"oauth_token=&oauth_token_secret=s1", std::nullopt},
      {"oauth_token=t1&oauth_token_secret=", std::nullopt},
      {"", std::nullopt},
  };
  // tokenPair decodes both values with '+' as a blank, takes the first of a repeated name, and
  // gives nullopt when either value is missing or empty, as in an empty body.
  for (const auto& c : cases) EXPECT_EQ(social::oauth1::tokenPair(c.body), c.pair) << c.body;
}

}  // namespace
