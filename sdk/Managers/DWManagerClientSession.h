#pragma once
// The managers' side of DWClientSession: each call goes to the shared user
// session, configuration, analytics manager, Twitter core or Facebook
// backend, made on first use as when the clients called them directly.
// Installed by the facade's start and by the first manager made; a test that
// speaks to a client alone installs it itself.
#include "sdk/APIClients/DWClientSession.h"

// Installs the managers' session unless one is installed already.
void DWInstallManagerClientSession();
