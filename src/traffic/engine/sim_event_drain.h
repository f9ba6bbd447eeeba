#pragma once
// The engine's side of the simulator events: the drain, the activation of created objects and what
// a removed object means for its record. Main worker only.

#include <cstdint>

#include "foundation/thread_roles.h"

namespace mrw {

// Drains g_simEvents in posting order under g_simEventMutex, then counts the created objects.
void lf_processSimEvents() REQUIRES(g_mainWorkerRole);
// Live objects toggle their lights at their 50th and 100th tick and become "active" at the 201st;
// static objects become "active" and parked at the 201st.
void lf_activateCreatedObjects() REQUIRES(g_mainWorkerRole);
// The simulator removed the object: its record goes (a livery respawn goes back to "buffer").
void lf_onObjectRemoved(std::uint32_t objectId) REQUIRES(g_mainWorkerRole);

}  // namespace mrw
