#pragma once
// The user's watch-later list ("Likes"), a channel page without a channel.
#include "sdk/ViewControllers/catalogue/DWChannelViewController.h"

class DWWatchLaterViewController : public DWChannelViewController {
public:
  DWWatchLaterViewController();
};
