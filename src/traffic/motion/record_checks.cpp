// A new record of a live aircraft before the motion takes it: timed by the records' own clock, and
// its speed, track and on-ground fields checked against the positions it and the records before it
// report (a record in the air without a track gets the one its positions give).

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "aircraft/ac_category_record.h"
#include "foundation/geometry.h"
#include "traffic/model/category_performance.h"
#include "traffic/motion/air_tables.h"
#include "traffic/motion/leg_pacing.h"
#include "traffic/motion/motion_math.h"
#include "traffic/parking/static_parking.h"

namespace mrw {

namespace {

// Positions older than this say little of the pace now.
constexpr std::int32_t kFreshestGapTicks = 6000;

// The pace between two records' positions by their due ticks, and what it may really have been:
// each position lies within its noise, and the hand-over may have moved the second record's time
// against the first's by up to its spread, either way. Over a gap that does not dwarf the spread, the
// most and the least it may have been are judged as though the hand-over took no more than half of it
// or added no more than half again (stamped on receipt, a record handed on late gets a gap twice the
// real one, and the one after it a gap squeezed as much): else no stale field of a parked aircraft,
// nor a broken one, would ever be found, their records being seconds apart. Positions closer together
// than kLeastMeasuredM give none.
constexpr double kPositionNoiseM = 25;

struct MeasuredPace {
    double kt = 0;
    double leastKt = 0;            // the positions' noise aside, and half again the gap or the spread
    double mostKt = 0;             // the positions' noise aside, and half the gap or the spread
    double mostAnyHandOverKt = 0;  // the positions' noise aside, and the spread
};

std::optional<MeasuredPace> lf_measuredPace(const PositionSample& from, const PositionSample& to) {
    const std::optional<double> kt = gf_positionsPaceKt(from, to);
    const std::int64_t dueGap = static_cast<std::int64_t>(to.dueTick) - from.dueTick;
    const double gap = static_cast<double>(std::max(dueGap, kLeastPacedTicks));
    const double metres = gf_distanceNm(gf_lalo(from), gf_lalo(to)) * kMetresPerNm;
    if (!kt || gap > kFreshestGapTicks || metres < kLeastMeasuredM) return std::nullopt;
    const double spread = static_cast<double>(kHandOverSpreadTicks);
    const double least = static_cast<double>(kLeastPacedTicks);
    const double ktPerMPerTick = kTicksPerHour / kMetresPerNm;
    const double farthestM = metres + kPositionNoiseM;
    return MeasuredPace{*kt, (metres - kPositionNoiseM) / (gap + std::min(spread, gap / 2)) * ktPerMPerTick,
                        farthestM / (gap - std::min(spread, gap / 2)) * ktPerMPerTick,
                        farthestM / std::max(gap - spread, least) * ktPerMPerTick};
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
// way (far above them whatever the hand-over did to their times), or it is faster than the category
// flies, to the pace nearer to it. Both tests grow with the pace: far below both is far below the
// lower, far above both is far above the higher. Far below them, the pace into the record before
// (`prior`) must find it so too: both paces end at this record's position, and one that jumped alone
// (a glider's record 700 m on from the one before it in 7 s, its field 52 kt) makes both fast, where
// a field stuck low lags the positions over the gaps before it as well.
void lf_checkSpeed(PositionSample& sample, std::initializer_list<std::optional<MeasuredPace>> paces,
                   const std::optional<MeasuredPace>& prior, double fastestKt) {
    std::optional<MeasuredPace> low;
    std::optional<MeasuredPace> high;
    for (const std::optional<MeasuredPace>& pace : paces) {
        if (!pace || pace->kt > fastestKt) continue;
        if (!low || pace->leastKt < low->leastKt) low = pace;
        if (!high || pace->mostKt > high->mostKt) high = pace;
    }
    if (!low || !high) return;
    const double kt = sample.groundSpeedKt;
    const bool priorFinds = prior && prior->kt <= fastestKt && lf_speedFieldFarBelow(kt, prior->leastKt);
    if (priorFinds && lf_speedFieldFarBelow(kt, low->leastKt)) {
        sample.groundSpeedKt = low->kt;
    } else if (kt > fastestKt || lf_speedFieldFarAbove(kt, high->mostKt)) {
        sample.groundSpeedKt = high->kt;
    }
}

// Over a long span of records in the air whose speed fields hold steady, the way their positions went
// says what the fields should: a field well above the most that way may have been flown at (the
// positions' noise aside, and the hand-over's spread taken off the span) is broken, though the pace
// of each gap, which the hand-over distorts, cannot find it (a tanker whose feed repeats one field
// while it flies a racetrack at four fifths of it): the span's pace stands in for it while it holds.
// A gap longer than kLongestSpanGapTicks, or one over which the line between its positions is not about
// the way flown (gf_lineIsTheWay), starts the span again, keeping that verdict until the new span is
// judged; a field that changes, or a record on the ground, starts it again without one.
constexpr std::int64_t kJudgedSpanTicks = 30000;
constexpr std::int32_t kLongestSpanGapTicks = 1500;
constexpr double kSteadyFieldShare = 0.05;
constexpr double kBrokenFieldShare = 1.1;

bool lf_holdsSteady(double fieldKt, std::optional<double> steadyKt) {
    return steadyKt && std::fabs(fieldKt - *steadyKt) <= kSteadyFieldShare * *steadyKt;
}

// A speed field far below the least pace its positions may have flown at over a span of records in
// the air (the way along their lines, the positions' noise aside, over the span and the hand-over's
// whole spread) is broken whatever the hand-over did to their times: over a span of many gaps a record
// handed on late stretches one gap as much as it squeezes the next, where one gap's pace may be
// doubled. The gap into the record must find it far below its pace too (a helicopter slowing to a
// hover over the span has a field far below the span's pace, not the gap's). The lower of the two
// paces stands in for it: a feed whose fields are half their positions' pace flies as one whose fields
// are right. The spans start again on the ground and where the positions jump (a pace beyond what the
// category flies, or none: a span across a jump is no pace). A newer span starts when the older is
// long enough and takes its place when it is too, so that the span judged is one to two
// kPaceSpanTicks long.
constexpr std::int64_t kPaceSpanTicks = 6000;

// Over a gap long enough to turn half a circle (a helicopter circling between its reports) the line
// between two positions says nothing of the track at the end, nor where the positions jump (a position
// corrected after a hole in the coverage): farther than the category flies over the gap, as the
// hand-over may have halved it.
bool lf_lineTellsTrack(const PositionSample& from, const PositionSample& to,
                       const CategoryPerformance& performance) {
    const double metres = gf_distanceNm(gf_lalo(from), gf_lalo(to)) * kMetresPerNm;
    const double seconds = (to.dueTick - from.dueTick) * kSecondsPerTick;
    return seconds > 0 && metres / seconds <= 2 * gf_mpsOfKt(performance.highestGroundSpeedKt) &&
           seconds < gf_halfCircleSeconds(performance, metres / seconds);
}

// The track at a record by its positions: the line from the record before turned on by its share (by
// length) of the turn from the line before it, as the circle through the three positions leaves the
// record; the line alone where the record before that is not there, moved too little to measure, or
// lies too far back. The line alone lags half the turn over the gap, and a way laid to meet it swings
// wide of every turn.
double lf_trackFromPositions(const std::optional<PositionSample>& earlier, const PositionSample& before,
                             const PositionSample& sample, const CategoryPerformance& performance) {
    const double line = gf_bearingRad(gf_lalo(before), gf_lalo(sample));
    if (!earlier || !lf_lineTellsTrack(*earlier, before, performance) ||
        !lf_lineTellsTrack(*earlier, sample, performance))
        return line;
    const double intoM = gf_distanceNm(gf_lalo(*earlier), gf_lalo(before)) * kMetresPerNm;
    if (intoM < kLeastMeasuredM) return line;
    const double outM = gf_distanceNm(gf_lalo(before), gf_lalo(sample)) * kMetresPerNm;
    const double turn = gf_wrapPi(line - gf_bearingRad(gf_lalo(*earlier), gf_lalo(before)));
    return line + outM / (intoM + outM) * turn;
}

// A track field as a record carries it: 0 where it has none, which a track due north does not give.
double lf_trackFieldDeg(double trackRad) {
    const double deg = gf_wrap2pi(trackRad) * kDegPerRad;
    return deg == 0 ? 360 : deg;
}

// A track field is broken when it lies far more off the line from the record before than the
// aircraft may have turned since (lf_mostTrackOffLine), and the mean of it and the track before as fed
// does too (in a steady turn that mean is the line's bearing, however far each track lies off it; the
// bearing that stood in for a broken field before would halve how far a stuck field lies off, and keep
// every other one). The track by the positions stands in for it, and a true heading that lies farther
// off than a crab is dropped with it. A line the positions' pace is measured over (their noise turns it
// by under a third of the leeway) is long enough: the last records of a slow final lie closer together
// than a few hundred metres.
constexpr double kBrokenTrackRad = 60 * kRadPerDeg;
constexpr double kBrokenMeanRad = 45 * kRadPerDeg;

// The farthest a sound track lies off the line from the record before: in a steady turn half the
// turn over the gap, taken whole here (a turn that tightens, an aircraft turning harder than its
// category), with the angle the positions' noise turns the line by and a leeway; never beyond
// kBrokenTrackRad. A fast aircraft a few seconds on from its record before cannot have turned far: a
// field stuck while it turns lies farther off.
constexpr double kTrackLeewayRad = 10 * kRadPerDeg;

double lf_mostTrackOffLine(const CategoryPerformance& performance, double metres, double seconds) {
    const double turn = kPi * seconds / gf_halfCircleSeconds(performance, metres / seconds);
    const double noise = std::atan(2 * kPositionNoiseM / metres);
    return std::min(turn + noise + kTrackLeewayRad, kBrokenTrackRad);
}

// Whether the record's track field is broken (it has one), the line from the record before telling
// the track.
bool lf_trackBroken(const PositionSample& sample, const PositionSample& before, double beforeFedTrackDeg,
                    const CategoryPerformance& performance) {
    const std::optional<double> track = gf_recordTrackRad(sample);
    if (!track) return false;
    const double metres = gf_distanceNm(gf_lalo(before), gf_lalo(sample)) * kMetresPerNm;
    const double seconds = (sample.dueTick - before.dueTick) * kSecondsPerTick;
    const double line = gf_bearingRad(gf_lalo(before), gf_lalo(sample));
    const double off = gf_wrapPi(*track - line);
    const double beforeTrack = beforeFedTrackDeg != 0 ? beforeFedTrackDeg * kRadPerDeg : *track;
    const double offBefore = gf_wrapPi(beforeTrack - line);
    const double meanOff = offBefore + gf_wrapPi(off - offBefore) / 2;
    const double most = lf_mostTrackOffLine(performance, metres, seconds);
    return std::fabs(off) > most && std::fabs(meanOff) > std::min(most, kBrokenMeanRad);
}

// A record in the air without a track, or with a broken one, gets the track of its positions (where
// the line from the record before tells one); a broken field's true heading that lies farther off than
// a crab is dropped with it.
void lf_checkTrack(PositionSample& sample, const PositionSample& before, double beforeFedTrackDeg,
                   const std::optional<PositionSample>& earlier, const CategoryPerformance& performance) {
    if (!lf_lineTellsTrack(before, sample, performance)) return;
    const bool none = !gf_recordTrackRad(sample) && sample.airborne && before.airborne;
    const bool broken = lf_trackBroken(sample, before, beforeFedTrackDeg, performance);
    if (!none && !broken) return;
    const double track = lf_trackFromPositions(earlier, before, sample, performance);
    sample.trackDeg = lf_trackFieldDeg(track);
    if (broken && sample.headingRad && std::fabs(gf_wrapPi(*sample.headingRad - track)) > kLargestCrabRad) {
        sample.headingRad.reset();
        sample.headingFromAdsb = false;
    }
}

// A line this close to a track runs along it (within 45 degrees), this close to its opposite against it.
constexpr double kAlongTrackCosine = 0.7;

// A position from an older fix lags its record's time stamp by no more than the hand-over's spread.
constexpr double kOldestFixSeconds = static_cast<double>(kHandOverSpreadTicks) * kSecondsPerTick;

// Whether a fixed-wing aircraft's airborne record lies behind the one before it against both their
// tracks (that one's confirmed by the line into it from the record before), sooner after it than the
// category turns half a circle and by no more than it flies while a fix may age: its position is from
// an older fix (the records after it go on from there until they pass the one before), which no way of
// the aircraft's can meet but by a loop. Track fields that stick while the positions turn confirm none.
bool lf_positionGoesBack(const std::optional<PositionSample>& earlier, const PositionSample& before,
                         const PositionSample& sample, const CategoryPerformance& performance) {
    if (!earlier || !before.airborne || !sample.airborne) return false;
    const std::optional<double> trackBefore = gf_recordTrackRad(before);
    const std::optional<double> track = gf_recordTrackRad(sample);
    if (!trackBefore || !track) return false;
    // Most records go on along their tracks: the line's one bearing tells.
    const double line = gf_bearingRad(gf_lalo(before), gf_lalo(sample));
    if (std::cos(line - *trackBefore) >= -kAlongTrackCosine || std::cos(line - *track) >= -kAlongTrackCosine)
        return false;
    const double mps = gf_mpsOfKt(std::max(before.groundSpeedKt, 1.0));
    const double metres = gf_distanceNm(gf_lalo(before), gf_lalo(sample)) * kMetresPerNm;
    const double seconds =
        static_cast<double>(static_cast<std::int64_t>(sample.dueTick) - before.dueTick) * kSecondsPerTick;
    if (metres < 2 * kLeastMeasuredM || metres > mps * kOldestFixSeconds + kLeastMeasuredM ||
        seconds >= gf_halfCircleSeconds(performance, mps))
        return false;
    return std::cos(gf_bearingRad(gf_lalo(*earlier), gf_lalo(before)) - *trackBefore) > kAlongTrackCosine;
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
// taxi speed averages well below lift-off speed over a gap the pace is measured across. Positions that
// moved more than half again as fast as the record before flew did not fly so: the hand-over squeezed
// their gap (an airliner's touchdown record stamped on receipt, 1.6 km on from its last one in the
// air in 12 s).
constexpr double kFastestPaceOverFieldBefore = 1.5;

bool lf_slowFieldAtFlyingPace(double fieldKt, double paceKt, double liftOffKt, double beforeFieldKt) {
    const bool flownSo = beforeFieldKt <= 0 || paceKt <= kFastestPaceOverFieldBefore * beforeFieldKt;
    return fieldKt < liftOffKt / 2 && paceKt >= liftOffKt && flownSo;
}

// A ground record after an airborne one whose field says it is well beyond the speed the category
// touches down at, where its positions' pace from that one does not find it broken whatever the
// hand-over did to their times, is a low pass: it flies on at once rather than when the next airborne
// record comes (which the aircraft, on the records' own clock, may reach only after the ground record).
constexpr double kFastestTouchdownShare = 1.3;

bool lf_tooFastToTouchDown(double fieldKt, const MeasuredPace& pace, double liftOffKt) {
    return fieldKt > kFastestTouchdownShare * liftOffKt &&
           !lf_speedFieldFarAbove(fieldKt, pace.mostAnyHandOverKt);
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
        const std::optional<MeasuredPace> pace = lf_measuredPace(samples[i - 1], samples[i]);
        if (!pace || pace->kt < liftOffKt) return;
    }
    const double span = std::max(airborne.dueTick - before.dueTick, 1);
    for (std::size_t i = first; i < samples.size(); ++i) {
        const double share = (samples[i].dueTick - before.dueTick) / span;
        const double altitudeFt = before.altitudeFt + share * (airborne.altitudeFt - before.altitudeFt);
        lf_keepAirborne(samples[i], altitudeFt, samples[i].groundSpeedKt);
    }
}

// A record after the one taken in before it (`lastChecked`, as its intake timed it), where a late leg
// put that one's sample (the stream's last) later, keeps four fifths of its spacing from it: the
// lateness is made up at the catch-up pace, rather than by squeezing the records after it into a tick
// each. A sample made up after that record, or a stale repeat of its position, passes nothing on.
void lf_keepSpacingAfterLateLeg(const SampleStream& samples, PositionSample& sample,
                                const PositionSample& lastChecked) {
    if (samples.empty()) return;
    const PositionSample& last = samples.back();
    if (last.stationary || last.dueTick <= lastChecked.dueTick ||
        !gf_samePosition(gf_lalo(last), gf_lalo(lastChecked)))
        return;
    const std::int64_t spacing = static_cast<std::int64_t>(sample.dueTick) - lastChecked.dueTick;
    sample.dueTick = std::max(sample.dueTick, gf_dueAfter(last.dueTick, spacing));
}

}  // namespace

void LiveAc::judgeSteadyField(PositionSample& sample, const PositionSample& before, double fieldKt) {
    const std::int64_t gap = static_cast<std::int64_t>(sample.dueTick) - before.dueTick;
    const bool steady = lf_holdsSteady(fieldKt, steadyFieldKt);
    const bool inAir = sample.airborne && before.airborne;
    if (!steady || !inAir) {
        steadyFieldKt = fieldKt;
        brokenFieldPaceKt.reset();
    }
    const double metres = gf_distanceNm(gf_lalo(before), gf_lalo(sample)) * kMetresPerNm;
    const double seconds = static_cast<double>(gap) * kSecondsPerTick;
    const bool shortGap =
        gap <= kLongestSpanGapTicks && gf_lineIsTheWay(gf_categoryPerformance(category), metres, seconds);
    if (!steady || !inAir || !shortGap) {
        steadyFieldsFromTick = before.dueTick;
        steadyFieldsWayM = 0;
    }
    steadyFieldsWayM += metres;
    const std::int64_t span = static_cast<std::int64_t>(sample.dueTick) - steadyFieldsFromTick;
    if (inAir && span >= kJudgedSpanTicks) {
        const double ktPerMPerTick = kTicksPerHour / kMetresPerNm;
        const double mostKt = (steadyFieldsWayM + 2 * kPositionNoiseM) /
                              static_cast<double>(span - kHandOverSpreadTicks) * ktPerMPerTick;
        brokenFieldPaceKt.reset();
        if (fieldKt > kBrokenFieldShare * mostKt)
            brokenFieldPaceKt = steadyFieldsWayM / static_cast<double>(span) * ktPerMPerTick;
    }
    if (brokenFieldPaceKt) sample.groundSpeedKt = std::min(sample.groundSpeedKt, *brokenFieldPaceKt);
}

void LiveAc::judgeFieldOverSpan(PositionSample& sample, const PositionSample& before, double fastestKt) {
    const std::optional<double> gapKt = gf_positionsPaceKt(before, sample);
    if (!sample.airborne || !before.airborne || !gapKt || *gapKt > fastestKt) {
        paceSpan.reset();
        newerPaceSpan.reset();
        return;
    }
    const double metres = gf_distanceNm(gf_lalo(before), gf_lalo(sample)) * kMetresPerNm;
    if (!paceSpan) paceSpan = PositionsSpan{before.dueTick, 0};
    paceSpan->wayM += metres;
    if (newerPaceSpan) newerPaceSpan->wayM += metres;
    const auto spanTicks = [&sample](const PositionsSpan& span) {
        return static_cast<std::int64_t>(sample.dueTick) - span.fromTick;
    };
    if (spanTicks(*paceSpan) < kPaceSpanTicks) return;
    const bool newerLongEnough = newerPaceSpan && spanTicks(*newerPaceSpan) >= kPaceSpanTicks;
    if (newerLongEnough) paceSpan = newerPaceSpan;
    if (!newerPaceSpan || newerLongEnough) newerPaceSpan = PositionsSpan{sample.dueTick, 0};
    const double span = static_cast<double>(spanTicks(*paceSpan));
    const double ktPerMPerTick = kTicksPerHour / kMetresPerNm;
    const double spanKt = paceSpan->wayM / span * ktPerMPerTick;
    const double leastKt = (paceSpan->wayM - 2 * kPositionNoiseM) /
                           (span + static_cast<double>(kHandOverSpreadTicks)) * ktPerMPerTick;
    const double fieldKt = sample.groundSpeedKt;
    if (lf_speedFieldFarBelow(fieldKt, leastKt) && lf_speedFieldFarBelow(fieldKt, *gapKt))
        sample.groundSpeedKt = std::min(spanKt, *gapKt);
}

void LiveAc::takeRecord(PositionSample& sample, double reportTime) {
    gf_assertMainWorker();
    const PositionSample lastChecked = lastRecord;
    timeByRecordClock(sample, reportTime);
    // A position from an older fix is left out: the records after it that pass the newest are taken.
    if (!gf_acCategoryRecord(category).hovers && !samples.empty() &&
        lf_positionGoesBack(recordBefore, lastRecord, sample, gf_categoryPerformance(category)))
        return;
    lastReportTime = reportTime;
    checkRecordFields(sample);
    lf_keepSpacingAfterLateLeg(samples, sample, lastChecked);
    decodeExisting(sample);
}

void LiveAc::checkRecordFields(PositionSample& sample) {
    const PositionSample before = lastRecord;
    const CategoryPerformance& performance = gf_categoryPerformance(category);
    const std::optional<MeasuredPace> pace = lf_measuredPace(before, sample);
    const double fedTrackDeg = sample.trackDeg;
    if (pace) lf_checkTrack(sample, before, lastFedTrackDeg, recordBefore, performance);
    const std::optional<MeasuredPace> longPace =
        recordBefore ? lf_measuredPace(*recordBefore, sample) : std::nullopt;
    // The field as fed: the speed check puts the pace in place of one it finds broken.
    const double fieldKt = sample.groundSpeedKt;
    const std::optional<MeasuredPace> priorPace =
        recordBefore ? lf_measuredPace(*recordBefore, before) : std::nullopt;
    lf_checkSpeed(sample, {pace, longPace}, priorPace, performance.highestGroundSpeedKt);
    if (!gf_acCategoryRecord(category).hovers && !samples.empty()) {
        const double liftOffKt = performance.liftOffSpeedKt;
        if (sample.airborne) {
            lf_judgeGroundRun(samples, sample, liftOffKt);
        } else if (before.airborne && pace &&
                   ((pace->kt > kFastestTaxiKt && lf_farAboveGround(before, sample)) ||
                    lf_slowFieldAtFlyingPace(fieldKt, pace->kt, liftOffKt, before.groundSpeedKt) ||
                    lf_tooFastToTouchDown(fieldKt, *pace, liftOffKt))) {
            lf_keepAirborne(sample, before.altitudeFt, pace->kt);
        }
    }
    // A stale repeat of a position keeps the record that first reported it: its pace is from there.
    if (gf_samePosition(gf_lalo(before), gf_lalo(sample))) {
        if (brokenFieldPaceKt && lf_holdsSteady(fieldKt, steadyFieldKt))
            sample.groundSpeedKt = std::min(sample.groundSpeedKt, *brokenFieldPaceKt);
        return;
    }
    judgeFieldOverSpan(sample, before, performance.highestGroundSpeedKt);
    judgeSteadyField(sample, before, fieldKt);
    recordBefore = before;
    lastRecord = sample;
    lastFedTrackDeg = fedTrackDeg;
}

}  // namespace mrw
