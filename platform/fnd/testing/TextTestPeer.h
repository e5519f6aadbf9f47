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
};

}  // namespace fnd
