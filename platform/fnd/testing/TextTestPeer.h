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
  // steps, in every search of the process (0: PCRE2's own limit again), or
  // only in those of patterns that hold `patternPart`, so that a test sees
  // what a search the engine cannot finish does. The next test starts with
  // PCRE2's own limit.
  static void setMatchLimit(std::uint32_t limit) { Regex::setMatchLimit(limit); }
  static void setMatchLimit(std::uint32_t limit, std::string_view patternPart);
  // How many searches every Regex of the process has made so far.
  static std::uint64_t searchesMade() { return Regex::searchesMade(); }
};

}  // namespace fnd
