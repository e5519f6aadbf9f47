#pragma once
// What tests read of RegexMatch and Regex beyond what callers use.
// Application code never includes this header.
#include "fnd/Text.h"

namespace fnd {

class RegexMatchTestPeer {
public:
  static std::size_t groupCount(const RegexMatch& match) { return match.groupRanges.empty() ? 0 : match.groupRanges.size() - 1; }
};

class RegexTestPeer {
public:
  static const std::string& errorMessage(const Regex& regex) { return regex.error_; }
  static std::size_t captureGroupCount(const Regex& regex) { return regex.groups_; }
  // Makes the engine give up on any attempt that needs more than `limit`
  // steps, in every search of the process (0: PCRE2's own limit again), so
  // that a test sees what a search the engine cannot finish does. The next
  // test starts with PCRE2's own limit.
  static void setMatchLimit(std::uint32_t limit) { Regex::setMatchLimit(limit); }
};

}  // namespace fnd
