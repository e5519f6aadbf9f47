/*
 * Maps the monitor's current reachability status to the ad request's one-letter network word.
 */
#include "adsdk/Reachability+NetworkType.h"

std::string getNetworkType(const net::Reachability& reachability) {
  switch (reachability.currentReachabilityStatus()) {
    case net::ReachabilityStatus::ReachableViaWWAN:
      return "c";
    case net::ReachabilityStatus::ReachableViaWiFi:
      return "w";
    // Every status other than the cellular and Wi-Fi ones gives "u".
    default:
      return "u";
  }
}
