/*
 * Takes an aircraft out of the simulator as its simState allows. A buffered record is flagged for
 * erasure, a queued creation is withdrawn or marked for removal on activation, and a created
 * object is queued for removal by id. A live aircraft on the ground can also clear an active
 * static aircraft parked in its way.
 */
#include <algorithm>

#include <fmt/format.h>

#include "aircraft/aircraft_texts.h"
#include "foundation/geometry.h"
#include "foundation/log.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/park_stands.h"
#include "traffic/model/selected_aircraft.h"

namespace mrw {

namespace {

void lf_withdrawOrMark(StaticAc& aircraft) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    // Already marked: the activation will remove the object, so the queues are not searched again.
    if (aircraft.removeWhenCreated) return;
    if (gf_withdrawCreateRequest(g_liveCreateQueue, aircraft.callsign) ||
        gf_withdrawCreateRequest(g_staticCreateQueue, aircraft.callsign)) {
        aircraft.eraseWithdrawn = true;
        g_erasureFlagged = true;
        return;
    }
    // The request has left, or is still to be built from the adding stack: the activation removes
    // the object when it comes.
    aircraft.removeWhenCreated = true;
}

void lf_removeFromSim(StaticAc& aircraft) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    if (aircraft.hexid > 10000) {
        lf_setStandOccupied(aircraft.standNumber, false);
        if (aircraft.objectId != 0 && g_selectedObjectId.load() == aircraft.objectId) {
            g_selectedObjectId.store(0);
            gf_clearSelectedAc();
        }
    }
    aircraft.simState = SimState::RemovingFromSim;
    // The state is set before this test, so a record without an object also counts as being
    // removed.
    if (aircraft.objectId == 0) {
        gf_logError(fmt::format("{} removing act {}, with objectid=0 ?", "removeAircraftFromSim",
                                gf_aircraftText(aircraft)));
        // No removal can be reported for it: the record goes now instead of waiting for ever.
        aircraft.eraseNeverCreated = true;
        g_erasureFlagged = true;
        return;
    }
    g_removeQueue.push_back(aircraft.objectId);
}

}  // namespace

void StaticAc::removeAircraftFromSim() {
    gf_assertMainWorker();
    switch (simState) {
        case SimState::Buffer:
            eraseNeverCreated = true;
            g_erasureFlagged = true;
            break;
        case SimState::Adding2Sim:
            lf_withdrawOrMark(*this);
            break;
        default:
            lf_removeFromSim(*this);
            break;
    }
}

void LiveAc::removeStaticInWay() {
    gf_assertMainWorker();
    if (!onGroundInSim || landingRoll || takeOffRoll) return;
    clearCheckPosition = {simPosition.lat, simPosition.lon};
    // Only the first match is removed. The clearance is 1.1 times both half spans, so half spans
    // of 0.02 and 0.03 nm give 0.055 nm.
    const auto inWay = std::find_if(g_staticAcs.begin(), g_staticAcs.end(), [this](const StaticAc& parked) {
        return parked.simState == SimState::Active && parked.callsign != callsign &&
               gf_distanceNm(parked.standPosition, clearCheckPosition) <=
                   (halfSpanNm + parked.halfSpanNm) * 1.1;
    });
    if (inWay != g_staticAcs.end()) inWay->removeAircraftFromSim();
}

}  // namespace mrw
