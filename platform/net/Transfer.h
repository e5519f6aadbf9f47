#pragma once
// One blocking HTTP exchange on libcurl, following redirects by hand so that a
// redirect hook can refuse them. The address sent is the request's as
// net::URL reads it and writes it back (transferAddress): libcurl reads some
// addresses otherwise (a backslash ends the host for net::URL, as it does
// for browsers, and not for libcurl), so every check made on net::URL's
// reading holds for the host the transfer connects to; an address net::URL
// refuses is not sent. Only http and https are ever used; TLS peers
// and host names are verified. A redirect to another origin (scheme, host,
// port) drops the request's credentials and cookies; a redirect from https
// to http is refused. A reply body larger than the request's
// maximumReplySize (decoded) ends the exchange with an error; a reply sent
// uncompressed whose Content-Length is past it is refused before its body
// is read.
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "fnd/Data.h"
#include "fnd/Error.h"
#include "net/HTTPRequestOperation.h"
#include "net/URLRequest.h"

namespace net {

struct TransferResult {
  // The final response (after redirects); empty on a transport error.
  std::optional<HTTPURLResponse> response;
  fnd::Data body;
  std::optional<fnd::Error> error;

  // A response with a status from 200 to 299.
  bool succeeded() const { return !error && response && response->statusCode >= 200 && response->statusCode < 300; }
};

TransferResult performTransfer(const URLRequest& request, const std::atomic<bool>& cancelled,
                               const RedirectCallback& redirect);

// The request that follows a redirect (`status`, `location` as the response
// gave it) from `request`, or the error that refuses it: only http and https
// are followed, never from https to http; a move to another origin drops
// Authorization, Proxy-Authorization and cookies; 303 (and 301 or 302 after
// a POST) become a GET without a body.
std::variant<URLRequest, fnd::Error> redirectedRequest(const URLRequest& request, int status,
                                                      const std::string& location);

// What a transfer of `url` hands to libcurl: the address as net::URL reads
// it, written back (without its fragment, which is never sent); nothing when
// net::URL refuses it or it is not an http or https address.
std::optional<std::string> transferAddress(std::string_view url);

// Process-wide generation of the network layer: bumped by resetProcessState(),
// so replies of a finished test never reach the next one.
std::uint64_t currentGeneration();

}  // namespace net
