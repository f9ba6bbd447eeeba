/*
 * Builds what the motion tests need: live aircraft filled from a per-category profile, position
 * samples, and straight runs of crabbed records. It also provides an assertion on one crabbed
 * tick, a reset of the engine globals and parameters, park stands, the KLAX park airport, and
 * probes along an AirPath. These helpers write to shared engine state (containers, stands, park
 * airport, parameters), so each test resets it first; MotionTest does so in both SetUp and
 * TearDown.
 */
#include "traffic/motion/motion_test_support.h"

#include <mutex>
#include <string>
#include <utility>

#include "config/parameter_catalogue.h"
#include "foundation/geometry.h"
#include "traffic/engine/live_spawn.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/selected_aircraft.h"
#include "traffic/model/sim_queues.h"
#include "traffic/model/user_aircraft_data.h"
#include "traffic/motion/motion_math.h"
#include "traffic/parking/static_parking.h"

namespace mrw::test {

namespace {

// Angles here are in degrees and the half span in metres; gf_activeAircraft converts them to
// radians and nautical miles.
struct CategoryProfile {
    double turnDegPerTick;
    double maxVerticalStepFt;
    double manoeuvreSpeedKt;
    std::int32_t flareTicks;
    std::int32_t touchdownTicks;
    std::int32_t rotationTicks;
    std::int32_t climbPitchTicks;
    double rotationPitchDeg;
    double climbPitchDeg;
    double halfSpanM;
};

// Rows are looked up by AcCategory cast to int, so their order must follow the enum's order, as
// the trailing names mark.
constexpr CategoryProfile kProfiles[] = {
    {0.15, 0.5, 5, 250, 250, 100, 200, -9, -15, 5.5},     // Light
    {0.10, 0.75, 4.5, 300, 300, 200, 250, -8, -18, 9.5},  // Buzjets
    {0.07, 0.6, 4, 400, 350, 200, 300, -6, -16.5, 17.9},  // Large
    {0.05, 0.5, 3, 450, 450, 250, 400, -5, -12.5, 32.5},  // Heavy
    {0.10, 1.0, 4.5, 150, 150, 100, 200, -6, -20, 5.0},   // HighPerf
    {0.20, 0.75, 5, 100, 100, 100, 100, -20, -30, 6.0},   // Rotorcraft
};

}  // namespace

LiveAc gf_activeAircraft(AcCategory category, double lat, double lon, double altitudeFt) {
    const CategoryProfile& p = kProfiles[static_cast<int>(category)];
    LiveAc ac;
    ac.callsign = "TST123";
    ac.registration = "N123TS";
    ac.hexid = 0xA12345;
    ac.objectId = 1234;
    ac.category = category;
    ac.halfSpanNm = p.halfSpanM / kMetresPerNm;
    ac.staticCgFt = 8;
    ac.staticPitchRad = 0.012217304763960306;
    ac.rotationPitchRad = p.rotationPitchDeg * kRadPerDeg;
    ac.climbPitchRad = p.climbPitchDeg * kRadPerDeg;
    ac.turnRatePerTick = p.turnDegPerTick * kRadPerDeg;
    // The turn step starts equal to the turn rate.
    ac.turnStep = ac.turnRatePerTick;
    ac.maxVerticalStepFt = p.maxVerticalStepFt;
    ac.manoeuvreSpeedKt = p.manoeuvreSpeedKt;
    ac.flareTicks = p.flareTicks;
    ac.touchdownTicks = p.touchdownTicks;
    ac.rotationTicks = p.rotationTicks;
    ac.climbPitchTicks = p.climbPitchTicks;
    ac.simState = SimState::Active;
    ac.simPosition.lat = lat;
    ac.simPosition.lon = lon;
    ac.simPosition.altitudeFt = altitudeFt;
    ac.onGroundInSim = altitudeFt <= 0;
    // An altitude of 0 or less gives Taxi on the ground. The previous phase is Birth, so the first
    // phase change is judged from there.
    ac.phase = altitudeFt > 0 ? FlightPhase::Flying : FlightPhase::Taxi;
    ac.previousPhase = FlightPhase::Birth;
    return ac;
}

LiveAc gf_rollingOutPast(AcCategory category, const PositionSample& record, double headingDeg, double pastM) {
    // A negative pastM lays the aircraft short of the record along the heading.
    const PositionSample at = gf_sampleAt(record, headingDeg, pastM, record.dueTick);
    LiveAc ac = gf_activeAircraft(category, at.lat, at.lon);
    ac.simPosition.heading = headingDeg * kRadPerDeg;
    ac.landingRoll = true;
    ac.landed = true;
    // The record stays the aircraft's only sample, so the engine still flies toward it.
    ac.samples = {record};
    return ac;
}

PositionSample gf_sample(double lat, double lon, std::int32_t dueTick, double groundSpeedKt,
                         double altitudeFt, double verticalRateFpm) {
    PositionSample s;
    s.lat = lat;
    s.lon = lon;
    s.dueTick = dueTick;
    s.groundSpeedKt = groundSpeedKt;
    // True airspeed is set equal to ground speed; no wind is modelled.
    s.trueAirspeedKt = groundSpeedKt;
    s.altitudeFt = altitudeFt;
    s.airborne = altitudeFt > 0;
    s.verticalRateFpm = verticalRateFpm;
    return s;
}

PositionSample gf_sampleAt(const PositionSample& from, double bearingDeg, double metres, std::int32_t dueTick,
                           double groundSpeedKt, double altitudeFt, double verticalRateFpm) {
    // Metres become nautical miles and then feet, the unit gf_destinationPoint takes.
    const Lalo p =
        gf_destinationPoint(gf_lalo(from), bearingDeg * kRadPerDeg, metres / kMetresPerNm * kFeetPerNm);
    PositionSample s =
        gf_sample(p.latitude, p.longitude, dueTick, groundSpeedKt, altitudeFt, verticalRateFpm);
    s.trackDeg = bearingDeg;
    return s;
}

std::vector<PositionSample> gf_crabbedRecords(const PositionSample& first, double trackDeg,
                                              std::int32_t legTicks, int count, double crabDeg) {
    const double speedKt = first.groundSpeedKt, fpm = first.verticalRateFpm;
    // The leg is speed in m/s times legTicks/100 seconds: 140 kt with 500 ticks gives about 360 m.
    const double legM = speedKt * kMetresPerNm / 3600 * legTicks / 100;
    // The first record is kept as given, without crab fields. A count of 1 or less returns only
    // it.
    std::vector<PositionSample> records{first};
    for (int i = 1; i < count; ++i) {
        // Each record is laid from the one before. The altitude uses 6000 ticks per minute: -700
        // fpm over 2 legs of 500 ticks is about -117 ft.
        PositionSample s = gf_sampleAt(records.back(), trackDeg, legM, first.dueTick + i * legTicks, speedKt,
                                       first.altitudeFt + fpm * i * legTicks / 6000.0, fpm);
        s.headingFromAdsb = true;
        s.rollRad = 0.0;
        s.headingRad = gf_wrap2pi((trackDeg + crabDeg) * kRadPerDeg);
        records.push_back(s);
    }
    return records;
}

void gf_expectCrabHeld(const SimPosition& before, const SimPosition& after, double trackDeg, double heldDeg) {
    // The track is measured from the two positions, not from any heading field.
    const double track = gf_bearingRad(gf_lalo(before), gf_lalo(after));
    // Each ASSERT_NEAR returns from this helper on its first failure, so later checks are skipped.
    ASSERT_NEAR(gf_wrapPi(after.heading - track) * kDegPerRad, heldDeg, 0.5);
    ASSERT_NEAR(track * kDegPerRad, trackDeg, 1);
    ASSERT_NEAR(after.bank, 0, 0.5 * kRadPerDeg);
}

void gf_resetMotionState(std::int32_t tick) {
    // The default tick of 100000 matches MotionTest's now.
    g_engineTick = tick;
    g_engineContainers.renew();
    g_parkStands.clear();
    g_parkAirport = Airport{};
    g_parkFileLoaded = false;
    g_qnh = 1013;
    g_rangeNm = 40.0;
    g_selectedObjectId = 0;
    g_userAcData = UserAcData{};
    ParameterCatalogue& p = g_parameters();
    p.LIGHT_AIRCRAFT.current = true;
    p.HIGH_PERF_AIRCRAFT.current = true;
    p.HELICOPTERS.current = true;
    p.AIRBORNE_ONLY.current = false;
    p.STRAIGHT_PBS_ONLY.current = false;
    p.MAX_HOLDING_MINUTES.current = 20;
    p.HOLDING_THRESHOLD_METERS.current = 250;
}

void gf_updateActive(LiveAc& ac) {
    // Aircraft that are not active, or have no samples, are skipped without touching the update
    // buffer.
    if (ac.simState != SimState::Active || ac.samples.empty()) return;
    updateLiveAc(ac);
    // Nothing sends the position updates on: the next tick starts with an empty buffer.
    std::lock_guard lock(g_simConnectMutex);
    g_positionUpdatesIn->clear();
}

std::int32_t gf_addParkStand(double lat, double lon, double headingDeg, double radiusMetres) {
    // The name and number come from the list's size, so numbering restarts at 1 after
    // gf_resetMotionState clears the list.
    Stand stand({}, "G" + std::to_string(g_parkStands.size() + 1), lat, lon, headingDeg * kRadPerDeg,
                radiusMetres, 0, false, false, false);
    stand.number = static_cast<std::int32_t>(g_parkStands.size()) + 1;
    g_parkStands.push_back(std::move(stand));
    return g_parkStands.back().number;
}

void gf_setKlaxParkAirport() {
    g_parkAirport.code = FixedCode<4>("KLAX");
    g_parkAirport.latitude = kKlaxLat;
    g_parkAirport.longitude = kKlaxLon;
    g_parkAirport.altitude = static_cast<float>(kKlaxElevationFt);
}

FlatPoint gf_wayPointAt(const AirPath& way, double metres, Lalo origin) {
    Lalo at;
    FlatPoint point;
    // positionAt writes both the position and the way's track at that distance.
    way.positionAt(metres, at, point.trackRad);
    AirPath::offsetM(origin, at, point.eastM, point.northM);
    return point;
}

double gf_wayTurnRad(const AirPath& way, double toM) {
    Lalo at;
    double before = 0;
    way.positionAt(0, at, before);
    double turn = 0;
    // The heading is sampled at every whole metre. Each step is wrapped to (-pi, pi], so crossing
    // north counts as a small step, and turns beyond a full circle keep adding up. A toM below 1
    // returns 0.
    for (double m = 1; m <= toM; m += 1) {
        double heading = 0;
        way.positionAt(m, at, heading);
        turn += gf_wrapPi(heading - before);
        before = heading;
    }
    return turn;
}

}  // namespace mrw::test
