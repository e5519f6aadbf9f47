/*
 * Hands out the single process-wide CastState from the fnd::shared store.
 */
#include "cast/CastState.h"

#include "fnd/ProcessState.h"

namespace cast {

CastState& CastState::current() { return *fnd::shared<CastState>(); }

}  // namespace cast
