#include "net/URL.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <vector>

#include <unicode/bytestream.h>
#include <unicode/idna.h>

#include "fnd/Text.h"

namespace net {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Splits "path?query#fragment" into its parts.
void splitTail(std::string_view tail, std::string& path, std::optional<std::string>& query,
               std::optional<std::string>& fragment) {
  auto hash = tail.find('#');
  if (hash != std::string_view::npos) {
    fragment = std::string(tail.substr(hash + 1));
    tail = tail.substr(0, hash);
  }
  auto q = tail.find('?');
  if (q != std::string_view::npos) {
    query = std::string(tail.substr(q + 1));
    tail = tail.substr(0, q);
  }
  path = std::string(tail);
}

bool hasDotSegment(std::string_view path) {
  for (std::size_t i = 0; i <= path.size();) {
    auto next = path.find('/', i);
    if (next == std::string_view::npos) next = path.size();
    const std::string_view segment = path.substr(i, next - i);
    if (segment == "." || segment == "..") return true;
    i = next + 1;
  }
  return false;
}

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string path) {
  if (!hasDotSegment(path)) return path;  // every segment stays as it is
  std::vector<std::string> out;
  std::size_t i = 0;
  const bool absolute = !path.empty() && path[0] == '/';
  std::string segment;
  bool trailingSlash = false;
  while (i <= path.size()) {
    auto next = path.find('/', i);
    if (next == std::string::npos) next = path.size();
    segment = path.substr(i, next - i);
    bool last = next == path.size();
    if (segment == ".") {
      trailingSlash = last;
    } else if (segment == "..") {
      if (!out.empty()) out.pop_back();
      trailingSlash = last;
    } else if (!(segment.empty() && i == 0 && absolute)) {
      out.push_back(segment);
      trailingSlash = false;
    }
    i = next + 1;
  }
  std::string result = absolute ? "/" : "";
  for (std::size_t k = 0; k < out.size(); ++k) {
    if (k) result += "/";
    result += out[k];
  }
  if (trailingSlash && (result.empty() || result.back() != '/')) result += "/";
  return result;
}

// Characters that never stand in a host name (the URL standard's forbidden
// domain code points): controls, blank, and the characters that delimit the
// parts of a URL.
bool isForbiddenInHost(unsigned char c) {
  if (c <= 0x20 || c == 0x7F) return true;
  return std::string_view("#%/:<>?@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos;
}

// A name in its ASCII form as URL parsers write it: characters beyond ASCII
// mapped ("bücher.example" gives "xn--bcher-kva.example") and "xn--" labels
// checked; nullopt when it is not a valid international name.
std::optional<std::string> asciiName(std::string_view host) {
  static const icu::IDNA* idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    return icu::IDNA::createUTS46Instance(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ,
                                          status);
  }();
  if (!idna) return std::nullopt;
  std::string out;
  icu::StringByteSink<std::string> sink(&out);
  icu::IDNAInfo info;
  UErrorCode status = U_ZERO_ERROR;
  idna->nameToASCII_UTF8(icu::StringPiece(host.data(), static_cast<int32_t>(host.size())), sink, info, status);
  // Label lengths and hyphens are the DNS's business, not the URL's.
  constexpr uint32_t kTolerated = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                  UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                  UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
  if (U_FAILURE(status) || (info.getErrors() & ~kTolerated) != 0) return std::nullopt;
  return out;
}

// One part of a numeric host as browsers read it: decimal, "0x" hexadecimal
// or "0" octal; nullopt when it is not a number. Values are capped just above
// 2^32 (anything larger is out of range anyway).
std::optional<std::uint64_t> ipv4Number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  unsigned base = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    base = 16;
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    base = 8;
    part.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (char c : part) {
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else return std::nullopt;
    if (digit >= base) return std::nullopt;
    value = std::min<std::uint64_t>(value * base + digit, std::uint64_t(1) << 33);
  }
  return value;
}

std::vector<std::string_view> hostParts(std::string_view host) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t dot = host.find('.', start);
    parts.push_back(host.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

// A host whose last label is a number ("1.2.3.4", "0x7f.1", "2130706433")
// is an IPv4 address to a browser; `lowerHost` is the host in lower case.
bool endsInANumber(std::string_view lowerHost) {
  auto parts = hostParts(lowerHost);
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  const std::string_view last = parts.back();
  if (!last.empty() && std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return true;
  return ipv4Number(last).has_value();
}

// The address such a host names, in dotted decimal; nullopt when browsers
// refuse it (a part that is no number, too many parts, a part out of range).
std::optional<std::string> ipv4Host(std::string_view lowerHost) {
  auto parts = hostParts(lowerHost);
  if (parts.size() > 1 && parts.back().empty()) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    auto n = ipv4Number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return std::nullopt;
  const unsigned spare = static_cast<unsigned>(5 - numbers.size());
  if (numbers.back() >= (std::uint64_t(1) << (8 * spare))) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return std::to_string((address >> 24) & 255) + "." + std::to_string((address >> 16) & 255) + "." +
         std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

// The host as it is kept: a name or IPv4 address in lower case (in its ASCII
// form), or an IPv6 address without its brackets; nullopt for anything a URL
// parser refuses, so that every kept host prints and reads back the same.
std::optional<std::string> validHost(std::string_view host, bool bracketed, bool special) {
  if (bracketed) {
    in6_addr address{};
    const std::string text(host);
    if (text.empty() || ::inet_pton(AF_INET6, text.c_str(), &address) != 1) return std::nullopt;
    return lower(text);
  }
  if (host.empty()) return std::nullopt;
  const bool ascii = std::all_of(host.begin(), host.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  std::string name = lower(host);
  if (!ascii || name.find("xn--") != std::string::npos) name = asciiName(host).value_or("");
  if (name.empty()) return std::nullopt;
  for (char c : name)
    if (isForbiddenInHost(static_cast<unsigned char>(c))) return std::nullopt;
  if (special && endsInANumber(name)) return ipv4Host(name);
  return name;
}

bool hasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

// Whether a web scheme would read a backslash of `tail` as a slash.
bool hasSlashToMend(std::string_view tail) {
  return tail.substr(0, tail.find_first_of("?#")).find('\\') != std::string_view::npos;
}

// In a web scheme a backslash before the query is a slash.
std::string withSlashes(std::string_view tail) {
  std::string out(tail);
  const std::size_t end = std::min(out.find('?'), out.find('#'));
  std::replace(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min(end, out.size())), '\\', '/');
  return out;
}

bool hasScheme(std::string_view ref) {
  if (ref.empty() || !std::isalpha(static_cast<unsigned char>(ref[0]))) return false;
  for (std::size_t i = 1; i < ref.size(); ++i) {
    char c = ref[i];
    if (c == ':') return true;
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) return false;
  }
  return false;
}

}  // namespace

std::optional<URL> URL::parse(std::string_view text) {
  if (text.size() > kMaxURLLength || hasControlCharacter(text) || !fnd::isValidUtf8(text)) return std::nullopt;
  if (!hasScheme(text)) return std::nullopt;
  const auto colon = text.find(':');
  if (text.substr(colon, 3) != "://") return std::nullopt;
  URL url;
  url.scheme = lower(text.substr(0, colon));
  const bool special = isSpecialScheme(url.scheme);
  std::string_view rest = text.substr(colon + 3);
  auto end = rest.find_first_of(special ? "/?#\\" : "/?#");
  std::string_view authority = rest.substr(0, end);
  const std::string tail = end == std::string_view::npos ? std::string()
                           : special                     ? withSlashes(rest.substr(end))
                                                         : std::string(rest.substr(end));
  // User info ("user:password@") is never sent and hides the host from a
  // reader: an address carrying it is refused.
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  std::string_view hostPart = authority;
  std::string_view portPart;
  const bool bracketed = authority[0] == '[';
  if (bracketed) {
    auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    hostPart = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return std::nullopt;
      portPart = authority.substr(close + 2);
    }
  } else {
    auto pc = authority.rfind(':');
    if (pc != std::string_view::npos) {
      hostPart = authority.substr(0, pc);
      portPart = authority.substr(pc + 1);
    }
  }
  auto host = validHost(hostPart, bracketed, special);
  if (!host) return std::nullopt;
  url.host = std::move(*host);
  if (!portPart.empty()) {
    int port = 0;
    for (char c : portPart) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      port = port * 10 + (c - '0');
      if (port > 65535) return std::nullopt;
    }
    url.port = port;
  }
  splitTail(tail, url.path, url.query, url.fragment);
  if (url.path.empty()) url.path = "/";
  return url;
}

std::optional<URL> URL::resolve(std::string_view given) const {
  if (given.size() > kMaxURLLength || hasControlCharacter(given) || !fnd::isValidUtf8(given)) return std::nullopt;
  if (hasScheme(given)) return parse(given);
  // In a web scheme backslashes read as slashes: a reference that starts with
  // two of them names another host. (Most references have none to mend.)
  std::string mended;
  std::string_view reference = given;
  if (isSpecialScheme(scheme) && hasSlashToMend(given)) reference = mended = withSlashes(given);
  if (reference.starts_with("//")) return parse(scheme + ":" + std::string(reference));
  URL out;
  out.scheme = scheme;
  out.host = host;
  out.port = port;
  std::string refPath;
  std::optional<std::string> refQuery, refFragment;
  splitTail(reference, refPath, refQuery, refFragment);
  if (refPath.empty()) {
    out.path = path;
    out.query = refQuery ? refQuery : query;
  } else {
    if (refPath[0] == '/') {
      out.path = removeDotSegments(std::move(refPath));
    } else {
      auto slash = path.rfind('/');
      std::string dir = slash == std::string::npos ? "/" : path.substr(0, slash + 1);
      out.path = removeDotSegments(dir + refPath);
    }
    out.query = std::move(refQuery);
  }
  out.fragment = std::move(refFragment);
  if (out.absoluteStringLength() > kMaxURLLength) return std::nullopt;  // it would not read back
  return out;
}

bool isSpecialScheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

int URL::effectivePort() const {
  if (port >= 0) return port;
  return scheme == "https" ? 443 : 80;
}

std::string URL::hostAndPort() const {
  std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (port >= 0) h += ":" + std::to_string(port);
  return h;
}

std::string URL::absoluteString() const {
  std::string s;
  s.reserve(absoluteStringLength());
  s += scheme;
  s += "://";
  s += hostAndPort();
  s += path;
  if (query) {
    s += '?';
    s += *query;
  }
  if (fragment) {
    s += '#';
    s += *fragment;
  }
  return s;
}

std::size_t URL::absoluteStringLength() const {
  std::size_t n = scheme.size() + 3 + host.size() + path.size();
  if (host.find(':') != std::string::npos) n += 2;  // [IPv6]
  if (port >= 0) n += 1 + std::to_string(port).size();
  if (query) n += 1 + query->size();
  if (fragment) n += 1 + fragment->size();
  return n;
}

bool sameOrigin(const URL& a, const URL& b) {
  return a.scheme == b.scheme && a.host == b.host && a.effectivePort() == b.effectivePort();
}

bool isLoopbackHost(std::string_view host) {
  std::string h = lower(host);
  if (!h.empty() && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  if (h == "localhost" || h == "::1") return true;
  // Names under "localhost" are the loopback address too: the transfer
  // resolves them so itself, never asking a name server. Written with a
  // closing dot ("localhost.", "www.localhost.") a name is an absolute one,
  // which the transfer does ask the name server for: it is not loopback.
  constexpr std::string_view kUnderLocalhost = ".localhost";
  if (h.size() > kUnderLocalhost.size() && h.ends_with(kUnderLocalhost)) return true;
  if (h.rfind("127.", 0) == 0) {
    // dotted IPv4 in 127.0.0.0/8
    int parts = 1;
    for (char c : h) {
      if (c == '.') ++parts;
      else if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return parts == 4;
  }
  return false;
}

}  // namespace net
