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
#include "traffic/motion/leg_pacing.h"
#include "traffic/motion/motion_internal.h"
#include "traffic/motion/motion_math.h"
#include "traffic/parking/static_parking.h"
#include "traffic/sim/aircraft_commands.h"

namespace mrw {

namespace {

// A ground record at this speed or slower is taxiing.
constexpr double kTaxiRecordKt = 30;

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
    ac.resetTimingLimits();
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

// On the ground after a landing, the leg's sample lies behind the aircraft and the one after it ahead:
// it touched down before its records did and has rolled past the sample (turning back to it, it
// pivoted on the runway).
bool lf_rolledPast(const LiveAc& ac) {
    const SampleStream& samples = ac.samples;
    if (!ac.onGroundInSim || !ac.landed || samples.size() < 3) return false;
    return !gf_aheadOfTheNose(ac, samples[1]) && gf_aheadOfTheNose(ac, samples[2]);
}

}  // namespace

void LiveAc::nextPosMain() {
    gf_assertMainWorker();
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
                lf_dueBehind(*this) || lf_rolledPast(*this);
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
        gf_startLegTiming(*this, flown);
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
    gf_assertMainWorker();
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
                const bool liftsOff = gf_recordsLiftOffAgain(*this, &sample);
                if (landingRoll && last.airborne && liftsOff) {
                    lf_touchAndGo(*this);
                } else if (phase == FlightPhase::Taxi &&
                           (liftsOff || (!landingRoll && !landed && sample.groundSpeedKt >= 43 &&
                                         last.groundSpeedKt >= 43))) {
                    // Fast samples on the ground during the landing roll, or after it, are the roll-out
                    // of an aircraft that touched down before its samples did, not a take-off.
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
