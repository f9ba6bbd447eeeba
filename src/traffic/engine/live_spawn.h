#pragma once
// The per-tick update of a live aircraft, its spawn and what follows its creation. Main worker.

#include <cstdint>

#include "foundation/thread_roles.h"
#include "traffic/model/aircraft_records.h"
#include "traffic/model/sim_events.h"

namespace mrw {

// One tick of one live aircraft; true when the record now carries an erase flag.
bool updateLiveAc(LiveAc& aircraft) REQUIRES(g_mainWorkerRole);
// Livery, birth mode and creation position; "adding2sim" and onto the adding stack.
void spawnLiveAc(LiveAc& aircraft) REQUIRES(g_mainWorkerRole);
// A stream with samples both in the air and on the ground: its front is dropped until it is one or
// the other, since the aircraft cannot be born half taking off or landing.
bool gf_mixesAirAndGround(const SampleStream& samples);
// Whether a buffered aircraft's stream may be created from now: its front record is due and another
// has come after it (a lone front that waited past its due tick is moved to where its records put the
// aircraft now). An empty stream, or a lone record that has waited two minutes past its due tick for
// another, marks the aircraft to be erased.
bool gf_streamReadyToSpawn(LiveAc& aircraft, std::int32_t now);
// The simulator created the aircraft's object; false (event ignored) for an object id of 2 or less.
bool lf_onLiveObjectCreated(LiveAc& aircraft, const SimEvent& created) REQUIRES(g_mainWorkerRole);

}  // namespace mrw
