#pragma once
// The managers' side of DWClientSession: each call goes to the shared user
// session, configuration, analytics manager, Twitter core or Facebook
// backend, made on first use as when the clients called them directly.
//
// This is the one place that installs it: the managers whose state the
// session reads (the user session, the configuration, the analytics manager
// and the Twitter core) are made through DWSharedManager, so the first of
// them made, whoever asks for it (the facade's start makes the analytics
// manager), hands the clients the session. Until then, and after the
// platform's reset until one of them is made again, the clients read no user
// and no credentials. A test that speaks to a client alone, with no manager
// made, installs it with DWInstallManagerClientSession.
#include <functional>
#include <memory>

#include "fnd/ProcessState.h"
#include "sdk/APIClients/DWClientSession.h"

// Installs the managers' session unless one is installed already.
void DWInstallManagerClientSession();

// The shared instance of a manager the session reads, made by `make` on
// first use once the session is installed.
template <class Manager>
std::shared_ptr<Manager> DWSharedManager(std::function<std::shared_ptr<Manager>()> make = [] {
  return std::make_shared<Manager>();
}) {
  return fnd::shared<Manager>([&make] {
    DWInstallManagerClientSession();
    return make();
  });
}
