#pragma once
// The ad request's network word, read from a reachability monitor.
#include <string>

#include "net/Reachability.h"

// "c" reachable through the cellular network, "w" through Wi-Fi, "u" not
// reachable (or not known).
std::string getNetworkType(const net::Reachability& reachability);
