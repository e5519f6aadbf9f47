#include "sdk/Managers/DWFacebookBackend.h"

#include "fnd/ProcessState.h"

std::shared_ptr<DWFacebookBackend> DWFacebookBackend::shared() { return fnd::shared<DWFacebookBackend>(); }
