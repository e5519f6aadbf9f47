/*
 * Runs one HTTP request on libcurl and follows redirects by hand. performTransfer loops over hops:
 * each hop gives exchangeOnce a fresh Exchange, which the header, body and progress callbacks fill
 * through curl's user pointer. When the result is a redirect with a Location, redirectedRequest
 * builds the next request and the optional redirect callback may veto or replace it. globalInit
 * must run before any transfer: it initializes libcurl once and hooks the process reset so that
 * currentGeneration moves on. Every failure is turned into a URL-domain error by makeURLError.
 */
#include "net/Transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "fnd/ProcessState.h"
#include "net/Errors.h"
#include "net/URL.h"

namespace net {

// The info holds "url" only when it is non-empty and "statusCode" only when it is non-zero, so a
// transport error with no status carries no statusCode.
fnd::Error makeURLError(long code, std::string description, const std::string& url, int statusCode) {
  nlohmann::json info = nlohmann::json::object();
  if (!url.empty()) info["url"] = url;
  if (statusCode) info["statusCode"] = statusCode;
  return fnd::Error(kURLErrorDomain, code, std::move(description), std::move(info));
}

// For example, statusCode 404 with range 200 to 299 gives "Expected status code in (200-299), got
// 404", and the info's statusCode is 404.
fnd::Error unacceptableStatusError(int statusCode, int first, int last, const std::string& url) {
  return makeURLError(kURLErrorBadServerResponse,
                      "Expected status code in (" + std::to_string(first) + "-" + std::to_string(last) + "), got " +
                          std::to_string(statusCode),
                      url, statusCode);
}

namespace {

// Starts at 1 and goes up by one on each process reset; callers compare the values they saved with
// currentGeneration().
std::atomic<std::uint64_t> gGeneration{1};

void globalInit() {
  static std::once_flag once;
  // call_once keeps curl_global_init to a single run even when several threads race here. It also
  // registers the reset handler only once, so each reset bumps the generation by exactly one.
  std::call_once(once, [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    fnd::registerResetHandler([] { ++gGeneration; });
  });
}

// Per-hop state shared by the three callbacks. performTransfer makes a new one for each hop, so a
// redirect response's headers and body never leak into the next hop.
struct Exchange {
  HTTPURLResponse response;
  fnd::Data body;
  const std::atomic<bool>* cancelled = nullptr;
  std::size_t limit = kDefaultMaximumReplySize;
  bool tooLarge = false;
};

// curl calls this for each header line, including the status line and the blank line that ends the
// head. Returning anything other than size * count would abort the transfer.
size_t onHeader(char* buffer, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  std::string line(buffer, size * count);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  if (line.rfind("HTTP/", 0) == 0) {
    // Only the last head's headers survive, so the final response never mixes in fields from an
    // interim 1xx head.
    ex->response.headers.clear();  // a new response head (after 100 Continue, for example)
    return size * count;
  }
  // A line without a colon, such as the blank terminator, is dropped. The value loses its leading
  // blanks, and only the CR/LF is taken off its end.
  auto colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    auto b = value.find_first_not_of(" \t");
    value = b == std::string::npos ? std::string() : value.substr(b);
    ex->response.headers.emplace_back(std::move(name), std::move(value));
  }
  return size * count;
}

// A reply sent as it is that declares a length past the limit: it is
// refused before any of it is read.
bool declaresTooMuch(const Exchange& ex) {
  const auto& response = ex.response;
  // With a content coding, Content-Length counts compressed bytes, not decoded ones, so it cannot
  // be judged here; onBody counts the decoded bytes instead.
  if (auto coding = response.valueForHTTPHeaderField("Content-Encoding"); coding && *coding != "identity") return false;
  const auto length = response.valueForHTTPHeaderField("Content-Length");
  // Any value of at most 19 digits fits in unsigned long long, and an empty or non-digit value
  // returns before stoull is reached. So stoull can neither throw nor overflow.
  if (!length || length->empty() || length->size() > 19 ||
      !std::all_of(length->begin(), length->end(), [](unsigned char c) { return std::isdigit(c); }))
    return false;
  return std::stoull(*length) > ex.limit;
}

// Bodies arrive decoded (curl inflates compressed ones): the limit counts
// what we would hold, not what came over the wire.
size_t onBody(char* buffer, size_t size, size_t count, void* user) {
  auto* ex = static_cast<Exchange*>(user);
  const size_t n = size * count;
  // The body never grows past limit, so limit - body.size() cannot wrap. For example, with a limit
  // of 100, 90 bytes held and a chunk of 20: 20 > 10, so the reply is too large. The
  // Content-Length check runs only before the first chunk is stored.
  if (n > ex->limit - ex->body.size() || (ex->body.empty() && declaresTooMuch(*ex))) {
    ex->tooLarge = true;
    // curl then fails with a write error; tooLarge lets exchangeOnce report the size error in
    // place of that failure.
    return 0;  // stops the transfer
  }
  ex->body.insert(ex->body.end(), buffer, buffer + n);
  return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* ex = static_cast<Exchange*>(user);
  // A non-zero return makes curl abort with CURLE_ABORTED_BY_CALLBACK.
  return ex->cancelled && ex->cancelled->load() ? 1 : 0;
}

fnd::Error errorForCurl(CURLcode code, const std::string& url) {
  switch (code) {
    case CURLE_ABORTED_BY_CALLBACK: return makeURLError(kURLErrorCancelled, "cancelled", url);
    case CURLE_OPERATION_TIMEDOUT: return makeURLError(kURLErrorTimedOut, "The request timed out.", url);
    case CURLE_COULDNT_CONNECT: return makeURLError(kURLErrorCannotConnectToHost, "Could not connect to the server.", url);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return makeURLError(kURLErrorCannotFindHost, "A server with the specified hostname could not be found.", url);
    case CURLE_UNSUPPORTED_PROTOCOL: return makeURLError(kURLErrorUnsupportedURL, "unsupported URL", url);
    case CURLE_URL_MALFORMAT: return makeURLError(kURLErrorBadURL, "bad URL", url);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      return makeURLError(kURLErrorSecureConnectionFailed,
                          "An SSL error has occurred and a secure connection to the server cannot be made.", url);
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
      return makeURLError(kURLErrorNetworkConnectionLost, "The network connection was lost.", url);
    default: return makeURLError(kURLErrorUnknown, curl_easy_strerror(code), url);
  }
}

// One request and its response, no redirects.
std::optional<fnd::Error> exchangeOnce(const URLRequest& request, const std::atomic<bool>& cancelled, Exchange& ex) {
  const auto address = transferAddress(request.url);
  if (!address) {
    // A text that URL::parse refuses is a bad URL. One that parses but is not http or https is
    // unsupported.
    if (!URL::parse(request.url)) return makeURLError(kURLErrorBadURL, "bad URL", request.url);
    return makeURLError(kURLErrorUnsupportedURL, "unsupported URL", request.url);
  }

  CURL* curl = curl_easy_init();
  if (!curl) return makeURLError(kURLErrorUnknown, "could not start a transfer", request.url);
  ex.cancelled = &cancelled;
  ex.limit = request.maximumReplySize;
  std::string method = request.method.empty() ? "GET" : request.method;
  // The method is upper-cased, so "post" goes out as POST and takes the POST branch below.
  std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::toupper(c); });

  curl_easy_setopt(curl, CURLOPT_URL, address->c_str());
  // Only http and https can be used, even though curl is told never to follow redirects itself.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 makes curl require the certificate to match the host name.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // A host the loopback check accepts is reached directly, never by a proxy
  // the environment names; every other host by the proxy, if one is named.
  // One rule, the check's: libcurl's own bypass list would read
  // "localhost." as "localhost", which the transfer asks the name server for.
  const auto target = URL::parse(*address);
  // An empty CURLOPT_PROXY turns off any proxy, including one named in the environment.
  if (target && isLoopbackHost(target->host)) curl_easy_setopt(curl, CURLOPT_PROXY, "");
  // An empty bypass list replaces the environment's no_proxy, so only the loopback check above
  // picks direct hosts.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
  // An empty string makes curl offer every encoding it supports and decode the reply, which is why
  // onBody sees decoded bytes.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  // For example, 2.5 seconds gives 2500 ms, and zero or a negative value gives 60000. The connect
  // timeout is at most 30 s: a 120 s request connects within 30 s, a 10 s one within 10 s.
  long timeoutMs = request.timeoutInterval > 0 ? static_cast<long>(request.timeoutInterval * 1000) : 60000;
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 30000L));
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &ex);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ex);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &ex);

  static const char kEmpty[] = "";
  // An empty body still hands curl a non-null pointer, together with a size of 0.
  const char* bodyPtr = request.body.empty() ? kEmpty : reinterpret_cast<const char*>(request.body.data());
  if (method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else if (method == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, bodyPtr);
  } else {
    // Other methods go out as custom requests; a body is attached only when there is one.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (!request.body.empty()) {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, bodyPtr);
    }
  }

  curl_slist* headers = nullptr;
  for (const auto& [k, v] : request.headers) headers = curl_slist_append(headers, (k + ": " + v).c_str());
  // No header of curl's own choosing: an unset Content-Type stays unset.
  if (!request.valueForHTTPHeaderField("Content-Type")) headers = curl_slist_append(headers, "Content-Type:");
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  // status stays 0 when no response arrived.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // The list is freed only after curl_easy_perform, because curl reads it during the transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  // Cancellation is checked first, so a cancelled transfer reports cancelled whatever rc says.
  if (cancelled.load()) return makeURLError(kURLErrorCancelled, "cancelled", request.url);
  if (ex.tooLarge) {
    // The partial body is thrown away and its memory released.
    ex.body.clear();
    ex.body.shrink_to_fit();
    return makeURLError(kURLErrorDataLengthExceedsMaximum,
                        "The reply is larger than the " + std::to_string(request.maximumReplySize) +
                            " bytes this request accepts.",
                        request.url, static_cast<int>(status));
  }
  if (rc != CURLE_OK) return errorForCurl(rc, request.url);
  // The response keeps the request's own URL text, not the rewritten address that was sent.
  ex.response.url = request.url;
  ex.response.statusCode = static_cast<int>(status);
  return std::nullopt;
}

// Where a redirect goes, as the response wrote it, when that is an address
// of a scheme other than http and https (only an absolute address can be).
std::optional<std::string> appAddress(const URLRequest& request, const std::string& location) {
  auto base = URL::parse(request.url);
  auto target = base ? base->resolve(location) : std::nullopt;
  if (!target || target->isHTTP() || target->scheme.empty()) return std::nullopt;
  return location;
}

bool isRedirect(int status) {
  // Any other status, such as 304, is returned as the final response.
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// What a request carries that is meant for its own host only.
constexpr const char* kCredentialHeaders[] = {"Authorization", "Proxy-Authorization", "Cookie", "Cookie2"};

}  // namespace

std::optional<std::string> transferAddress(std::string_view url) {
  auto parsed = URL::parse(url);
  if (!parsed || !parsed->isHTTP()) return std::nullopt;
  // Only absoluteString's form is sent, so curl never reads the raw text that net::URL read
  // differently.
  parsed->fragment.reset();  // never sent
  return parsed->absoluteString();
}

std::uint64_t currentGeneration() {
  // globalInit runs first, so the reset handler is registered before the generation is first read.
  globalInit();
  return gGeneration.load();
}

std::variant<URLRequest, fnd::Error> redirectedRequest(const URLRequest& request, int status,
                                                      const std::string& location) {
  auto base = URL::parse(request.url);
  auto target = base ? base->resolve(location) : std::nullopt;
  if (!target || !target->isHTTP()) return makeURLError(kURLErrorUnsupportedURL, "unsupported URL", location);
  // base is non-null here, because a target exists only when base parsed.
  if (base->scheme == "https" && target->scheme == "http") {
    return makeURLError(kURLErrorRequiresSecureConnection,
                        "A secure address redirected to an insecure one; the redirect is refused.",
                        target->absoluteString(), status);
  }
  URLRequest next = request;
  next.url = target->absoluteString();
  if (!sameOrigin(*base, *target)) {
    for (const char* field : kCredentialHeaders) next.setValueForHTTPHeaderField(std::nullopt, field);
  }
  // 303 always becomes a GET; 301 and 302 do so only after a POST; 307 and 308 keep the method and
  // the body.
  if (status == 303 || ((status == 301 || status == 302) && request.method == "POST")) {
    next.method = "GET";
    next.body.clear();
    next.setValueForHTTPHeaderField(std::nullopt, "Content-Type");
  }
  return next;
}

TransferResult performTransfer(const URLRequest& original, const std::atomic<bool>& cancelled,
                               const RedirectCallback& redirect) {
  globalInit();
  TransferResult result;
  URLRequest request = original;
  // Hops 0 to 15 may follow a redirect, so at most 16 redirects are followed; a 17th redirect
  // response ends in the too-many-redirects error.
  for (int hop = 0;; ++hop) {
    Exchange ex;
    if (auto error = exchangeOnce(request, cancelled, ex)) {
      result.error = std::move(error);
      return result;
    }
    auto location = ex.response.valueForHTTPHeaderField("Location");
    // A redirect status without a Location is handed back as the final response.
    if (!isRedirect(ex.response.statusCode) || !location) {
      result.response = std::move(ex.response);
      result.body = std::move(ex.body);
      return result;
    }
    if (hop >= 16) {
      result.error = makeURLError(kURLErrorHTTPTooManyRedirects, "too many HTTP redirects", request.url);
      return result;
    }
    auto followed = redirectedRequest(request, ex.response.statusCode, *location);
    if (auto* error = std::get_if<fnd::Error>(&followed)) {
      // An address of another scheme (an application's return address, where
      // a login page answers) is never fetched; whoever watches the
      // redirects still hears of it, and may take the redirect response as
      // the end.
      if (auto target = appAddress(request, *location); target && redirect) {
        URLRequest proposed;
        proposed.url = std::move(*target);
        // If the callback declines, the redirect response itself becomes the result. If it
        // accepts, the refusal error still stands, because such an address is never fetched.
        if (!redirect(proposed, ex.response)) {
          result.response = std::move(ex.response);
          result.body = std::move(ex.body);
          return result;
        }
      }
      result.error = std::move(*error);
      return result;
    }
    URLRequest next = std::get<URLRequest>(std::move(followed));
    if (redirect) {
      // The callback may rewrite the request, and whatever it returns is what the next hop sends.
      // If it declines, the redirect response is the result.
      auto allowed = redirect(next, ex.response);
      if (!allowed) {
        result.response = std::move(ex.response);
        result.body = std::move(ex.body);
        return result;
      }
      next = std::move(*allowed);
    }
    request = std::move(next);
  }
}

}  // namespace net
