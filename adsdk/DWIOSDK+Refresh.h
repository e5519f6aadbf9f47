#pragma once
// The in-list refresh cycle, inside the SDK: each in-list reply that makes or
// refreshes a view becomes `_params` and schedules its refresh 300 s later.
#include "adsdk/DWIOSDK.h"

namespace dwio_refresh {

inline constexpr double kRefreshAfterLoad = 300;
inline constexpr double kRefreshAfterImpression = 3600;

void inFeedReplyArrived(const DWRefreshParams& params);

}  // namespace dwio_refresh
