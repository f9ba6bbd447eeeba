// One 10 ms tick of a live aircraft's movement between two samples.

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "foundation/geometry.h"
#include "foundation/log.h"
#include "traffic/model/aircraft_records.h"
#include "traffic/model/category_performance.h"
#include "traffic/model/engine_containers.h"
#include "traffic/motion/air_tables.h"
#include "traffic/motion/motion_internal.h"
#include "traffic/motion/motion_math.h"
#include "traffic/parking/static_parking.h"

namespace mrw {

namespace {

constexpr double kFlarePitchRad = -0.06981317007977318;  // 4 degrees nose up

// Turns the heading one step towards h. Within half a degree nothing happens; a target closer than
// one step is taken at once, so the nose never swings across it.
void lf_turnTowards(LiveAc& ac, double h, double step) {
    const double gap = gf_wrapPi(h - ac.simPosition.heading);
    if (std::fabs(gap) * kDegPerRad <= 0.5) return;
    if (std::fabs(gap) < step) {
        ac.simPosition.heading = gf_wrap2pi(h);
        return;
    }
    const double c = ac.simPosition.heading * kDegPerRad;
    const double t = gf_wrap2pi(h) * kDegPerRad;
    const bool clockwise = (c <= 180 && c < t && t < c + 180) || (c > 180 && !(c - 180 < t && t < c));
    ac.simPosition.heading = gf_wrap2pi(ac.simPosition.heading + (clockwise ? 1 : -1) * step);
}

void lf_turnTowards(LiveAc& ac, double h) {
    lf_turnTowards(ac, h, ac.turnStep);
}

// Speed changes keep a little below the category's limits, so that rounding never passes them.
constexpr double kBelowLimit = 0.95;
constexpr double kTickSquared = kSecondsPerTick * kSecondsPerTick;

// How much the step (metres per tick) may grow, and shrink, in a tick: on the ground by the
// category's acceleration and braking, in the air by its acceleration and deceleration there.
struct StepChangeLimits {
    double up = 0.0;
    double down = 0.0;
};

constexpr StepChangeLimits lf_perTick(double upMps2, double downMps2) {
    return {kBelowLimit * upMps2 * kTickSquared, kBelowLimit * downMps2 * kTickSquared};
}

// Worked out once for every category, in the air [0] and on the ground [1]: every moving aircraft
// asks at every tick.
constexpr auto kStepChangeLimits = [] {
    std::array<std::array<StepChangeLimits, 2>, kAcCategoryCount> table{};
    for (std::size_t slot = 0; slot < table.size(); ++slot) {
        const CategoryPerformance& limits = g_categoryPerformance[slot];
        table[slot][0] = lf_perTick(limits.airAccelMps2, limits.airDecelMps2);
        table[slot][1] = lf_perTick(limits.groundAccelMps2, limits.groundBrakeMps2);
    }
    return table;
}();

const StepChangeLimits& lf_stepChangeLimits(const LiveAc& ac) {
    return kStepChangeLimits[gf_categorySlot(ac.category)][ac.onGroundInSim ? 1 : 0];
}

// The step, no more than `step`, from which braking by `brake` every tick still gets down to
// `endStep` within `leftM`: the steps v, v - b, ... down to e cover (v (v + b) - e (e + b)) / 2b.
// The root is drawn only when the step needs braking.
double lf_brakedStep(double step, double leftM, double endStep, double brake) {
    const double c = 2 * brake * std::max(leftM, 0.0) + endStep * (endStep + brake);
    if (step * (step + brake) <= c) return step;
    return (std::sqrt(brake * brake + 4 * c) - brake) / 2;
}

// In the air a lead or lag on the records is made up at a share of their pace that grows by its
// ticks over these, no faster or slower than these shares; the share changes by no more than this a
// tick, so that records handed on late or a way longer than their line do not make the speed hunt.
constexpr double kLagMadeUpTicks = 6000;
constexpr double kSlowestShare = 0.8;
constexpr double kShareChangePerTick = 0.05 / 1000;

// The step that keeps to the records: in the air their pace by the share the lead or lag asks for; on
// the ground (and on a leg laid there) the step that reaches the leg's sample when it falls due.
double lf_pacedStep(LiveAc& ac) {
    if (ac.airLegTicks > 0 && !ac.onGroundInSim && ac.legRecordStepM > 0) {
        // On samples made up after its stream ran out, no faster than keeps each as fast as the last.
        const double fastestShare = ac.streamEndState > 0 ? 1 / kMadeUpPaceShare : kFastestPaceShare;
        const double share = std::clamp(1 + ac.lagTicks() / kLagMadeUpTicks, kSlowestShare, fastestShare);
        // Its stream run out, a share above that limit is flown at the limit at once (the step slows as
        // fast as the category may): each made-up sample takes the pace flown, so a share easing down
        // slowly would make each faster than the last. The share itself eases on, so that a stream fed
        // again goes on making up the lag from where it was.
        ac.paceFactor += std::clamp(share - ac.paceFactor, -kShareChangePerTick, kShareChangePerTick);
        return ac.legRecordStepM * std::min(ac.paceFactor, fastestShare);
    }
    // The step at the sample's own tick is the next leg's first, which sets out from about there.
    const std::int64_t now = g_engineTick.load();
    const std::int64_t due = ac.samples.empty() ? now : ac.samples.front().dueTick;
    const std::int64_t ticksLeft = std::max<std::int64_t>(due - now + 1, 1);
    return std::max(ac.legLeftM, 0.0) / static_cast<double>(ticksLeft);
}

// The step of the tick: towards the one that reaches the leg's sample when it falls due (no faster
// than the leg's catch-up limit, slowed in time to the step to be down to there), changed by no more
// than the category may in a tick. A new aircraft takes it at once.
void lf_paceStep(LiveAc& ac) {
    const StepChangeLimits& limits = lf_stepChangeLimits(ac);
    const double up = limits.up;
    const double down = limits.down;
    double wanted = std::min(lf_pacedStep(ac), ac.legFastestStepM);
    // Braking is planned a little below the shrink allowed, so that the clamp below never cuts it.
    wanted = lf_brakedStep(wanted, ac.legLeftM, ac.legEndStepM, kBelowLimit * down);
    // Turning on the spot, it stops first.
    if (ac.turningOnSpot) wanted = 0;
    ac.turningOnSpot = false;
    ac.stepNowM = ac.stepNowM < 0 ? wanted : std::clamp(wanted, ac.stepNowM - down, ac.stepNowM + up);
    ac.airPath.stepM = ac.stepNowM;
    if (ac.curve.exists())
        ac.curveStep = ac.curve.stepForMetres(ac.curveT, ac.stepNowM * kCurveMetresPerMetre);
}

// Metres over the ground per degree of latitude, as the great-circle distance has them.
constexpr double kGroundMetresPerDegree = 60 * kMetresPerNm;

// Along the bearing by `metres`.
void lf_moveAlong(SimPosition& pos, double bearing, double metres) {
    const double degrees = metres / kGroundMetresPerDegree;
    pos.lat += std::cos(bearing) * degrees;
    pos.lon += std::sin(bearing) * degrees / std::cos(pos.lat * kRadPerDeg);
}

// Along the nose by `metres`, by default the step of the tick.
void lf_moveAlongNose(LiveAc& ac, double metres) {
    lf_moveAlong(ac.simPosition, ac.simPosition.heading, metres);
}

void lf_moveAlongNose(LiveAc& ac) {
    lf_moveAlongNose(ac, ac.stepNowM);
}

// On the ground an aircraft moves only along its nose, a pushback aside: while its way lies farther
// off the nose than this, it turns on the spot (at its full rate) instead of sliding, rolling on
// along its nose while it brakes to a stop.
constexpr double kMostOffNoseRad = 45 * kRadPerDeg;

// The way's direction is asked for only on the ground: in the air it would be thrown away.
template <class Way>
bool lf_turnsBeforeMoving(LiveAc& ac, const Way& way) {
    if (!ac.onGroundInSim || ac.phase == FlightPhase::PushingBack) return false;
    const double wayRad = way();
    if (std::fabs(gf_wrapPi(wayRad - ac.simPosition.heading)) <= kMostOffNoseRad) return false;
    lf_turnTowards(ac, wayRad, std::max(ac.turnStep, ac.turnRatePerTick));
    lf_moveAlongNose(ac);
    ac.turningOnSpot = true;
    return true;
}

// The largest bank change of a tick: the category's, raised where the records turn harder.
double lf_rollPerTick(const LiveAc& ac) {
    return gf_bankRateLimitPerTick(ac.category, ac.recordsBankRad);
}

// The bank rolled towards `target` by no more than the aircraft's roll rate in a tick.
double lf_rolledTowards(const LiveAc& ac, double target) {
    const double roll = lf_rollPerTick(ac);
    return ac.simPosition.bank + std::clamp(target - ac.simPosition.bank, -roll, roll);
}

// In the flare the wings roll towards level, to touch down within the touchdown's bank.
double lf_flareBank(const LiveAc& ac, double bank) {
    return ac.flareStage == 0 ? bank : std::clamp(bank, -kTouchdownBankRad, kTouchdownBankRad);
}

// Below this speed an aircraft in the air turns flat (a hovering helicopter).
constexpr double kSlowestBankedTurnMps = 1.0;

// A coordinated turn: the bank rolls towards the bank that steers onto the target heading, and the
// heading turns at the rate that the bank gives at the speed flown, never faster than the
// aircraft's own turn rate.
void lf_turnInAir(LiveAc& ac) {
    SimPosition& pos = ac.simPosition;
    ac.steerInAir();
    const double speed = gf_stepSpeedMps(ac);
    if (speed < kSlowestBankedTurnMps) {
        pos.heading = gf_wrap2pi(pos.heading + ac.headingRate);
        return;
    }
    // Slowing down, the aircraft rolls towards the bank of its fastest turn, and turns no faster.
    const double steepest =
        lf_flareBank(ac, std::atan(speed * ac.turnRatePerTick / kSecondsPerTick / kGravityMps2));
    const double roll = lf_rollPerTick(ac);
    ac.bankStep = std::clamp(std::clamp(ac.bankStep, -steepest - pos.bank, steepest - pos.bank), -roll, roll);
    const double bank = std::clamp(pos.bank, -steepest, steepest);
    pos.heading = gf_wrap2pi(pos.heading + kGravityMps2 * std::tan(-bank) / speed * kSecondsPerTick);
}

// The tangent of a coordinated bank is the step times the turn of the tick over (tick^2 g): the
// reciprocal, as a division by a constant stays one, for every aircraft in the air at every tick.
constexpr double kPerTickSquaredGravity = 1 / (kSecondsPerTick * kSecondsPerTick * kGravityMps2);

// The crab into the wind turned towards `crab`, the nose no faster than the turn rate, the track's own
// turn of the tick (`trackTurn`) included.
void lf_turnCrabTowards(LiveAc& ac, double crab, double trackTurn) {
    const double rate = ac.turnRatePerTick > 0 ? ac.turnRatePerTick : kPi;
    ac.crabRad +=
        std::clamp(crab - ac.crabRad, std::min(-rate - trackTurn, 0.0), std::max(rate - trackTurn, 0.0));
}

// In the flare the aircraft leaves its way, which may still turn where it meets its touchdown record:
// it flies on along its track rolling its wings level, the track turning by the bank still held
// (coordinated, no faster than the turn rate), and takes the crab out. It touches down wings level
// however late its final turned.
void lf_rollOutInFlare(LiveAc& ac) {
    SimPosition& pos = ac.simPosition;
    pos.bank = lf_rolledTowards(ac, 0.0);
    const double mps = ac.stepNowM / kSecondsPerTick;
    double trackTurn = 0;
    if (mps >= kSlowestBankedTurnMps) {
        const double rate = ac.turnRatePerTick > 0 ? ac.turnRatePerTick : kPi;
        trackTurn = std::clamp(kGravityMps2 * std::tan(-pos.bank) / mps * kSecondsPerTick, -rate, rate);
    }
    const double track = pos.heading - ac.crabRad + trackTurn;
    lf_turnCrabTowards(ac, 0.0, trackTurn);
    pos.heading = gf_wrap2pi(track + ac.crabRad);
    lf_moveAlong(pos, track, ac.stepNowM);
    ac.bankStep = 0;
    ac.headingRate = 0;
}

// Along the way laid for the leg: the bank that of the turn just flown (coordinated), the heading
// rate none (a touchdown on the way carries no turn onto the ground). The nose points along the
// way's tangent, turned by the crab into the wind.
void lf_flyAirPath(LiveAc& ac) {
    if (ac.flareStage != 0) {
        lf_rollOutInFlare(ac);
        return;
    }
    SimPosition& pos = ac.simPosition;
    AirPath& path = ac.airPath;
    Lalo at;
    double track = 0;
    double trackTurn = 0;
    path.advance(path.stepM, at, track, trackTurn);
    pos.lat = at.latitude;
    pos.lon = at.longitude;
    lf_turnCrabTowards(ac, path.crabRad, trackTurn);
    pos.heading = gf_wrap2pi(track + ac.crabRad);
    // The way's curvature changes no faster than the aircraft rolls; the roll is held to its rate all
    // the same, as the speed changes too.
    const double coordinated = -gf_fastAtan(path.stepM * trackTurn * kPerTickSquaredGravity);
    const double largest = gf_bankLimitRad(ac.category, ac.recordsBankRad);
    pos.bank = std::clamp(lf_rolledTowards(ac, coordinated), -largest, largest);
    ac.bankStep = 0;
    ac.headingRate = 0;
}

// Changes the altitude by a step, never by more than the profile's largest change per tick.
void lf_climb(LiveAc& ac, double step) {
    if (ac.maxVerticalStepFt > 0) step = std::clamp(step, -ac.maxVerticalStepFt, ac.maxVerticalStepFt);
    ac.simPosition.altitudeFt += step;
}

// As lf_climb, never past the leg's stop: a catch-up does not run on beyond its sample's altitude, nor
// on from beyond it (left there by a way flown on past the sample).
void lf_climbToStop(LiveAc& ac, double step) {
    double& altitude = ac.simPosition.altitudeFt;
    const double before = altitude;
    lf_climb(ac, step);
    if (!ac.altStopFt) return;
    const double stop = *ac.altStopFt;
    if (altitude > before) altitude = std::max(before, std::min(altitude, stop));
    if (altitude < before) altitude = std::min(before, std::max(altitude, stop));
}

// On an approach, past the way to its airborne sample with none after it (ahead of its records), the
// aircraft goes on down the records' glide path by the way it flies, neither holding the sample's
// height (to dive at the runway later) nor descending on at the leg's rate towards the ground short of
// it; left below the path, it holds its height until the next record comes.
void lf_glidePastApproachSample(LiveAc& ac, double beforeFt) {
    const std::optional<double> glideFt = gf_glidePastSampleFt(ac);
    if (!glideFt) return;
    double& altitude = ac.simPosition.altitudeFt;
    if (beforeFt > *glideFt) {
        altitude = beforeFt;
        lf_climb(ac, *glideFt - beforeFt);
    } else if (altitude < beforeFt) {
        altitude = beforeFt;
    }
}

// Between airborne records, and down to a record on the ground, the height follows the way flown
// rather than the clock: what is left of the climb or descent to the leg's record (to the field the
// flare's way short of a ground record) over what is left of the way, by the tick's step. A catch-up
// at the profile's full step, or a height held by the leg's rules (no step), stays as it is.
double lf_altitudeStepAlongLeg(const LiveAc& ac) {
    const double step = ac.altStep;
    // The way left was counted down by this tick's step already.
    if (!ac.altStopFt || step == 0 || std::fabs(step) >= ac.maxVerticalStepFt || ac.stepNowM <= 0 ||
        ac.legLeftM <= 0)
        return step;
    const bool toGround = !ac.samples.empty() && !ac.samples.front().airborne;
    const double flareM = toGround ? kFlareTicksToGround * ac.stepNowM : 0.0;
    const double wayM = std::max(ac.legLeftM - flareM, 0.0) + ac.stepNowM;
    const double along = (*ac.altStopFt - ac.simPosition.altitudeFt) * ac.stepNowM / wayM;
    return step > 0 ? std::max(along, 0.0) : std::min(along, 0.0);
}

// Past its leg's sample before that falls due (ahead of its records), the aircraft flies on towards the
// next one: its height goes on along that way to the next sample's height, rather than holding the
// passed sample's while the records go on climbing or descending; on an approach to a record on the
// ground, down to the ground the flare's way short of it, so that the flare ends there. On an approach
// it climbs only where its records climb. False where there is no next sample to go on to.
bool lf_climbOnPastSample(LiveAc& ac) {
    const SampleStream& samples = ac.samples;
    if (!ac.altStopFt || samples.size() < 2 || !samples[0].airborne || !gf_pastLegSample(ac)) return false;
    const PositionSample& ahead = samples[1];
    if (!ahead.airborne && !ac.approaching) return false;
    double& altitude = ac.simPosition.altitudeFt;
    const double next = ahead.airborne ? ahead.altitudeFt : ac.groundFt + ac.staticCgFt;
    const double flareM = ahead.airborne ? 0.0 : kFlareTicksToGround * ac.stepNowM;
    const double wayM = gf_distanceNm(gf_lalo(ac.simPosition), gf_lalo(ahead)) * kMetresPerNm - flareM;
    const double before = altitude;
    // A catch-up (left far off its records) goes on at its full step: to its sample's height first,
    // where its records still are until the sample falls due, then on towards the next one.
    const bool catchingUp = std::fabs(ac.altStep) >= ac.maxVerticalStepFt;
    if (catchingUp && (*ac.altStopFt - altitude) * ac.altStep > 0) return false;
    lf_climb(ac, catchingUp ? std::copysign(ac.maxVerticalStepFt, next - altitude)
                            : (next - altitude) * ac.stepNowM / std::max(wayM, ac.stepNowM));
    if ((before <= next && altitude > next) || (before >= next && altitude < next)) altitude = next;
    if (ac.approaching && next < samples[0].altitudeFt) altitude = std::min(altitude, before);
    return true;
}

double lf_clampedBank(double bank) {
    return std::clamp(bank, -kPi, kPi);
}

// The parameter the curve is stepped to no further than, short of its end.
constexpr double kCurveEndT = 0.999999;

void lf_stepOnCurve(LiveAc& ac) {
    SimPosition& pos = ac.simPosition;
    // Through the curve before its sample falls due, the aircraft runs on along its nose (a pushback
    // stops at its end).
    if (ac.curveT >= kCurveEndT) {
        if (ac.phase != FlightPhase::PushingBack) lf_moveAlongNose(ac);
        return;
    }
    const double t = std::clamp(ac.curveT + ac.curveStep, 0.0, kCurveEndT);
    Lalo point;
    double tangent = 0;
    if (!ac.curve.positionAt(t, point, tangent)) {
        ac.curveT = t;
        gf_logLine(fmt::format("{} error in curve at index: {:.2F}", ac.callsign, ac.curveT));
        return;
    }
    // A step too small to take a bearing of (a slow start) still moves along the curve's tangent.
    const auto way = [&] {
        const Lalo at = gf_lalo(pos);
        return gf_samePosition(point, at) ? tangent : gf_bearingRad(at, point);
    };
    const Lalo before = gf_lalo(pos);
    if (lf_turnsBeforeMoving(ac, way)) {
        // Braking along its nose, the aircraft takes the curve along: it begins where the aircraft is.
        ac.curve.origin.latitude += pos.lat - before.latitude;
        ac.curve.origin.longitude += pos.lon - before.longitude;
        return;
    }
    const bool reachesEnd = ac.curveT + ac.curveStep > kCurveEndT;
    ac.curveT = t;
    pos.lat = point.latitude;
    pos.lon = point.longitude;
    lf_turnTowards(ac, ac.phase == FlightPhase::PushingBack ? gf_wrap2pi(tangent + kPi) : tangent);
    // Reaching the curve's end takes nothing off the tick's way: the rest of the step runs on along
    // the nose, as the ticks after it do.
    if (reachesEnd && ac.phase != FlightPhase::PushingBack) {
        const double movedM = gf_distanceNm(before, point) * kMetresPerNm;
        lf_moveAlongNose(ac, std::max(ac.stepNowM - movedM, 0.0));
    }
}

// Along the straight line towards the leg's sample, by the step of the tick (stepNowM, handed on as
// the value just stored: read back from the record, g++ takes it in a 16-byte load with the field
// before it, which waits for the store to reach the cache).
void lf_stepStraight(LiveAc& ac, double stepM) {
    ac.simPosition.lat += ac.latPerM * stepM;
    ac.simPosition.lon += ac.lonPerM * stepM;
}

// The phases in which the aircraft steers by its own rules on the ground (below).
bool lf_isGroundPhase(FlightPhase phase) {
    return phase == FlightPhase::PushingBack || phase == FlightPhase::PushedBack ||
           phase == FlightPhase::Taxi || phase == FlightPhase::Parking;
}

void lf_stepHorizontal(LiveAc& ac) {
    SimPosition& pos = ac.simPosition;
    const double stepM = ac.stepNowM;
    // Off a way the nose is the direction of travel.
    if (!ac.airPath.exists() || ac.onGroundInSim) ac.crabRad = 0;
    if (ac.curve.exists()) {
        lf_stepOnCurve(ac);
        return;
    }
    // In the air on its way, an aircraft in no ground phase flies it: most in the air do, and need
    // none of the tests below.
    if (!ac.onGroundInSim && ac.airPath.exists() && !lf_isGroundPhase(ac.phase)) {
        lf_flyAirPath(ac);
        return;
    }
    const bool moves = (ac.latStep != 0 || ac.lonStep != 0) && ac.phase != FlightPhase::PushedBack;
    if (moves && lf_turnsBeforeMoving(ac, [&] { return gf_stepTrackRad(ac); })) return;
    switch (ac.phase) {
        case FlightPhase::PushingBack:
        case FlightPhase::PushedBack:
        case FlightPhase::Taxi:
            if (ac.turnInPlace) lf_turnTowards(ac, ac.targetHeading);
            break;
        case FlightPhase::Parking:
            // Nose first onto the stand, then round to its heading.
            lf_turnTowards(ac, moves ? gf_stepTrackRad(ac) : ac.targetHeading);
            break;
        default:
            if (ac.onGroundInSim) {
                pos.heading = gf_wrap2pi(pos.heading + ac.headingRate);
            } else {
                lf_turnInAir(ac);
            }
            break;
    }
    if (!moves) return;
    lf_stepStraight(ac, stepM);
}

// Rotation, then climb-out until the climb pitch and 800 ft above ground are reached.
void lf_stepTakeOff(LiveAc& ac) {
    SimPosition& pos = ac.simPosition;
    --ac.rotationCounter;
    const std::int32_t c = ac.rotationCounter;
    if (c > 0) {
        ac.onGroundInSim = false;
        if (pos.pitch > ac.rotationPitchRad) pos.pitch += ac.pitchStep;
    } else {
        pos.bank = lf_clampedBank(pos.bank + ac.bankStep);
        if (pos.pitch > ac.climbPitchRad && ac.climbPitchTicks > 0) {
            pos.pitch += (ac.climbPitchRad - ac.rotationPitchRad) / ac.climbPitchTicks;
        }
        if (c < -300) {
            lf_climbToStop(ac, ac.altStep);
            if (pos.pitch <= ac.climbPitchRad) {
                ac.pitchStep = 0;
                if (ac.heightAboveGround >= 800) gf_endTakeOff(ac);
            }
        } else if (c == -300) {
            ac.setGear(false);
            lf_climbToStop(ac, ac.altStep);
        } else if (c <= -200) {
            lf_climbToStop(ac, ac.altStep * 0.5);
        } else if (c <= -100) {
            lf_climbToStop(ac, ac.altStep / 5);
        } else if (c < 0) {
            lf_climbToStop(ac, ac.altStep / 10);
        }
    }
    if (ac.rotationCounter < -1000) ac.rotationCounter = -1000;
}

void lf_setFrontVerticalRate(LiveAc& ac, double fpm) {
    if (!ac.samples.empty()) ac.samples.front().verticalRateFpm = fpm;
}

// The flare stages by height above the ground (CG = the static CG height).
void lf_armFlare(LiveAc& ac) REQUIRES(g_mainWorkerRole) {
    const double cg = ac.staticCgFt;
    switch (ac.flareStage) {
        case 0: {
            if (!ac.fieldElevation && !g_parkAirport.code.empty()) ac.fieldElevation = g_parkAirport.altitude;
            ac.heightAboveField =
                ac.fieldElevation ? ac.simPosition.altitudeFt - *ac.fieldElevation : ac.heightAboveGround;
            if (cg + 30 >= std::min(ac.heightAboveGround, ac.heightAboveField)) {
                // Flaring past its leg's airborne sample towards the record on the ground (ahead of
                // its records), the aircraft has flown that leg: the landing's leg is the one ahead.
                if (ac.samples.size() >= 2 && ac.samples.front().airborne) ac.samples.pop_front();
                if (ac.flareTicks > 0) ac.pitchStep = (kFlarePitchRad - ac.simPosition.pitch) / ac.flareTicks;
                ac.altStep = -0.1;
                lf_setFrontVerticalRate(ac, -601);
                ac.flareStage = 1;
            }
            break;
        }
        case 1:
            if (cg + 20 >= ac.heightAboveGround) {
                ac.fieldElevation.reset();
                ac.altStep = -0.075;
                lf_setFrontVerticalRate(ac, -450);
                ac.flareStage = 2;
            }
            break;
        case 2:
            if (cg + 10 >= ac.heightAboveGround) {
                ac.fieldElevation.reset();
                ac.setThrottle(0);
                ac.altStep = -0.05;
                lf_setFrontVerticalRate(ac, -300);
                ac.flareStage = 3;
            }
            break;
        case 3:
            if (cg + 3 >= ac.heightAboveGround) {
                ac.fieldElevation.reset();
                ac.altStep = -0.025;
                lf_setFrontVerticalRate(ac, -150);
                ac.flareStage = 4;
            }
            break;
        default:
            break;
    }
}

// A flare begins only on a leg to a record on the ground: records that fly on are a low pass.
bool lf_flareDue(const LiveAc& ac) {
    return ac.flareStage != 0 || ac.samples.empty() || !gf_approachRecordAhead(ac).airborne;
}

void lf_stepVertical(LiveAc& ac) REQUIRES(g_mainWorkerRole) {
    SimPosition& pos = ac.simPosition;
    if (ac.heightAboveGround <= 400 && ac.approaching && !ac.onGroundInSim && lf_flareDue(ac))
        lf_armFlare(ac);
    if (ac.derotating) {
        pos.pitch += ac.pitchStep;
        // Reaching the static pitch counts as passing it.
        const bool passed =
            ac.pitchStep >= 0 ? pos.pitch >= ac.staticPitchRad : pos.pitch <= ac.staticPitchRad;
        if (passed) {
            pos.pitch = ac.staticPitchRad;
            ac.pitchStep = 0;
            pos.bank = 0;
            ac.bankStep = 0;
            ac.derotating = false;
            ac.flareStage = 0;
        }
        pos.bank += ac.bankStep;
    } else if (ac.flareStage != 0) {
        pos.bank = lf_clampedBank(pos.bank + ac.bankStep);
        pos.pitch = std::max(pos.pitch + ac.pitchStep, kFlarePitchRad);
        lf_climb(ac, ac.altStep);
    } else if (ac.onGroundInSim) {
        pos.pitch = ac.staticPitchRad;
        pos.bank = 0;
    } else {
        // The bank and the pitch apart: side by side, g++ reads each pair (bank and pitch, their
        // steps) in one 16-byte load, which waits for the bank's and its step's stores of this tick
        // to reach the cache.
        pos.bank += ac.bankStep;
        const double beforeFt = pos.altitudeFt;
        if (!lf_climbOnPastSample(ac)) {
            lf_climbToStop(ac, lf_altitudeStepAlongLeg(ac));
            lf_glidePastApproachSample(ac, beforeFt);
        }
        pos.pitch += ac.pitchStep;
    }
}

// At a standing sample, an aircraft still moving (late, or slowed no faster than it may) does not stop
// dead: it slows as fast as it may along its nose until it rests; in the air (a helicopter) steering
// to hold its heading, which rolls its wings level.
void lf_comeToRest(LiveAc& ac) {
    ac.stepNowM = std::max(ac.stepNowM - lf_stepChangeLimits(ac).down, 0.0);
    lf_moveAlongNose(ac);
    if (ac.onGroundInSim) return;
    ac.targetHeading = ac.simPosition.heading;
    lf_turnInAir(ac);
    ac.simPosition.bank += ac.bankStep;
}

// Standing still, the aircraft does not move; hovering, a helicopter flies no turn any more and rolls
// its wings level as fast as it may.
void lf_standStill(LiveAc& ac) {
    if (ac.onGroundInSim) return;
    ac.simPosition.bank = lf_rolledTowards(ac, 0.0);
}

}  // namespace

void LiveAc::stepTick() {
    gf_assertMainWorker();
    if (airWayToFit) gf_fitWaitingAirWay(*this);
    const SimPosition before = simPosition;
    if (!samples.empty() && samples.front().stationary) {
        if (stepNowM > 0) {
            lf_comeToRest(*this);
        } else {
            stepNowM = 0;
            lf_standStill(*this);
        }
    } else {
        lf_paceStep(*this);
        lf_stepHorizontal(*this);
        legLeftM -= stepNowM;
        if (phase == FlightPhase::TakeOff) {
            lf_stepTakeOff(*this);
        } else {
            lf_stepVertical(*this);
        }
    }
    gf_keepInEnvelope(*this, before);
    gf_normalisePosition(simPosition.lat, simPosition.lon);
}

}  // namespace mrw
