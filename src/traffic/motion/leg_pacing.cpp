// How a live aircraft's legs are timed and paced, in the order the steps are taken:
//
// 1. A record falls due by its records' own clock (LiveAc::timeByRecordClock): the first when it was
//    received with, the later ones by their stamps' spacing from it, within the hand-over's spread of
//    the tick each was received with. Where a late leg put the record before later than that clock,
//    a record keeps four fifths of its spacing from it (gf_dueAfter; the catch-up pace makes up the
//    rest), never squeezed into a tick.
// 2. Its speed field is judged against the positions' pace (gf_positionsPaceKt, the one measure of it)
//    as the intake reads the record (record_checks.cpp).
// 3. When a leg starts (gf_startLegTiming): on the ground it falls due at its sample's due tick, never
//    sooner than the aircraft can get there at the leg's fastest speed (a few knots above its
//    samples'); the ground code (timeGroundLeg) keeps it from sooner than its ground acceleration
//    allows and within the early and late limits (setNextDue). Samples after a leg put later keep
//    their spacing (gf_keepSpacingAfter). In the air the leg is flown at its records' pace (their speed
//    fields, or their positions' pace by at most a tenth above them), by the share of it the
//    aircraft's lead or lag has come to, never faster than the way's turns allow nor a quarter above
//    the faster of its samples' speed and that pace (so up to 1.375 times their fields).
// 4. At each tick the step follows that pace (tick_step.cpp: in the air the share follows the lag
//    slowly; on the ground the step that reaches the sample when it falls due), slowing in time to the
//    step the leg is to end at (lf_legEndStepM).

#include "traffic/motion/leg_pacing.h"

#include <algorithm>
#include <cmath>

#include "aircraft/ac_category_record.h"
#include "foundation/geometry.h"
#include "traffic/model/category_performance.h"
#include "traffic/model/engine_containers.h"
#include "traffic/motion/motion_internal.h"
#include "traffic/motion/motion_math.h"

namespace mrw {

namespace {

// A pace beyond this is a jumped position.
constexpr double kFastestPaceKt = 1200;

// A gap in which the category may turn no more than this share of a half circle: the line between its
// ends falls no more than 5 % short of the way round the turn.
constexpr double kLineIsTheWayTurn = 1.0 / 3;

// Time stamps far beyond any date are no clock.
constexpr double kLargestStampSeconds = 1e11;

std::optional<std::int64_t> lf_stampTicks(double reportTime) {
    if (!std::isfinite(reportTime) || std::fabs(reportTime) > kLargestStampSeconds) return std::nullopt;
    return std::llround(reportTime * kEngineTicksPerSecond);
}

// The limits on a leg's lateness and earliness a stream starts with (a take-off roll may run later),
// each relaxed by a step at every leg down to the least.
constexpr std::int32_t kStartLateTicks = 3000;
constexpr std::int32_t kStartTakeOffLateTicks = 5000;
constexpr std::int32_t kStartEarlyTicks = 3000;
constexpr std::int32_t kRelaxStepTicks = 100;
constexpr std::int32_t kLeastLimitTicks = 1000;

// The fastest a leg may be flown to catch up, v the larger ground speed of its samples: on the ground
// a few knots above it (a late aircraft rather makes up the time while it stands), in the air a
// quarter above it.
double lf_fastestLegSpeedKt(bool onGround, const PositionSample& s0, const PositionSample& s1) {
    const double v = std::max({s0.groundSpeedKt, s1.groundSpeedKt, 0.0});
    return onGround ? std::max(1.4 * v, v + 12.0) : kFastestPaceShare * std::max(v, 1.0);
}

// The longest way the aircraft may have to go to reach s1 in nm: the way in the air, the straight
// line, or for a curve twice its longer control leg (a quadratic Bezier curve never moves faster than
// that per parameter).
double lf_legLengthNm(const LiveAc& ac, const PositionSample& s1) {
    if (ac.airPath.exists()) return ac.airPath.lengthM() / kMetresPerNm;
    if (!ac.curve.exists()) return gf_distanceNm(gf_lalo(ac.simPosition), gf_lalo(s1));
    const double first = std::hypot(ac.curve.controlEastM, ac.curve.controlNorthM);
    const double second =
        std::hypot(ac.curve.endEastM - ac.curve.controlEastM, ac.curve.endNorthM - ac.curve.controlNorthM);
    return 2 * std::max(first, second) / kMetresPerNm;
}

// The pace of a moving leg for the tick steps: the way to go to the sample, the fastest step, the
// direction of a straight step and the step to be down to at the sample.
void lf_startLegPace(LiveAc& ac, double fastestKt) {
    const PositionSample& s1 = ac.samples[1];
    const double straightM = gf_distanceNm(gf_lalo(ac.simPosition), gf_lalo(s1)) * kMetresPerNm;
    ac.latPerM = straightM > 0 ? (s1.lat - ac.simPosition.lat) / straightM : 0.0;
    ac.lonPerM = straightM > 0 ? (s1.lon - ac.simPosition.lon) / straightM : 0.0;
    double wayM = straightM;
    if (ac.airPath.exists()) {
        wayM = ac.airPath.lengthM();
    } else if (ac.curve.exists()) {
        wayM = ac.curve.lengthM() / kCurveMetresPerMetre;
    }
    // A leg that lifts off keeps to the catch-up limit of the air.
    if (ac.onGroundInSim && s1.airborne)
        fastestKt = std::min(fastestKt, lf_fastestLegSpeedKt(false, ac.samples[0], s1));
    gf_setLegPace(ac, wayM, fastestKt, 1);
}

// The records' own pace on a leg in the air (kt): their speed fields (checked against their positions
// as they came), or the pace of their positions where that is faster, but by no more than this share:
// a record's position may lag its time stamp by seconds, so that one leg's pace says little more than
// that a field lags a little behind a change of speed.
constexpr double kPositionsPaceShare = 1.1;

double lf_recordsPaceKt(const PositionSample& s0, const PositionSample& s1) {
    const double fieldsKt = gf_legSpeedKt(s0, s1);
    const std::optional<double> positionsKt = gf_positionsPaceKt(s0, s1);
    if (!positionsKt) return fieldsKt;
    return std::max(fieldsKt, std::min(*positionsKt, kPositionsPaceShare * fieldsKt));
}

// The step (metres a tick) a leg to samples[target] is to be down to at its sample: none before a stop
// (the stream stands next, where only a helicopter stands in the air, or ends while the aircraft
// taxies); on the ground the sample's speed; in the air the pace of the leg after it where that is
// slower (the aircraft slows into it as its records do), else none below the leg's fastest.
double lf_legEndStepM(const LiveAc& ac, std::size_t target) {
    const SampleStream& samples = ac.samples;
    const PositionSample& s1 = samples[target];
    const bool hasNext = samples.size() > target + 1;
    const bool rolling = ac.takeOffRoll || ac.landingRoll || ac.approaching;
    const bool mayStand = !s1.airborne || gf_acCategoryRecord(ac.category).hovers;
    if (hasNext ? mayStand && samples[target + 1].stationary : !s1.airborne && !rolling) return 0.0;
    if (!s1.airborne) return gf_stepOfKt(s1.groundSpeedKt);
    if (!hasNext || !samples[target + 1].airborne || samples[target + 1].stationary)
        return ac.legFastestStepM;
    const double nextStepM = gf_stepOfKt(lf_recordsPaceKt(s1, samples[target + 1]) * ac.paceFactor);
    return std::min(ac.legFastestStepM, nextStepM);
}

// An air leg is flown at the records' pace, by the share of it that the aircraft's lead or lag on its
// records has come to (never faster than the way's turns allow); the ticks it takes at that pace.
std::int32_t lf_startAirLegPace(LiveAc& ac, double& fastestKt, const AirPath& flown)
    REQUIRES(g_mainWorkerRole) {
    const double paceKt = lf_recordsPaceKt(ac.samples[0], ac.samples[1]);
    ac.legRecordStepM = gf_stepOfKt(paceKt);
    fastestKt = gf_planAirPath(ac, std::max(fastestKt, kFastestPaceShare * paceKt), flown);
    const double flownKt = std::max(std::min(paceKt * ac.paceFactor, fastestKt), 1.0);
    const double ticks = std::ceil(lf_legLengthNm(ac, ac.samples[1]) * kTicksPerHour / flownKt);
    ac.airLegTicks = std::max(gf_roundTicks(std::min(ticks, 1e9)), kShortestLegTicks);
    return ac.airLegTicks;
}

}  // namespace

std::optional<double> gf_positionsPaceKt(const PositionSample& from, const PositionSample& to) {
    const std::int64_t gap = static_cast<std::int64_t>(to.dueTick) - from.dueTick;
    if (gap <= 0) return std::nullopt;
    const double kt = gf_distanceNm(gf_lalo(from), gf_lalo(to)) * kTicksPerHour /
                      static_cast<double>(std::max(gap, kLeastPacedTicks));
    if (kt > kFastestPaceKt) return std::nullopt;
    return kt;
}

double gf_halfCircleSeconds(const CategoryPerformance& performance, double mps) {
    const double bankedRadPerS =
        kGravityMps2 * std::tan(performance.maxBankDeg * kRadPerDeg) / std::max(mps, 1.0);
    return kPi / std::min(bankedRadPerS, performance.turnRateDegPerS * kRadPerDeg);
}

bool gf_lineIsTheWay(const CategoryPerformance& performance, double metres, double seconds) {
    return seconds > 0 && seconds <= kLineIsTheWayTurn * gf_halfCircleSeconds(performance, metres / seconds);
}

std::optional<double> gf_wayPaceKt(const PositionSample& from, const PositionSample& to,
                                   const CategoryPerformance& performance) {
    if (!from.airborne || !to.airborne) return std::nullopt;
    const double metres = gf_distanceNm(gf_lalo(from), gf_lalo(to)) * kMetresPerNm;
    const double seconds =
        static_cast<double>(static_cast<std::int64_t>(to.dueTick) - from.dueTick) * kSecondsPerTick;
    if (metres < kLeastMeasuredM || !gf_lineIsTheWay(performance, metres, seconds)) return std::nullopt;
    return gf_positionsPaceKt(from, to);
}

std::int32_t gf_dueAfter(std::int32_t beforeDue, std::int64_t spacingTicks) {
    const double kept =
        std::ceil(static_cast<double>(std::max<std::int64_t>(spacingTicks, 0)) / kFastestPaceShare);
    return gf_tickAfter(beforeDue, std::max<std::int64_t>(static_cast<std::int64_t>(kept), 1));
}

void gf_keepSpacingAfter(SampleStream& samples, std::size_t pushed, std::int32_t oldDue) {
    std::int32_t beforeWas = oldDue;
    for (std::size_t i = pushed + 1; i < samples.size(); ++i) {
        PositionSample& s = samples[i];
        const std::int32_t was = s.dueTick;
        const std::int32_t earliest =
            gf_dueAfter(samples[i - 1].dueTick, static_cast<std::int64_t>(was) - beforeWas);
        if (was >= earliest) return;
        s.dueTick = earliest;
        beforeWas = was;
    }
}

std::int64_t gf_dueSpanTicks(const PositionSample& s0, const PositionSample& s1) {
    const std::int64_t span = static_cast<std::int64_t>(s1.dueTick) - s0.dueTick;
    return std::max<std::int64_t>(span, kShortestLegTicks);
}

double gf_speedNowMps(const LiveAc& ac) {
    return ac.stepNowM < 0 ? gf_mpsOfKt(ac.samples[0].groundSpeedKt) : ac.stepNowM / kSecondsPerTick;
}

double gf_leastGroundTicks(const LiveAc& ac, double metres, double fromMps) {
    const double accel = gf_categoryPerformance(ac.category).groundAccelMps2;
    return (gf_speedAfterMps(fromMps, accel, metres) - fromMps) / accel * kEngineTicksPerSecond;
}

void gf_startLegTiming(LiveAc& ac, const AirPath& flown) {
    gf_assertMainWorker();
    PositionSample& s1 = ac.samples[1];
    std::int32_t n = ac.legTicks();
    double fastestKt = lf_fastestLegSpeedKt(ac.onGroundInSim, ac.samples[0], s1);
    if (ac.onGroundInSim) {
        // Never faster than the leg's samples allow: a late limit or the shortest leg would jump.
        const double needed = std::ceil(lf_legLengthNm(ac, s1) * kTicksPerHour / fastestKt);
        if (needed > n) {
            n = gf_roundTicks(needed);
            const std::int32_t wasDue = s1.dueTick;
            s1.dueTick = gf_tickAfter(g_engineTick.load(), n);
            gf_keepSpacingAfter(ac.samples, 1, wasDue);
        }
    } else {
        n = lf_startAirLegPace(ac, fastestKt, flown);
    }
    ac.latStep = (s1.lat - ac.simPosition.lat) / n;
    ac.lonStep = (s1.lon - ac.simPosition.lon) / n;
    lf_startLegPace(ac, fastestKt);
}

void gf_setLegPace(LiveAc& ac, double wayM, double fastestKt, std::size_t target) {
    ac.legLeftM = wayM;
    // The step at the leg's end is no faster than the leg's fastest: that first.
    ac.legFastestStepM = gf_stepOfKt(fastestKt);
    ac.legEndStepM = lf_legEndStepM(ac, target);
}

double gf_legSpeedKt(const PositionSample& s0, const PositionSample& s1) {
    if (s0.groundSpeedKt != 0 || s1.groundSpeedKt != 0) return (s0.groundSpeedKt + s1.groundSpeedKt) / 2;
    return std::max(gf_positionsPaceKt(s0, s1).value_or(0.0), 1.0);
}

void LiveAc::timeByRecordClock(PositionSample& sample, double reportTime) {
    const std::optional<std::int64_t> stamp = lf_stampTicks(reportTime);
    if (!stamp) return;
    if (!recordClockTicks) {
        // The first record keeps the tick it was received with.
        const std::optional<std::int64_t> firstStamp = lf_stampTicks(lastReportTime);
        if (!firstStamp) return;
        recordClockTicks = lastRecord.dueTick - *firstStamp;
    }
    const std::int64_t received = sample.dueTick;
    const std::int64_t due = std::clamp(*stamp + *recordClockTicks, received - kHandOverSpreadTicks,
                                        received + kHandOverSpreadTicks);
    sample.dueTick = gf_tickAfter(due, 0);
}

void LiveAc::resetTimingLimits() {
    lateLimit = takeOffRoll ? kStartTakeOffLateTicks : kStartLateTicks;
    earlyLimit = kStartEarlyTicks;
}

void LiveAc::relaxTimingLimits() {
    if (earlyLimit > kLeastLimitTicks) earlyLimit = std::max(earlyLimit - kRelaxStepTicks, kLeastLimitTicks);
    if (lateLimit > kLeastLimitTicks) lateLimit = std::max(lateLimit - kRelaxStepTicks, kLeastLimitTicks);
}

std::int32_t LiveAc::legTicks() const {
    if (airLegTicks > 0 && !onGroundInSim) return airLegTicks;
    const std::int64_t left = static_cast<std::int64_t>(samples[1].dueTick) - g_engineTick.load();
    return left >= kShortestLegTicks ? static_cast<std::int32_t>(left) : kShortestLegTicks;
}

void LiveAc::setNextDue(std::int32_t ticks) {
    if (samples.size() < 2) return;
    const std::int64_t now = g_engineTick.load();
    PositionSample& s1 = samples[1];
    std::int64_t due = now + ticks;
    if (streamEndState <= 0) {
        const std::int64_t latest = static_cast<std::int64_t>(s1.dueTick) + lateLimit;
        if (due > latest) {
            due = latest;
        } else {
            due = std::max<std::int64_t>(due, static_cast<std::int64_t>(s1.dueTick) - earlyLimit);
        }
    } else {
        // A run-out stream keeps the pace of its countdown, so that it ends when the countdown says.
        due = std::min<std::int64_t>(due, s1.dueTick);
    }
    const std::int32_t wasDue = s1.dueTick;
    s1.dueTick = gf_tickAfter(std::max(due, now), 0);
    gf_keepSpacingAfter(samples, 1, wasDue);
}

double LiveAc::groundSpeedKt() const {
    return gf_legSpeedKt(samples[0], samples[1]);
}

}  // namespace mrw
