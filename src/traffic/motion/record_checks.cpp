// A new record of a live aircraft before the motion takes it: timed by the records' own clock, and
// its speed, track and on-ground fields checked against the positions it and the record before it
// report.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

#include "aircraft/ac_category_record.h"
#include "foundation/geometry.h"
#include "traffic/model/category_performance.h"
#include "traffic/motion/motion_math.h"
#include "traffic/parking/static_parking.h"

namespace mrw {

namespace {

// RealTraffic hands records on 0 to 25 s after their time stamps, unevenly from record to record. An
// aircraft's first record falls due when it was received with; the later ones by their stamps' spacing
// from it, which keeps within this of the tick each was received with (a stamp beyond is broken, or
// the feed stalled).
constexpr std::int64_t kHandOverSpreadTicks = 2500;
// Time stamps far beyond any date are no clock.
constexpr double kLargestStampSeconds = 1e11;

std::optional<std::int64_t> lf_stampTicks(double reportTime) {
    if (!std::isfinite(reportTime) || std::fabs(reportTime) > kLargestStampSeconds) return std::nullopt;
    return std::llround(reportTime * kEngineTicksPerSecond);
}

// Positions older than this say little of the pace now, and closer together than this carry more of
// their noise than of the pace; a pace beyond the fastest is a jumped position, not a speed.
constexpr std::int32_t kFreshestGapTicks = 6000;
constexpr double kLeastMeasuredM = 150;
constexpr double kFastestPaceKt = 1200;

// The pace (kt) between two records' positions by their due ticks; none where it says nothing.
std::optional<double> lf_measuredPaceKt(const PositionSample& from, const PositionSample& to) {
    const std::int64_t gap = static_cast<std::int64_t>(to.dueTick) - from.dueTick;
    if (gap <= 0 || gap > kFreshestGapTicks) return std::nullopt;
    const double nm = gf_distanceNm(gf_lalo(from), gf_lalo(to));
    if (nm * kMetresPerNm < kLeastMeasuredM) return std::nullopt;
    const double kt = nm * kTicksPerHour / static_cast<double>(gap);
    if (kt > kFastestPaceKt) return std::nullopt;
    return kt;
}

// A speed field far below the pace of the positions (a landing aircraft's field may lag it some way)
// or far above it (a turn between the records makes the way longer than the line) is broken, where
// the category flies that fast (else the positions are the broken ones).
bool lf_speedFieldFarBelow(double kt, double paceKt) {
    return kt < 0.8 * paceKt && paceKt - kt > 15;
}
bool lf_speedFieldFarAbove(double kt, double paceKt) {
    return kt > std::max(2 * paceKt, paceKt + 60);
}

// A record's position may lag its time stamp: the field gives way only when the paces from both
// records before it (where there are two, and the category flies that fast) find it broken the same
// way, to the one nearer to it. Both tests grow with the pace: far below both is far below the lower,
// far above both is far above the higher.
void lf_checkSpeed(PositionSample& sample, std::initializer_list<std::optional<double>> paces,
                   double fastestKt) {
    double lowKt = std::numeric_limits<double>::infinity();
    double highKt = -lowKt;
    for (const std::optional<double>& pace : paces) {
        if (!pace || *pace > fastestKt) continue;
        lowKt = std::min(lowKt, *pace);
        highKt = std::max(highKt, *pace);
    }
    if (highKt < lowKt) return;
    const double kt = sample.groundSpeedKt;
    if (lf_speedFieldFarBelow(kt, lowKt)) {
        sample.groundSpeedKt = lowKt;
    } else if (lf_speedFieldFarAbove(kt, highKt)) {
        sample.groundSpeedKt = highKt;
    }
}

// A track field is broken when it lies far more than any crab off the line from the record before,
// and the mean of it and the track before does too (in a steady turn that mean is the line's bearing,
// however far each track lies off it). The bearing stands in for it, and a true heading that lies
// farther off than a crab is dropped with it.
constexpr double kLeastTrackedM = 300;
constexpr double kBrokenTrackRad = 60 * kRadPerDeg;
constexpr double kBrokenMeanRad = 45 * kRadPerDeg;
constexpr double kLargestCrabRad = 25 * kRadPerDeg;

// The seconds the category takes to turn half a circle at the speed: at its largest bank in a
// coordinated turn, or its turn rate, whichever turns slower.
double lf_halfCircleSeconds(const CategoryPerformance& performance, double mps) {
    const double bankedRadPerS =
        kGravityMps2 * std::tan(performance.maxBankDeg * kRadPerDeg) / std::max(mps, 1.0);
    return kPi / std::min(bankedRadPerS, performance.turnRateDegPerS * kRadPerDeg);
}

void lf_checkTrack(PositionSample& sample, const PositionSample& before,
                   const CategoryPerformance& performance) {
    // A record without a track (0) has nothing to check.
    if (sample.trackDeg == 0) return;
    const double metres = gf_distanceNm(gf_lalo(before), gf_lalo(sample)) * kMetresPerNm;
    if (metres < kLeastTrackedM) return;
    // Over a gap long enough to turn half a circle (a helicopter circling between its reports) the
    // line between the positions says nothing of the track at the end.
    const double seconds = (sample.dueTick - before.dueTick) * kSecondsPerTick;
    if (seconds >= lf_halfCircleSeconds(performance, metres / seconds)) return;
    const double line = gf_bearingRad(gf_lalo(before), gf_lalo(sample));
    const double off = gf_wrapPi(sample.trackDeg * kRadPerDeg - line);
    const double offBefore = before.trackDeg == 0 ? off : gf_wrapPi(before.trackDeg * kRadPerDeg - line);
    const double meanOff = offBefore + gf_wrapPi(off - offBefore) / 2;
    if (std::fabs(off) <= kBrokenTrackRad || std::fabs(meanOff) <= kBrokenMeanRad) return;
    sample.trackDeg = line * kDegPerRad;
    if (sample.headingRad && std::fabs(gf_wrapPi(*sample.headingRad - line)) > kLargestCrabRad) {
        sample.headingRad.reset();
        sample.headingFromAdsb = false;
    }
}

// Far above the ground: higher above the park airport (the only ground that ground records are kept
// near) than this, and than a steep descent covers between the two records.
constexpr double kFarAboveGroundFt = 500.0;
constexpr double kSteepestFpm = 2000.0;

bool lf_farAboveGround(const PositionSample& airborne, const PositionSample& ground)
    REQUIRES(g_mainWorkerRole) {
    const double groundFt = g_parkAirport.code.empty() ? 0.0 : g_parkAirport.altitude;
    const double minutes = std::abs(airborne.dueTick - ground.dueTick) / (kTicksPerHour / 60);
    return airborne.altitudeFt - groundFt > std::max(kFarAboveGroundFt, kSteepestFpm * minutes);
}

// The feed takes a record at taxi speed, or a little below the ground's height, for one on the
// ground. Out of reach of the ground from the airborne record before it, at a pace nothing taxies at,
// it is a broken field of a flying aircraft.
constexpr double kFastestTaxiKt = 40;

// A ground record whose speed field is under half what the category lifts off at, while its positions
// moved at least at that speed from the record before, is a broken field too: an aircraft braking to
// taxi speed averages well below lift-off speed over a gap the pace is measured across.
bool lf_slowFieldAtFlyingPace(double fieldKt, double paceKt, double liftOffKt) {
    return fieldKt < liftOffKt / 2 && paceKt >= liftOffKt;
}

// Flies on as the record before it did, at the pace of its positions.
void lf_keepAirborne(PositionSample& sample, double altitudeFt, double paceKt) {
    sample.airborne = true;
    sample.altitudeFt = altitudeFt;
    sample.verticalRateFpm = 0;
    sample.groundSpeedKt = std::max(sample.groundSpeedKt, paceKt);
}

// Records on the ground between two airborne ones, the stream's front aside (the aircraft may be on
// its way to it): a low pass when each was flown at a pace the category lifts off at; they then fly
// at heights between those of the two airborne records.
void lf_judgeGroundRun(SampleStream& samples, const PositionSample& airborne, double liftOffKt) {
    std::size_t first = samples.size();
    while (first > 1 && !samples[first - 1].airborne && !samples[first - 1].stationary)
        --first;
    if (first == samples.size() || !samples[first - 1].airborne) return;
    const PositionSample& before = samples[first - 1];
    for (std::size_t i = first; i < samples.size(); ++i) {
        const std::optional<double> pace = lf_measuredPaceKt(samples[i - 1], samples[i]);
        if (!pace || *pace < liftOffKt) return;
    }
    const double span = std::max(airborne.dueTick - before.dueTick, 1);
    for (std::size_t i = first; i < samples.size(); ++i) {
        const double share = (samples[i].dueTick - before.dueTick) / span;
        const double altitudeFt = before.altitudeFt + share * (airborne.altitudeFt - before.altitudeFt);
        lf_keepAirborne(samples[i], altitudeFt, samples[i].groundSpeedKt);
    }
}

}  // namespace

void LiveAc::takeRecord(PositionSample& sample, double reportTime) {
    timeByRecordClock(sample, reportTime);
    lastReportTime = reportTime;
    checkRecordFields(sample);
    decodeExisting(sample);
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

void LiveAc::checkRecordFields(PositionSample& sample) {
    const PositionSample before = lastRecord;
    const CategoryPerformance& performance = gf_categoryPerformance(category);
    const std::optional<double> pace = lf_measuredPaceKt(before, sample);
    if (pace) lf_checkTrack(sample, before, performance);
    const std::optional<double> longPace =
        recordBefore ? lf_measuredPaceKt(*recordBefore, sample) : std::nullopt;
    // The field as fed: the speed check puts the pace in place of one it finds broken.
    const double fieldKt = sample.groundSpeedKt;
    lf_checkSpeed(sample, {pace, longPace}, performance.highestGroundSpeedKt);
    if (!gf_acCategoryRecord(category).hovers && !samples.empty()) {
        if (sample.airborne) {
            lf_judgeGroundRun(samples, sample, performance.liftOffSpeedKt);
        } else if (before.airborne && pace &&
                   ((*pace > kFastestTaxiKt && lf_farAboveGround(before, sample)) ||
                    lf_slowFieldAtFlyingPace(fieldKt, *pace, performance.liftOffSpeedKt))) {
            lf_keepAirborne(sample, before.altitudeFt, *pace);
        }
    }
    // A stale repeat of a position keeps the record that first reported it: its pace is from there.
    if (gf_samePosition(gf_lalo(before), gf_lalo(sample))) return;
    recordBefore = before;
    lastRecord = sample;
}

}  // namespace mrw
