/*
 * Steps each live aircraft record through its life from the main worker's tick. A buffered record
 * waits until its position samples fall due; then decideSpawn runs checks that drop samples or
 * flag the record for erasure, and spawnLiveAc chooses a livery and birth mode, sets the create
 * position and pushes the hexid onto g_addingStack for the tick to build a creation request. An
 * active record follows its samples and appends its position to g_positionUpdatesIn. When the
 * simulator reports the object created, lf_onLiveObjectCreated binds the object id, parks ground
 * aircraft, sets a flight plan and requests StaticCg data once.
 */
#include "traffic/engine/live_spawn.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include <fmt/format.h>

#include "aircraft/aircraft_texts.h"
#include "aircraft/code_tables.h"
#include "aircraft/dbase_lookups.h"
#include "aircraft/livery_catalogue.h"
#include "aircraft/livery_matching.h"
#include "config/parameter_catalogue.h"
#include "foundation/clock.h"
#include "foundation/geometry.h"
#include "foundation/log.h"
#include "foundation/simulator_choice.h"
#include "foundation/text_encoding.h"
#include "foundation/text_helpers.h"
#include "foundation/thread_safety.h"
#include "platform/simconnect/simconnect.h"
#include "traffic/engine/engine_limits.h"
#include "traffic/engine/livery_cache.h"
#include "traffic/model/angles_and_positions.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/engine_lookups.h"
#include "traffic/model/park_stands.h"
#include "traffic/model/user_aircraft_data.h"
#include "traffic/parking/parked_limit.h"
#include "traffic/parking/parking_plan.h"
#include "traffic/parking/removal_rules.h"
#include "traffic/parking/stand_use_learning.h"
#include "traffic/sim/flight_plan_files.h"
#include "traffic/sim/sim_client.h"
#include "traffic/sim/sim_definitions.h"
#include "traffic/sim/sim_dispatch.h"

namespace mrw {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kRadPerDeg = std::numbers::pi / 180.0;

Lalo lf_positionOf(const PositionSample& sample) {
    return {sample.lat, sample.lon};
}

Lalo lf_userPosition() REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    return {g_userAcData.latitude, g_userAcData.longitude};
}

bool lf_endsWithUnderscore(const std::string& text) {
    return !text.empty() && text.back() == '_';
}

// Maps any angle into [0, 2π): -0.5 rad gives fmod -0.5, plus 2π, about 5.783.
double lf_wrap2Pi(double x) {
    double r = std::fmod(x, kTwoPi);
    if (r < 0.0) r += kTwoPi;
    if (r > 6.283185307178586) r = 0.0;
    return r;
}

// A full pass over every record; lf_passesLimits calls it only when records and waiting requests
// together could reach the limit.
std::int32_t lf_countActiveLive() REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    return static_cast<std::int32_t>(std::count_if(g_liveAcs.begin(), g_liveAcs.end(), [](const LiveAc& ac) {
        return ac.simState == SimState::Active;
    }));
}

// The two faults of an active record, logged out of line: kept out of the tick's path, their
// formatting no longer makes every tick save and restore the registers it needs.
[[gnu::cold, gnu::noinline]] void lf_removeWithEmptyStream(LiveAc& aircraft) REQUIRES(g_mainWorkerRole) {
    const SimPosition& p = aircraft.simPosition;
    gf_logError(fmt::format("{} stream empty ? {}, hexid:{}, objectid:{}, alt:{:.0f} ft, lalo:{}, TAS:{:.0f}",
                            "updateLiveAc", gf_aircraftText(aircraft), aircraft.hexid,
                            gf_idText(aircraft.objectId), p.altitudeFt,
                            fmt::format("{:.6f},{:.6f}", p.lat, p.lon), p.trueAirspeedKt));
    aircraft.removeAircraftFromSim();
}

[[gnu::cold, gnu::noinline]] void lf_removeWithoutObjectId(LiveAc& aircraft) REQUIRES(g_mainWorkerRole) {
    gf_logError(fmt::format("{} objectid=0? hexid: {},cs:{}, reg:{}, aimo:{} sz:{}", "updateLiveAc",
                            aircraft.hexid, aircraft.callsign, aircraft.registration,
                            gf_designationText(aircraft.designation), aircraft.samples.size()));
    aircraft.removeAircraftFromSim();
}

// Runs each tick for an Active record; with an empty sample list there is nothing to follow, and
// the record is removed.
void lf_updateActive(LiveAc& aircraft) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    if (aircraft.samples.empty()) {
        lf_removeWithEmptyStream(aircraft);
        return;
    }
    aircraft.keepUpWithRecords();
    // At the end of a leg the next one begins; vertical speed goes from per minute to per second
    // (1200 fpm gives 20), and a stationary front sample sets the airspeed to 0.
    if (aircraft.legEnds()) {
        aircraft.nextPosMain();
        aircraft.simPosition.verticalSpeedFps = aircraft.targetVsFpm / 60.0;
        aircraft.simPosition.trueAirspeedKt =
            !aircraft.samples.empty() && aircraft.samples.front().stationary ? 0.0 : aircraft.speedKt;
    }
    // The steps above may have changed the state; only a record still Active steps and sends an
    // update.
    if (aircraft.simState != SimState::Active) return;
    aircraft.stepTick();
    // An active record without an object id has no object to move and is removed.
    if (aircraft.objectId == 0) {
        lf_removeWithoutObjectId(aircraft);
        return;
    }
    // Built in place from its two parts: a value-initialised update overwritten, or one built aside
    // and copied in, doubles the stores a thousand times a tick.
    g_positionUpdatesIn->emplace_back(aircraft.simPosition, aircraft.objectId);
}

// The spawn checks of rules 9 to 14 that erase; true when the aircraft may be spawned.
bool lf_passesLimits(LiveAc& aircraft) REQUIRES(g_mainWorkerRole) {
    // A limit of 0 refuses every live aircraft, and decideSpawn then flags the record for erasure.
    gf_assertMainWorker();
    const std::int32_t maxLive = g_parameters().MAX_LIVE_SEL.current;
    if (maxLive == 0) return false;
    // Records on the adding stack and in the create queue count as live already. Example with
    // limit 100: 95 records and 3 waiting skip the count; 97 active and 3 waiting reach 100, so
    // one aircraft more than 0.1 nm farther than this one's front sample is removed, and if there
    // is none this one is refused.
    const auto waiting =
        static_cast<std::int64_t>(g_addingStack.size()) + static_cast<std::int64_t>(g_liveCreateQueue.size());
    // Counting the active aircraft is a pass over every record: while all records together stay
    // under the limit, none is needed.
    const bool mayReachLimit = static_cast<std::int64_t>(g_liveAcs.size()) + waiting >= maxLive;
    if (mayReachLimit && lf_countActiveLive() + waiting >= maxLive) {
        const double d = gf_distanceNm(lf_userPosition(), lf_positionOf(aircraft.samples.front()));
        if (gf_removeFarthestLiveAc(d)) return false;
    }
    // Only an exact match with the blocked callsign refuses; an empty parameter blocks nothing.
    const std::string blocked = g_parameters().BLOCK_CALLSIGN.current.get();
    return blocked.empty() || blocked != aircraft.callsign;
}

// Only designations not taken from the database are repaired: the registration's record first,
// then, if the airline is still 0, the callsign's airline or PVT.
void lf_repairDesignation(LiveAc& aircraft) {
    if (aircraft.designation.fromDbase != 0) return;
    if (!aircraft.registration.empty())
        if (const auto listed = gf_findDbaseRecord(aircraft.registration)) aircraft.designation = *listed;
    if (aircraft.designation.airline == 0) {
        const auto airline = gf_airlineFromCallsign(aircraft.callsign);
        aircraft.designation.airline = gf_airlineIndex(airline ? *airline : "PVT");
    }
}

// The catalogue's own text of a title: the aircraft's view must outlive the cache entry it came
// from, which the daily duty may empty. Empty when the catalogue no longer holds the title.
std::string_view lf_catalogueTitle(std::string_view title) {
    // A linear search through every model's titles; the view of the first equal entry is returned.
    for (const TitlePool& row : g_modelTitlePools())
        for (const auto& [model, titles] : row)
            for (TitleView view : titles)
                if (view == title) return view;
    return {};
}

bool lf_chooseLivery(LiveAc& aircraft) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    // A record keeps a title it already has; otherwise the cache is tried, and a fresh match is
    // stored in the cache under the hexid.
    if (aircraft.liveryTitle.empty()) {
        const auto cached = gf_cachedLiveryTitle(aircraft.hexid);
        if (cached) aircraft.liveryTitle = lf_catalogueTitle(*cached);
        if (aircraft.liveryTitle.empty()) {
            gf_matchLiveAcLivery(aircraft);
            if (!aircraft.liveryTitle.empty()) g_liveryOfHexid[aircraft.hexid] = aircraft.liveryTitle;
        }
    }
    if (!aircraft.liveryTitle.empty()) return true;
    // The designation and registration text goes into g_noMatchSet, which decideSpawn checks, so
    // the same aircraft is refused later before any matching; this record is never created.
    if (!aircraft.registration.empty()) g_noMatchSet.insert(gf_designationRegText(aircraft));
    aircraft.eraseNeverCreated = true;
    return false;
}

// A ground birth at a stand: the whole sample list shrinks to its front sample, which is moved to
// the stand and turned to its heading, so the aircraft has nothing further to follow and stays
// parked.
void lf_bornAtStand(LiveAc& aircraft, const Stand& stand) REQUIRES(g_mainWorkerRole) {
    aircraft.standPosition = {stand.latitude, stand.longitude};
    aircraft.standHeadingRad = stand.heading;
    aircraft.standNumber = stand.number;
    aircraft.standCargo = stand.cargo;
    aircraft.setPhase(FlightPhase::Parked);
    aircraft.parkedSince = gf_currentWeekSlot();
    aircraft.parkedAt = gf_wallClock100ns();
    aircraft.moveCount = 0;
    aircraft.standMaxDistance = 0.0;
    aircraft.updateStandCargoFlag();
    aircraft.samples.resize(1);
    PositionSample& first = aircraft.samples.front();
    first.lat = stand.latitude;
    first.lon = stand.longitude;
    first.trackDeg = stand.heading / kRadPerDeg;
    lf_addRealStandOption(stand.number, aircraft, 1);
    lf_enforceMaxPark(true);
}

// The birth mode of a new aircraft; false when it is not made now.
bool lf_chooseBirth(LiveAc& aircraft) REQUIRES(g_mainWorkerRole) {
    if (!lf_chooseLivery(aircraft)) return false;
    if (aircraft.samples.front().airborne) {
        aircraft.setPhase(FlightPhase::Flying);
        return true;
    }
    if (const auto stand = aircraft.standForGroundBirth()) {
        lf_bornAtStand(aircraft, *stand);
        return true;
    }
    if (aircraft.samples[1].stationary) {
        aircraft.samples.pop_front();
        return false;
    }
    aircraft.setPhase(FlightPhase::Taxi);
    return true;
}

// The front counts as stationary only when the second does; then the ground speeds of the first
// two, and of a stationary third, are zeroed.
void lf_markStationarySamples(LiveAc& aircraft) {
    auto& s = aircraft.samples;
    if (!s[1].stationary) {
        s[0].stationary = false;
        return;
    }
    s[0].stationary = true;
    s[0].groundSpeedKt = 0.0;
    s[1].groundSpeedKt = 0.0;
    if (s.size() > 2 && s[2].stationary) s[2].groundSpeedKt = 0.0;
}

// Airborne, the vertical rate is capped at 2400 fpm up and 3000 fpm down, descents are halved, and
// each 600 fpm of the result moves the pitch 2.2 degrees from a fixed base: a 1200 fpm climb gives
// base minus 4.4 degrees, a 4000 fpm descent gives -1500 and base plus 5.5 degrees.
double lf_createPitch(const PositionSample& first) {
    if (!first.airborne) return 0.010471975511965976;
    const double rate = first.verticalRateFpm;
    const double v = rate >= 0.0 ? std::min(rate, 2400.0) : std::max(rate, -3000.0) * 0.5;
    return -0.05235987755982989 - (v / 600.0) * 2.2 * kRadPerDeg;
}

// The update of a buffered or active record, a fault caught and logged. Out of line: a record in
// another state (its creation or removal on the way) passes by without the registers this saves.
[[gnu::noinline]] void lf_updateCaught(LiveAc& aircraft) REQUIRES(g_mainWorkerRole) {
    try {
        if (aircraft.simState == SimState::Buffer)
            aircraft.decideSpawn();
        else
            lf_updateActive(aircraft);
    } catch (const std::exception& e) {
        gf_logError(fmt::format("{}: {} {}, sz:{}, fs:{}, st:{}", "updateLiveAc", e.what(),
                                gf_aircraftText(aircraft), aircraft.samples.size(),
                                gf_phaseName(aircraft.phase), gf_simStateName(aircraft.simState)));
        // Its step would throw again at every tick, with a line each time: the aircraft goes (unless
        // the update had already sent it on its way out).
        if (aircraft.simState != SimState::RemovingFromSim) aircraft.removeAircraftFromSim();
    }
}

}  // namespace

// Only buffered and active records are stepped; the return value tells lf_updateLiveAcs to erase
// the record once its pass over all records is done.
bool updateLiveAc(LiveAc& aircraft) {
    gf_assertMainWorker();
    if (aircraft.simState == SimState::Buffer || aircraft.simState == SimState::Active)
        lf_updateCaught(aircraft);
    return aircraft.eraseNeverCreated || aircraft.eraseWithdrawn;
}

// True when at least one sample but not every sample is airborne; an empty list gives false.
bool gf_mixesAirAndGround(const SampleStream& samples) {
    const auto airborne = [](const PositionSample& s) { return s.airborne; };
    return std::any_of(samples.begin(), samples.end(), airborne) &&
           !std::all_of(samples.begin(), samples.end(), airborne);
}

namespace {

// A lone record that has fallen due waits this long for a record after it (a feed that reports
// seldom, or loses records, sends them a minute or two apart); then it is dropped.
constexpr std::int64_t kLoneRecordWaitTicks = 12000;

// A stream whose lone front record waited past its due tick for another starts where its records put
// the aircraft now: on the line from the newest record due to the next, as far along as the time
// between their due ticks has gone; the records due before it are passed over.
void lf_startOnTheRecordsLine(SampleStream& samples, std::int32_t now) {
    // Drops front records while the next one is already due, always keeping two. Example: from due
    // at 100, to due at 300 and now 150 give a share of 0.25; the front moves a quarter of the way
    // along the bearing to the next record (the distance passed in feet), 1000 ft to 2000 ft
    // becomes 1250 ft, and the front becomes due now.
    while (samples.size() > 2 && samples[1].dueTick <= now)
        samples.pop_front();
    PositionSample& from = samples[0];
    const PositionSample& to = samples[1];
    // Nothing moves when the front is not past due, the next is due too, or one is airborne and
    // the other not.
    if (from.dueTick >= now || to.dueTick <= now || from.airborne != to.airborne) return;
    const double share =
        static_cast<double>(now - from.dueTick) / static_cast<double>(to.dueTick - from.dueTick);
    const Lalo at = gf_destinationPoint(gf_lalo(from), gf_bearingRad(gf_lalo(from), gf_lalo(to)),
                                        share * gf_distanceNm(gf_lalo(from), gf_lalo(to)) * kFeetPerNm);
    from.lat = at.latitude;
    from.lon = at.longitude;
    from.altitudeFt += (to.altitudeFt - from.altitudeFt) * share;
    from.stationary = from.stationary && to.stationary;
    from.dueTick = now;
}

}  // namespace

// True when the stream may spawn now. An empty stream is flagged for erasure; a front not yet due
// waits. A lone due record waits 12000 ticks, 120 s at 10 ms: due at 1000, it still waits at 12999
// and is dropped at 13000, with the record flagged.
bool gf_streamReadyToSpawn(LiveAc& aircraft, std::int32_t now) {
    SampleStream& samples = aircraft.samples;
    if (samples.empty()) {
        aircraft.eraseNeverCreated = true;
        return false;
    }
    if (samples.front().dueTick > now) return false;
    if (samples.size() > 1) {
        // A stream that waited alone starts where its records put the aircraft now, not at its old
        // front.
        if (aircraft.loneRecordWaited) lf_startOnTheRecordsLine(samples, now);
        return true;
    }
    if (now - static_cast<std::int64_t>(samples.front().dueTick) < kLoneRecordWaitTicks) {
        aircraft.loneRecordWaited = true;
        return false;
    }
    samples.pop_front();
    aircraft.eraseNeverCreated = true;
    return false;
}

// The checks run in order and each stops the spawn for this tick: a dropped front sample lets a
// later tick try again, and a flag for erasure ends the record.
void LiveAc::decideSpawn() {
    gf_assertMainWorker();
    if (!gf_streamReadyToSpawn(*this, g_engineTick.load())) return;
    // A ghost callsign that was removed before is never created again.
    if (lf_endsWithUnderscore(callsign) &&
        std::find(g_removedGhosts.begin(), g_removedGhosts.end(), callsign) != g_removedGhosts.end()) {
        eraseNeverCreated = true;
        return;
    }
    if (gf_mixesAirAndGround(samples)) {
        samples.pop_front();
        return;
    }
    if (spawnBlocked()) return;
    // With more than 10 creation requests queued, a new aircraft drops its front sample rather
    // than add to the backlog.
    if (g_liveCreateQueue.size() > 10 && phase == FlightPhase::Birth) {
        samples.pop_front();
        return;
    }
    if (!lf_passesLimits(*this)) {
        eraseNeverCreated = true;
        return;
    }
    // Repaired before the callsign fallback and the no-match test, which reads the designation
    // text.
    lf_repairDesignation(*this);
    if (!hasUsableCallsign(*this)) callsign = registration;
    if (!hasUsableCallsign(*this) || g_noMatchSet.contains(gf_designationRegText(*this)) ||
        (lf_endsWithUnderscore(callsign) && lf_isGhostOfLive(callsign))) {
        eraseNeverCreated = true;
        return;
    }
    spawnLiveAc(*this);
}

// Returns true when it dropped the front sample. In the air the user path test runs only with
// COLLISION_USER_AIR; once a sample was skipped, every later one is skipped too, because
// firstSampleSkipped is cleared only in prepareCreatePosition.
bool LiveAc::spawnBlocked() {
    gf_assertMainWorker();
    const PositionSample& f = samples.front();
    const auto skip = [this] {
        samples.pop_front();
        return true;
    };
    if (!g_userOnGround.load()) {
        if (!g_parameters().COLLISION_USER_AIR.current) return false;
        simPosition.lat = f.lat;
        simPosition.lon = f.lon;
        // The path test compares the front sample's altitude and track: a buffered aircraft has no
        // position of its own yet.
        simPosition.altitudeFt = f.altitudeFt;
        simPosition.heading = f.trackDeg * kRadPerDeg;
        if (removeIfInUserPath(1)) {
            firstSampleSkipped = true;
            return skip();
        }
        return firstSampleSkipped ? skip() : false;
    }
    // On the ground after an earlier skip, the front is dropped while the user moves over 8 kt,
    // the front taxis over 8 kt, or it lies on the ground within 500 m of the user.
    if (firstSampleSkipped) {
        const bool userMoving = g_userAcData.groundVelocityKt > 8.0;
        const bool frontMovingOnGround = !f.airborne && f.groundSpeedKt > 8.0;
        const bool frontNearUser =
            !f.airborne && gf_distanceNm(lf_userPosition(), lf_positionOf(f)) * 1852.0 < 500.0;
        if (userMoving || frontMovingOnGround || frontNearUser) return skip();
    }
    if (f.airborne || !g_parameters().COLLISION_USER_GND.current) return false;
    // With ground collisions on, a ground front within this fixed distance of the user is dropped.
    if (gf_distanceNm(lf_userPosition(), lf_positionOf(f)) <= 0.08099352051835854) return skip();
    return false;
}

// Fewer than two samples is only logged, with no flag set, so the buffered record is tried again
// at a later tick.
void spawnLiveAc(LiveAc& aircraft) {
    gf_assertMainWorker();
    if (aircraft.samples.size() < 2) {
        gf_logError(fmt::format("{} sz:{}", "spawnLiveAc", aircraft.samples.size()));
        return;
    }
    // Runs before lf_chooseBirth, which reads the second sample's stationary mark.
    lf_markStationarySamples(aircraft);
    if (aircraft.phase == FlightPhase::Birth && !lf_chooseBirth(aircraft)) return;
    if (aircraft.eraseNeverCreated) return;
    aircraft.prepareCreatePosition();
    // In Adding2Sim the record is no longer stepped by updateLiveAc; lf_buildCreateRequest takes
    // one hexid per tick from the back of g_addingStack, so the newest goes first.
    aircraft.simState = SimState::Adding2Sim;
    g_addingStack.push_back(static_cast<std::int32_t>(aircraft.hexid));
    // A spawning callsign without a trailing underscore ends the ghost kept under that callsign.
    if (!lf_endsWithUnderscore(aircraft.callsign)) lf_removeGhost(aircraft.callsign);
}

void LiveAc::prepareCreatePosition() {
    gf_assertMainWorker();
    const PositionSample& f = samples.front();
    g_inSimHexids.insert(static_cast<std::int32_t>(hexid));
    simPosition.lat = f.lat;
    simPosition.lon = f.lon;
    simPosition.altitudeFt = f.altitudeFt;
    simPosition.bank = f.rollRad.value_or(0.0);
    simPosition.pitch = lf_createPitch(f);
    double heading = 0.0;
    // The heading comes from, in order: a respawn heading, the stand heading when parked, the
    // front track when the second sample is missing or stationary, else the bearing from the front
    // to the second sample.
    if (respawnHeading)
        heading = *respawnHeading;
    else if (phase == FlightPhase::Parked)
        heading = standHeadingRad;
    else if (samples.size() < 2 || samples[1].stationary)
        heading = f.trackDeg * kRadPerDeg;
    else
        heading = gf_bearingRad(lf_positionOf(f), lf_positionOf(samples[1]));
    simPosition.heading = lf_wrap2Pi(heading);
    headingRate = f.airborne ? 0.0 : simPosition.heading;
    firstSampleSkipped = false;
}

// Object ids of 2 or less are refused with false. Otherwise the id is bound, value2 is kept as
// height above ground, a ground aircraft is parked and a flight plan set; a failed StaticCg
// request is logged and reported, but the result stays true.
bool lf_onLiveObjectCreated(LiveAc& aircraft, const SimEvent& created) {
    gf_assertMainWorker();
    if (created.objectId <= 2) return false;
    gf_setLiveObjectId(aircraft, created.objectId);
    aircraft.heightAboveGround = created.value2;
    if (!aircraft.samples.empty() && !aircraft.samples.front().airborne) aircraft.parkAfterCreation();
    aircraft.setAiFlightPlan();
    MutexLock lock(g_simConnectMutex);
    if (FAILED(SimConnect_RequestDataOnSimObject(
            g_simConnect.load(), static_cast<SIMCONNECT_DATA_REQUEST_ID>(SimConnectRequestId::StaticCg),
            StaticCg, aircraft.objectId, SIMCONNECT_PERIOD_ONCE))) {
        gf_logError("SimConnect request StaticCG fails");
        gf_simRequestError();
    }
    return true;
}

void LiveAc::parkAfterCreation() {
    gf_assertMainWorker();
    onGroundInSim = true;
    setGear(true);
    altStep = 0.0;
    // Parked on creation: the stand is marked occupied, its entries leave g_parkingPlan, and an
    // active static aircraft on the same stand is removed.
    if (phase == FlightPhase::Parked) {
        parkedSince = gf_currentWeekSlot();
        lf_setStandOccupied(standNumber, true);
        gf_logLine(fmt::format("{:8}: {:8} parks", gf_standName(standNumber), callsign));
        std::erase_if(g_parkingPlan,
                      [this](const ParkingPlanEntry& entry) { return entry.standNumber == standNumber; });
        const auto parkedStatic =
            std::find_if(g_staticAcs.begin(), g_staticAcs.end(), [this](const StaticAc& s) {
                return s.simState == SimState::Active && s.standNumber == standNumber;
            });
        if (parkedStatic != g_staticAcs.end()) {
            gf_logLine(fmt::format("{:8}: {:8} parks over static {} \x97 static will be removed",
                                   gf_standName(standNumber), callsign, parkedStatic->callsign));
            parkedStatic->removeAircraftFromSim();
        }
    }
    rotationCounter = 1;
}

// Needs both origin and destination. A file that cannot be written is logged and clears
// hasFlightPlan; with g_msfs2020 false the written file is enough, while with it true only an S_OK
// answer from SimConnect, taken under the lock, counts.
void LiveAc::setAiFlightPlan() {
    if (origin.empty() || destination.empty()) return;
    std::filesystem::path path = gf_flightPlanPath(objectId);
    if (!gf_writeFlightPlan(path, *this)) path.clear();
    const auto failed = [this] {
        gf_logError(fmt::format("{} creating a flight plan failed", gf_callsignRegDesignationText(*this)));
        hasFlightPlan = false;
    };
    if (path.empty()) return failed();
    if (!g_msfs2020.load()) {
        hasFlightPlan = true;
        return;
    }
    HRESULT result = S_OK;
    {
        MutexLock lock(g_simConnectMutex);
        result = SimConnect_AISetAircraftFlightPlan(
            g_simConnect.load(), objectId, path_to_utf8(path).c_str(),
            static_cast<SIMCONNECT_DATA_REQUEST_ID>(SimConnectRequestId::FlightPlan));
    }
    if (result != S_OK) return failed();
    hasFlightPlan = true;
}

}  // namespace mrw
