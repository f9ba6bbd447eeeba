// The take-off of a live aircraft, and the new samples it receives during an approach or a landing
// roll.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "aircraft/ac_category_record.h"
#include "foundation/geometry.h"
#include "foundation/log.h"
#include "traffic/model/engine_containers.h"
#include "traffic/motion/air_tables.h"
#include "traffic/motion/motion_internal.h"
#include "traffic/motion/motion_math.h"
#include "traffic/sim/aircraft_commands.h"

namespace mrw {

namespace {

// The bearing from a queued sample to the new one, off the heading, in degrees (-180 to 180).
double lf_offHeadingDeg(const LiveAc& ac, const PositionSample& from, const PositionSample& to) {
    return gf_wrapPi(gf_bearingRad(gf_lalo(from), gf_lalo(to)) - ac.simPosition.heading) * kDegPerRad;
}

// Rolling on the runway, a record behind the aircraft says it has passed it: queued samples behind
// it, seen from the new record, are dropped; a new record far behind the nose with only the front
// sample left is dropped after a run-out, else the aircraft starts again from where it is. False where
// the record is dropped.
bool lf_keepRecordOnRunway(LiveAc& ac, const PositionSample& sample) {
    SampleStream& samples = ac.samples;
    if (samples.size() >= 2) {
        if (std::fabs(lf_offHeadingDeg(ac, samples.back(), sample)) >= 90) samples.pop_back();
        if (samples.size() >= 2 && std::fabs(lf_offHeadingDeg(ac, samples.back(), sample)) >= 90) {
            samples.pop_back();
        }
    }
    if (samples.size() > 1 || std::fabs(lf_offHeadingDeg(ac, samples.front(), sample)) < 150) return true;
    if (ac.streamEndState > 0) return false;
    PositionSample here = samples.front();
    here.lat = ac.simPosition.lat;
    here.lon = ac.simPosition.lon;
    here.dueTick = g_engineTick.load() + 1;
    samples.clear();
    samples.push_back(here);
    return true;
}

}  // namespace

bool gf_pastLegSample(const LiveAc& ac) {
    if (ac.legLeftM <= 0) return true;
    // A way laid to a sample already passed still has a length: the sample is behind the nose, and the
    // aircraft on along the sample's track from it (a turn back to a sample, on a circuit, is none).
    const PositionSample& front = ac.samples.front();
    if (!ac.approaching || front.trackDeg == 0 || gf_aheadOfTheNose(ac, front)) return false;
    const double fromSample = gf_bearingRad(gf_lalo(front), gf_lalo(ac.simPosition));
    return std::cos(fromSample - front.trackDeg * kRadPerDeg) > 0;
}

const PositionSample& gf_approachRecordAhead(const LiveAc& ac) {
    const bool past = ac.approaching && ac.samples.size() >= 2 && gf_pastLegSample(ac);
    return past ? ac.samples[1] : ac.samples.front();
}

bool gf_recordsClimbAgain(const SampleStream& samples, double groundFt, const PositionSample* then) {
    double lowestFt = std::numeric_limits<double>::infinity();
    // In order: each record is judged against the lowest of those before it.
    const auto climbs = [&](const PositionSample& s) {
        const double ft = s.airborne ? s.altitudeFt : groundFt;
        if (s.airborne && ft > lowestFt + kClimbsAgainFt) return true;
        lowestFt = std::min(lowestFt, ft);
        return false;
    };
    for (const PositionSample& s : samples) {
        if (climbs(s)) return true;
    }
    return then && climbs(*then);
}

bool gf_recordsLiftOffAgain(const LiveAc& ac, const PositionSample* then) {
    const PositionSample& next = then ? *then : ac.samples[1];
    if (!next.airborne) return false;
    return (!ac.landingRoll && !ac.landed) || gf_recordsClimbAgain(ac.samples, ac.groundFt, then);
}

void gf_endTakeOff(LiveAc& ac) {
    ac.setThrottle(gf_acCategoryRecord(ac.category).rotorControls ? 4 : 3);
    ac.setPhase(FlightPhase::Flying);
    ac.rotationCounter = 1;
    // Over low down (its records descend), the roll is over too: left set, samples made up after its
    // records end on the ground once took a landed aircraft for one rolling to take off again.
    ac.takeOffRoll = false;
}

void LiveAc::startTakeOff() {
    rotationCounter = std::max(rotationTicks, 1);
    // The climb stops at the first airborne sample ahead of the one it sets out from (not at a leg
    // flown before a landing): a lift-off towards records that stay low does not climb on past them.
    const auto ahead = samples.size() < 2 ? samples.end() : samples.begin() + 1;
    const auto airborne =
        std::find_if(ahead, samples.end(), [](const PositionSample& s) { return s.airborne; });
    altStopFt = airborne != samples.end() ? std::optional<double>(airborne->altitudeFt) : std::nullopt;
    simPosition.bank = 0;
    bankStep = 0;
    pitchStep = (rotationPitchRad - simPosition.pitch) / rotationCounter;
    if (!takeOffRoll) startTakeOffRoll();
    setPhase(FlightPhase::TakeOff);
    headingRate = 0;
    curve.clear();
    if (landingRoll) {
        landingRoll = false;
        approaching = false;
        landed = false;
        setThrottle(4);
        setSpoilers(true);
        gf_setFlaps(*this, 1);
    }
}

bool LiveAc::reachesLiftOffSpeed() const {
    if (samples.size() == 1) return true;
    const double liftOff = liftOffSpeedKt(category);
    return std::all_of(samples.begin() + 1, samples.end(),
                       [liftOff](const PositionSample& s) { return s.groundSpeedKt >= liftOff; });
}

bool LiveAc::checkNewPosDuringLanding(PositionSample& sample) {
    if (samples.empty()) {
        gf_logError(fmt::format("{} empty sz?", "checkNewPosDuringLanding"));
        return false;
    }
    if (gf_samePosition(gf_lalo(samples.back()), gf_lalo(sample))) return false;
    // In the air an approach may still turn (a circuit's base and final, a helicopter circling down to
    // its pad): its way turns to records behind the nose as any flight's does.
    if (onGroundInSim && !lf_keepRecordOnRunway(*this, sample)) return false;
    // After a run-out the last sample was made up, slowing on its own: it holds no record's speed down.
    const bool lastMadeUp = streamEndState > 0;
    if (lastMadeUp) {
        streamEndState = 0;
        resetTimingLimits();
    }
    const PositionSample& last = samples.back();
    if (gf_samePosition(gf_lalo(last), gf_lalo(sample))) {
        sample.stationary = true;
    } else if (!lastMadeUp && sample.groundSpeedKt > last.groundSpeedKt && sample.groundSpeedKt > 40) {
        sample.groundSpeedKt = last.groundSpeedKt;
    }
    return true;
}

}  // namespace mrw
