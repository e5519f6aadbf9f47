#pragma once
// What tests read of CrashReporter beyond what callers use.
// Application code never includes this header.
#include "fnd/CrashReporter.h"

namespace fnd {

class CrashReporterTestPeer {
public:
  static bool isStarted(const CrashReporter& reporter) { return reporter.started_; }
};

}  // namespace fnd
