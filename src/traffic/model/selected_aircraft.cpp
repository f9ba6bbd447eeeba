/*
 * Keeps the main window's live-aircraft selection control in step with g_liveAcs: one function
 * empties and disables it, and the other refills it with the sorted callsigns of active, unparked
 * aircraft and selects the first.
 */
#include "traffic/model/selected_aircraft.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/control_updates.h"
#include "config/parameter_catalogue.h"
#include "foundation/window_model.h"
#include "traffic/model/engine_containers.h"

namespace mrw {

void gf_clearSelectedAc() {
    g_selectedObjectId.store(0);
    g_mainWindow().callsignObjectIdText.set("");
    gf_invalidateControlPanel();
    ParameterCatalogue& p = g_parameters();
    g_callsignChoices().replace({""});
    p.CALLSIGN_2_OBJECTID.current.set("");
    p.CALLSIGN_2_OBJECTID.fillCombo();
    gf_enableControl(p.CALLSIGN_2_OBJECTID, false);
    gf_enableControl(p.blockButton, false);
}

bool lf_refreshSelectableAcs() {
    gf_assertMainWorker();
    std::vector<std::string> callsigns;
    for (const LiveAc& aircraft : g_liveAcs)
        if (aircraft.simState == SimState::Active && aircraft.phase != FlightPhase::Parked)
            callsigns.push_back(aircraft.callsign);
    std::sort(callsigns.begin(), callsigns.end());
    const bool any = !callsigns.empty();
    ParameterCatalogue& p = g_parameters();
    // The first callsign is read before the list is moved into the choices, since callsigns may be
    // left empty by the move.
    p.CALLSIGN_2_OBJECTID.current.set(any ? callsigns.front() : std::string{});
    g_callsignChoices().replace(std::move(callsigns));
    p.CALLSIGN_2_OBJECTID.fillCombo();
    gf_enableControl(p.CALLSIGN_2_OBJECTID, any);
    // The block button is offered only while the unblock button is disabled, so the two are never
    // both enabled from here.
    gf_enableControl(p.blockButton, any && !gf_controlEnabled(p.unblockButton));
    return any;
}

}  // namespace mrw
