// The checkout's path is compiled into this file alone: it is part of the
// file's cache key, so a build elsewhere recompiles these few lines and
// nothing more.
#include "fnd/SourceDirectory.h"

namespace fnd {

const char* buildSourceDirectory() {
#ifdef CHANNEL_DEFAULT_SOURCE_DIR
  return CHANNEL_DEFAULT_SOURCE_DIR;
#else
  return "";
#endif
}

}  // namespace fnd
