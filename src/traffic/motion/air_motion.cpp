// What a live aircraft in the air does at each sample: pace, altitude step, pitch and bank towards
// the next sample, and the configuration by altitude.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "aircraft/ac_category_record.h"
#include "foundation/geometry.h"
#include "traffic/model/engine_containers.h"
#include "traffic/motion/air_tables.h"
#include "traffic/motion/leg_pacing.h"
#include "traffic/motion/motion_internal.h"
#include "traffic/motion/motion_math.h"
#include "traffic/parking/static_parking.h"
#include "traffic/sim/aircraft_commands.h"

namespace mrw {

namespace {

constexpr double kLevelPitchRad = -0.05235987755982989;  // 3 degrees nose up
constexpr double kNearParkAirportNm = 10;
// An approach to the park airport begins no flatter than this slope down to it: an aircraft low
// and far from it (a helicopter along a beach) is not landing there.
constexpr double kFlattestApproachRad = 2 * kRadPerDeg;

bool lf_parkAirportSet() REQUIRES(g_mainWorkerRole) {
    return !g_parkAirport.code.empty();
}

bool lf_belowApproachSlope(const LiveAc& ac, double distanceNm) REQUIRES(g_mainWorkerRole) {
    const double aboveFieldFt = ac.simPosition.altitudeFt - g_parkAirport.altitude;
    return aboveFieldFt < std::tan(kFlattestApproachRad) * distanceNm * kFeetPerNm;
}

// A fixed-wing throttle index; a rotorcraft always gets 4.
std::int32_t lf_airThrottle(const LiveAc& ac, std::int32_t index) {
    return gf_acCategoryRecord(ac.category).rotorControls ? 4 : index;
}

// Descends at the rate r (fpm) to the next sample.
void lf_descendAt(LiveAc& ac, double r) {
    ac.samples[1].verticalRateFpm = r;
    ac.targetVsFpm = r;
    ac.altStep = r / 6000;
}

// Farther than this below or above both samples of a leg, the aircraft closes on them at its full
// step (samples that climbed or descended faster than it may left it behind); it stops at the
// leg's sample.
constexpr double kCatchUpBeyondFt = 100;
// Lower above the ground, records that descend are an approach or a circuit, and records that climb a
// climb-out: an aircraft left under or over them holds its height until they reach it, rather than
// climb on an approach or sink on a climb-out.
constexpr double kLowestCatchUpAcrossFt = 3000;

// The altitude step of a leg between airborne samples outside an approach.
double lf_airborneAltitudeStep(const LiveAc& ac, std::int32_t n) {
    const double altitude = ac.simPosition.altitudeFt;
    const double a0 = ac.samples[0].altitudeFt;
    const double a1 = ac.samples[1].altitudeFt;
    if (altitude < std::min(a0, a1) - kCatchUpBeyondFt) return ac.maxVerticalStepFt;
    if (altitude > std::max(a0, a1) + kCatchUpBeyondFt) return -ac.maxVerticalStepFt;
    return std::min((a1 - altitude) / n, ac.maxVerticalStepFt);
}

// On a leg to a record on the ground: down at the field the flare's time before the record, so that
// the flare ends there (a touchdown rate would put it down short of its records' touchdown, or float it
// past). The tick step spreads the descent over the way left: by the clock, on a way laid anew longer
// or flown late, it came down kilometres short of the record.
void lf_descendToGroundRecord(LiveAc& ac, std::int32_t n) REQUIRES(g_mainWorkerRole) {
    if (!lf_parkAirportSet()) return;
    ac.altStep = (g_parkAirport.altitude - ac.simPosition.altitudeFt) /
                 std::max(n - kFlareTicksToGround, kShortestLegTicks);
    ac.altStopFt = g_parkAirport.altitude;
}

// The altitude step of the leg, while no flare runs.
void lf_setAltitudeStep(LiveAc& ac, std::int32_t n) REQUIRES(g_mainWorkerRole) {
    const PositionSample& s0 = ac.samples[0];
    const double altitude = ac.simPosition.altitudeFt;
    ac.altStopFt.reset();
    if (s0.airborne && ac.samples[1].airborne) {
        const PositionSample& s1 = ac.samples[1];
        if (ac.approaching && s0.altitudeFt == s1.altitudeFt && ac.heightAboveGround <= 1000 &&
            s0.verticalRateFpm + s1.verticalRateFpm <= 100) {
            // Records that hold their height low on an approach lag its descent: it goes on down at
            // the touchdown rate (no lower than the envelope keeps it under them).
            lf_descendAt(ac, ac.setTouchdownRate());
        } else {
            // On an approach too the step stops at the leg's record: ahead of its records, the
            // aircraft does not descend on past them towards the ground short of the runway.
            ac.altStep = ac.approaching ? (s1.altitudeFt - altitude) / n : lf_airborneAltitudeStep(ac, n);
            ac.altStopFt = s1.altitudeFt;
        }
        // A descending or level aircraft climbs only when its samples climb, and a climbing one never
        // descends (below or above the samples, it holds its height until they reach it); but left
        // far below level ones, or away from the ground far below or above both of them (records
        // that climbed or descended faster than it, then turn or wobble), it closes on them.
        const bool aloft = altitude - ac.groundFt >= kLowestCatchUpAcrossFt;
        const bool farBelow = altitude < std::min(s0.altitudeFt, s1.altitudeFt) - kCatchUpBeyondFt;
        const bool farAbove = altitude > std::max(s0.altitudeFt, s1.altitudeFt) + kCatchUpBeyondFt;
        const bool climbsBack = farBelow && (aloft || s1.altitudeFt == s0.altitudeFt);
        if (s1.altitudeFt <= s0.altitudeFt && !climbsBack) ac.altStep = std::min(ac.altStep, 0.0);
        if (s1.altitudeFt > s0.altitudeFt && !(farAbove && aloft)) ac.altStep = std::max(ac.altStep, 0.0);
    } else if (s0.airborne) {
        const std::int32_t qnh = g_qnh.load();
        if (qnh > 1013 || !lf_parkAirportSet()) lf_descendAt(ac, qnh > 1013 ? ac.setTouchdownRate() : -601);
        lf_descendToGroundRecord(ac, n);
        ac.setGear(true);
    } else if (ac.samples[1].airborne) {
        ac.setClimbStep();
    } else {
        const double rates =
            std::accumulate(ac.samples.begin(), ac.samples.end(), 0.0,
                            [](double sum, const PositionSample& s) { return sum + s.verticalRateFpm; });
        // Records on the ground that climb by their vertical-rate fields climb only towards an airborne
        // record queued after them; alone, they keep the aircraft on the ground, whatever their fields
        // say (a transponder on the apron may send any rate).
        const std::size_t k = ac.approaching || rates <= 100 ? 0 : gf_airborneSampleToSkipTo(ac.samples);
        if (k > 0) {
            ac.skipToAirborneSample(k);
        } else {
            lf_descendAt(ac, ac.setTouchdownRate());
        }
        ac.setGear(true);
    }
}

// Pitch towards the attitude of the next sample's vertical rate.
void lf_setPitchStep(LiveAc& ac, std::int32_t n) {
    const double v = ac.samples[1].verticalRateFpm;
    const double k = v < 0 ? std::max(v, -3000.0) * 0.5 : std::min(v, 2400.0);
    const double target = kLevelPitchRad - k / 600 * 2.2 * kRadPerDeg;
    const double limit = maxPitchRatePerTick(ac.category);
    ac.pitchStep = std::clamp((target - ac.simPosition.pitch) / n, -limit, limit);
}

// The heading to aim for over the leg: its track over the ground, turned half way towards the next
// leg's track, so that the nose neither lags nor leads the track by more than half a turn.
double lf_legHeading(const LiveAc& ac) {
    const SampleStream& samples = ac.samples;
    const Lalo here = gf_lalo(ac.simPosition);
    if (gf_samePosition(here, gf_lalo(samples[1]))) return gf_airTrackRad(ac);
    const double track = gf_bearingRad(here, gf_lalo(samples[1]));
    if (samples.size() < 3 || samples[2].stationary ||
        gf_samePosition(gf_lalo(samples[1]), gf_lalo(samples[2])))
        return track;
    return gf_wrap2pi(track + gf_wrapPi(gf_bearingRad(gf_lalo(samples[1]), gf_lalo(samples[2])) - track) / 2);
}

// Low down, the nose takes the heading of an ADS-B sample that reports its roll and true heading:
// without a way it steers to that heading; on a way it holds the sample's crab (true heading less
// track over the ground) off the way's tangent.
void lf_setHeadingAndBank(LiveAc& ac) {
    const PositionSample& s1 = ac.samples[1];
    const double below = ac.approaching ? 2000 : 1000;
    const bool trueHeading =
        s1.headingFromAdsb && s1.rollRad && s1.headingRad && ac.heightAboveGround < below;
    ac.targetHeading = trueHeading ? gf_wrap2pi(*s1.headingRad) : lf_legHeading(ac);
    if (trueHeading) {
        const double crab = gf_wrapPi(*s1.headingRad - s1.trackDeg * kRadPerDeg);
        ac.airPath.crabRad = std::clamp(crab, -kLargestCrabRad, kLargestCrabRad);
    }
    ac.steerInAir();
}

}  // namespace

void LiveAc::stepAir() {
    // A leg that moves is paced tick by tick on the records' own times (the tick step): only a
    // helicopter coming to a hover is timed as on the ground.
    if (samples[1].stationary && gf_acCategoryRecord(category).hovers) timeGroundLeg();
}

void LiveAc::stepAirborne() {
    gf_assertMainWorker();
    std::int32_t n = legTicks();
    if (phase != FlightPhase::TakeOff && phase != FlightPhase::Flying) setPhase(FlightPhase::Flying);
    speedKt = samples[1].trueAirspeedKt;
    targetVsFpm = samples[1].verticalRateFpm;
    if (flareStage == 0) {
        lf_setAltitudeStep(*this, n);
        n = legTicks();  // a skip to an airborne sample retimes the leg
        // A take-off whose records descend (a lift-off from records on the ground that were none, a
        // circuit) is over: the air's rules, their flare and floor, take it down.
        if (phase == FlightPhase::TakeOff && altStep < 0) gf_endTakeOff(*this);
        if (phase != FlightPhase::TakeOff) lf_setPitchStep(*this, n);
    }
    lf_setHeadingAndBank(*this);
    if (samples[0].altitudeFt >= 10000) {
        if (!cruiseConfigured) {
            cruiseConfigured = true;
            lowConfigured = false;
            gf_setLights(objectId, LightSet{1, 1, 0, 0, 0, 0, 1});
            setThrottle(lf_airThrottle(*this, 3));
            setGear(false);
            gf_setFlaps(*this, 0);
        }
    } else {
        configureLowAltitude();
    }
}

void LiveAc::configureLowAltitude() {
    if (!lowConfigured) {
        cruiseConfigured = false;
        lowConfigured = true;
        gf_setLights(objectId, LightSet{1, 1, 1, 1, 1, 1, 1});
    }
    const bool bigJet = gf_acCategoryRecord(category).bigJet;
    if (heightAboveGround <= (bigJet ? 2050 : 625)) {
        configureApproach();
        return;
    }
    relaxTimingLimits();
    gf_setCabinLights(objectId, 1);
    takeOffRoll = false;
    approaching = false;
    const double v = samples[0].verticalRateFpm;
    if (v <= -250 && throttleIndex == 3) {
        setThrottle(lf_airThrottle(*this, 2));
    } else if (v > 400 && throttleIndex == 4) {
        setThrottle(lf_airThrottle(*this, 3));
    }
    if (heightAboveGround >= 2400) {
        setGear(false);
        gf_setFlaps(*this, 0);
        return;
    }
    if (v <= 100) {
        if (flapsIndex == 0) {
            gf_setFlaps(*this, 1);
        } else if (flapsIndex == 1 && heightAboveGround < 2000) {
            gf_setFlaps(*this, 2);
        }
    }
}

void LiveAc::configureApproach() {
    gf_assertMainWorker();
    gf_setCabinLights(objectId, 0);
    const double v = samples[0].verticalRateFpm;
    const double distanceNm = lf_parkAirportSet() ? gf_distanceNm(gf_lalo(simPosition), g_parkAirport.lalo())
                                                  : kNearParkAirportNm + 1;
    const bool nearParkAirport = distanceNm <= kNearParkAirportNm;
    if (v <= -250) {
        if (approaching || !nearParkAirport || lf_belowApproachSlope(*this, distanceNm)) return;
        setThrottle(lf_airThrottle(*this, 1));
        gf_setFlaps(*this, 3);
        setGear(true);
        g_inSimHexids.insert(static_cast<std::int32_t>(hexid));
        approaching = true;
        goAroundDone = false;
        standPosition = {};
        standHeadingRad = 0;
        standNumber = 0;
        standCargo = false;
        rotationCounter = 1;
        resetTimingLimits();
    } else if ((v > 600 || (approaching && !nearParkAirport)) && !goAroundDone) {
        relaxTimingLimits();
        setThrottle(4);
        setGear(false);
        gf_setFlaps(*this, 0);
        goAroundDone = true;
        flareStage = 0;
        approaching = false;
    }
}

double LiveAc::setTouchdownRate() {
    if (heightAboveGround <= 100) return -600;
    const double mean = (samples[0].verticalRateFpm + samples[1].verticalRateFpm) / 2;
    return std::min(mean - (g_qnh.load() - 1013.25) * 6, -601.0);
}

void LiveAc::setClimbStep() {
    const double above = samples[1].altitudeFt - simPosition.altitudeFt;
    altStep = above > 0 ? std::min(above / legTicks(), maxVerticalStepFt) : 0;
}

bool LiveAc::skipToAirborneSample(std::size_t k) {
    if (samples.size() < k || !samples[k - 1].airborne) return false;
    for (std::size_t erased = 0; erased + 2 < k && samples.size() >= 3; ++erased)
        samples.erase(samples.begin() + 1);
    airLegTicks = 0;  // timed by its due tick, set here
    const double legNm = gf_distanceNm(gf_lalo(samples[0]), gf_lalo(samples[1]));
    setNextDue(std::max(gf_roundTicks(legNm * kTicksPerHour / groundSpeedKt()), kShortestLegTicks));
    setClimbStep();
    return true;
}

std::size_t gf_airborneSampleToSkipTo(const SampleStream& samples) {
    const std::size_t lastK = std::min<std::size_t>(samples.size(), kFarthestSkippedTo);
    for (std::size_t k = 3; k <= lastK; ++k) {
        if (samples[k - 1].airborne) return k;
    }
    return 0;
}

void LiveAc::steerInAir() {
    const double e = gf_wrapPi(targetHeading - simPosition.heading);
    headingRate = std::clamp(e / kTurnTicks, -turnRatePerTick, turnRatePerTick);
    setBankStep(e, kTurnTicks);
}

void LiveAc::setBankStep(double headingError, double ticks) {
    // The bank of a coordinated turn through the heading error over the ticks at the speed flown, no
    // steeper than the aircraft's turn rate allows, nor than it can roll out of before the heading
    // is reached (a roll-out from bank b at roll rate r turns the heading by g b^2 / (2 r v)).
    const double speed = gf_stepSpeedMps(*this);
    const double rate = maxBankRatePerTick(category);
    const double turn = std::clamp(headingError / std::max(ticks, 1.0), -turnRatePerTick, turnRatePerTick);
    const double rollOutLimit =
        std::sqrt(2 * rate / kSecondsPerTick * speed * std::fabs(headingError) / kGravityMps2);
    const double largest = std::min(maxBankRad(category), rollOutLimit);
    const double coordinated = std::atan(speed * turn / kSecondsPerTick / kGravityMps2);
    const double target = -std::clamp(coordinated, -largest, largest);
    bankStep = std::clamp(target - simPosition.bank, -rate, rate);
}

}  // namespace mrw
