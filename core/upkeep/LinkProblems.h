#pragma once
// What a failed attempt to reach the robot server says about why the link is down, for the band staff read.
// Pure functions.

#include "core/models/LinkProblem.h"

#include <exception>

namespace tallyvane::upkeep {

// The problem a connect failure shows: a time-out, a refusal (no listener, no route, the upgrade turned
// down, the connection cut during the handshake), a server certificate other than the pinned one; NONE for
// anything else, of which nothing useful can be said.
models::LinkProblem linkProblemOf(const std::exception_ptr& failure);

}  // namespace tallyvane::upkeep
