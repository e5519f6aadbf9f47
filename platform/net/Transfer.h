#pragma once
// One blocking HTTP exchange on libcurl, following redirects by hand so that a
// redirect hook can refuse them. Only http and https are ever used; TLS peers
// and host names are verified.
#include <atomic>
#include <optional>

#include "fnd/Data.h"
#include "fnd/Error.h"
#include "net/HTTPRequestOperation.h"
#include "net/URLRequest.h"

namespace net {

struct TransferResult {
  std::optional<HTTPURLResponse> response;
  fnd::Data body;
  std::optional<fnd::Error> error;
};

TransferResult performTransfer(const URLRequest& request, const std::atomic<bool>& cancelled,
                               const RedirectCallback& redirect);

// Process-wide generation of the network layer: bumped by resetProcessState(),
// so replies of a finished test never reach the next one.
std::uint64_t currentGeneration();

}  // namespace net
