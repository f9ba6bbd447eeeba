/*
 * Drains the simulator events queued in g_simEvents and applies each one to the live or static
 * record it names. Creation events are queued in g_createdObjects and counted there once per drain
 * until their objects are set up. Ground, centre-of-gravity, removal and creation-failure events
 * update or erase records directly. Everything runs on the main worker with g_simEventMutex held.
 * The same drain is installed as the link's wait hook, so it also runs while the link waits for
 * RealTraffic.
 */
#include "traffic/engine/sim_event_drain.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "aircraft/ac_category_record.h"
#include "config/parameter_catalogue.h"
#include "foundation/log.h"
#include "foundation/thread_safety.h"
#include "platform/simconnect/simconnect.h"
#include "traffic/engine/engine_tick.h"
#include "traffic/engine/live_spawn.h"
#include "traffic/engine/livery_cache.h"
#include "traffic/feed/realtraffic_link.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/engine_lookups.h"
#include "traffic/model/park_stands.h"
#include "traffic/model/selected_aircraft.h"
#include "traffic/parking/stand_use_learning.h"
#include "traffic/sim/aircraft_commands.h"
#include "traffic/sim/flight_plan_files.h"
#include "traffic/sim/sim_client.h"
#include "traffic/sim/sim_definitions.h"

namespace mrw {

namespace {

// Each drain moves an entry's count up by one, from 0 to 200. The drain that finds it at 200 does
// the setup.
constexpr std::int32_t kActivationTicks = 200;
// A static pitch at or below this lower bound, or above the upper bound, is replaced by the
// default.
constexpr double kMinStaticPitchRad = -0.017453292519943295;     // -1 degree
constexpr double kMaxStaticPitchRad = 0.04363323129985824;       // 2.5 degrees
constexpr double kDefaultStaticPitchRad = 0.012217304763960306;  // 0.7 degree

// Sends spoilers 100 and both throttle values as -100 for an fsltlLivery aircraft, or 100
// otherwise, in one SpoilersThrottle write. The write is made under g_simConnectMutex.
void lf_setTouchdownData(const LiveAc& aircraft) {
    const double throttle = aircraft.fsltlLivery ? -100.0 : 100.0;
    std::array<double, 3> data{100.0, throttle, throttle};
    MutexLock lock(g_simConnectMutex);
    SimConnect_SetDataOnSimObject(g_simConnect.load(), SpoilersThrottle, aircraft.objectId, 0, 0,
                                  sizeof(data), data.data());
}

// Moves the aircraft from approach to landing roll. The change of pitch to staticPitchRad and of
// bank to zero is spread over touchdownTicks steps. For example, pitch 0.05, static 0.01 and 10
// ticks give a pitchStep of -0.004.
void lf_touchDown(LiveAc& aircraft) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    aircraft.derotating = true;
    aircraft.landingRoll = true;
    aircraft.touchdownHeading = aircraft.simPosition.heading;
    aircraft.approaching = false;
    aircraft.landed = true;
    aircraft.setSpoilers(true);
    if (gf_acCategoryRecord(aircraft.category).spoilersThrottleData) lf_setTouchdownData(aircraft);
    if (aircraft.touchdownTicks > 0) {
        const auto ticks = static_cast<double>(aircraft.touchdownTicks);
        aircraft.pitchStep = (aircraft.staticPitchRad - aircraft.simPosition.pitch) / ticks;
        aircraft.bankStep = (0.0 - aircraft.simPosition.bank) / ticks;
    } else {
        // With no positive tick count nothing can be spread. The case is logged, pitchStep takes
        // the static pitch itself, and the bank is left unchanged.
        gf_logLine(fmt::format("{} ! onGround slots {:.1f}", aircraft.callsign,
                               static_cast<double>(aircraft.touchdownTicks)));
        aircraft.pitchStep = aircraft.staticPitchRad;
        aircraft.bankStep = 0.0;
    }
    g_inSimHexids.insert(static_cast<std::int32_t>(aircraft.hexid));
}

// Stores value1 as groundFt and value2 as heightAboveGround. With a hexid field of 1, an aircraft
// is set on the ground if it is not on the ground yet, its rotationCounter is at most 1, it is not
// being removed and it is not taking off. It touches down first if it was flaring or approaching.
void lf_onInRange(const SimEvent& event) REQUIRES(g_mainWorkerRole) {
    LiveAc* aircraft = gf_liveAcOfObject(event.objectId);
    if (aircraft == nullptr) return;
    if (event.hexid == 1 && !aircraft->onGroundInSim && aircraft->rotationCounter <= 1 &&
        aircraft->simState != SimState::RemovingFromSim && aircraft->phase != FlightPhase::TakeOff) {
        if (aircraft->flareStage != 0 || aircraft->approaching) lf_touchDown(*aircraft);
        aircraft->onGroundInSim = true;
        aircraft->altStep = 0.0;
        aircraft->rotationCounter = 1;
    }
    aircraft->heightAboveGround = event.value2;
    aircraft->groundFt = event.value1;
    // On the ground, or from rotationCounter 2 on, the altitude follows the ground. For example,
    // ground 400 ft plus staticCgFt 8 gives 408 ft.
    if (aircraft->onGroundInSim || aircraft->rotationCounter >= 2)
        aircraft->simPosition.altitudeFt = event.value1 + aircraft->staticCgFt;
}

void lf_onStaticCg(const SimEvent& event) REQUIRES(g_mainWorkerRole) {
    LiveAc* aircraft = gf_liveAcOfObject(event.objectId);
    if (aircraft == nullptr) return;
    // A centre-of-gravity height outside 1 to 35 ft keeps the previous staticCgFt.
    if (event.value1 >= 1.0 && event.value1 <= 35.0) aircraft->staticCgFt = event.value1;
    aircraft->staticPitchRad = event.value2 <= kMinStaticPitchRad || event.value2 > kMaxStaticPitchRad
                                   ? kDefaultStaticPitchRad
                                   : event.value2;
}

// Erases in constant time by moving the last record into this slot. The vector's order changes,
// and a pointer to the last record no longer points at it.
void lf_eraseStaticAc(StaticAc& aircraft) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    StaticAc& last = g_staticAcs.back();
    if (&aircraft != &last) aircraft = std::move(last);
    g_staticAcs.pop_back();
}

// The event's hexid field holds either a static aircraft's number (10000 or less) or a live hexid.
// The refusal is recorded before the record is erased. When gf_liveryNotCreated throws at the
// limit, the record stays.
void lf_onCreateFailed(const SimEvent& event) REQUIRES(g_mainWorkerRole) {
    const auto id = static_cast<std::uint32_t>(event.hexid);
    if (id <= 10000) {
        if (StaticAc* aircraft = gf_staticAcOfNumber(id)) {
            gf_liveryNotCreated(*aircraft);
            lf_eraseStaticAc(*aircraft);
        }
    } else if (LiveAc* aircraft = gf_liveAcOfHexid(id)) {
        gf_liveryNotCreated(*aircraft);
        lf_eraseLiveAc(*aircraft);
    }
}

void lf_processEvent(const SimEvent& event) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    switch (event.type) {
        case SimEventType::LiveCreated:
            // A live creation is queued only when its record exists and lf_onLiveObjectCreated
            // accepts the event. Static creations are queued unchecked, and their record is looked
            // up when the count ends.
            if (LiveAc* aircraft = gf_liveAcOfHexid(static_cast<std::uint32_t>(event.hexid)))
                if (lf_onLiveObjectCreated(*aircraft, event))
                    g_createdObjects.push_back({event.objectId, event.hexid, 0, 0});
            break;
        case SimEventType::StaticCreated:
            g_createdObjects.push_back({event.objectId, event.hexid, 0, 1});
            break;
        case SimEventType::Removed:
            lf_onObjectRemoved(event.objectId);
            break;
        case SimEventType::InRange:
            lf_onInRange(event);
            break;
        case SimEventType::StaticCg:
            lf_onStaticCg(event);
            break;
        case SimEventType::CreateFailed:
            lf_onCreateFailed(event);
            break;
        default:
            break;
    }
}

void lf_queueLightToggle(std::uint32_t objectId) {
    MutexLock lock(g_simConnectMutex);
    // g_clientEvents is appended only under g_simConnectMutex.
    g_clientEvents.push_back({objectId, ALL_LIGHTS_TOGGLE, 0});
}

// When the stream front is airborne, or there is none, engines start and two light values depend
// on being at or below 10000 ft. One more depends on heightAboveGround reaching 2000 ft. On the
// ground, a parked aircraft shuts its engines down and takes its nav light from
// NAV_LIGHTS_WHILE_PARKED. A taxiing one gets flaps 1, and rotor categories get throttle 4.
void lf_setUpLiveLightsAndEngines(LiveAc& aircraft) {
    const std::uint32_t id = aircraft.objectId;
    if (aircraft.samples.empty() || aircraft.samples.front().airborne) {
        const bool low = aircraft.simPosition.altitudeFt <= 10000.0;
        gf_startEngines(id);
        aircraft.setSpoilers(false);
        gf_setLights(
            id, {1, 1, low ? 1u : 0u, 0, 1, low ? 1u : 0u, aircraft.heightAboveGround >= 2000.0 ? 1u : 0u});
        return;
    }
    const bool parked = aircraft.phase == FlightPhase::Parked;
    const bool taxi = aircraft.phase == FlightPhase::Taxi;
    aircraft.setSpoilers(false);
    std::uint32_t nav = 1;
    if (parked) {
        gf_shutDownEngines(id);
        nav = g_parameters().NAV_LIGHTS_WHILE_PARKED.current ? 1u : 0u;
    } else {
        gf_startEngines(id);
    }
    gf_setLights(id, {nav, parked ? 0u : 1u, 0, taxi ? 1u : 0u, 0, 1, 1});
    aircraft.setThrottle(gf_acCategoryRecord(aircraft.category).rotorControls ? 4 : 0);
    gf_setFlaps(aircraft, taxi ? 1 : 0);
}

// The record still waiting for the entry's object; null when it is gone or belongs to another object
// now: taking it over would send commands to an object that is not this one.
LiveAc* lf_recordOfEntry(const CreatedObject& entry) REQUIRES(g_mainWorkerRole) {
    LiveAc* aircraft = gf_liveAcOfHexid(static_cast<std::uint32_t>(entry.hexid));
    if (aircraft == nullptr || aircraft->simState != SimState::Adding2Sim ||
        aircraft->objectId != entry.objectId)
        return nullptr;
    return aircraft;
}

// Counts one live entry; true when it is done. An entry without its record is dropped once counted;
// one whose aircraft was given up (before its creation was reported, or since) is done at once.
bool lf_countLiveEntry(CreatedObject& entry) REQUIRES(g_mainWorkerRole) {
    LiveAc* aircraft = lf_recordOfEntry(entry);
    if (aircraft != nullptr && aircraft->removeWhenCreated) {
        // Given up while its object was under way: it goes now, without lights and engines set up.
        aircraft->simState = SimState::Active;
        aircraft->removeAircraftFromSim();
        return true;
    }
    // Counting comes before the record check. An entry whose record has gone still waits its 200
    // ticks, and its light toggles at 50 and 100 still go to its object id.
    if (entry.ticks < kActivationTicks) {
        entry.ticks += 1;
        if (entry.ticks == 50 || entry.ticks == 100) lf_queueLightToggle(entry.objectId);
        return false;
    }
    // The record vanished during the count, so the entry is dropped without setup.
    if (aircraft == nullptr) return true;
    lf_setUpLiveLightsAndEngines(*aircraft);
    aircraft->simState = SimState::Active;
    return true;
}

bool lf_countStaticEntry(CreatedObject& entry) REQUIRES(g_mainWorkerRole) {
    if (entry.ticks < kActivationTicks) {
        entry.ticks += 1;
        return false;
    }
    // A static entry carries the aircraft's number in its hexid field. A record that is gone or no
    // longer adding ends the entry unchanged.
    StaticAc* aircraft = gf_staticAcOfNumber(static_cast<std::uint32_t>(entry.hexid));
    if (aircraft == nullptr || aircraft->simState != SimState::Adding2Sim) return true;
    aircraft->simState = SimState::Active;
    aircraft->objectId = entry.objectId;
    aircraft->setUpParked();
    gf_logLine(fmt::format("{:8}: {:8} parked", gf_standName(aircraft->standNumber), aircraft->callsign));
    // A given-up static aircraft is parked and logged first, and only then removed.
    if (aircraft->removeWhenCreated) aircraft->removeAircraftFromSim();
    return true;
}

// While the link waits for RealTraffic: false when no live aircraft waits for its object; else one
// drain, which removes such an aircraft once its object exists or erases it when its creation fails.
// The link has withdrawn every creation still in the engine first, so each one waited for has left
// for the simulator, which confirms it or gives it up.
bool lf_drainWhileLinkWaits() REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    const bool awaited = std::any_of(g_liveAcs.begin(), g_liveAcs.end(), [](const LiveAc& aircraft) {
        return aircraft.simState == SimState::Adding2Sim && !aircraft.eraseNeverCreated &&
               !aircraft.eraseWithdrawn;
    });
    // The drain handles every queued event and created object, not only those of the awaited
    // aircraft.
    if (awaited) lf_processSimEvents();
    return awaited;
}

// The link waits with the engine's drain wherever the engine is part of the program.
[[maybe_unused]] const bool g_linkWaitDrainSet = (g_drainWhileLinkWaits = &lf_drainWhileLinkWaits, true);

void lf_removeFlightPlan(std::uint32_t objectId) REQUIRES(g_mainWorkerRole) {
    std::error_code error;
    // A missing file is not an error. Other failures are logged rather than thrown.
    std::filesystem::remove(gf_flightPlanPath(objectId), error);
    if (error) gf_logLine(fmt::format("gf_removeFlightPlan: {}", error.message()));
}

}  // namespace

void lf_processSimEvents() {
    gf_assertMainWorker();
    // The mutex stays held through the activation pass too, so anything else taking it waits until
    // the whole drain ends.
    MutexLock lock(g_simEventMutex);
    for (const SimEvent& event : g_simEvents)
        lf_processEvent(event);
    g_simEvents.clear();
    if (!g_createdObjects.empty()) lf_activateCreatedObjects();
}

void lf_activateCreatedObjects() {
    gf_assertMainWorker();
    bool anyDone = false;
    // Finished entries are marked with ticks -1 during the pass and erased in one go afterwards.
    // Erasing inside the range loop would break the iteration.
    for (CreatedObject& entry : g_createdObjects) {
        const bool done = entry.type == 0 ? lf_countLiveEntry(entry) : lf_countStaticEntry(entry);
        if (done) {
            entry.ticks = -1;
            anyDone = true;
        }
    }
    if (anyDone) std::erase_if(g_createdObjects, [](const CreatedObject& entry) { return entry.ticks < 0; });
}

void lf_onObjectRemoved(std::uint32_t objectId) {
    if (LiveAc* aircraft = gf_liveAcOfObject(objectId)) {
        // A record removed during a livery respawn returns to buffer. Its stand, the selection and
        // its flight plan are left as they are.
        if (aircraft->simState == SimState::LiveryRespawn) {
            aircraft->returnToBuffer();
            return;
        }
        if (aircraft->hasFlightPlan) lf_removeFlightPlan(objectId);
        // The simulator may remove an object by itself: its stand and the selection are freed here.
        lf_setStandOccupied(aircraft->standNumber, false);
        if (g_selectedObjectId.load() == objectId) {
            g_selectedObjectId.store(0);
            gf_clearSelectedAc();
        }
        lf_eraseLiveAc(*aircraft);
        return;
    }
    // A static object's record is erased without freeing a stand.
    if (StaticAc* aircraft = gf_staticAcOfObject(objectId)) lf_eraseStaticAc(*aircraft);
}

}  // namespace mrw
