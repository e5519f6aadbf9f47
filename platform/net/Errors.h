#pragma once
// Errors of the HTTP client: transport failures, unacceptable replies and
// undecodable bodies, as fnd::Error values in one domain.
#include <string>

#include "fnd/Error.h"

namespace net {

inline constexpr const char* kURLErrorDomain = "net.URLErrorDomain";

enum URLErrorCode : long {
  kURLErrorCancelled = -999,
  kURLErrorBadURL = -1000,
  kURLErrorTimedOut = -1001,
  kURLErrorUnsupportedURL = -1002,
  kURLErrorCannotFindHost = -1003,
  kURLErrorCannotConnectToHost = -1004,
  kURLErrorNetworkConnectionLost = -1005,
  kURLErrorHTTPTooManyRedirects = -1007,
  kURLErrorRequiresSecureConnection = -1022,  // a redirect from https to http
  kURLErrorBadServerResponse = -1011,  // status outside the accepted range
  kURLErrorCannotDecodeContentData = -1016,  // content type not accepted
  kURLErrorCannotParseResponse = -1017,  // body could not be decoded
  kURLErrorDataLengthExceedsMaximum = -1103,  // the reply is larger than the request allows
  kURLErrorSecureConnectionFailed = -1200,
  kURLErrorUnknown = -1,
};

// userInfo holds "url" (the failing URL) and, for replies, "statusCode".
fnd::Error makeURLError(long code, std::string description, const std::string& url = {}, int statusCode = 0);

// The error of a reply whose status lies outside the accepted `first`-`last`.
fnd::Error unacceptableStatusError(int statusCode, int first, int last, const std::string& url);

}  // namespace net
