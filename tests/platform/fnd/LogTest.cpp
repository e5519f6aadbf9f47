#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fnd/Log.h"
#include "fnd/Text.h"
#include "support/PlatformTest.h"

namespace {

using testing_support::PlatformTest;

class LogTest : public PlatformTest {};

TEST_F(LogTest, WritesFunctionAndLine) {
  DWLog("hello %d", 5);
  DWIOLog("ad %s", "x");
  auto j = fnd::logJournal();
  EXPECT_NE(j.find("TestBody [Line "), std::string::npos);
  EXPECT_NE(j.find("] hello 5\n"), std::string::npos);
  EXPECT_NE(j.find("] DWIOSSDK: ad x\n"), std::string::npos);
}

struct RedactionCase {
  std::string in;
  std::string out;
};

TEST_F(LogTest, RedactsSecretValues) {
  const RedactionCase cases[] = {
      {"GET /a?email=e@x.com&password=hunter2&v=1", "GET /a?email=<e-mail>&password=<redacted>&v=1"},
      {"{\"login_key\":\"abc\",\"name\":\"n\"}", "{\"login_key\":\"<redacted>\",\"name\":\"n\"}"},
      {"{'password':'p\\'q','x':'y'}", "{'password':'<redacted>','x':'y'}"},
      {"access_key=ZZZ", "access_key=<redacted>"},
      {"token: abc123, next", "token: <redacted>, next"},
      {"fb_access_token=T1&page=2", "fb_access_token=<redacted>&page=2"},
      {"nothing secret here", "nothing secret here"},
      {"\"access_token\" : 12345}", "\"access_token\" : <redacted>}"},
      {"password=\"two words\"&x=1", "password=\"<redacted>\"&x=1"},
      {"Authorization: OAuth oauth_consumer_key=\"k\", oauth_token=\"t\"\nnext",
       "Authorization: <redacted>\nnext"},
      {"Cookie: a=1; b=2", "Cookie: <redacted>"},
      {"X-Auth-Token = abc; y", "X-Auth-Token = <redacted>; y"},
      // A value cut off by the end of the text is still a value.
      {"{\"password\":\"abc", "{\"password\":\"<redacted>"},
      {"tokens=1 tokenizer: 2 mytoken", "tokens=1 tokenizer: 2 mytoken"},
      // Keys that once passed: the Vine user key under both its names, the
      // OAuth verifier, the preview key, the Tumblr pair's key.
      {"userKey=VK1&postId=2", "userKey=<redacted>&postId=2"},
      {"{\"DWVineKey\":\"VK1\"}", "{\"DWVineKey\":\"<redacted>\"}"},
      {"oauth_verifier=V1&x=1", "oauth_verifier=<redacted>&x=1"},
      {"DWPreviewKey: PK1", "DWPreviewKey: <redacted>"},
      {"\"DWTumblrAccessTokens\": \"{...}\"", "\"DWTumblrAccessTokens\": \"<redacted>\""},
      {"\"com.facebook.sdk.tokenInformation\":\"T\"", "\"com.facebook.sdk.tokenInformation\":\"<redacted>\""},
      {"SavedAccessHTTPBody_a1b2=oauth", "SavedAccessHTTPBody_a1b2=<redacted>"},
      // E-mail addresses, wherever they stand.
      {"login of ann.lee+x@mail.example.com failed", "login of <e-mail> failed"},
      {"{\"email\":\"a@b.co\",\"n\":1}", "{\"email\":\"<e-mail>\",\"n\":1}"},
      {"cut at the limit: ann@mail.exa", "cut at the limit: <e-mail>"},
      {"a @ b, x@ y, @home, mail@host done", "a @ b, x@ y, @home, mail@host done"},
  };
  for (const auto& c : cases) EXPECT_EQ(fnd::redactSecrets(c.in), c.out) << c.in;
}

// Forms that once passed unredacted: an array or object under a secret key,
// JSON kept escaped in a string (the preview owner's item when dumped, and
// deeper), e-mail addresses with an escaped at sign, the Twitter body's key
// with an app key holding "-" or ".", keys with digits, a line break (or a
// written-out "\n") before the separator, blanks in a value, a bare value
// after a quoted key, and the common names of API keys, codes and PINs.
TEST_F(LogTest, RedactsEveryFormASecretTakes) {
  const RedactionCase cases[] = {
      {R"({"access_token":["S1","S2"],"n":1})", R"({"access_token":[<redacted>],"n":1})"},
      {R"({"access_token":{"value":"S1","more":[1,{"x":"S2"}]},"n":1})", R"({"access_token":{<redacted>},"n":1})"},
      {R"({"tokens":1,"access_token":[ "a]b", "S2" ]})", R"({"tokens":1,"access_token":[<redacted>]})"},
      {R"({"request":"{\"account\":\"owner\",\"password\":\"S1\"}"})",
       R"({"request":"{\"account\":\"owner\",\"password\":\"<redacted>\"}"})"},
      {R"({"outer":"{\"request\":\"{\\\"password\\\":\\\"S1 \\\\\\\" S2\\\"}\"}"})",
       R"({"outer":"{\"request\":\"{\\\"password\\\":\\\"<redacted>\\\"}\"}"})"},
      {R"({"request":"{\"access_token\":[\"S1\",\"S2\"]}","n":1})", R"({"request":"{\"access_token\":[<redacted>]}","n":1})"},
      {"login of ann%40mail.example.com failed", "login of <e-mail> failed"},
      {"email=ann.lee%2540mail.example.com&x=1", "email=<e-mail>&x=1"},
      {"SavedAccessHTTPBody_tidewater-demo-5f1c8e2a7b9d4c36=oauth_token=T&x",
       "SavedAccessHTTPBody_tidewater-demo-5f1c8e2a7b9d4c36=<redacted>&x"},
      {R"({"SavedAccessHTTPBody_app.key-1":"oauth_token=T"})", R"({"SavedAccessHTTPBody_app.key-1":"<redacted>"})"},
      {"oauth2_token=T1&x=1", "oauth2_token=<redacted>&x=1"},
      {"token\n: S1", "token\n: <redacted>"},
      {"\"token\"\n: \"S1\"", "\"token\"\n: \"<redacted>\""},
      {R"({"note":"token\n: S1"})", R"({"note":"token\n: <redacted>"})"},
      {"password: two words\nnext", "password: <redacted>\nnext"},
      {"\"password\": two words, \"n\": 1", "\"password\": <redacted>, \"n\": 1"},
      {"password=two words user=ann", "password=<redacted> user=ann"},
      {"api_key=K1 apiKey=K2", "api_key=<redacted> apiKey=<redacted>"},
      {"X-Api-Key: K3", "X-Api-Key: <redacted>"},
      {"pin=1234567", "pin=<redacted>"},
      {R"({"pin":"1234567","user_pin":7654321})", R"({"pin":"<redacted>","user_pin":<redacted>})"},
      {"code=AQD7x&state=s", "code=<redacted>&state=s"},
      {R"({"user_code":"AB12","code":"C 1&x=y"})", R"({"user_code":"<redacted>","code":"<redacted>"})"},
      {"pass=hunter2 userPass: hunter3", "pass=<redacted> userPass: <redacted>"},
      {"--password=hunter2", "--password=<redacted>"},
      // A quoted value left open ends with its line.
      {"\"password\":\"S1\nnext: 1", "\"password\":\"<redacted>\nnext: 1"},
      // Nothing to hide.
      {"\"password\": null, \"token\": false, password=", "\"password\": null, \"token\": false, password="},
      // A value holding a quote, escaped or not, to its end: only a quote
      // followed by what ends a value closes it.
      {R"({"accessToken":"S3\"CR3T"})", R"({"accessToken":"<redacted>"})"},
      {R"({"accessToken":"S3\\\"CR3T","n":1})", R"({"accessToken":"<redacted>","n":1})"},
      {R"(accessToken: S3\"CR3T)", "accessToken: <redacted>"},
      {R"({"note":"accessToken=S3\"CR3T\"x, n=1"})", R"({"note":"accessToken=<redacted>, n=1"})"},
      {R"(access_token=S3"CR3T&x=1 {"note":"token: S4"})", R"(access_token=<redacted>&x=1 {"note":"token: <redacted>"})"},
      {R"(password: a\/b\u00e9c, next)", "password: <redacted>, next"},
      // An escaped "=", also inside another parameter, and an escaped "&"
      // after the value.
      {"access_token%3DS", "access_token%3D<redacted>"},
      {"redirect_uri=igc%3A%2F%2Fauthorize%23access_token%3DS",
       "redirect_uri=igc%3A%2F%2Fauthorize%23access_token%3D<redacted>"},
      {"redirect_uri=igc%3A%2F%2Fauthorize%23access_token%3DS%26state%3Dx&n=1",
       "redirect_uri=igc%3A%2F%2Fauthorize%23access_token%3D<redacted>%26state%3Dx&n=1"},
      {"next=%2Fa%3Fuser%3Dann%26pin%3D1234%26x%3D1", "next=%2Fa%3Fuser%3Dann%26pin%3D<redacted>%26x%3D1"},
      {"u=a%253Fpassword%253DS%2526x%253D1", "u=a%253Fpassword%253D<redacted>%2526x%253D1"},
      // Array parameters, and arrays under a plural name.
      {"token[]=S&token[]=T&n=1", "token[]=<redacted>&token[]=<redacted>&n=1"},
      {"password[0]=S access_token%5B%5D=T", "password[0]=<redacted> access_token%5B%5D=<redacted>"},
      {R"({"tokens":["S"],"n":1})", R"({"tokens":[<redacted>],"n":1})"},
      {R"({"access_tokens":{"a":"S"},"secrets":[["T"]]})", R"({"access_tokens":{<redacted>},"secrets":[<redacted>]})"},
      // A session and credentials.
      {R"({"session":"S","credentials":{"u":"T"}})", R"({"session":"<redacted>","credentials":{<redacted>}})"},
      {"fbSession=S; userCredentials: T", "fbSession=<redacted>; userCredentials: <redacted>"},
      // A header whose value follows on the next line.
      {"password:\nS\nnext", "password:\n<redacted>\nnext"},
      {"Authorization: \r\n  OAuth oauth_token=\"T\"\nnext", "Authorization: \r\n  <redacted>\nnext"},
      {R"({"note":"password:\nS"})", R"({"note":"password:\n<redacted>"})"},
      // ... unless the next line is a secret key's pair of its own, whose
      // value it hides as its own.
      {"pin:\ntoken[]=S", "pin:\ntoken[]=<redacted>"},
      {"Cookie:\n\"password\"\n: \"S\"", "Cookie:\n\"password\"\n: \"<redacted>\""},
      {"token:\npassword\n: S", "token:\npassword\n: <redacted>"},
      {"Authorization:\r\n  access_token=S&x=1", "Authorization:\r\n  access_token=<redacted>&x=1"},
      {R"({"note":"pin:\npassword=S"})", R"({"note":"pin:\npassword=<redacted>"})"},
      {"password:\ntokens=S", "password:\ntokens=<redacted>"},
      // Names made of words, one of them a secret word or its plural.
      {"sessionId=S", "sessionId=<redacted>"},
      {"refreshToken=S", "refreshToken=<redacted>"},
      {"tokens=S", "tokens=<redacted>"},
      {"passwords=S", "passwords=<redacted>"},
      {R"({"secrets":"S"})", R"({"secrets":"<redacted>"})"},
      {R"({"session_id":"S","session-key":"T","user.passwords":"U"})",
       R"({"session_id":"<redacted>","session-key":"<redacted>","user.passwords":"<redacted>"})"},
      {"tokenExpiry=S PINCode=AB12 pinCodes=S2", "tokenExpiry=<redacted> PINCode=<redacted> pinCodes=<redacted>"},
      {R"({"secrets":"none","tokens":"S","sessionIds":["S"]})",
       R"({"secrets":"<redacted>","tokens":"<redacted>","sessionIds":[<redacted>]})"},
      // An id is the secret it names, a number as much as a text, also its
      // ids in the plural.
      {"sessionId=804112&x=1", "sessionId=<redacted>&x=1"},
      {R"({"session_id":77,"sessionIds":[1,2]})", R"({"session_id":<redacted>,"sessionIds":[<redacted>]})"},
      {"sessionIds=804112", "sessionIds=<redacted>"},
      {R"({"session_ids":77})", R"({"session_ids":<redacted>})"},
      // The line after a bare ":" is its value when it only looks like a key
      // ("token_8c1f" has no separator after it).
      {"password:\ntoken_8c1f", "password:\n<redacted>"},
      // A secret key later on that line, its separator on the line after,
      // keeps its own value; the words before it are the first key's.
      {"Cookie:\nx password\n: S3CR3T", "Cookie:\n<redacted> password\n: <redacted>"},
      {"token:\nx password\n: S3CR3T", "token:\n<redacted> password\n: <redacted>"},
      {"Authorization:\r\n  OAuth x \"pwd\"\r\n: S3CR3T", "Authorization:\r\n  <redacted> \"pwd\"\r\n: <redacted>"},
      {"token: x y secret\n= S3CR3T", "token: <redacted> secret\n= <redacted>"},
      // ... also after a line break written out as "\r".
      {R"({"note":"token: x password\r: S3CR3T"})", R"({"note":"token: <redacted> password\r: <redacted>"})"},
      // An array left open under a key in escaped quotes runs on past a
      // quote of another kind.
      {R"({\"pin\":[1 pwd='S3CR3T' x)", R"({\"pin\":[<redacted>)"},
      {R"({"request":"{\"pin\":[1 pwd='S3CR3T' x","n":1})", R"({"request":"{\"pin\":[<redacted>","n":1})"},
      // A number under a name that names a secret ("PINCode", "sessionKey")
      // is as secret as a text.
      {"PINCode=123456 pinNumber=1234 pin_value=1234", "PINCode=<redacted> pinNumber=<redacted> pin_value=<redacted>"},
      {R"({"tokenValue":123456,"sessionKey":98765,"pin_code":4321})",
       R"({"tokenValue":<redacted>,"sessionKey":<redacted>,"pin_code":<redacted>})"},
      // Names written as one word, and with a digit after the secret's name.
      {"sessionid=S3CR3T&SESSIONID=S3CR3T&jsessionid=S3CR3T",
       "sessionid=<redacted>&SESSIONID=<redacted>&jsessionid=<redacted>"},
      {"secretkey=S3CR3T password2=S3CR3T token1=S3CR3T", "secretkey=<redacted> password2=<redacted> token1=<redacted>"},
      // Every digit after the name, not only the last.
      {"password12=S3CR3T token2024=S3CR3T", "password12=<redacted> token2024=<redacted>"},
      // Under a file's name that reads as a secret key, what is not the
      // system's reason for a failure stays hidden.
      {"cannot replace /data/Library/secrets.json: S3CR3T", "cannot replace /data/Library/secrets.json: <redacted>"},
      // A form field's name in brackets, as it is or escaped.
      {"user[password]=S3CR3T&x=1", "user[password]=<redacted>&x=1"},
      {"user[pinNumber]=1234", "user[pinNumber]=<redacted>"},
      {"token:\nuser[user.passwords]=S3CR3T&x=1", "token:\nuser[user.passwords]=<redacted>&x=1"},
      {"password=x user[user.passwords]=S3CR3T", "password=<redacted> user[user.passwords]=<redacted>"},
      {"Test login page: an address outside the site facebook.example is not followed: "
       "https://evil.example/steal?login%5Bpasswd%5D=S3CR3T&x=1",
       "Test login page: an address outside the site facebook.example is not followed: "
       "https://evil.example/steal?login%5Bpasswd%5D=<redacted>&x=1"},
      {"next=%2Fa%3Flogin%255Bpasswd%255D%3DS3CR3T", "next=%2Fa%3Flogin%255Bpasswd%255D%3D<redacted>"},
      // A key right after such a name, or after an array parameter's
      // brackets, escaped and with no value of their own.
      {"user%5Bpassword%5DCookie: S3CR3T", "user%5Bpassword%5DCookie: <redacted>"},
      {"token%5B0%5Dpassword=S3CR3T", "token%5B0%5Dpassword=<redacted>"},
      // The password of an address's user info, whatever the host and the
      // scheme; the user's name stays.
      {"http://alice:S3CR3T@intranet/x http://alice:S3CR3T@localhost:8080/x",
       "http://alice:<redacted>@intranet/x http://alice:<redacted>@localhost:8080/x"},
      {"http://alice:p%40S3CR3T@[::1]/x redis://:S3CR3T@cache:6379/0 postgres://u:S3CR3T@db:5432/x",
       "http://alice:<redacted>@[::1]/x redis://:<redacted>@cache:6379/0 postgres://u:<redacted>@db:5432/x"},
      {"HTTP_PROXY=http://u:S3CR3T@proxy:3128", "HTTP_PROXY=http://u:<redacted>@proxy:3128"},
      {"refused to open an address outside the application (user info before the host): "
       "https://alice:S3CR3T@tidewater.example/x",
       "refused to open an address outside the application (user info before the host): "
       "https://alice:<redacted>@tidewater.example/x"},
      {R"({"proxy":"http:\/\/u:S3CR3T@proxy:3128\/"})", R"({"proxy":"http:\/\/u:<redacted>@proxy:3128\/"})"},
      // A value taken from the next line ends before a key of that line that
      // has its own separator, quoted or not.
      {"Reply to POST /oauth/token:\nHTTP 200 {\"access_token\":\"S3CR3T\",\"expires_in\":3600}",
       "Reply to POST /oauth/token:\n<redacted>\"access_token\":\"<redacted>\",\"expires_in\":3600}"},
      {"Refreshing session:\nreply {\"session\":{\"id\":\"S3CR3T\"}}",
       "Refreshing session:\n<redacted>\"session\":{<redacted>}}"},
      {"pin:\nx {\"api_key\":\"S3CR3T\",\"n\":1}", "pin:\n<redacted>\"api_key\":\"<redacted>\",\"n\":1}"},
      {"Cookie:\nx password:\nS3CR3T", "Cookie:\n<redacted> password:\n<redacted>"},
      {"Cookie:\nx user[password]\n: S3CR3T", "Cookie:\n<redacted> user[password]\n: <redacted>"},
      {"token=a Cookie\n: b password:\nS3CR3T", "token=<redacted> Cookie\n: <redacted> password:\n<redacted>"},
      // ... and so does a value on the key's own line before a quoted key.
      {R"(token: HTTP 200 {"access_token":"S3CR3T"})", R"(token: <redacted>"access_token":"<redacted>"})"},
      // A key right after a line break or a tab written out in a string.
      {R"({"note":"line one\npin: S3CR3T"})", R"({"note":"line one\npin: <redacted>"})"},
      {R"({"body":"a\tpin=S3CR3T"})", R"({"body":"a\tpin=<redacted>"})"},
      {R"({"body":"user=alice\nsession_id: S3CR3T"})", R"({"body":"user=alice\nsession_id: <redacted>"})"},
      {R"({"body":"x\npin_code: 80411273"})", R"({"body":"x\npin_code: <redacted>"})"},
      {R"({"request":"POST /login HTTP/1.1\r\nHost: a\r\n\r\npin=S3CR3T&user=alice"})",
       R"({"request":"POST /login HTTP/1.1\r\nHost: a\r\n\r\npin=<redacted>&user=alice"})"},
      // ... and a secret key written as if it began with one ("\token").
      {R"(C:\token=S3CR3T)", R"(C:\token=<redacted>)"},
      // An array left open under a key in escaped quotes, the next value in
      // quotes of the text's own, one level deeper too.
      {R"({\"pin\":[1 pwd="S3CR3T" x)", R"({\"pin\":[<redacted>)"},
      {R"({\\\"pin\\\":[1 pwd=\"S3CR3T\" x)", R"({\\\"pin\\\":[<redacted>)"},
      // A one-time code is a secret: only a code that names an error, a
      // status or a reply keeps its number readable.
      {R"({"verificationCode":80411273,"otp_code":80411273,"sms_code":80411273,"auth_code":80411273})",
       R"({"verificationCode":<redacted>,"otp_code":<redacted>,"sms_code":<redacted>,"auth_code":<redacted>})"},
      {R"({"access_code":80411273,"one_time_code":80411273,"securityCode":80411273,"userCode":80411273})",
       R"({"access_code":<redacted>,"one_time_code":<redacted>,"securityCode":<redacted>,"userCode":<redacted>})"},
      {"user_code=7 otp_codes=[80411273]", "user_code=<redacted> otp_codes=[<redacted>]"},
      // Codes that prove who someone is, whatever the words around them.
      {"confirmation_code=4321 mfa_code=4321 2fa_code=4321 reset_code=4321 activationCode=4321",
       "confirmation_code=<redacted> mfa_code=<redacted> 2fa_code=<redacted> reset_code=<redacted> "
       "activationCode=<redacted>"},
      {"login_code=4321 verify_code=4321 pass_code=4321 device_code=4321 OneTimeCode=4321 session_code=4321",
       "login_code=<redacted> verify_code=<redacted> pass_code=<redacted> device_code=<redacted> "
       "OneTimeCode=<redacted> session_code=<redacted>"},
      // A value that reads as a key with its separator under it, a line of
      // "=" that underlines the line: the value is the value.
      {"password=correcthorsebatterysecret\n==========", "password=<redacted>\n=========="},
      {"DB password: hunter2token\n=====", "DB password: <redacted>\n====="},
      {"password: hunter2token\r\n:::::\nnext", "password: <redacted>\r\n:::::\nnext"},
      {R"({"note":"password: hunter2token\n===="})", R"({"note":"password: <redacted>\n===="})"},
      // ... but a line of three: one ":" on its line is a separator.
      {"password\n:\n:hunter2token", "password\n:\n<redacted>"},
      // ... while a secret key whose separator is on the next line keeps its
      // value.
      {"token: password\n: S3CR3T", "token: password\n: <redacted>"},
      // A secret key's own pair at the start of a value keeps its value.
      {"token: password: \"S3CR3T\"", "token: password: \"<redacted>\""},
      {"token: password: 'S3CR3T' x=1", "token: password: '<redacted>' x=1"},
      {"token: password: [\"S3CR3T\"] x=1", "token: password: [<redacted>] x=1"},
      // Names with a leading underscore.
      {"_session_id=S3CR3T _token_value=S3CR3T _pin_number=4321",
       "_session_id=<redacted> _token_value=<redacted> _pin_number=<redacted>"},
      {R"({"__password":"S3CR3T"})", R"({"__password":"<redacted>"})"},
      // A "-" before the digits that number a name.
      {"api-key-2=S3CR3T", "api-key-2=<redacted>"},
      {"X-Api-Key-2: S3CR3T", "X-Api-Key-2: <redacted>"},
      // An array value runs on past its line.
      {"Cookie: a=1 token=[\n\"S3CR3T\"\n]", "Cookie: <redacted> token=[<redacted>]"},
      // A quote after a comma opens a string.
      {R"({"pin":["a","b","S3CR3T"]})", R"({"pin":[<redacted>]})"},
      // Only a quote followed by what follows one closes a quoted value.
      {R"(password="S3"CR3T" user=ann)", R"(password="<redacted>" user=ann)"},
      // The user info of an address ends at its last "@".
      {"http://alice:S3@CR3T@intranet/x", "http://alice:<redacted>@intranet/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(fnd::redactSecrets(c.in), c.out) << c.in;
}

// What is no secret stays readable: an error's number under "code" (the
// backend's and the Graph's replies), words that only end like a secret
// name, and the words themselves in a sentence.
TEST_F(LogTest, OrdinaryWordsAndErrorNumbersStayReadable) {
  const std::string readable[] = {
      R"({"status":"ERROR","code":401,"message":"Invalid login"})",
      R"({"error":{"message":"Invalid OAuth access token.","type":"OAuthException","code":190,"error_subcode":460}})",
      "Graph error code: 190, status code = -5",
      "spin=3 bypass=1 barcode=4006381333931 zipcode: 27954 passport: none",
      "The code is ready; pass the token to the next step",
      "tokens=1 tokenizer: 2",
      R"({"tokens":12,"codes":[190,200],"secrets":3})",
      "token_count=3 tokens[0] session started, credentials checked",
      // Words that only hold a secret word's letters, and numbers about a
      // secret rather than the secret itself.
      "codec=h264 passenger=Ann compass: north pinned=top tokenizer=bpe sessionless=yes",
      R"({"pin_length":4,"sessionCount":2,"passwordAge":30,"error_codes":[190]})",
      "a%3Db%26c%3Dd 100%25 %5Bx%5D=1",
      "status:\n200",
      // A count, a length and an error's, a status's or a reply's code under
      // a name with a secret word.
      "token_count=3 pin_length=4 error_code=500 statusCode=200 code=401 http_code=404 result_code=0",
      // What a name with a secret word tells of its time, duration, expiry,
      // tries, position or version.
      "session_timeout=3600 sessionTimeout: 30 token_expires_in=3600 token_ttl=3600 password_expiry_days=90",
      R"({"session_duration_ms":1234,"session_index":3,"session_started_at":1700000000,"code_version":2})",
      "pin_attempts=3 passwordRetries: 2 tokenExpiry=1700000000",
      // The system's reason for a failure, under a file's name that reads
      // as a secret key.
      "cannot create /data/Library/secrets.json.tmp-41-1: Permission denied",
      "cannot replace /data/Library/secrets.json: Permission denied",
      // The first of the system's reasons too.
      "cannot replace /data/Library/secrets.json: Operation not permitted",
      // Codes that prove nothing of who someone is.
      "country_code=44 area_code=161 zip_code=10115 postal_code=75001 key_code=13 keyCode=13 char_code=65",
      "return_code=0 ret_code=1 curl_code=28 sqlite_code=5 grpc_code=14 reason_code=3 sub_code=2 signal_code=11",
      R"({"exit_code":1,"replyCode":2,"response_code":200,"err_code":5})",
      // A time under a secret word's name.
      "session_timestamp=1700000000 tokenTimestamp: 1700000000",
      // A line of "=" under a line that ends in a key's name.
      "Tokens\n======\nsession\n=======",
  };
  for (const auto& text : readable) EXPECT_EQ(fnd::redactSecrets(text), text);
}

// A value the application holds as a secret is hidden wherever it stands in
// a line, whatever the words around it, for as long as it is held.
TEST_F(LogTest, AHeldValueIsHiddenWhereverItStands) {
  struct HeldCase {
    const char* value;
    const char* line;
    const char* shown;
  };
  const HeldCase cases[] = {
      // The Graph's answer to a "me" request with the user's token.
      {"EAAGm0PX4ZCpsBAKZBZC9dUr3", "Facebook me request failed: Malformed access token EAAGm0PX4ZCpsBAKZBZC9dUr3",
       "Facebook me request failed: Malformed access token <redacted>"},
      // A token's secret, a login key, a consumer secret, the application
      // and preview keys, each in an ordinary sentence.
      {"kAcSOqF21Fu85e7zjz7ZN2U4ZRhfV3WpwPAoE3Z7kBw", "signed with kAcSOqF21Fu85e7zjz7ZN2U4ZRhfV3WpwPAoE3Z7kBw today",
       "signed with <redacted> today"},
      {"c0ffee-1234-login", "welcome back (c0ffee-1234-login), 3 videos", "welcome back (<redacted>), 3 videos"},
      {"L8qq9PZyRg6ieKGEKhZolGC0vJWLw8iEJ88DRdyOg", "consumer L8qq9PZyRg6ieKGEKhZolGC0vJWLw8iEJ88DRdyOg refused",
       "consumer <redacted> refused"},
      {"tidewater-demo-5f1c8e2a7b9d4c36", "building tidewater-demo-5f1c8e2a7b9d4c36/menu.json",
       "building <redacted>/menu.json"},
      {"3f2a9c7e-preview", "preview3f2a9c7e-previewx", "preview<redacted>x"},
      // Twice on a line, and inside a word of a key that hides nothing.
      {"S3CR3T-T0KEN", "a S3CR3T-T0KEN b S3CR3T-T0KEN", "a <redacted> b <redacted>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fnd::redactSecrets(c.line), c.line) << "before it is held: " << c.line;
    {
      const fnd::HeldSecret held(c.value);
      EXPECT_EQ(fnd::redactSecrets(c.line), c.shown) << c.line;
      DWLog("%s", c.line);
      EXPECT_EQ(fnd::logJournal().find(c.value), std::string::npos) << fnd::logJournal();
    }
    EXPECT_EQ(fnd::redactSecrets(c.line), c.line) << "once it is let go: " << c.line;
  }
}

// Holds are counted; a value is hidden whole where another held one stands
// in it; a value too short to hide is not held.
TEST_F(LogTest, HeldValuesAreCountedAndHiddenWhole) {
  fnd::HeldSecret first("S3CR3T-T0KEN");
  fnd::HeldSecret second(first);
  first.clear();
  EXPECT_EQ(fnd::redactSecrets("x S3CR3T-T0KEN"), "x <redacted>");
  fnd::HeldSecret moved(std::move(second));
  EXPECT_EQ(fnd::redactSecrets("x S3CR3T-T0KEN"), "x <redacted>");
  second = std::move(moved);
  EXPECT_EQ(fnd::redactSecrets("x S3CR3T-T0KEN"), "x <redacted>");
  second.set("OTHER-T0KEN");
  EXPECT_EQ(fnd::redactSecrets("x S3CR3T-T0KEN OTHER-T0KEN"), "x S3CR3T-T0KEN <redacted>");
  second.clear();

  // A value moved over another lets the other go; clearing twice lets go once.
  fnd::HeldSecret replaced("OLD-S3CR3T");
  replaced = fnd::HeldSecret("NEW-S3CR3T");
  EXPECT_EQ(fnd::redactSecrets("OLD-S3CR3T NEW-S3CR3T"), "OLD-S3CR3T <redacted>");
  fnd::holdSecret("NEW-S3CR3T");
  replaced.clear();
  replaced.clear();
  EXPECT_EQ(fnd::redactSecrets("NEW-S3CR3T"), "<redacted>");
  fnd::releaseSecret("NEW-S3CR3T");
  EXPECT_EQ(fnd::redactSecrets("NEW-S3CR3T"), "NEW-S3CR3T");

  {
    const fnd::HeldSecret part("CR3T-T0K");
    const fnd::HeldSecret whole("S3CR3T-T0KEN-2");
    const fnd::HeldSecret overlapping("T0KEN-2-TAIL");
    EXPECT_EQ(fnd::redactSecrets("a S3CR3T-T0KEN-2 b CR3T-T0K c S3CR3T-T0KEN-2-TAIL"),
              "a <redacted> b <redacted> c <redacted>");
  }

  fnd::holdSecret("12345");
  fnd::holdSecret("123456");
  EXPECT_EQ(fnd::redactSecrets("12345 1234567"), "12345 <redacted>7");
  fnd::holdSecret("123456");
  fnd::releaseSecret("123456");
  EXPECT_EQ(fnd::redactSecrets("123456"), "<redacted>");
  fnd::releaseSecret("123456");
  fnd::releaseSecret("12345");
  EXPECT_EQ(fnd::redactSecrets("123456"), "123456");
  fnd::releaseSecret("never held");
}

// A reply logged whole may carry a terminal's commands: the log shows them
// as escapes, after the redaction.
TEST_F(LogTest, ControlCharactersAreLoggedAsEscapes) {
  DWLog("reply: %s", "\x1b]0;owned\x07 \x1b[2J\r\xC2\x9B" "31m password=\x1b[31mS1, ok\ttab");
  const std::string line = fnd::logJournal();
  EXPECT_NE(line.find("] reply: \\x1b]0;owned\\x07 \\x1b[2J\\x0d\\u009b31m password=<redacted>, ok\ttab\n"),
            std::string::npos)
      << line;
  EXPECT_EQ(line.find('\x1b'), std::string::npos);
}

// Masking e-mail addresses looks at each character a bounded number of times.
TEST_F(LogTest, EmailMaskingIsLinear) {
  std::string text;
  while (text.size() < (1 << 20)) text += std::string(1000, 'a') + "@";
  text += " ";
  EXPECT_TRUE(fnd::redactSecrets(text) == text);  // no address: no domain has a dot
  std::string addresses;
  for (int i = 0; i < 20000; ++i) addresses += "u" + std::to_string(i) + "@h.example ";
  const std::string masked = fnd::redactSecrets(addresses);
  EXPECT_EQ(masked.find('@'), std::string::npos);
}

// The log file was once made with the default permissions (readable by
// everyone) and a file already there kept its own.
TEST_F(LogTest, TheLogFileIsItsOwnersAlone) {
  namespace fs = std::filesystem;
  const auto owner = fs::perms::owner_read | fs::perms::owner_write;
  const fs::path fresh = dataDir / "fresh.log";
  ASSERT_TRUE(fnd::logToFile(fresh));
  DWLog("first line password=hunter2");
  EXPECT_EQ(fs::status(fresh).permissions() & fs::perms::all, owner);

  const fs::path old = dataDir / "old.log";
  { std::ofstream(old) << "kept\n"; }
  fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  ASSERT_TRUE(fnd::logToFile(old));
  DWLog("second line");
  fnd::setLogSink([](const std::string&) {});  // quiet again
  EXPECT_EQ(fs::status(old).permissions() & fs::perms::all, owner);
  std::ifstream in(old);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content.rfind("kept\n", 0), 0u) << content;
  EXPECT_NE(content.find("] second line\n"), std::string::npos) << content;
  std::ifstream first(fresh);
  const std::string firstContent((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
  EXPECT_NE(firstContent.find("password=<redacted>"), std::string::npos) << firstContent;
  EXPECT_EQ(firstContent.find("hunter2"), std::string::npos);

  // A link planted where the log goes is not followed.
  const fs::path target = dataDir / "elsewhere";
  { std::ofstream(target) << ""; }
  fs::create_symlink(target, dataDir / "linked.log");
  EXPECT_FALSE(fnd::logToFile(dataDir / "linked.log"));
}

// A reply body logged whole once overflowed the stack of the redaction (at
// about 26 KB); now a line carries at most kLogMessageLimit bytes of it.
TEST_F(LogTest, LongMessagesAreCutAndStillRedacted) {
  const std::string body(30000, 'a');
  DWLog("Response string[%s]", body.c_str());
  std::string line = fnd::logJournal();
  EXPECT_LT(line.size(), fnd::kLogMessageLimit + 200);
  EXPECT_NE(line.find("[... " + std::to_string(30000 + 17 - fnd::kLogMessageLimit) + " more bytes]"),
            std::string::npos)
      << line.substr(line.size() - 100);

  // The cut falls inside a secret: what is left of it is still hidden.
  fnd::clearLogJournal();
  const std::string message = std::string(fnd::kLogMessageLimit - 20, 'x') + " password=" + std::string(40, 's');
  fnd::logLine("f", 1, message);
  line = fnd::logJournal();
  EXPECT_EQ(line.find("sss"), std::string::npos);
  EXPECT_NE(line.find("password=<redacted> [... "), std::string::npos);

  // A cut never splits a character.
  fnd::clearLogJournal();
  std::string accents;
  while (accents.size() < fnd::kLogMessageLimit + 10) accents += "\xC3\xA9";
  fnd::logLine("f", 1, "x" + accents);
  line = fnd::logJournal();
  const std::size_t note = line.find(" [... ");
  ASSERT_NE(note, std::string::npos);
  EXPECT_TRUE(fnd::isValidUtf8(line.substr(0, note)));

  // Redaction itself takes any length, in one pass.
  const std::string huge(1 << 20, 'b');
  EXPECT_EQ(fnd::redactSecrets("token=" + huge + "&x"), "token=<redacted>&x");
}

}  // namespace
