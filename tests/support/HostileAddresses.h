#pragma once
// Addresses that must never be handed to the system, for the tests of every
// place that opens an address outside the application (ad taps, post and
// tweet links, page links, menu pages, banners, play hand-offs): other
// schemes, addresses a browser would read differently, user info, control
// characters, bytes that are not UTF-8, too long.
#include <string>
#include <vector>

namespace testing_support {

const std::vector<std::string>& hostileAddresses();

// The address fit for a failure message (control characters escaped, cut).
std::string shown(const std::string& address);

}  // namespace testing_support
