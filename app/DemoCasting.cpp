/*
 * Turns on the facade's casting, then brings a demo receiver online on the local network at
 * 127.0.0.1.
 */
#include "app/DemoCasting.h"

#include <memory>

#include "cast/Receiver.h"
#include "sdk/DriftWellBuilderSDK.h"

void startDemoCasting() {
  DriftWellBuilderSDK::initChromecast();
  cast::LocalNetwork::current().bringOnline(
      std::make_shared<cast::Receiver>(cast::Device{"demo-tv", kDemoReceiverName, "127.0.0.1"}));
}
