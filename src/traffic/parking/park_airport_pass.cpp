/*
 * Drives static parking through the life of one park airport on the main worker: finding it,
 * reading its airport file and clearing everything when it drops out of sight. lf_checkParkAirport
 * is the repeated entry point. It first finishes a completed parking update. Then it either reads
 * a file that lf_seekParkAirport marked pending and starts lf_calculateStaticParking, or checks
 * the user's position against the current or next park airport. lf_clearParking removes statics
 * and ground aircraft and ends in lf_onParkAirportChanged, which saves learned data and resets all
 * park state and window fields. g_parkAirports is shared under g_parkAirportsMutex, and the
 * publish calls hand the current airport and stands to TrafficReader.
 */
#include "traffic/parking/park_airport_pass.h"

#include <algorithm>
#include <exception>
#include <optional>

#include <fmt/format.h>

#include "airports/airport_file_lookup.h"
#include "airports/airports_database.h"
#include "airports/learned_airport_files.h"
#include "airports/park_airport_file.h"
#include "config/control_updates.h"
#include "config/parameter_catalogue.h"
#include "foundation/geometry.h"
#include "foundation/log.h"
#include "foundation/message_line.h"
#include "foundation/thread_safety.h"
#include "foundation/time_texts.h"
#include "foundation/window_model.h"
#include "traffic/feed/traffic_reader.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/main_loop_state.h"
#include "traffic/model/user_aircraft_data.h"
#include "traffic/parking/learned_files_saver.h"
#include "traffic/parking/park_airports_list.h"
#include "traffic/parking/parking_calculation.h"
#include "traffic/parking/parking_controls.h"
#include "traffic/parking/parking_plan.h"
#include "traffic/parking/removal_rules.h"
#include "traffic/parking/stand_lookup.h"
#include "traffic/parking/static_parking.h"

namespace mrw {

namespace {

// A position within this many degrees of zero on both axes counts as not yet received. For
// example, (0.00005, -0.00002) is unknown, while (0.0002, 0) is known.
constexpr double kUnknownPositionDegrees = 0.0001;

Lalo lf_userPosition() REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    return {g_userAcData.latitude, g_userAcData.longitude};
}

bool lf_positionKnown(const Lalo& position) {
    return std::abs(position.latitude) > kUnknownPositionDegrees ||
           std::abs(position.longitude) > kUnknownPositionDegrees;
}

// A copy is returned so the caller can use the entry after the lock is released.
std::optional<ParkAirportEntry> lf_frontEntry() {
    RecursiveMutexLock lock(g_parkAirportsMutex);
    if (g_parkAirports.empty()) return std::nullopt;
    return g_parkAirports.front();
}

// Both limits must hold. With a range of 10 and a height of 2000, an airport 12 nm away fails even
// at 500 ft.
bool lf_inRangeAndLow(double distanceNm) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    const auto& settings = g_parameters();
    return distanceNm <= settings.AIRP_RANGE.current.load() &&
           g_userAcData.altitudeAboveGroundFt <= settings.AIRP_HEIGHT.current.load();
}

// The stands changed: the lookup of other threads and the uses a search passed over follow.
void lf_standsChanged() REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    g_skippedUses.clear();
    gf_publishParkStands();
}

// On the ground, the closest supported airport is taken regardless of the list. In the air, only
// the list's front entry is considered, and only if lf_logParkAirport accepts it. Either way, the
// file read is deferred to the next lf_checkParkAirport call through g_readParkFilePending.
void lf_seekParkAirport(const Lalo& position, bool initial) REQUIRES(g_mainWorkerRole) {
    if (g_userOnGround.load()) {
        const std::optional<Airport> airport = gf_closestAirport(position, gf_readDestApfForClosestStand);
        if (!airport) {
            gf_setMessage("User aircraft on the ground, no RT supported airport in sight", true);
            return;
        }
        const std::string atAirport = fmt::format("User aircraft on the ground at {}", airport->code);
        if (!gf_hasAirportFile(airport->code)) {
            gf_setMessage(atAirport + ", no airport file found", true);
            return;
        }
        gf_logLine(atAirport);
        lf_logParkAirport(airport->code);
        g_readParkFilePending = true;
        lf_beginParkingCalculation(initial);
        return;
    }
    gf_enableControl(g_parameters().DESTINATION, true);
    const std::optional<ParkAirportEntry> front = lf_frontEntry();
    if (!front) return;
    const double distance = gf_distanceNm(position, front->position);
    if (lf_inRangeAndLow(distance) && lf_logParkAirport(front->code)) {
        gf_setMessage(fmt::format("{} in sight at {:.1F} nm", front->code, distance), true);
        g_readParkFilePending = true;
        // The in-sight message is already set, so the calculating message is not shown here.
        lf_beginParkingCalculation(false);
    }
}

void lf_checkParkAirportInSight(const Lalo& position) REQUIRES(g_mainWorkerRole) {
    if (g_userOnGround.load()) return;
    const double parkDistance = gf_distanceNm(position, g_parkAirport.lalo());
    // Leaving range or climbing above the height limit drops the whole park airport.
    if (!lf_inRangeAndLow(parkDistance)) {
        gf_logLine(fmt::format("\n{} {} is out of sight ({:.1F} nm), parked aircraft will be removed",
                               gf_clockTimeOfDay(), gf_airportLabel(g_parkAirport), parkDistance));
        lf_clearParking();
        return;
    }
    const std::optional<ParkAirportEntry> front = lf_frontEntry();
    if (!front || front->code == g_parkAirport.code) return;
    const double frontDistance = gf_distanceNm(position, front->position);
    // A different front airport takes over when it is also in range and no farther away. For
    // example, park 9.0 nm and front 9.0 nm switches; the next pass then seeks the front airport.
    if (lf_inRangeAndLow(frontDistance) && frontDistance <= parkDistance) {
        gf_logLine(fmt::format("\n{} {} is in sight ({:.1F} nm), parked aircraft at {} will be removed first",
                               gf_clockTimeOfDay(), front->code, frontDistance,
                               gf_airportLabel(g_parkAirport)));
        lf_clearParking();
    }
}

// The stand the user stands on becomes the park airport's reserved stand in the list and its file.
void lf_reserveStandOfUser() REQUIRES(g_mainWorkerRole) {
    // The name is empty when the user stands on no stand.
    const std::string stand = gf_standNameAt(lf_userPosition());
    RecursiveMutexLock lock(g_parkAirportsMutex);
    // The list is rewritten only on a change. An existing front entry is updated only with a new,
    // non-empty stand name. Otherwise a new front entry is pushed, even with an empty name.
    if (!g_parkAirports.empty() && g_parkAirports.front().code == g_parkAirport.code) {
        if (stand.empty() || stand == g_parkAirports.front().reservedStand) return;
        g_parkAirports.front().reservedStand = stand;
    } else {
        g_parkAirports.push_front({stand, g_parkAirport.lalo(), 0.0, g_parkAirport.code});
    }
    gf_writeMyParkAirports();
}

void lf_takeReservedStand() REQUIRES(g_mainWorkerRole) {
    const std::optional<ParkAirportEntry> front = lf_frontEntry();
    MainWindow& window = g_mainWindow();
    // A reserved stand is taken only if it still exists among the stands just read; otherwise the
    // user stand is cleared.
    if (front && front->code == g_parkAirport.code && !front->reservedStand.empty()) {
        const bool found = std::any_of(g_parkStands.begin(), g_parkStands.end(),
                                       [&front](const Stand& s) { return s.id == front->reservedStand; });
        g_userStandName.set(found ? front->reservedStand : std::string{});
        window.reservedStandFound = found;
    } else {
        g_userStandName.set({});
    }
    gf_invalidateInfoBand();
}

}  // namespace

void lf_beginParkingCalculation(bool showMessage) {
    gf_disableParkingControls();
    {
        // The callsigns are cleared before collecting is switched on, so the reader starts from an
        // empty set.
        MutexLock lock(TrafficReader::callsignsMutex);
        TrafficReader::callsigns.clear();
    }
    TrafficReader::collectCallsigns.exchange(true);
    if (showMessage) gf_setMessage("Calculating static parked aircraft ...", false);
}

std::string lf_readParkedFile() {
    // The old stands are cleared and published before reading, so other threads do not see the
    // previous airport's stands during the read.
    gf_clearStands();
    lf_standsChanged();
    const std::string reference = gf_apfFileName(g_parkAirport.code);
    if (reference.empty()) return fmt::format("{} {} not found", "lf_readParkedFile", g_parkAirport.code);
    g_parkApfInfo = {};
    std::string error;
    try {
        error = gf_readApf(reference, g_parkApfInfo);
    } catch (const std::exception& e) {
        // A broken file costs this airport only: it is forgotten and tried again later.
        error = e.what();
    }
    // These are published even after an error. The caller then resets them through
    // lf_onParkAirportChanged.
    gf_publishParkStands();
    gf_publishParkAirport();  // the file gives its elevation
    if (error.empty()) {
        // A reservation needs the user's position, so it waits until user data has arrived.
        if (g_userDataReceived.load()) lf_reserveStandOfUser();
        g_parkStands.shrink_to_fit();
        lf_takeReservedStand();
    }
    MainWindow& window = g_mainWindow();
    window.parkFileOk = error.empty();
    window.parkAirportText.set(g_parkApfInfo.airportName);
    gf_invalidateInfoBand();
    // Starting at zero makes the saved learned file's log line count only this airport's updates.
    g_optionCount = 0;
    return error;
}

void lf_clearParking() {
    gf_assertMainWorker();
    g_parkingPlan.clear();
    lf_removeAllStatics();
    for (LiveAc& ac : g_liveAcs) {
        // No stand number of this airport may reach the next one.
        ac.standPosition = {};
        ac.standHeadingRad = 0.0;
        ac.standNumber = 0;
        ac.standCargo = false;
        // Only aircraft in these ground phases are removed. Airborne aircraft keep flying and just
        // lose their stand data.
        const bool onTheGround = ac.phase == FlightPhase::PushingBack ||
                                 ac.phase == FlightPhase::PushedBack || ac.phase == FlightPhase::Taxi ||
                                 ac.phase == FlightPhase::TakeOff || ac.phase == FlightPhase::Parked;
        if (!onTheGround) continue;
        if (ac.simState == SimState::Active) {
            ac.removeAircraftFromSim();
        } else if (ac.simState == SimState::Adding2Sim) {
            // An aircraft still queued is withdrawn and erased. If the request has already left
            // the queue, it is flagged for removal once it is created.
            if (gf_withdrawCreateRequest(g_liveCreateQueue, ac.callsign))
                ac.eraseWithdrawn = true;
            else
                ac.removeWhenCreated = true;
        }
    }
    // Erasing happens after the loop, because removing elements inside the range-for would
    // invalidate its iterators.
    std::erase_if(g_liveAcs, [](const LiveAc& ac) { return ac.eraseWithdrawn; });
    lf_onParkAirportChanged();
}

void lf_onParkAirportChanged() {
    gf_assertMainWorker();
    // Learned data is saved and user parameters restored only when g_parkFileLoaded is set.
    if (g_parkFileLoaded.load()) {
        lf_saveLearnedFiles();
        gf_restoreUserParameters();
    }
    g_handmade = false;
    g_parkFileLoaded = false;
    auto& settings = g_parameters();
    // The now button stays enabled when INITIAL_LOAD_ONLY is on.
    if (!settings.INITIAL_LOAD_ONLY.current.load()) gf_enableControl(settings.nowButton, false);
    gf_enableControl(settings.flushStaticButton, false);
    g_nowButtonAllowed = true;
    g_rtTrafficWeek = 0;
    MainWindow& window = g_mainWindow();
    window.rtTrafficWeek = 0;
    window.parkAirportCode = FixedCode<4>{};
    // Going through gf_setParkAirport also empties the shared code and TrafficReader's park
    // airport.
    gf_setParkAirport({});
    TrafficReader::groundElevation.reset();
    // The status band is redrawn only if the count was non-zero.
    if (window.updatesCount.exchange(0) != 0) gf_invalidateStatusBand();
    g_staticRemovals.clear();
    g_parkingPlan.clear();
    gf_clearStands();
    lf_standsChanged();
    window.parkAirportText.set({});
    window.parkFileOk = false;
    window.parkPublisherText.set({});
    window.parkHandmade = 0;
    gf_invalidateInfoBand();
}

void gf_setParkAirport(const Airport& airport) {
    gf_assertMainWorker();
    g_parkAirport = airport;
    {
        RecursiveMutexLock lock(g_parkAirportsMutex);
        // The shared code is written under the same mutex that guards g_parkAirports, so readers
        // of the list see a matching code.
        g_sharedParkAirportCode = airport.code;
    }
    gf_publishParkAirport();
}

void gf_publishParkAirport() {
    if (g_parkAirport.code.empty())
        TrafficReader::parkAirport.store(std::nullopt);
    else
        TrafficReader::parkAirport.store(
            ParkAirportRef{g_parkAirport.lalo(), static_cast<double>(g_parkAirport.altitude)});
}

void lf_checkParkAirport(bool initial) {
    gf_assertMainWorker();
    // A running update with an empty plan has finished, so the controls come back and both parked
    // counts are refreshed.
    if (g_parkingUpdateRunning.load() && g_parkingPlan.empty()) {
        gf_enableParkingControls();
        gf_clearMessage();
        gf_countStaticParked(true);
        gf_countLiveParked(true);
    }
    // A pending read takes the whole pass; position checks wait until the next call.
    if (g_readParkFilePending) {
        gf_clearMessage();
        g_readParkFilePending = false;
        const std::string error = lf_readParkedFile();
        if (error.empty()) {
            g_parkingCountdown = 20;
            lf_calculateStaticParking();
        } else {
            gf_enableParkingControls();
            gf_setMessage(error, true);
            // A failed read resets all park state, so the next pass seeks an airport afresh.
            lf_onParkAirportChanged();
        }
        gf_enableControl(g_parameters().DESTINATION, true);
        return;
    }
    const Lalo position = lf_userPosition();
    if (!lf_positionKnown(position)) return;
    // If lf_findParkAirport sets a park airport, its sight is checked; otherwise one is sought.
    lf_findParkAirport(position);
    if (!g_parkAirport.code.empty())
        lf_checkParkAirportInSight(position);
    else
        lf_seekParkAirport(position, initial);
}

}  // namespace mrw
