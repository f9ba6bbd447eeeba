// A new record before the motion takes it: its due tick from the records' own clock, and its speed,
// track and on-ground fields checked against its positions.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/geometry.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using test::gf_activeAircraft;
using test::gf_sample;
using test::gf_sampleAt;

using RecordClock = test::MotionTest;
using RecordFields = test::KlaxMotionTest;

constexpr double kFirstStampS = 1592423555;

// How one record is handed on: seconds after its time stamp, and how far its stamp runs ahead of the
// time it was really made.
struct HandOver {
    double lateS = 0;
    double stampAheadS = 0;
};

// Records every 20 s of an aircraft flying east at 120 kt, handed on as given: the due ticks the
// stream gives them, relative to the tick at which the first record was made.
std::vector<std::int64_t> lf_dueTicksOf(std::int32_t now, const std::vector<HandOver>& handOvers) {
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8, 5000);
    const auto receivedDue = [&](std::size_t k) {
        return now + static_cast<std::int32_t>(std::lround((20.0 * k + handOvers[k].lateS) * 100)) + 3000;
    };
    const auto stamp = [&](std::size_t k) { return kFirstStampS + 20.0 * k + handOvers[k].stampAheadS; };
    PositionSample first = gf_sample(50, 8, receivedDue(0), 120, 5000);
    first.trackDeg = 90;
    ac.samples = {first};
    ac.lastRecord = first;
    ac.lastReportTime = stamp(0);
    for (std::size_t k = 1; k < handOvers.size(); ++k) {
        const double metres = 120 * kMetresPerNm / 3600 * 20 * static_cast<double>(k);
        PositionSample record = gf_sampleAt(first, 90, metres, receivedDue(k), 120, 5000);
        record.trackDeg = 90;
        ac.takeRecord(record, stamp(k));
    }
    std::vector<std::int64_t> dues;
    for (const PositionSample& s : ac.samples)
        dues.push_back(s.dueTick - now);
    return dues;
}

// The first record keeps the tick it was received with, and the later ones their stamps' spacing from
// it, however unevenly they are handed on, within RealTraffic's 25 s of spread: a record stalled
// longer, or a stamp that runs ahead, keeps that close to the tick it was received with.
TEST_F(RecordClock, RecordsKeepTheirStampsSpacingFromTheFirstRecord) {
    const struct {
        const char* what;
        std::vector<HandOver> handOvers;
        std::vector<std::int64_t> dues;
    } cases[] = {
        {"every other record 6 s late", {{0}, {6}, {0}, {6}, {0}}, {3000, 5000, 7000, 9000, 11000}},
        {"the first record 6 s late", {{6}, {0}, {6}, {0}}, {3600, 5600, 7600, 9600}},
        {"up to 25 s late", {{0}, {25}, {12}, {25}}, {3000, 5000, 7000, 9000}},
        {"one record stalled 40 s", {{0}, {0}, {40}, {0}}, {3000, 5000, 8500, 9000}},
        {"a stamp 26 s ahead", {{0}, {0}, {0, 26}, {0}}, {3000, 5000, 9500, 9501}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lf_dueTicksOf(now, c.handOvers), c.dues);
    }
}

// A record after one whose sample a late leg put later than the records' clock keeps four fifths of
// its stamps' spacing from it (the aircraft makes up the rest at its catch-up pace) rather than falling
// due a tick after it; one due later than that keeps its own tick, and after a sample made up beyond
// the record before (the stream ran out) it only follows that one.
TEST_F(RecordClock, ARecordAfterALateLegKeepsItsStampsSpacing) {
    const struct {
        const char* what;
        std::int32_t lateTicks;  // of the record before
        double gapS;             // between the two records' stamps
        bool madeUpAfter;        // a sample made up after the record before
        std::int32_t due;        // of the new record, from the record before's own due tick
    } cases[] = {
        {"on time", 0, 20, false, 2000},
        {"40 s late", 4000, 20, false, 5600},
        {"late less than the spacing allows", 300, 20, false, 2000},
        {"late, a made-up sample after it", 4000, 20, true, 4801},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8, 5000);
        PositionSample first = gf_sample(50, 8, now + 3000, 120, 5000);
        first.trackDeg = 90;
        ac.samples = {first};
        ac.lastRecord = first;
        ac.lastReportTime = kFirstStampS;
        ac.samples.back().dueTick += c.lateTicks;
        if (c.madeUpAfter) {
            PositionSample madeUp =
                gf_sampleAt(ac.samples.back(), 90, 400, ac.samples.back().dueTick + 800, 120, 5000);
            ac.samples.push_back(madeUp);
        }
        const double metres = 120 * kMetresPerNm / 3600 * c.gapS;
        const auto received = first.dueTick + static_cast<std::int32_t>(c.gapS * 100);
        PositionSample record = gf_sampleAt(first, 90, metres, received, 120, 5000);
        record.trackDeg = 90;
        ac.takeRecord(record, kFirstStampS + c.gapS);
        EXPECT_EQ(ac.samples.back().dueTick - first.dueTick, c.due);
    }
}

// Checks one record against the record before it, `seconds` and `metres` east of it.
PositionSample lf_checked(LiveAc& ac, PositionSample record, const PositionSample& before) {
    ac.lastRecord = before;
    ac.lastFedTrackDeg = before.trackDeg;
    ac.checkRecordFields(record);
    return record;
}

// A speed field far above the pace of the positions (more than a turn between them explains) gives
// way to the pace, each position within 25 m (positions less than 150 m apart carry more noise than
// pace, and give none), only where it is so whatever the hand-over did to the records' times: the real
// gap may be as short as half what their due ticks say (stamped on receipt, a record handed on late
// gets a gap twice the real one), or 25 s shorter, the hand-over's spread, where that is less. One the
// positions bear out is kept, one faster than the category flies is not; a pace beyond what the
// category flies, or from a position that jumps farther than anything flies, is no pace. (An airliner
// makes up to 700 kt over the ground.)
TEST_F(RecordFields, ASpeedFieldTheRecordsPositionsContradictGivesWayToTheirPace) {
    const struct {
        const char* what;
        double fieldKt;
        double seconds;  // between the records' due ticks
        double metres;
        bool replaced;  // by the pace of the positions
    } cases[] = {
        {"a broken field", 448, 20, 741, true},  // 72 kt
        {"twice the fastest pace the hand-over allows", 299, 20, 741, true},
        {"just within it", 297, 20, 741, false},
        {"a 439-kt field handed on 10 s late", 439, 20, 2258, false},  // 10 s at 439 kt
        {"a field the positions bear out", 144, 20, 741, false},
        {"positions that moved less than 150 m", 135, 10, 149, false},
        {"a minute apart: the hand-over's spread", 251, 60, 2222, true},
        {"a minute apart, within it", 249, 60, 2222, false},
        {"more than a minute apart", 448, 61, 2259, false},
        {"a jumped position", 50, 20, 617000, false},
        {"a pace beyond the category's fastest", 100, 20, 7717, false},  // 750 kt
        {"a field beyond the category's fastest", 701, 20, 7099, true},  // 690 kt
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.what << ": " << c.fieldKt << " kt, " << c.metres << " m in " << c.seconds << " s");
        LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8, 3000);
        const PositionSample before = gf_sample(50, 8, now + 3000, c.fieldKt, 3000);
        const auto due = now + 3000 + static_cast<std::int32_t>(std::lround(c.seconds * 100));
        const PositionSample record = gf_sampleAt(before, 90, c.metres, due, c.fieldKt, 3000);
        const double paceKt = c.metres / kMetresPerNm / c.seconds * 3600;
        EXPECT_NEAR(lf_checked(ac, record, before).groundSpeedKt, c.replaced ? paceKt : c.fieldKt, 0.01);
    }
}

// A speed field far below the pace of the positions (a broken field, or one far behind a landing
// aircraft's positions) gives way to the pace where the positions ran that far ahead of it over the gap
// before too: a position of this record that jumped alone (a glider's, 700 m on in 7 s) makes the paces
// from both records before it fast, and the field holds; so does the field of an aircraft's second
// record, with no gap before to judge it by. Far below is judged against the least the pace may have
// been, each gap half again as long (the hand-over may have squeezed it): 72 kt over 20 s gaps finds
// a field of 31 kt far below, not one of 32 kt.
TEST_F(RecordFields, ASpeedFieldFarBelowThePositionsPaceOverTwoGapsGivesWayToIt) {
    const struct {
        const char* what;
        double fieldKt;
        double metres;        // in the 20 s to this record
        double metresBefore;  // in the 20 s to the record before (none: no record before it)
        bool replaced;        // by the pace of the positions to this record
    } cases[] = {
        {"far below the pace", 31, 741, 741, true},  // 72 kt
        {"just within it", 32, 741, 741, false},
        {"a broken field at 100 kt", 1, 1029, 1029, true},
        {"far below this gap's pace alone: a jumped position", 31, 1500, 555, false},  // 54 kt before
        {"far below the gap before's alone", 31, 555, 741, false},
        {"an aircraft's second record", 1, 1029, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveAc ac = gf_activeAircraft(AcCategory::Light, 50, 8, 3000);
        const PositionSample before = gf_sample(50, 8, now + 5000, c.fieldKt, 3000);
        if (c.metresBefore > 0)
            ac.recordBefore = gf_sampleAt(before, 270, c.metresBefore, now + 3000, c.fieldKt, 3000);
        const PositionSample record = gf_sampleAt(before, 90, c.metres, now + 7000, c.fieldKt, 3000);
        const double paceKt = c.metres / kMetresPerNm / 20 * 3600;
        EXPECT_NEAR(lf_checked(ac, record, before).groundSpeedKt, c.replaced ? paceKt : c.fieldKt, 0.01);
    }
}

// Records of an aircraft at FL230 flying east at `paceKt`, each `afterS` after the one before with its
// speed field (or a stale repeat of the position before; or moved at a pace of its own over the gap);
// the speed of the last as its intake left it.
struct SpanRecord {
    double afterS;
    double fieldKt;
    bool repeat = false;
    double paceKt = 0;  // 0: the aircraft's
};

std::vector<SpanRecord> lf_every(double periodS, double seconds, double fieldKt) {
    return std::vector<SpanRecord>(static_cast<std::size_t>(seconds / periodS), SpanRecord{periodS, fieldKt});
}
std::vector<SpanRecord> lf_every5s(double seconds, double fieldKt) {
    return lf_every(5, seconds, fieldKt);
}

double lf_lastSpeedOf(std::int32_t now, AcCategory category, double paceKt,
                      const std::vector<std::vector<SpanRecord>>& parts) {
    LiveAc ac = gf_activeAircraft(category, 50, 8, 23000);
    PositionSample last = gf_sample(50, 8, now + 3000, parts.front().front().fieldKt, 23000);
    ac.samples = {last};
    ac.lastRecord = last;
    for (const std::vector<SpanRecord>& part : parts) {
        for (const SpanRecord& r : part) {
            const double kt = r.paceKt > 0 ? r.paceKt : paceKt;
            const double metres = r.repeat ? 0 : kt * kMetresPerNm / 3600 * r.afterS;
            const auto due = last.dueTick + static_cast<std::int32_t>(std::lround(r.afterS * 100));
            PositionSample record = gf_sampleAt(last, 90, metres, due, r.fieldKt, 23000);
            ac.checkRecordFields(record);
            last = record;
        }
    }
    return last.groundSpeedKt;
}

// A speed field that holds steady in the air for 5 minutes is judged against the way its positions
// went meanwhile, whatever the pace of each gap: well above the most that way may have been flown at
// (the positions' noise aside, and the hand-over's 25 s taken off the span), it is broken, and the
// way's pace stands in for it while it holds, over a gap that starts the span again and on a stale
// repeat of a position too. A field that changes, or a span too short, is not judged, nor one over
// gaps in which the category may turn so far that the line between their positions falls well short of
// the way (a light aircraft at 60 kt turns 60 degrees in 4 s).
TEST_F(RecordFields, ASpeedFieldHeldSteadyAboveItsPositionsWayGivesWayToItsPace) {
    constexpr double kPaceKt = 420;
    const struct {
        const char* what;
        std::vector<std::vector<SpanRecord>> parts;
        double kt;  // the last record's
        AcCategory category = AcCategory::Heavy;
        double paceKt = kPaceKt;
    } cases[] = {
        {"536 kt for 6 minutes", {lf_every5s(360, 536)}, kPaceKt},
        {"for 4 minutes", {lf_every5s(240, 536)}, 536},
        {"498 kt: above a tenth over the most", {lf_every5s(360, 498)}, kPaceKt},
        {"495 kt: within it", {lf_every5s(360, 495)}, 495},
        {"changing by more than 5 % each minute",
         {lf_every5s(60, 536), lf_every5s(60, 500), lf_every5s(60, 536), lf_every5s(60, 500),
          lf_every5s(60, 536), lf_every5s(65, 500)},
         500},
        {"then a gap of 30 s", {lf_every5s(360, 536), {{30, 536}}}, kPaceKt},
        {"2 minutes, a gap of 60 s, 3 minutes", {lf_every5s(120, 536), {{60, 536}}, lf_every5s(180, 536)}, 536},
        {"then a stale repeat", {lf_every5s(360, 536), {{5, 536, true}}}, kPaceKt},
        {"then a field of 600 kt", {lf_every5s(360, 536), {{5, 600}}}, 600},
        {"a light aircraft at 60 kt, 80 kt fields every 3 s",
         {lf_every(3, 360, 80)},
         60,
         AcCategory::Light,
         60},
        {"every 5 s", {lf_every(5, 360, 80)}, 80, AcCategory::Light, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(lf_lastSpeedOf(now, c.category, c.paceKt, c.parts), c.kt, 1);
    }
}

// A speed field far below the least pace its positions may have flown at over one to two minutes of
// records in the air (the way along them, over the span and the hand-over's 25 s: however late each
// record was handed on, one squeezed gap is another's stretched one) gives way to that pace where the
// gap into the record finds it far below too: a feed whose fields are 0.55 of their positions' pace,
// which a gap of 20 s, squeezed to two thirds by the hand-over for all the check knows, does not find.
// Over less than a minute it is kept, as is a field at 0.7 of the pace (over a minute the least is
// 0.71 of it), and one far below the span's pace but not the last gap's (a helicopter slowing to a
// hover).
TEST_F(RecordFields, ASpeedFieldFarBelowItsPositionsPaceOverMinutesGivesWayToIt) {
    const struct {
        const char* what;
        std::vector<std::vector<SpanRecord>> parts;
        double kt;  // the last record's
        AcCategory category = AcCategory::Large;
        double paceKt = 400;
    } cases[] = {
        {"0.55 of the pace for a minute, every 20 s", {lf_every(20, 60, 220)}, 400},
        {"for 40 s", {lf_every(20, 40, 220)}, 220},
        {"for 2 minutes, every 2 s", {lf_every(2, 120, 220)}, 400},
        {"0.7 of the pace for 2 minutes", {lf_every(20, 120, 280)}, 280},
        {"a helicopter slowing to 25 kt over the last gap",
         {lf_every(20, 100, 100), {{20, 20, false, 25}}},
         20,
         AcCategory::Rotorcraft,
         100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(lf_lastSpeedOf(now, c.category, c.paceKt, c.parts), c.kt, 1);
    }
}

// A track field far more than a crab off the line from the record before, with the track before it
// as far off on the same side (a steady turn puts the two tracks either side of the line), is broken:
// the line's bearing stands in for it, and a true heading farther off than a crab goes with it. (A
// light aircraft at 160 kt may turn 58 degrees in the 10 s between them: the limit is 60 degrees.)
TEST_F(RecordFields, ATrackFieldFarOffTheRecordsLineGivesWayToItsBearing) {
    const struct {
        const char* what;
        double offDeg;
        double offBeforeDeg;
        bool replaced;
    } cases[] = {
        {"rotated 100 degrees throughout", 100, 100, true},
        {"one field rotated 100 degrees", 100, 0, true},
        {"rotated 100 degrees the other way", -100, -100, true},
        {"just beyond the limit", 61, 61, true},
        {"just inside the limit", 59, 59, false},
        {"a circle flown between the records", 33, -33, false},
        {"a hard turn between them", 70, -40, false},
        {"a crab into the wind", 20, 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveAc ac = gf_activeAircraft(AcCategory::Light, 50, 8, 3000);
        PositionSample before = gf_sample(50, 8, now + 3000, 160, 3000);
        before.trackDeg = 45 + c.offBeforeDeg;
        PositionSample record = gf_sampleAt(before, 45, 823, now + 4000, 160, 3000);
        record.trackDeg = 45 + c.offDeg;
        record.headingFromAdsb = true;
        record.headingRad = (45 + c.offDeg) * kRadPerDeg;
        record.rollRad = 0.0;
        const PositionSample checked = lf_checked(ac, record, before);
        const double line = gf_bearingRad(gf_lalo(before), gf_lalo(record)) * kDegPerRad;
        EXPECT_NEAR(checked.trackDeg, c.replaced ? line : record.trackDeg, 1e-6);
        EXPECT_EQ(checked.headingRad.has_value(), !c.replaced);
    }
}

// An aircraft flying east at 132 kt, a record every 2 s, its track fields `trackDeg`: the positions of
// the records from the seventh on for `agedCount` records are those of `agedS` seconds before (from an
// older fix). Gives how many records the stream took of the twelve.
std::size_t lf_recordsTakenWithAgedFixes(std::int32_t now, AcCategory category, double trackDeg, double agedS,
                                         std::size_t agedCount) {
    constexpr std::size_t kRecords = 12;
    constexpr std::size_t kFirstAged = 6;
    constexpr double kMetresPerS = 132 * kMetresPerNm / 3600;
    LiveAc ac = gf_activeAircraft(category, 50, 8, 3000);
    PositionSample first = gf_sample(50, 8, now + 3000, 132, 3000);
    first.trackDeg = trackDeg;
    ac.samples = {first};
    ac.lastRecord = first;
    ac.lastReportTime = kFirstStampS;
    for (std::size_t k = 1; k < kRecords; ++k) {
        const bool aged = k >= kFirstAged && k < kFirstAged + agedCount;
        const double seconds = 2.0 * static_cast<double>(k) - (aged ? agedS : 0.0);
        const std::int32_t due = now + 3000 + static_cast<std::int32_t>(200 * k);
        PositionSample record = gf_sampleAt(first, 90, kMetresPerS * seconds, due, 132, 3000);
        record.trackDeg = trackDeg;
        ac.takeRecord(record, kFirstStampS + 2.0 * static_cast<double>(k));
    }
    return ac.samples.size();
}

// A record of a fixed-wing aircraft whose position lies behind the record before it against both their
// tracks, seconds after it, is from an older fix: it is left out, and so are those after it until the
// positions pass the newest taken (an airliner once looped back to them at 1,500 ft on its final).
// Track fields that the positions never confirmed (stuck while they go the other way), a fix older than
// the hand-over's 25 s of flight, and a helicopter (which may hover back) keep every record.
TEST_F(RecordFields, APositionGoneBackToAnOlderFixIsLeftOut) {
    const struct {
        const char* what;
        AcCategory category;
        double trackDeg;
        double agedS;
        std::size_t agedCount;
        std::size_t taken;
    } cases[] = {
        {"one record 18 s old", AcCategory::Large, 90, 18, 1, 11},
        {"three records 18 s old", AcCategory::Large, 90, 18, 3, 9},
        {"two records 10 s old", AcCategory::Heavy, 90, 10, 2, 10},
        {"no record old", AcCategory::Large, 90, 0, 0, 12},
        {"track fields against the positions throughout", AcCategory::Large, 270, 18, 3, 12},
        {"records 30 s old", AcCategory::Large, 90, 30, 3, 12},
        {"a helicopter", AcCategory::Rotorcraft, 90, 18, 3, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lf_recordsTakenWithAgedFixes(now, c.category, c.trackDeg, c.agedS, c.agedCount), c.taken);
    }
}

// A fast aircraft a few seconds on from its record before cannot have turned far from the line between
// them: a track field lies no farther off it than the turn its category makes over the gap, the angle
// the positions' noise turns the line by and 10 degrees (a wide-body at 420 kt 10 s on: 9.5, 1.3 and
// 10 degrees), and is broken beyond, also within 60 degrees of the line (a field stuck while the
// aircraft turns); the longer the gap, the farther off it may lie. A line flown faster than twice what
// the category flies (a position corrected after a hole in the coverage) says nothing of the track.
TEST_F(RecordFields, ATrackFieldFartherOffThanTheCategoryTurnsGivesWayToItsBearing) {
    const struct {
        const char* what;
        double seconds;
        double offDeg;
        bool replaced;
        double paceKt = 420;
        AcCategory category = AcCategory::Heavy;
    } cases[] = {
        {"10 s on, 19 degrees off", 10, 19, false},
        {"10 s on, 23 degrees off", 10, 23, true},
        {"10 s on, 49 degrees off", 10, 49, true},
        {"10 s on, 23 degrees the other way", 10, -23, true},
        {"30 s on, 23 degrees off", 30, 23, false},
        {"a light aircraft 10 s on at 490 kt, 49 degrees off", 10, 49, true, 490, AcCategory::Light},
        {"at 510 kt, beyond twice its 250 kt", 10, 49, false, 510, AcCategory::Light},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveAc ac = gf_activeAircraft(c.category, 50, 8, 23000);
        PositionSample before = gf_sample(50, 8, now + 3000, 420, 23000);
        before.trackDeg = 10 + c.offDeg;
        const auto due = now + 3000 + static_cast<std::int32_t>(c.seconds * 100);
        PositionSample record =
            gf_sampleAt(before, 10, c.paceKt * kMetresPerNm / 3600 * c.seconds, due, 420, 23000);
        record.trackDeg = 10 + c.offDeg;
        const PositionSample checked = lf_checked(ac, record, before);
        EXPECT_NEAR(checked.trackDeg, c.replaced ? 10 : 10 + c.offDeg, 1e-6);
    }
}

// The last records of a slow final lie closer together than a few hundred metres: a broken track is
// found over any line the positions' pace is measured over, and is kept over a shorter one (the
// positions' noise would turn the line too far).
TEST_F(RecordFields, ATrackFieldIsJudgedOverAnyLineThePaceIsMeasuredOver) {
    const struct {
        const char* what;
        double metres;
        bool replaced;
    } cases[] = {
        {"200 m apart", 200, true},
        {"155 m apart", 155, true},
        {"120 m apart", 120, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveAc ac = gf_activeAircraft(AcCategory::Light, 50, 8, 1000);
        PositionSample before = gf_sample(50, 8, now + 3000, 80, 1000);
        before.trackDeg = 145;
        PositionSample record = gf_sampleAt(before, 45, c.metres, now + 3500, 80, 1000);
        record.trackDeg = 145;
        const PositionSample checked = lf_checked(ac, record, before);
        const double line = gf_bearingRad(gf_lalo(before), gf_lalo(record)) * kDegPerRad;
        EXPECT_NEAR(checked.trackDeg, c.replaced ? line : 145, 1e-6);
    }
}

// The line between two records says nothing of the track at the second where the gap between them
// is long enough to turn half a circle (a helicopter circling between its reports): a track far off
// it is kept; over a shorter gap it gives way to the line's bearing as above.
TEST_F(RecordFields, ATrackFieldIsJudgedOnlyOverAGapTooShortToTurnHalfACircle) {
    const struct {
        const char* what;
        AcCategory category;
        double seconds, metres;
        bool replaced;
    } cases[] = {
        // A half circle takes a helicopter 9 s (its turn rate), a light aircraft at 160 kt 31 s (its bank).
        {"a helicopter 40 s apart", AcCategory::Rotorcraft, 40, 1000, false},
        {"a helicopter 10 s apart", AcCategory::Rotorcraft, 10, 600, false},
        {"a helicopter 8 s apart", AcCategory::Rotorcraft, 8, 500, true},
        {"a light aircraft 25 s apart", AcCategory::Light, 25, 2058, true},
        {"a light aircraft 40 s apart", AcCategory::Light, 40, 3292, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveAc ac = gf_activeAircraft(c.category, 50, 8, 3000);
        PositionSample before = gf_sample(50, 8, now + 3000, 100, 3000);
        before.trackDeg = 185;
        const auto due = now + 3000 + static_cast<std::int32_t>(c.seconds * 100);
        PositionSample record = gf_sampleAt(before, 45, c.metres, due, 100, 3000);
        record.trackDeg = 185;
        const PositionSample checked = lf_checked(ac, record, before);
        const double line = gf_bearingRad(gf_lalo(before), gf_lalo(record)) * kDegPerRad;
        EXPECT_NEAR(checked.trackDeg, c.replaced ? line : 185, 1e-6);
    }
}

// The paces from both records before must find a speed field broken: a record whose position lags
// its time stamp (it moved a third of what its speed says) breaks neither its own field nor the next
// one's; a stale repeat of a position keeps the record that first reported it; a field both find
// broken gives way to the pace nearer to it.
TEST_F(RecordFields, APositionThatLagsItsStampMakesNoPace) {
    const double metresPerS = 240 * kMetresPerNm / 3600;
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 50, 8, 5000);
    PositionSample first = gf_sample(50, 8, now + 3000, 240, 5000);
    first.trackDeg = 90;
    ac.lastRecord = first;
    ac.recordBefore = gf_sampleAt(first, 270, 10 * metresPerS, now + 2000, 240, 5000);
    const auto record = [&](double seconds, double metres, double fieldKt) {
        PositionSample r = gf_sampleAt(first, 90, metres,
                                       now + 3000 + static_cast<std::int32_t>(seconds * 100), fieldKt, 5000);
        r.trackDeg = 90;
        ac.checkRecordFields(r);
        return r.groundSpeedKt;
    };
    EXPECT_DOUBLE_EQ(record(20, 20 * metresPerS / 3, 240), 240) << "lagging by two thirds";
    EXPECT_DOUBLE_EQ(record(29, 29 * metresPerS, 276), 276) << "after the lagging one";
    EXPECT_DOUBLE_EQ(record(40, 29 * metresPerS, 240), 240) << "a stale repeat";
    EXPECT_EQ(ac.lastRecord.dueTick, now + 3000 + 2900) << "the record that first reported the position";
    EXPECT_NEAR(record(49, 49 * metresPerS, 100), 240, 0.5) << "from the record before the repeat";
}

// Records at taxi speed in the air: out of reach of the ground from the airborne record before them,
// at a pace nothing taxies at, they fly on at its height; so do those within reach whose field is
// under half the category's lift-off speed while their positions moved at least at it (no landing
// brakes that far within a record's gap), but no more than half again as fast as the record before
// flew (120 kt here: beyond, the hand-over squeezed their gap). Other records within reach stay on the
// ground, and become a low pass only when the next record is airborne again and each was flown at a
// pace the category lifts off at. A landing roll and a touch-and-go keep their ground records. (The
// park airport, KLAX, lies at 125 ft; a light aircraft lifts off at 90 kt.)
TEST_F(RecordFields, RecordsOnTheGroundThatTheAircraftCannotBeOnFlyOn) {
    const struct {
        const char* what;
        AcCategory category;
        double beforeFt;
        std::vector<double> groundPaceKt;  // of the ground records, 10 s apart
        double fieldKt;                    // the ground records' speed field
        double nextFt;                     // of the record after them; 0 none
        bool airborne;                     // the ground records after the last one
    } cases[] = {
        {"far above, flown at 100 kt", AcCategory::Light, 1300, {100, 100, 100}, 20, 0, true},
        {"far above, taxiing at 30 kt", AcCategory::Light, 1300, {30}, 20, 0, false},
        {"far above, 41 kt", AcCategory::Light, 1300, {41}, 20, 0, true},
        // Within reach, a field far below what the category flies at, from positions that moved
        // at a flying pace, is broken, however near the ground: the record flies on.
        {"400 ft above, within reach, a 20-kt field", AcCategory::Light, 525, {100}, 20, 0, true},
        {"within reach, two 20-kt fields at 91 kt", AcCategory::Light, 525, {91, 91}, 20, 0, true},
        {"within reach, a 44-kt field", AcCategory::Light, 525, {100}, 44, 0, true},
        {"within reach, a 45-kt field", AcCategory::Light, 525, {100}, 45, 0, false},
        {"within reach, a 20-kt field at 89 kt", AcCategory::Light, 525, {89}, 20, 0, false},
        {"within reach, a 20-kt field at 190 kt: a squeezed gap",
         AcCategory::Light,
         525,
         {190},
         20,
         0,
         false},
        // Too fast to touch down, unless the positions are slower whatever the hand-over did to their gap.
        {"within reach, a 150-kt field at 30 kt", AcCategory::Light, 525, {30}, 150, 0, true},
        {"a low pass at 164 kt climbing away", AcCategory::Light, 400, {164, 164}, 20, 600, true},
        {"a late airliner's landing roll", AcCategory::Heavy, 575, {84, 52, 48}, 20, 0, false},
        {"a roll at 84 kt, then airborne", AcCategory::Heavy, 575, {84}, 20, 600, false},
        {"a touch-and-go", AcCategory::Light, 400, {60, 55}, 20, 500, false},
        {"a helicopter landing anywhere", AcCategory::Rotorcraft, 1300, {100}, 20, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        LiveAc ac = gf_activeAircraft(c.category, test::kKlaxLat + 0.1, test::kKlaxLon, c.beforeFt);
        PositionSample before =
            gf_sample(ac.simPosition.lat, ac.simPosition.lon, now + 3000, 120, c.beforeFt);
        before.trackDeg = 180;
        ac.samples = {before};
        ac.lastRecord = before;
        std::int32_t due = before.dueTick;
        PositionSample last = before;
        for (const double paceKt : c.groundPaceKt) {
            due += 1000;
            PositionSample ground = gf_sampleAt(last, 180, paceKt * kMetresPerNm / 3600 * 10, due, c.fieldKt);
            ground.trackDeg = 180;
            ac.checkRecordFields(ground);
            ac.samples.push_back(ground);
            last = ground;
        }
        if (c.nextFt > 0) {
            PositionSample next = gf_sampleAt(last, 180, 600, due + 1000, 120, c.nextFt);
            next.trackDeg = 180;
            ac.checkRecordFields(next);
            ac.samples.push_back(next);
        }
        for (std::size_t i = 1; i <= c.groundPaceKt.size(); ++i) {
            EXPECT_EQ(ac.samples[i].airborne, c.airborne) << "record " << i;
            if (c.airborne) {
                EXPECT_GT(ac.samples[i].altitudeFt, 300) << "record " << i;
            }
        }
    }
}

}  // namespace
}  // namespace mrw
