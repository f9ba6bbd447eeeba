// The stream of a live aircraft: moving on to the next sample and taking in new ones.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "aircraft/aircraft_texts.h"
#include "config/parameter_catalogue.h"
#include "foundation/geometry.h"
#include "foundation/log.h"
#include "traffic/model/category_performance.h"
#include "traffic/model/engine_containers.h"
#include "traffic/motion/motion_internal.h"
#include "traffic/motion/motion_math.h"
#include "traffic/parking/static_parking.h"
#include "traffic/sim/aircraft_commands.h"

namespace mrw {

namespace {

// A ground record at this speed or slower is taxiing.
constexpr double kTaxiRecordKt = 30;

// The fastest a leg may be flown to catch up, v the larger ground speed of its samples: on the ground
// a few knots above it (a late aircraft rather makes up the time while it stands), in the air a
// quarter above it.
double lf_fastestLegSpeedKt(bool onGround, const PositionSample& s0, const PositionSample& s1) {
    const double v = std::max({s0.groundSpeedKt, s1.groundSpeedKt, 0.0});
    return onGround ? std::max(1.4 * v, v + 12.0) : kFastestPaceShare * std::max(v, 1.0);
}

// The longest way the aircraft may have to go to reach s1 in nm: the way in the air, the straight
// line, or for a curve
// twice its longer control leg (a quadratic Bezier curve never moves faster than that per parameter).
double lf_legLengthNm(const LiveAc& ac, const PositionSample& s1) {
    if (ac.airPath.exists()) return ac.airPath.lengthM() / kMetresPerNm;
    if (!ac.curve.exists()) return gf_distanceNm(gf_lalo(ac.simPosition), gf_lalo(s1));
    const double first = std::hypot(ac.curve.controlEastM, ac.curve.controlNorthM);
    const double second =
        std::hypot(ac.curve.endEastM - ac.curve.controlEastM, ac.curve.endNorthM - ac.curve.controlNorthM);
    return 2 * std::max(first, second) / kMetresPerNm;
}

// A step per tick (metres) of a speed in knots.
double lf_stepOfKt(double kt) {
    return kt * kMetresPerNm / kTicksPerHour;
}

// The pace of a moving leg for the tick steps: the way to go to the sample, the fastest step, the
// direction of a straight step and the step to be down to at the sample.
void lf_startLegPace(LiveAc& ac, double fastestKt) {
    const PositionSample& s1 = ac.samples[1];
    const double straightM = gf_distanceNm(gf_lalo(ac.simPosition), gf_lalo(s1)) * kMetresPerNm;
    ac.latPerM = straightM > 0 ? (s1.lat - ac.simPosition.lat) / straightM : 0.0;
    ac.lonPerM = straightM > 0 ? (s1.lon - ac.simPosition.lon) / straightM : 0.0;
    if (ac.airPath.exists()) {
        ac.legLeftM = ac.airPath.lengthM();
    } else if (ac.curve.exists()) {
        ac.legLeftM = ac.curve.lengthM() / kCurveMetresPerMetre;
    } else {
        ac.legLeftM = straightM;
    }
    // A leg that lifts off keeps to the catch-up limit of the air.
    if (ac.onGroundInSim && s1.airborne)
        fastestKt = std::min(fastestKt, lf_fastestLegSpeedKt(false, ac.samples[0], s1));
    ac.legFastestStepM = lf_stepOfKt(fastestKt);
    ac.legEndStepM = gf_legEndStepM(ac, 1);
}

// The records' own pace on a leg in the air (kt): their speed fields (checked against their positions
// as they came), or the pace of their positions by their due ticks where that is faster, but by no
// more than this share: a record's position may lag its time stamp by seconds, so that one leg's
// pace says little more than that a field lags a little behind a change of speed.
constexpr double kPositionsPaceShare = 1.1;

double lf_recordsPaceKt(const PositionSample& s0, const PositionSample& s1) {
    const double fieldsKt = gf_legSpeedKt(s0, s1);
    const std::int64_t gap = static_cast<std::int64_t>(s1.dueTick) - s0.dueTick;
    if (gap < kEngineTicksPerSecond) return fieldsKt;
    const double positionsKt =
        gf_distanceNm(gf_lalo(s0), gf_lalo(s1)) * kTicksPerHour / static_cast<double>(gap);
    return std::max(fieldsKt, std::min(positionsKt, kPositionsPaceShare * fieldsKt));
}

// An air leg is flown at the records' pace, by the share of it that the aircraft's lead or lag on its
// records has come to (never faster than the way's turns allow); the ticks it takes at that pace.
std::int32_t lf_startAirLegPace(LiveAc& ac, double& fastestKt, const AirPath& flown)
    REQUIRES(g_mainWorkerRole) {
    const double paceKt = lf_recordsPaceKt(ac.samples[0], ac.samples[1]);
    ac.legRecordStepM = lf_stepOfKt(paceKt);
    fastestKt = gf_planAirPath(ac, std::max(fastestKt, kFastestPaceShare * paceKt), flown);
    const double flownKt = std::max(std::min(paceKt * ac.paceFactor, fastestKt), 1.0);
    const double ticks = std::ceil(lf_legLengthNm(ac, ac.samples[1]) * kTicksPerHour / flownKt);
    ac.airLegTicks = std::max(gf_roundTicks(std::min(ticks, 1e9)), 25);
    return ac.airLegTicks;
}

// Looks back from the second-last sample towards the front (never the front itself, at most five
// samples) for the nearest one that moves; 0 when there is none.
std::size_t lf_lastMovingSample(const SampleStream& samples) {
    std::size_t looked = 0;
    for (std::size_t i = samples.size() - 2; i >= 1 && looked < 5; --i, ++looked) {
        if (!samples[i].stationary) return i;
    }
    return 0;
}

// A touch-and-go: the aircraft rolls on its landing runway and its samples climb again.
void lf_touchAndGo(LiveAc& ac) {
    ac.phase = FlightPhase::Taxi;  // previousPhase stays
    ac.takeOffRoll = true;
    ac.setThrottle(3);
    ac.setSpoilers(true);
    gf_setFlaps(ac, 1);
    ac.approaching = false;
    ac.landed = false;
    ac.goAroundDone = false;
    gf_setLights(ac.objectId, LightSet{1, 1, 1, 1, 1, 1, 0});
    ac.lateLimit = 5000;
    ac.earlyLimit = 3000;
}

// In the air, off the approach, the leg's sample is already due and lies behind the aircraft, with an
// airborne one after it: turning back to it would only make the aircraft later still.
bool lf_dueBehind(const LiveAc& ac) {
    const SampleStream& samples = ac.samples;
    if (ac.onGroundInSim || !gf_offTheApproach(ac) || samples.size() < 3) return false;
    const PositionSample& s1 = samples[1];
    if (!s1.airborne || !samples[2].airborne || s1.dueTick > g_engineTick.load()) return false;
    return !gf_aheadOfTheNose(ac, s1);
}

}  // namespace

double gf_legEndStepM(const LiveAc& ac, std::size_t target) {
    const SampleStream& samples = ac.samples;
    const PositionSample& s1 = samples[target];
    const bool hasNext = samples.size() > target + 1;
    const bool rolling = ac.takeOffRoll || ac.landingRoll || ac.approaching;
    const bool mayStand = !s1.airborne || gf_acCategoryRecord(ac.category).hovers;
    if (hasNext ? mayStand && samples[target + 1].stationary : !s1.airborne && !rolling) return 0.0;
    if (!s1.airborne) return lf_stepOfKt(s1.groundSpeedKt);
    if (!hasNext || !samples[target + 1].airborne || samples[target + 1].stationary) return ac.legFastestStepM;
    const double nextStepM = lf_stepOfKt(lf_recordsPaceKt(s1, samples[target + 1]) * ac.paceFactor);
    return std::min(ac.legFastestStepM, nextStepM);
}

void LiveAc::resetTimingLimits() {
    lateLimit = takeOffRoll ? 5000 : 3000;
    earlyLimit = 3000;
}

void LiveAc::relaxTimingLimits() {
    if (earlyLimit > 1000) earlyLimit = std::max(earlyLimit - 100, 1000);
    if (lateLimit > 1000) lateLimit = std::max(lateLimit - 100, 1000);
}

std::int32_t LiveAc::legTicks() const {
    if (airLegTicks > 0 && !onGroundInSim) return airLegTicks;
    const std::int64_t left = static_cast<std::int64_t>(samples[1].dueTick) - g_engineTick.load();
    return left >= 25 ? static_cast<std::int32_t>(left) : 25;
}

void LiveAc::nextPosMain() {
    try {
        // Bounded: a stream that keeps yielding stationary samples in the air must not hold the tick.
        const std::size_t rounds = samples.size() + 10;
        for (std::size_t round = 0; round < rounds; ++round) {
            while (samples.size() < 2) {
                if (!onStreamEnd()) {
                    removeAircraftFromSim();
                    return;
                }
            }
            const bool passedOver =
                (!onGroundInSim && samples[1].stationary && !gf_acCategoryRecord(category).hovers) ||
                lf_dueBehind(*this);
            if (!passedOver) {
                advanceToNextSample();
                return;
            }
            samples.erase(samples.begin() + 1);
        }
        gf_logError(fmt::format("{}: no moving sample after {} rounds, {}", "nextPosMain", rounds,
                                gf_aircraftText(*this)));
        removeAircraftFromSim();
    } catch (const std::exception& e) {
        gf_logError(fmt::format("{}: {} {}, sz:{}, fs:{}, st:{}", "nextPosMain", e.what(),
                                gf_aircraftText(*this), samples.size(), gf_phaseName(phase),
                                gf_simStateName(simState)));
        throw;
    }
}

void LiveAc::advanceToNextSample() {
    curve.clear();
    airLegTicks = 0;
    curveT = 0;
    // The way flown so far is where the next one's fit starts from.
    const AirPath flown = std::exchange(airPath, AirPath{});
    {
        const PositionSample& s0 = samples[0];
        PositionSample& s1 = samples[1];
        if (!s1.stationary && gf_samePosition(gf_lalo(s0), gf_lalo(s1))) s1.stationary = true;
        if (!s1.stationary) targetHeading = gf_bearingRad(gf_lalo(s0), gf_lalo(s1));
    }
    if (onGroundInSim) {
        // Records that climb again make the landing a touch-and-go, though they came while it was on its
        // approach: once it has come down on all its wheels, its wings level.
        if (landingRoll && !takeOffRoll && !derotating && gf_recordsClimbAgain(samples, groundFt))
            lf_touchAndGo(*this);
        nextPosGround();
    } else {
        stepAir();
    }
    // The ground code may have cut the stream to its front: the run-out is handled when it falls due.
    if (samples.size() < 2) {
        latStep = 0;
        lonStep = 0;
        return;
    }
    PositionSample& s1 = samples[1];
    if (s1.stationary) {
        latStep = 0;
        lonStep = 0;
        if (!landingRoll && !takeOffRoll) relaxTimingLimits();
    } else {
        const std::int32_t now = g_engineTick.load();
        std::int32_t n = legTicks();
        double fastestKt = lf_fastestLegSpeedKt(onGroundInSim, samples[0], s1);
        if (onGroundInSim) {
            // Never faster than the leg's samples allow: a late limit or the 25-tick floor would jump.
            const double needed = std::ceil(lf_legLengthNm(*this, s1) * kTicksPerHour / fastestKt);
            if (needed > n) {
                n = gf_roundTicks(needed);
                s1.dueTick = gf_tickAfter(now, n);
            }
        } else {
            n = lf_startAirLegPace(*this, fastestKt, flown);
        }
        latStep = (s1.lat - simPosition.lat) / n;
        lonStep = (s1.lon - simPosition.lon) / n;
        lf_startLegPace(*this, fastestKt);
        if (onGroundInSim) {
            stepGround();
        } else {
            stepAirborne();
        }
    }
    samples.pop_front();
}

double LiveAc::headingErrorToNext() const {
    if (samples.size() < 3) return 0.0;
    return gf_wrapPi(gf_bearingRad(gf_lalo(samples[1]), gf_lalo(samples[2])) - simPosition.heading);
}

void LiveAc::decodeExisting(PositionSample& sample) {
    try {
        if (samples.size() > 200) {
            removeAircraftFromSim();
            return;
        }
        if (holding && !samples.empty() &&
            gf_distanceNm(gf_lalo(samples.front()), gf_lalo(sample)) * kMetresPerNm >
                g_parameters().HOLDING_THRESHOLD_METERS.current.load()) {
            holding = false;
            holdStartTick = 0;
            removeAircraftFromSim();
            return;
        }
        if (phase == FlightPhase::Birth) {
            if (samples.empty() || !acceptGroundSample(sample)) return;
            if (sample.dueTick <= samples.back().dueTick) sample.dueTick = samples.back().dueTick + 1;
            samples.push_back(sample);
            return;
        }
        if (!checkExtendingSituations(sample)) return;
        if (!samples.empty()) {
            const PositionSample last = samples.back();
            if (!sample.airborne && last.stationary) {
                if (!sample.stationary && samples.size() >= 3) {
                    const std::size_t moving = lf_lastMovingSample(samples);
                    if (moving > 0 &&
                        (last.dueTick - samples[moving].dueTick < 1500 ||
                         gf_distanceNm(gf_lalo(samples[moving]), gf_lalo(sample)) <= 0.011879049676025918)) {
                        samples.resize(moving + 1);
                    }
                } else if (sample.stationary && samples.size() > 1 &&
                           std::all_of(samples.begin(), samples.end(),
                                       [](const PositionSample& s) { return s.stationary; })) {
                    samples.resize(1);
                }
            }
            if (last.dueTick >= sample.dueTick) sample.dueTick = last.dueTick + 1;
            // A take-off roll whose records slow to taxi speed on the ground was none (rejected, or
            // fast records after a landing taken for one): the aircraft taxis on, rather than rolling
            // up to its lift-off speed along made-up samples when its records next pause.
            if (takeOffRoll && onGroundInSim && !sample.airborne && sample.groundSpeedKt <= kTaxiRecordKt) {
                takeOffRoll = false;
                resetTimingLimits();
            }
            if (!takeOffRoll && onGroundInSim && simState == SimState::Active) {
                if (landingRoll && last.airborne && sample.airborne) {
                    lf_touchAndGo(*this);
                } else if (phase == FlightPhase::Taxi &&
                           (sample.airborne ||
                            (!landingRoll && sample.groundSpeedKt >= 43 && last.groundSpeedKt >= 43))) {
                    // Fast samples on the ground during the landing roll are the roll-out of an
                    // aircraft that touched down before its samples did, not a take-off.
                    startTakeOffRoll();
                }
            }
        }
        samples.push_back(sample);
        gf_replanAirLeg(*this);
        if (samples.size() == 2 && samples[0].stationary && samples[1].stationary) {
            samples[0].dueTick = g_engineTick.load() + 1;
            samples[0].groundSpeedKt = samples[1].groundSpeedKt;
        }
    } catch (const std::exception& e) {
        gf_logError(fmt::format("{} exception {}", "decodeExisting", e.what()));
        throw;
    }
}

}  // namespace mrw
