#pragma once
// One request that belongs to no client: a page for the web view, an image,
// a thumbnail. It runs like every other transfer (an operation started on the
// network layer's own queue) and its result comes back on the main loop. Any
// HTTP status is handed back: the caller judges it.
#include <functional>

#include "net/HTTPRequestOperation.h"
#include "net/Transfer.h"
#include "net/URLRequest.h"

namespace net {

// The final response (after redirects) and body, or the transport error.
using FetchResult = TransferResult;

using FetchCompletion = std::function<void(const FetchResult& result)>;

// Sends the request; `completion` runs once on the main loop (unless the
// process state is reset meanwhile). Cancelling the operation ends it with a
// kURLErrorCancelled error. `redirect`, when given, is asked (on the
// transfer's worker) before each redirect is followed, as
// HTTPRequestOperation::setRedirectResponseBlock says.
OperationPtr fetch(URLRequest request, FetchCompletion completion, RedirectCallback redirect = nullptr);

// What a request operation accepting only 200-299 would have failed with: the
// transport error, or the status error of a reply outside that range.
std::optional<fnd::Error> fetchError(const FetchResult& result);

}  // namespace net
