// What a live aircraft on the ground does at each sample: curves, mid samples, leg times, the
// take-off roll and the roll-out after landing.

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#include "aircraft/ac_category_record.h"
#include "aircraft/aircraft_texts.h"
#include "foundation/geometry.h"
#include "foundation/log.h"
#include "foundation/thread_safety.h"
#include "traffic/model/angles_and_positions.h"
#include "traffic/model/category_performance.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/sim_queues.h"
#include "traffic/motion/air_tables.h"
#include "traffic/motion/leg_pacing.h"
#include "traffic/motion/motion_internal.h"
#include "traffic/motion/motion_math.h"
#include "traffic/parking/static_parking.h"
#include "traffic/sim/aircraft_commands.h"
#include "traffic/sim/sim_client.h"

namespace mrw {

namespace {

// Data definition 401: spoilers handle and throttle levers of an AI object.
constexpr SIMCONNECT_DATA_DEFINITION_ID kSpoilersThrottleDefinition = 401;
constexpr double kFiftyMetresNm = 0.02699784017278618;
constexpr double kThirtyFiveMetresNm = 0.018898488120950324;

bool lf_standingPhase(FlightPhase phase) {
    return phase == FlightPhase::Parked || phase == FlightPhase::PushingBack ||
           phase == FlightPhase::PushedBack;
}

// The pushback's curve step (stepGround later paces it by the leg time).
void lf_startPushbackCurve(LiveAc& ac) {
    if (ac.pushbackTurnKnown) {
        if (ac.pushbackTurnsRight && !ac.samples.empty()) ac.samples.back() = ac.pushbackOtherEnd;
        ac.buildCurve();
        const std::int32_t k = std::max(gf_roundTicks(90 / ac.turnStep / 100), 1);
        ac.curveStep = 1.0 / k;
        ac.curveAngleDeg = 90;
    } else if (!ac.samples.empty()) {
        ac.samples.pop_back();
    }
}

void lf_endPushback(LiveAc& ac) {
    ac.targetHeading = ac.simPosition.heading;
    gf_startEngines(ac.objectId);
    ac.setThrottle(0);
    gf_setFlaps(ac, 1);
    ac.setPhase(FlightPhase::PushedBack);
    ac.pushbackCounter = 1;
    ac.pushbackLastDistance = 900;
    ac.streamEndState = 0;
    ac.leavingStand = false;
}

void lf_leaveStandOrWait(LiveAc& ac) {
    ac.resetTimingLimits();
    if (!ac.leavingStand || ac.samples.empty()) return;
    const double a =
        gf_wrapPi(gf_bearingRad(ac.standPosition, gf_lalo(ac.samples.back())) - ac.standHeadingRad);
    const std::int32_t degrees = gf_roundTicks(a * kDegPerRad);
    if (std::abs(degrees) >= 90) {
        ac.startPushback();
    } else {
        ac.startPullOut();
    }
}

// A take-off roll is timed at the category's ground acceleration, which the tick steps keep a little
// below: they speed up at their limit all the way and reach the lift-off speed within a few percent of
// it. An aircraft, or the sample it sets out from, within this share of the lift-off speed lifts off
// from there. The roll takes no more than this share of the way to the first airborne record, leaving
// the rest for the climb to it.
constexpr double kRollDoneShare = 0.9;
constexpr double kLongestRollShare = 2.0 / 3;

// The speed a take-off roll lifts off at: the category's, or its first airborne record's where that is
// slower (an aircraft does not slow down once it has lifted off).
double lf_liftOffKt(const LiveAc& ac) {
    const double categoryKt = liftOffSpeedKt(ac.category);
    const double recordKt = ac.samples[1].groundSpeedKt;
    return recordKt > 0 ? std::min(categoryKt, recordKt) : categoryKt;
}

// The ground sample where a take-off roll from `fromMps` ends: on the way to the first airborne
// record, at the lift-off speed (which its field carries, though a roll cut short by the way reaches
// less), due when the roll gets there.
PositionSample lf_rollEnd(const LiveAc& ac, double fromMps, double liftOffKt) {
    const PositionSample& airborne = ac.samples[1];
    const double liftOffMps = gf_mpsOfKt(liftOffKt);
    const double accel = gf_categoryPerformance(ac.category).groundAccelMps2;
    const Lalo from = gf_lalo(ac.simPosition);
    const double wayM = gf_distanceNm(from, gf_lalo(airborne)) * kMetresPerNm;
    const double rollM =
        std::min((liftOffMps * liftOffMps - fromMps * fromMps) / (2 * accel), kLongestRollShare * wayM);
    const double bearing = gf_bearingRad(from, gf_lalo(airborne));
    const Lalo at = gf_destinationPoint(from, bearing, rollM / kMetresPerNm * kFeetPerNm);
    PositionSample end = ac.samples[0];
    end.lat = at.latitude;
    end.lon = at.longitude;
    end.altitudeFt = 0;
    end.airborne = false;
    end.stationary = false;
    end.groundSpeedKt = liftOffKt;
    end.trackDeg = bearing * kDegPerRad;
    end.verticalRateFpm = 0;
    end.headingFromAdsb = false;
    end.rollRad.reset();
    end.headingRad.reset();
    end.dueTick = gf_tickAfter(g_engineTick.load(), gf_roundTicks(gf_leastGroundTicks(ac, rollM, fromMps)));
    return end;
}

// Taxiing slower than it lifts off towards a record already in the air (standing at the runway's end,
// the feed's next record came once it had climbed), the aircraft rolls first, to the roll's end, and
// lifts off from there as from any roll. False where it lifts off from where it is.
bool lf_insertTakeOffRoll(LiveAc& ac) {
    auto& samples = ac.samples;
    if (ac.phase != FlightPhase::Taxi || (ac.landingRoll && !ac.takeOffRoll) || !samples[1].airborne)
        return false;
    const double sampleMps = gf_mpsOfKt(samples[0].groundSpeedKt);
    const double nowMps = gf_speedNowMps(ac);
    const double liftOffKt = lf_liftOffKt(ac);
    if (std::max(nowMps, sampleMps) >= kRollDoneShare * gf_mpsOfKt(liftOffKt)) return false;
    samples.insert(samples.begin() + 1, lf_rollEnd(ac, nowMps, liftOffKt));
    if (!ac.takeOffRoll) ac.startTakeOffRoll();
    return true;
}

// The way through the next samples on the ground: a curve through the next sample, a mid sample, or
// a straight leg.
void lf_layTaxiWay(LiveAc& ac) {
    auto& samples = ac.samples;
    if (samples.size() >= 3) {
        // A curve ends on the ground: through a record to one already in the air it would leave the
        // roll out, and the aircraft would lift off where it stands.
        if (samples[2].stationary || samples[2].airborne) {
            ac.splitOnSpeedChange();
        } else {
            const double d = std::fabs(ac.headingErrorToNext()) * kDegPerRad;
            const PositionSample& s0 = samples[0];
            const PositionSample& s1 = samples[1];
            if (d <= 3) {
                ac.splitOnSpeedChange();
            } else if (d > 45 && gf_distanceNm(gf_lalo(s0), gf_lalo(s1)) > kFiftyMetresNm &&
                       s0.groundSpeedKt <= 43 && s1.dueTick >= s0.dueTick && gf_dueSpanTicks(s0, s1) >= 600) {
                ac.insertMidSample();
            } else if (d <= 160 && !gf_samePosition(gf_lalo(samples[2]), gf_lalo(s0))) {
                ac.buildCurve();
                ac.curveAngleDeg = d;
            } else {
                ac.splitOnSpeedChange();
            }
        }
    } else if (ac.streamEndState <= 0) {
        ac.splitOnSpeedChange();
    }
}

// A taxi leg: a take-off roll, or the way through the next samples; the turn on the spot it begins with.
void lf_shapeTaxiLeg(LiveAc& ac) {
    if (!lf_insertTakeOffRoll(ac)) lf_layTaxiWay(ac);
    if (ac.curve.exists()) {
        ac.turnInPlace = false;
    } else {
        ac.turnInPlaceDeg = std::fabs(gf_wrapPi(ac.targetHeading - ac.simPosition.heading)) * kDegPerRad;
        ac.turnInPlace = ac.turnInPlaceDeg > 3;
    }
}

// A taxiing aircraft that comes to rest at the park airport looks for a stand.
void lf_parkingTest(LiveAc& ac) REQUIRES(g_mainWorkerRole) {
    if (ac.samples.size() < 2 || !ac.samples.back().stationary || ac.phase != FlightPhase::Taxi ||
        !g_parkFileLoaded.load()) {
        return;
    }
    if (!ac.quickTurnaround && lf_standingPhase(ac.previousPhase)) return;
    if (ac.streamEndState > 0) {
        ac.try2Park(ac.landed);
    } else if (ac.samples[1].groundSpeedKt <= 5 &&
               gf_distanceNm(gf_lalo(ac.simPosition), gf_lalo(ac.samples.back())) <= kThirtyFiveMetresNm) {
        ac.try2Park(false);
    }
}

// Metres north and east of the origin, as the curve holds its points.
void lf_toCurveMetres(const Lalo& origin, const PositionSample& s, double& northM, double& eastM) {
    double originLat = origin.latitude;
    if (originLat > 180.0) originLat -= 360.0;
    northM = (s.lat - origin.latitude) * kMetresPerDegree;
    eastM = std::cos(originLat * kRadPerDeg) * kMetresPerDegree * (s.lon - origin.longitude);
}

void lf_throttleForTakeOffRoll(LiveAc& ac) {
    if (gf_acCategoryRecord(ac.category).rotorControls) {
        ac.setThrottle(4);
        return;
    }
    const double a = ac.samples[0].groundSpeedKt;
    const double b = ac.samples[1].groundSpeedKt;
    if (a >= 25 || b >= 30) {
        ac.setThrottle(4);
    } else if (a >= 20 || b >= 25) {
        ac.setThrottle(2);
    } else if (a >= 15 || b >= 20) {
        ac.setThrottle(1);
    } else {
        ac.setThrottle(0);
    }
}

void lf_idleThrottle(LiveAc& ac) {
    ac.setThrottle(gf_acCategoryRecord(ac.category).rotorControls ? 4 : 0);
}

void lf_retractSpoilersAndLevers(LiveAc& ac) {
    ac.setSpoilers(false);
    if (gf_acCategoryRecord(ac.category).spoilersThrottleData) gf_writeSpoilersThrottle(ac.objectId, 0, 0);
}

// The landing roll ends when the aircraft turns off the runway; below 90 kt it cleans up.
void lf_rollOut(LiveAc& ac) {
    if (std::fabs(gf_wrapPi(ac.simPosition.heading - ac.touchdownHeading)) * kDegPerRad >= 15) {
        gf_setFlaps(ac, 0);
        ac.landingRoll = false;
        ac.touchdownHeading = 0;
        lf_idleThrottle(ac);
        lf_retractSpoilersAndLevers(ac);
        gf_setLights(ac.objectId, LightSet{1, 1, 0, 1, 0, 1, 1});
    } else if (ac.samples[0].groundSpeedKt <= 90) {
        lf_retractSpoilersAndLevers(ac);
        gf_setFlaps(ac, 1);
    }
}

// The take-off climbs after the rotation at a tenth, a fifth and half its step over three stages of
// 100 ticks: against a climb at the full step from the rotation's end it loses these ticks.
constexpr double kSoftStartLostTicks = 220;

// The climb from the lift-off aims at the first airborne sample ahead by the time it falls due, less
// the ticks the rotation and the soft start do not climb (at least a little, never steeper than the
// profile): a climb at the steepest step ran far above samples that stay low.
double lf_liftOffStep(const LiveAc& ac) {
    const auto& samples = ac.samples;
    const auto airborne =
        std::find_if(samples.begin() + 1, samples.end(), [](const PositionSample& s) { return s.airborne; });
    const double altitude = ac.simPosition.altitudeFt;
    const double target = airborne != samples.end() ? airborne->altitudeFt : altitude;
    const std::int32_t due = airborne != samples.end() ? airborne->dueTick : samples[1].dueTick;
    const double ticks =
        std::max(static_cast<double>(due) - g_engineTick.load() - ac.rotationTicks - kSoftStartLostTicks,
                 static_cast<double>(kShortestLegTicks));
    return std::min(std::max(target - altitude, 0.1) / ticks, ac.maxVerticalStepFt);
}

// With the take-off roll under way: lift off when the samples say so (the next one is airborne, or
// they climb towards an airborne one queued after them).
void lf_takeOffTest(LiveAc& ac) {
    const auto& samples = ac.samples;
    const auto later = [&](auto predicate) {
        return std::any_of(samples.begin() + 1, samples.end(), predicate);
    };
    const bool slowClimb = later([](const PositionSample& s) { return s.verticalRateFpm <= 256; });
    const bool groundLeft = later([](const PositionSample& s) { return !s.airborne; });
    if (!samples[1].airborne && slowClimb && (!ac.reachesLiftOffSpeed() || groundLeft)) return;
    // Records on the ground climb only towards an airborne one queued after them: alone, whatever their
    // vertical-rate fields say (a transponder on the apron may send any), they lift nothing off.
    if (!samples[1].airborne && gf_airborneSampleToSkipTo(samples) == 0) return;
    ac.altStep = lf_liftOffStep(ac);
    ac.startTakeOff();
}

}  // namespace

void gf_writeSpoilersThrottle(std::uint32_t objectId, double spoilersPercent, double throttlePercent) {
    if (objectId == 0) return;
    std::array<double, 3> data{spoilersPercent, throttlePercent, throttlePercent};
    MutexLock lock(g_simConnectMutex);
    SimConnect_SetDataOnSimObject(g_simConnect.load(), kSpoilersThrottleDefinition, objectId, 0, 0,
                                  static_cast<DWORD>(sizeof(data)), data.data());
}

void LiveAc::nextPosGround() {
    gf_assertMainWorker();
    try {
        switch (phase) {
            case FlightPhase::PushingBack:
                --pushbackCounter;
                if (pushbackCounter == 1) {
                    lf_startPushbackCurve(*this);
                } else if (pushbackCounter <= 0) {
                    lf_endPushback(*this);
                }
                break;
            case FlightPhase::Parked:
                lf_leaveStandOrWait(*this);
                break;
            default:
                if (samples.size() >= 2 && !samples[1].stationary) lf_shapeTaxiLeg(*this);
                lf_parkingTest(*this);
                break;
        }
        timeGroundLeg();
    } catch (const std::exception& e) {
        gf_logLine(fmt::format("{}: {}, {}, sz:{}", "nextPosGround", e.what(), gf_aircraftText(*this),
                               samples.size()));
        throw;
    }
}

void LiveAc::buildCurve() {
    if (samples.size() < 3) return;
    PositionSample& s2 = samples[2];
    if (s2.groundSpeedKt == 0) s2.groundSpeedKt = (samples[1].groundSpeedKt + samples[0].groundSpeedKt) / 2;
    curve.origin = gf_lalo(simPosition);
    curve.t0 = 0;
    curve.t1 = 1;
    lf_toCurveMetres(curve.origin, samples[1], curve.controlNorthM, curve.controlEastM);
    lf_toCurveMetres(curve.origin, s2, curve.endNorthM, curve.endEastM);
    samples.erase(samples.begin() + 1);
}

void LiveAc::insertMidSample() {
    if (samples.size() < 2) return;
    const PositionSample& s0 = samples[0];
    const PositionSample& s1 = samples[1];
    PositionSample mid = s0;
    mid.lat = (s0.lat + s1.lat) / 2;
    mid.lon = (s0.lon + s1.lon) / 2;
    mid.altitudeFt = (s0.altitudeFt + s1.altitudeFt) / 2;
    mid.groundSpeedKt = (s0.groundSpeedKt + s1.groundSpeedKt) / 2;
    mid.dueTick = gf_roundTicks((static_cast<double>(s0.dueTick) + s1.dueTick) / 2);
    mid.airborne = mid.altitudeFt > 0;
    if (!mid.airborne) mid.altitudeFt = 0;
    mid.stationary = false;
    samples.insert(samples.begin() + 1, mid);
}

void LiveAc::splitOnSpeedChange() {
    if (samples.size() < 2) return;
    const PositionSample& s0 = samples[0];
    const PositionSample& s1 = samples[1];
    if ((s0.groundSpeedKt > 0 || s1.groundSpeedKt > 0) &&
        std::fabs(s0.groundSpeedKt - s1.groundSpeedKt) > 5 &&
        gf_distanceNm(gf_lalo(s0), gf_lalo(s1)) * kMetresPerNm >= 100) {
        insertMidSample();
    }
}

void LiveAc::timeGroundLeg() {
    if (samples.size() < 2) return;
    const std::int64_t now = g_engineTick.load();
    const PositionSample& s0 = samples[0];
    PositionSample& s1 = samples[1];
    if (s1.stationary) {
        std::int64_t due =
            now + std::max<std::int64_t>(s0.dueTick - now + gf_dueSpanTicks(s0, s1), kShortestLegTicks);
        if (streamEndState <= 0) {
            due = std::min<std::int64_t>(due, static_cast<std::int64_t>(s1.dueTick) + lateLimit);
            due = std::max<std::int64_t>(due, static_cast<std::int64_t>(s1.dueTick) - earlyLimit);
        }
        const std::int32_t wasDue = s1.dueTick;
        s1.dueTick = gf_tickAfter(std::max(due, now), 0);
        gf_keepSpacingAfter(samples, 1, wasDue);
        return;
    }
    turnStep = turnRatePerTick;
    const double legNm = gf_distanceNm(gf_lalo(s0), gf_lalo(s1));
    // A ground leg ends when it falls due, wherever the aircraft is: never sooner than it can get there
    // (a roll from a stand-still, though the samples' speed fields say it was rolling already).
    const double leastTicks =
        std::ceil(gf_leastGroundTicks(*this, legNm * kMetresPerNm, gf_speedNowMps(*this)));
    const std::int32_t t = std::max({gf_roundTicks(legNm * kTicksPerHour / groundSpeedKt()),
                                     gf_roundTicks(leastTicks), kShortestLegTicks});
    if (curve.exists() || turnInPlace) {
        const double a = turnInPlace ? turnInPlaceDeg : curveAngleDeg;
        const std::int32_t k = std::max(gf_roundTicks(a / turnStep / 100), 1);
        if (a > 0 && legNm > 0) {
            const double q = static_cast<double>(t) / k;
            if (a > 45) {
                turnStep *= std::min(q, std::min(a, 90.0) / 30);
                if (a >= 90) {
                    earlyLimit = std::max(earlyLimit, 2000);
                    lateLimit = std::max(lateLimit, 2000);
                }
            } else if (q >= 1.2) {
                const double m = std::min({q, q * 10 / a, q * 30 * kNmPerMetre / legNm});
                if (m > 0) turnStep /= m;
            } else if (q > 0) {
                turnStep /= q;
            }
            // A short leg would otherwise ask for a turn far beyond the aircraft's rate.
            turnStep = std::min(turnStep, 3 * turnRatePerTick);
        }
    }
    setNextDue(t);
}

void LiveAc::stepGround() {
    const std::int32_t n = legTicks();
    if (phase == FlightPhase::Flying || phase == FlightPhase::Parked) {
        setPhase(FlightPhase::Taxi);
    } else if (takeOffRoll) {
        lf_throttleForTakeOffRoll(*this);
    } else if (landingRoll) {
        lf_rollOut(*this);
    } else {
        lf_idleThrottle(*this);
    }
    if (!landingRoll && !takeOffRoll) relaxTimingLimits();
    if (flareStage == 0 && phase != FlightPhase::TakeOff) {
        simPosition.pitch = staticPitchRad;
        pitchStep = 0;
        simPosition.bank = 0;
        bankStep = 0;
    }
    if (curve.exists()) curveStep = 1.0 / n;
    speedKt = phase == FlightPhase::PushingBack ? -samples[1].groundSpeedKt : samples[1].groundSpeedKt;
    // A taxiing aircraft whose samples have left the ground takes off, though it was on the ground
    // when they came (born in the air just above the ground and put down by the simulator).
    if (!takeOffRoll && !landingRoll && phase == FlightPhase::Taxi && gf_recordsLiftOffAgain(*this))
        startTakeOffRoll();
    // Below 43 kt only samples that have left the ground lift it off (a helicopter, a slow light
    // aircraft): it does not taxi on under them.
    if (takeOffRoll && phase != FlightPhase::TakeOff &&
        (samples[0].groundSpeedKt >= 43 || samples[1].airborne))
        lf_takeOffTest(*this);
}

void LiveAc::startTakeOffRoll() {
    if (quickTurnaround) gf_logError(fmt::format("towed aircraft takes-off? {}", gf_aircraftText(*this)));
    takeOffRoll = true;
    setThrottle(0);
    setSpoilers(false);
    gf_setFlaps(*this, 1);
    approaching = false;
    landed = false;
    goAroundDone = false;
    gf_setLights(objectId, LightSet{1, 1, 1, 1, 1, 1, 0});
    resetTimingLimits();
}

}  // namespace mrw
