// The way of a live aircraft in the air: laid at each sample, and again when a new sample comes,
// through the coming samples within what the aircraft's bank, turn rate and roll rate allow.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

#include "foundation/geometry.h"
#include "traffic/model/category_performance.h"
#include "traffic/model/engine_containers.h"
#include "traffic/motion/air_tables.h"
#include "traffic/motion/air_way_fit.h"
#include "traffic/motion/air_way_turn.h"
#include "traffic/motion/leg_pacing.h"
#include "traffic/motion/motion_internal.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/records_turn.h"

namespace mrw {

namespace {

// Never quite at the category's largest bank or turn rate on a way, so that rounding stays inside.
constexpr double kTurnMargin = 0.99;
// A way asks for no more than this share of the category's roll rate and deceleration at the speed
// it is laid for, which leaves room for the speed's own changes along it.
constexpr double kShareOfLimit = 0.95;
// The samples a way is laid through: at most this many, and no farther ahead in time than this.
constexpr std::size_t kWayPoints = 3;
constexpr std::int32_t kWayAheadTicks = 4500;
// Points closer than this (metres) to the one before are passed over.
constexpr double kClosestPointM = 1.0;
// The ways fitted in one tick: beyond them a new leg's way is fitted roughly, and a new sample waits,
// and both are fitted in a coming tick, so that many samples falling due at once do not make one
// long tick.
constexpr int kFitsPerTick = 2;

// The tick has a fit left: the fits counted are of an earlier tick, or fewer than its share.
bool lf_fitLeft() REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    return g_airWayFits.tick != g_engineTick.load() || g_airWayFits.count < kFitsPerTick;
}

// Takes one of the tick's fits; false when they are spent.
bool lf_takeFit() REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    if (!lf_fitLeft()) return false;
    const std::int32_t now = g_engineTick.load();
    if (g_airWayFits.tick != now) g_airWayFits = {now, 0};
    ++g_airWayFits.count;
    return true;
}

// The roll rate of the aircraft, radians per second.
double lf_rollRatePerSecond(const LiveAc& ac) {
    return gf_bankRateLimitPerTick(ac.category, ac.recordsBankRad) / kSecondsPerTick;
}

// The largest bank of the aircraft.
double lf_bankLimitRad(const LiveAc& ac) {
    return gf_bankLimitRad(ac.category, ac.recordsBankRad);
}

// The fastest speed (kt) at which the aircraft flies the turns of a way's leg at no more than its
// largest bank in a coordinated turn (v^2 = g tan(bank) / curvature), its turn rate and its roll
// rate (the tangent of the bank changes by v^3 / g times the curvature's change per metre).
double lf_fastestOnPathKt(const LiveAc& ac, const AirPath& path) {
    double mps = std::numeric_limits<double>::infinity();
    const double k = path.sharpestCurvature();
    if (k > 0) {
        mps = std::sqrt(kGravityMps2 * std::tan(lf_bankLimitRad(ac)) / k);
        if (ac.turnRatePerTick > 0) mps = std::min(mps, ac.turnRatePerTick / kSecondsPerTick / k);
    }
    const double slope = path.steepestSlope();
    if (slope > 0) mps = std::min(mps, std::cbrt(lf_rollRatePerSecond(ac) * kGravityMps2 / slope));
    return kTurnMargin * mps * 3600 / kMetresPerNm;
}

// The largest curvature (1/m) the aircraft flies at the speed: its largest bank in a coordinated turn
// (curvature g tan(bank) / v^2) and its turn rate.
double lf_largestCurvature(const LiveAc& ac, double mps) {
    double curvature = kGravityMps2 * std::tan(lf_bankLimitRad(ac)) * kTurnMargin * kTurnMargin / (mps * mps);
    if (ac.turnRatePerTick > 0)
        curvature = std::min(curvature, kTurnMargin * ac.turnRatePerTick / kSecondsPerTick / mps);
    return curvature;
}

// A way laid to samples[target] ends before samples[i]: on the ground (where the aircraft goes after
// its touchdown is the ground's concern, not a turn to anticipate before it), at a sample that stands,
// or too far ahead.
bool lf_beyondWay(const SampleStream& samples, std::size_t target, std::size_t i) {
    const PositionSample& s = samples[i];
    return i > target &&
           (s.stationary || !samples[i - 1].airborne || s.dueTick - samples[target].dueTick > kWayAheadTicks);
}

// The straight line from `here` through the samples a way may be laid through.
double lf_wayReachM(const SampleStream& samples, std::size_t target, Lalo here) {
    double metres = 0;
    Lalo from = here;
    for (std::size_t i = target; i < samples.size() && i < target + kWayPoints; ++i) {
        if (lf_beyondWay(samples, target, i)) break;
        metres += gf_distanceNm(from, gf_lalo(samples[i])) * kMetresPerNm;
        from = gf_lalo(samples[i]);
    }
    return metres;
}

// The samples' own speed on the leg: their speed fields, but no faster than their positions went over
// the stream's first gap (into the leg's sample, or out of it on a leg laid anew) where that pace
// measures the way flown. A field stuck above the pace (a feed repeating one speed while the aircraft
// turns at the pace) would lay the way no tighter than the aircraft turns at the field's speed, wide of
// its records' turn and behind them.
double lf_samplesSpeedKt(const LiveAc& ac, std::size_t target) {
    const SampleStream& samples = ac.samples;
    const double fieldsKt =
        std::max(samples[target > 0 ? target - 1 : 0].groundSpeedKt, samples[target].groundSpeedKt);
    if (samples.size() < 2) return fieldsKt;
    const std::optional<double> paceKt =
        gf_wayPaceKt(samples[0], samples[1], gf_categoryPerformance(ac.category));
    return paceKt ? std::min(fieldsKt, *paceKt) : fieldsKt;
}

// The records' bank gives way no further than the bank at which the aircraft turns at a share of its
// own turn rate at its records' pace: beyond it the turn rate bounds the way, and a way flown a little
// faster than it was laid for would turn faster than the aircraft turns.
constexpr double kTurnRateShare = 0.9;

double lf_turnRateBankRad(const LiveAc& ac, std::size_t target) {
    if (ac.turnRatePerTick <= 0) return kPi / 2;
    const double mps = gf_mpsOfKt(lf_samplesSpeedKt(ac, target));
    return std::atan(kTurnRateShare * mps * ac.turnRatePerTick / kSecondsPerTick / kGravityMps2);
}

// What a way may ask of the aircraft. It is laid for the samples' own speed: an aircraft flying
// faster (catching up) slows to it as fast as it may where the way turns harder than its speed now
// allows, and catches up on the straighter legs. Its roll is that of the faster of the two speeds.
// An aircraft flying slower is laid no faster than it can speed up to along the way: a way laid for
// a speed it never reaches turns wider than it needs, off its samples' line.
AirWayLimits lf_wayLimits(const LiveAc& ac, std::size_t target) {
    const double samplesKt = lf_samplesSpeedKt(ac, target);
    const CategoryPerformance& performance = gf_categoryPerformance(ac.category);
    const double flownMps = std::max(ac.stepNowM, 0.0) / kSecondsPerTick;
    double laidMps = std::max(gf_mpsOfKt(samplesKt), 1.0);
    if (flownMps >= 1.0) {
        const double reachM = lf_wayReachM(ac.samples, target, gf_lalo(ac.simPosition));
        laidMps = std::min(laidMps, gf_speedAfterMps(flownMps, performance.airAccelMps2, reachM));
    }
    const double nowMps = std::max(flownMps, laidMps);
    const double decel = kShareOfLimit * performance.airDecelMps2;
    AirWayLimits limits;
    limits.curvatureNow = lf_largestCurvature(ac, nowMps);
    limits.curvature = lf_largestCurvature(ac, laidMps);
    limits.slowingM = (nowMps * nowMps - laidMps * laidMps) / (2 * decel);
    limits.slope = kShareOfLimit * lf_rollRatePerSecond(ac) * kGravityMps2 / (nowMps * nowMps * nowMps);
    return limits;
}

// The curvature of the turn flown now: that of the bank at the speed flown (none when hovering).
double lf_curvatureFlown(const LiveAc& ac) {
    const double mps = std::max(ac.stepNowM, 0.0) / kSecondsPerTick;
    if (mps < 1.0) return 0.0;
    return -kGravityMps2 * std::tan(ac.simPosition.bank) / (mps * mps);
}

// A sample in metres east and north of `here`, as a way from there lays it out.
FlatPoint lf_flat(Lalo here, const PositionSample& s) {
    FlatPoint p;
    AirPath::offsetM(here, gf_lalo(s), p.eastM, p.northM);
    if (const std::optional<double> track = gf_recordTrackRad(s)) p.trackRad = *track;  // else none
    return p;
}

// A point inside one of the circles of the hardest turn either way from the track is not reached
// without flying a loop.
bool lf_insideHardestTurn(FlatPoint p, double track, double curvature) {
    if (!(curvature > 0)) return false;
    const double radius = 1 / curvature;
    const double rightEast = radius * std::cos(track);
    const double rightNorth = -radius * std::sin(track);
    return std::hypot(p.eastM - rightEast, p.northM - rightNorth) < radius ||
           std::hypot(p.eastM + rightEast, p.northM + rightNorth) < radius;
}

// A sample's height lies on the way from the aircraft's to the next sample's: passing over it leaves
// no climb or descent of the records out.
constexpr double kHeightOnTheWayFt = 50;

bool lf_onTheWayUpOrDown(const LiveAc& ac, const PositionSample& s, const PositionSample& next) {
    const double low = std::min(ac.simPosition.altitudeFt, next.altitudeFt) - kHeightOnTheWayFt;
    const double high = std::max(ac.simPosition.altitudeFt, next.altitudeFt) + kHeightOnTheWayFt;
    return s.altitudeFt >= low && s.altitudeFt <= high;
}

// The way to the first point is no longer than this share of what the point's speed flies in the time
// left to its due tick (nor shorter than the straight line to it): a loop laid to meet the point's
// track that the time left does not allow put the aircraft behind, to be placed again kilometres on.
// It cuts across instead.
constexpr double kLongestFirstWayShare = 1.3;

double lf_longestFirstWayM(const PositionSample& s) {
    const double ticksLeft = std::max(0, s.dueTick - g_engineTick.load());
    return kLongestFirstWayShare * ticksLeft * gf_stepOfKt(s.groundSpeedKt);
}

// The coming samples the way is laid through, in metres east and north of `here` (as the way lays
// them out): the leg's sample (samples[target]), then those after it up to the first on the ground,
// the first that stands, or the first too far ahead (points on the one before are passed over).
// throughLegSample tells whether the first of them is the leg's sample; late, whether the aircraft is.
std::size_t lf_wayPoints(const LiveAc& ac, std::size_t target, Lalo here, double curvature, bool late,
                         std::array<FlatPoint, kWayPoints>& points, bool& throughLegSample) {
    const SampleStream& samples = ac.samples;
    std::size_t count = 0;
    FlatPoint before;
    for (std::size_t i = target; i < samples.size() && count < kWayPoints; ++i) {
        if (lf_beyondWay(samples, target, i)) break;
        const PositionSample& s = samples[i];
        FlatPoint p = lf_flat(here, s);
        if (std::hypot(p.eastM - before.eastM, p.northM - before.northM) < kClosestPointM) {
            if (i == target) return 0;
            continue;
        }
        // Samples it cannot turn onto are passed over while later ones are there: the way aims at
        // those after them. So is one behind a late aircraft (a loop back to it makes the lag grow,
        // lap by lap on records circling tighter than it turns) where no climb or descent is left out.
        if (count == 0 && i + 1 < samples.size() && !samples[i + 1].stationary &&
            (lf_insideHardestTurn(p, gf_airTrackRad(ac), curvature) ||
             (late && !gf_aheadOfTheNose(ac, s) && lf_onTheWayUpOrDown(ac, s, samples[i + 1]))))
            continue;
        if (count == 0) {
            throughLegSample = i == target;
            p.longestM = lf_longestFirstWayM(s);
        }
        points[count++] = p;
        before = p;
    }
    return count;
}

// A way loops when its direction turns by more than this, either way: anywhere on its first leg (to
// the knot of its first point), which the aircraft flies as laid, or from its start to its end (the
// way beyond the first leg is laid again before it is flown).
constexpr double kLoopingTurnRad = 1.5 * kPi;
constexpr std::size_t kFirstLegKnots = 3;

// The curvature changes evenly between knots: the turn to each knot is the stretches' mean curvature
// over their lengths (a hard turn one way and back loops though its ends agree).
bool lf_loops(std::span<const AirKnot> knots, std::size_t count) {
    double turn = 0;
    for (std::size_t i = 1; i < count; ++i) {
        turn += (knots[i - 1].curvature + knots[i].curvature) / 2 * (knots[i].alongM - knots[i - 1].alongM);
        if (i < kFirstLegKnots && std::fabs(turn) > kLoopingTurnRad) return true;
    }
    return std::fabs(turn) > kLoopingTurnRad;
}

// An aircraft this far behind its records (ticks at their pace, flying straight to the leg's sample)
// is late: it cuts across to the records' way ahead of it rather than turning back to a sample.
constexpr double kLateTicks = 4000;

bool lf_late(const LiveAc& ac, std::size_t target, Lalo here) {
    if (!(ac.legRecordStepM > 0)) return false;
    const PositionSample& s = ac.samples[target];
    const double straightTicks = gf_distanceNm(here, gf_lalo(s)) * kMetresPerNm / ac.legRecordStepM;
    return straightTicks - (static_cast<double>(s.dueTick) - g_engineTick.load()) > kLateTicks;
}

// On an approach, a fitted way that ends this far (metres) from its leg's sample is not flown: the fit
// lays no way back to a sample far behind the aircraft (left kilometres off by records turning tighter
// than it turns), and one flown on along it came down on the approach kilometres from the runway.
constexpr double kApproachWayMissM = 1000;

// The way on an approach turns towards the leg's sample and flies straight to it where the fitted way
// ends far from it (and such a turn is there).
void lf_turnToApproachSample(LiveAc& ac, std::size_t target, Lalo here, const AirWayLimits& limits) {
    if (!ac.approaching) return;
    const Lalo sample = gf_lalo(ac.samples[target]);
    if (gf_distanceNm(ac.airPath.legEnd(), sample) * kMetresPerNm <= kApproachWayMissM) return;
    if (std::optional<AirPath> way =
            gf_turnToPoint(here, gf_airTrackRad(ac), lf_curvatureFlown(ac), sample, limits))
        ac.airPath = *way;
}

// Lays the way to samples[target] and the samples after it, fitted from the way flown (roughly when
// the tick's fits are spent, to be fitted fully in a coming tick); returns the fastest speed of its
// leg.
double lf_layAirWay(LiveAc& ac, std::size_t target, double fastestKt, const AirPath& flown)
    REQUIRES(g_mainWorkerRole) {
    const Lalo here = gf_lalo(ac.simPosition);
    // Where the records turn harder than the category's bank lets it, the bank gives way to theirs; a
    // bank already flown stays within the limit, to be rolled out of at its rate.
    const double flownMps = std::max(ac.stepNowM, 0.0) / kSecondsPerTick;
    ac.recordsBankRad =
        std::max(std::min(gf_recordsTurnBankRad(ac.samples, target > 0 ? target - 1 : 0, flownMps),
                          lf_turnRateBankRad(ac, target)),
                 std::fabs(ac.simPosition.bank));
    const AirWayLimits limits = lf_wayLimits(ac, target);
    std::array<FlatPoint, kWayPoints> points{};
    bool throughSample = false;
    const bool late = lf_late(ac, target, here);
    const std::size_t count =
        lf_wayPoints(ac, target, here, limits.curvatureNow, late, points, throughSample);
    std::array<AirKnot, AirPath::kMostKnots> knots{};
    const bool fitted = lf_takeFit();
    const auto lay = fitted ? gf_fitAirWay : gf_fitAirWayRoughly;
    const auto layThrough = [&](std::size_t pointCount) {
        return lay(gf_airTrackRad(ac), lf_curvatureFlown(ac), std::span(points).first(pointCount), limits,
                   knots, flown);
    };
    std::size_t knotCount = layThrough(count);
    // A way never loops back over itself to meet the samples' tracks (scattered round the compass for
    // a helicopter circling between its reports) or to pass through the samples after the leg's: it is
    // laid again through the samples alone, and else to the leg's sample alone.
    if (lf_loops(knots, knotCount)) {
        for (FlatPoint& point : points)
            point.trackRad = std::numeric_limits<double>::quiet_NaN();
        knotCount = layThrough(count);
        if (lf_loops(knots, knotCount) && count > 1) knotCount = layThrough(1);
    }
    ac.airWayToFit = !fitted;
    // The leg ends where the way passes its sample (when it is laid through it).
    const double legM =
        throughSample ? knots[2].alongM : gf_distanceNm(here, gf_lalo(ac.samples[target])) * kMetresPerNm;
    ac.airPath =
        AirPath::through(here, gf_airTrackRad(ac), std::span(knots).first(knotCount), legM, limits.slope);
    if (throughSample) lf_turnToApproachSample(ac, target, here, limits);
    return std::min(fastestKt, lf_fastestOnPathKt(ac, ac.airPath));
}

// The leg flown now has a way that may be laid anew from where the aircraft is. On an approach, where
// a leg ends only when its sample falls due, not once the aircraft has flown its way to the end early:
// a way laid anew to the sample it passed would turn it back across the final (records stamped on
// receipt put an airliner seconds early at each), and it flies on along the final to the due tick.
bool lf_mayRelayLeg(const LiveAc& ac) {
    return !ac.onGroundInSim && ac.airPath.exists() && ac.flareStage == 0 && ac.samples.size() >= 2 &&
           !ac.samples.front().stationary && ac.legFastestStepM > 0 &&
           (ac.legLeftM > 0 || gf_offTheApproach(ac));
}

// Lays the leg's way anew from where the aircraft is, to the leg's sample and those after it.
void lf_relayLeg(LiveAc& ac) REQUIRES(g_mainWorkerRole) {
    const double crab = ac.airPath.crabRad;
    const double fastestKt =
        lf_layAirWay(ac, 0, ac.legFastestStepM * kTicksPerHour / kMetresPerNm, ac.airPath);
    ac.airPath.crabRad = crab;
    ac.airPath.stepM = ac.stepNowM;
    gf_setLegPace(ac, ac.airPath.lengthM(), fastestKt, 0);
}

}  // namespace

double gf_planAirPath(LiveAc& ac, double fastestKt, const AirPath& flown) {
    gf_assertMainWorker();
    return lf_layAirWay(ac, 1, fastestKt, flown);
}

void gf_replanAirLeg(LiveAc& ac) {
    gf_assertMainWorker();
    if (!lf_mayRelayLeg(ac)) return;
    // A sample beyond the samples the way is laid through changes nothing of it.
    const PositionSample& added = ac.samples.back();
    if (ac.samples.size() > kWayPoints || added.dueTick - ac.samples.front().dueTick > kWayAheadTicks) return;
    if (lf_fitLeft()) {
        lf_relayLeg(ac);
    } else {
        ac.airWayToFit = true;
    }
}

void gf_fitWaitingAirWay(LiveAc& ac) {
    gf_assertMainWorker();
    if (!lf_mayRelayLeg(ac)) {
        ac.airWayToFit = false;
        return;
    }
    if (lf_fitLeft()) lf_relayLeg(ac);
}

}  // namespace mrw
