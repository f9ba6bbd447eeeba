/*
 * Keeps the live aircraft count in bounds by removing one far active aircraft from the simulator,
 * and writes a semicolon-separated list of the active live aircraft. Both walk g_liveAcs on the
 * main worker and look only at records in the Active state.
 */
#include "traffic/engine/engine_limits.h"

#include <string>

#include <fmt/format.h>

#include "aircraft/aircraft_texts.h"
#include "aircraft/code_tables.h"
#include "foundation/file_names.h"
#include "foundation/geometry.h"
#include "foundation/log.h"
#include "foundation/text_encoding.h"
#include "foundation/text_file.h"
#include "foundation/text_helpers.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/user_aircraft_data.h"

namespace mrw {

namespace {

// Seven semicolon-separated fields; the last is PARKED or empty, so a record that is not parked
// ends its line with a semicolon.
std::string lf_objectIdLine(const LiveAc& aircraft) {
    return fmt::format(
        "{};{};{};{};{};{};{}", gf_idText(aircraft.objectId), aircraft.callsign, aircraft.registration,
        g_airlineCodes().text(aircraft.designation.airline), g_modelCodes().text(aircraft.designation.model),
        aircraft.onGroundInSim ? "GND" : "AIR", aircraft.phase == FlightPhase::Parked ? "PARKED" : "");
}

}  // namespace

// Picks by a running best: with d >= 0 a record is taken only when it lies more than 0.1 nm beyond
// the best so far, which starts at d. Example with d = 5: aircraft at 5.05, 6, 6.05 and 7 nm give
// 6, then 7 (6.05 is not beyond 6.1).
bool gf_removeFarthestLiveAc(double distanceNm) {
    gf_assertMainWorker();
    const Lalo user{g_userAcData.latitude, g_userAcData.longitude};
    LiveAc* chosen = nullptr;
    double best = distanceNm;
    for (LiveAc& aircraft : g_liveAcs) {
        if (aircraft.simState != SimState::Active) continue;
        const double d = gf_distanceNm(user, {aircraft.simPosition.lat, aircraft.simPosition.lon});
        const bool farther = distanceNm < 0.0 ? (chosen == nullptr || d > best) : d > best + 0.1;
        if (!farther) continue;
        chosen = &aircraft;
        best = d;
    }
    if (chosen == nullptr) return true;
    chosen->removeAircraftFromSim();
    return false;
}

void lf_writeObjectIdList() {
    gf_assertMainWorker();
    std::vector<std::string> lines;
    for (const LiveAc& aircraft : g_liveAcs)
        if (aircraft.simState == SimState::Active) lines.push_back(lf_objectIdLine(aircraft));
    // A failed write is only logged; the run goes on.
    if (!gf_writeLines(lines, g_objectIdListFile))
        gf_logError(fmt::format("Failed to write {}", path_to_utf8(g_objectIdListFile)));
}

}  // namespace mrw
