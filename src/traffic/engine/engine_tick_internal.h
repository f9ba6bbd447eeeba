#pragma once
// Steps of the engine tick, for the tests.

#include "foundation/thread_roles.h"

namespace mrw {

// Every 10th tick one removal, every 50th one creation (live before static).
void lf_feedSimQueues() REQUIRES(g_mainWorkerRole);
// Every 20th tick the aircraft in range and the user position to RealTraffic; every 100th a fresh
// copy of the user aircraft's data.
void lf_requestObjectsInRange() REQUIRES(g_mainWorkerRole);

}  // namespace mrw
