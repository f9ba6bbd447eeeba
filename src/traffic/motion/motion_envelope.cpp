// What a live aircraft may do in every phase, checked after each tick's step whatever rule produced
// it: the phases keep to it themselves; this keeps the aircraft inside it should one of them not.

#include <algorithm>
#include <cmath>
#include <limits>

#include "traffic/model/aircraft_records.h"
#include "traffic/model/category_performance.h"
#include "traffic/motion/air_tables.h"
#include "traffic/motion/motion_internal.h"
#include "traffic/motion/motion_math.h"

namespace mrw {

namespace {

// A touchdown is flown at no more than this share of the speed the category lands at.
constexpr double kTouchdownSpeedShare = 1.3;
// A rotorcraft lifts off at no speed: it lands at a hover taxi's, the fastest the feed still reports
// one on the ground at.
constexpr double kHoverTaxiKt = 35;
// On an approach an aircraft keeps within this below the lower of its leg's airborne records.
constexpr double kBelowApproachRecordsFt = 50;
// Metres over the ground per degree of latitude, as the great-circle distance has them.
constexpr double kGroundMetresPerDegree = 60 * kMetresPerNm;

// A leg to a record on the ground (or a stream run out after one) lets the aircraft come down onto
// it, at a landing's speed and with its wings level; so does a leg to an airborne record at or below
// the ground's height (altimetry puts the runway records of a landing or a touch-and-go there), unless
// it is flown at the speed the aircraft lifts off at and the records climb again (a low pass). The
// speed it lands at is the one it lifts off at; a rotorcraft's a hover taxi's.
bool lf_touchdownAllowed(const LiveAc& ac) {
    const double liftOffKt = liftOffSpeedKt(ac.category);
    const double speedMps = gf_stepSpeedMps(ac);
    if (!ac.samples.empty()) {
        const PositionSample& ahead = gf_approachRecordAhead(ac);
        if (ahead.airborne && ahead.altitudeFt > ac.groundFt + ac.staticCgFt) return false;
        if (ahead.airborne && speedMps >= gf_mpsOfKt(liftOffKt) &&
            gf_recordsClimbAgain(ac.samples, ac.groundFt))
            return false;
    }
    const double landingKt = liftOffKt > 0 ? liftOffKt : kHoverTaxiKt;
    if (speedMps > kTouchdownSpeedShare * gf_mpsOfKt(landingKt)) return false;
    return std::fabs(ac.simPosition.bank) <= kTouchdownBankRad;
}

// The lower of the records of the leg flown on an approach (past the leg's sample, the leg on to the
// record ahead; past its last sample the records' glide path where it is): none where the record
// ahead is on the ground.
double lf_lowestApproachRecordFt(const LiveAc& ac) {
    const PositionSample& ahead = gf_approachRecordAhead(ac);
    if (!ahead.airborne) return -std::numeric_limits<double>::infinity();
    const double lowestFt = std::min(ac.samples.front().altitudeFt, ahead.altitudeFt);
    return std::min(lowestFt, gf_glidePastSampleFt(ac).value_or(lowestFt));
}

// The lowest the aircraft may be after the step: in the air above the ground, where it may not touch
// down by a clearance, on an approach near its records. Rising to it, it climbs no faster than it may.
void lf_keepAboveFloor(LiveAc& ac, const SimPosition& before) {
    double& altitude = ac.simPosition.altitudeFt;
    double floorFt = ac.groundFt + ac.staticCgFt;
    const bool nearApproachRecords =
        ac.approaching && ac.flareStage == 0 && !ac.samples.empty() && ac.samples.front().airborne;
    // Higher than the clearance, off an approach, it is above the floor whether it may touch down or not.
    if (!nearApproachRecords && altitude >= floorFt + kLowPassClearanceFt) return;
    // A take-off rolls and rotates on the ground: it is held only out of it.
    if (ac.phase != FlightPhase::TakeOff && !lf_touchdownAllowed(ac)) floorFt += kLowPassClearanceFt;
    if (nearApproachRecords) {
        // Already lower (left below its records), it descends no further.
        floorFt = std::max(
            floorFt, std::min(lf_lowestApproachRecordFt(ac) - kBelowApproachRecordsFt, before.altitudeFt));
    }
    if (altitude >= floorFt) return;
    altitude = std::max(altitude, std::min(floorFt, before.altitudeFt + std::max(ac.maxVerticalStepFt, 0.0)));
}

// While every record queued is on the ground, the aircraft rises no higher than it was, or than the
// ground where it stands: records on the ground never lift it, whatever their fields and whichever rule
// stepped it.
void lf_keepUnderGroundRecords(LiveAc& ac, const SimPosition& before) {
    const double ceilingFt = std::max(before.altitudeFt, ac.groundFt + ac.staticCgFt);
    // Asked first: a taxiing aircraft's records are all on the ground, and it is not rising.
    if (ac.simPosition.altitudeFt <= ceilingFt) return;
    const SampleStream& samples = ac.samples;
    if (samples.empty() || samples.front().airborne ||
        std::any_of(samples.begin() + 1, samples.end(), [](const PositionSample& s) { return s.airborne; }))
        return;
    ac.simPosition.altitudeFt = ceilingFt;
}

// The fastest the aircraft moves in a tick: the category's highest pace, or its leg's catch-up limit
// where records fly faster than the category is known to, or the step it flies now: coming from a
// faster leg into a slower one (a turn ahead), it slows at its deceleration. Cut any shorter, it would
// fall behind its own way, fly on at the cut's pace until it met the way again, then drop to its step
// at once.
double lf_longestStepM(const LiveAc& ac) {
    const double highestKt = gf_categoryPerformance(ac.category).highestGroundSpeedKt;
    return std::max({gf_stepOfKt(highestKt), ac.legFastestStepM, ac.stepNowM});
}

// No smaller than the cosine of an angle up to a right angle (its series cut after a term that adds),
// and much cheaper: a bound on how short the east degrees of a latitude are.
double lf_cosineBound(double rad) {
    const double square = rad * rad;
    return 1 - square / 2 + square * square / 24;
}

// Further below one than the rounding of a few products can reach: a square of a step this far within
// the square of the longest is within it, however the step's exact length rounds.
constexpr double kSurelyWithinShare = 1 - 1e-12;

// A step longer than that is cut back along its own line.
void lf_keepWithinPace(LiveAc& ac, const SimPosition& before) {
    SimPosition& pos = ac.simPosition;
    const double northDeg = pos.lat - before.lat;
    // Across the antimeridian the way may hand on a longitude on the other side already.
    const double eastDeg = gf_normaliseLongitude(pos.lon - before.lon);
    const double longestDeg = lf_longestStepM(ac) / kGroundMetresPerDegree;
    // The east degrees are no shorter than the metres they stand for by the bound: well within it, the
    // step is within (the exact length, its cosine and its square root, cost a tenth of the tick).
    const double boundedEastDeg = eastDeg * lf_cosineBound(before.lat * kRadPerDeg);
    if (northDeg * northDeg + boundedEastDeg * boundedEastDeg <= longestDeg * longestDeg * kSurelyWithinShare)
        return;
    const double eastScale = std::cos(before.lat * kRadPerDeg);
    const double stepDeg = std::hypot(northDeg, eastDeg * eastScale);
    if (stepDeg <= longestDeg) return;
    const double share = longestDeg / stepDeg;
    pos.lat = before.lat + northDeg * share;
    pos.lon = before.lon + eastDeg * share;
}

}  // namespace

void gf_keepInEnvelope(LiveAc& ac, const SimPosition& before) {
    lf_keepWithinPace(ac, before);
    lf_keepUnderGroundRecords(ac, before);
    if (!ac.onGroundInSim) lf_keepAboveFloor(ac, before);
}

}  // namespace mrw
