// Generated streams of landings whose records stop on the runway, or end there: the aircraft stops
// where they do, however its stream pauses or ends, and rolls out along the runway's line where they
// end. Every watched property holds at every tick.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/geometry.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_stream_writer.h"
#include "traffic/motion/motion_test_support.h"
#include "traffic/motion/motion_world.h"
#include "traffic/motion/stream_test_fixture.h"

namespace mrw {
namespace {

using test::FedSample;
using test::gf_offset;
using test::kKlax;

constexpr double kField = test::kKlaxElevationFt;
constexpr double kRunwayDeg = 250;
constexpr double kRecordS = 4;

using RollOutStreams = test::StreamTest;

FedSample lf_record(std::uint32_t hexid, AcCategory category, double seconds, Lalo at, double speedKt,
                    double altitudeFt, double fpm) {
    return test::gf_streamRecord(hexid, category, seconds, at, speedKt, altitudeFt, fpm, kRunwayDeg, "R");
}

// A straight final of a minute at `speedKt`, descending at 750 fpm onto the threshold, then the roll
// along the runway, slowing by `slowingKt` a record down to `lastKt`, and its records standing (the
// same position, their speed field `standKt`: a feed may repeat the last speed) for `standS` seconds;
// after a pause of `pauseS` seconds without records one more record where they stood ends the stream.
// Records every 4 s.
struct StoppingRoll {
    AcCategory category;
    double speedKt, slowingKt, lastKt, standKt, standS, pauseS;
};

std::vector<FedSample> lf_stoppingRoll(std::uint32_t hexid, const StoppingRoll& r) {
    constexpr double kFinalS = 60;
    std::vector<FedSample> records;
    Lalo at = gf_offset(kKlax, kRunwayDeg + 180, r.speedKt * kFinalS / 3600);
    for (double s = 0; s < kFinalS; s += kRecordS) {
        records.push_back(
            lf_record(hexid, r.category, s, at, r.speedKt, kField + 750 * (kFinalS - s) / 60, -750));
        at = gf_offset(at, kRunwayDeg, r.speedKt * kRecordS / 3600);
    }
    double s = kFinalS;
    for (double kt = r.speedKt - 10; kt > r.lastKt;
         kt = std::max(kt - r.slowingKt, r.lastKt), s += kRecordS) {
        records.push_back(lf_record(hexid, r.category, s, at, kt, 0, 0));
        at = gf_offset(at, kRunwayDeg, kt * kRecordS / 3600);
    }
    for (const double end = s + r.standS; s <= end; s += kRecordS)
        records.push_back(lf_record(hexid, r.category, s, at, r.standKt, 0, 0));
    records.push_back(lf_record(hexid, r.category, s + r.pauseS, at, r.standKt, 0, 0));
    return records;
}

// The samples made up while the stream pauses on the runway keep the aircraft where its records
// stopped, whether they slowed to a stop or a record repeated the last one's position at its speed
// (they once rolled on at 20 kt, and the aircraft left 300 m past its records before they came
// again); at every record's due tick it lies on its records' track.
TEST_F(RollOutStreams, AnAircraftWhoseRecordsStopOnTheRunwayStopsThere) {
    const StoppingRoll cases[] = {
        {AcCategory::Heavy, 150, 12, 0, 0, 8, 40},
        {AcCategory::Large, 140, 12, 0, 0, 0, 40},
        {AcCategory::Light, 70, 8, 0, 0, 8, 40},
        {AcCategory::Heavy, 150, 12, 30, 30, 4, 40},  // its last record repeated, speed and all
    };
    std::uint32_t hexid = 0x630101;
    for (const StoppingRoll& c : cases) {
        SCOPED_TRACE(::testing::Message() << "category " << static_cast<int>(c.category) << ", stops from "
                                          << c.lastKt << " kt, stands " << c.standS << " s");
        SetUp();
        const std::vector<FedSample> records = lf_stoppingRoll(hexid++, c);
        run(records);
        EXPECT_EQ(world().landings(), 1) << world().worstCasesText();
        EXPECT_EQ(world().created(), 1) << "removed during the pause and created again";
        // It leaves where its records stand, having braked to a stop a little past the first of them.
        const std::optional<test::Leaving> leaving = world().leaving(records.back().hexid);
        ASSERT_TRUE(leaving.has_value());
        const Lalo stood{records.back().sample.lat, records.back().sample.lon};
        EXPECT_LT(gf_distanceNm(leaving->at, stood) * kMetresPerNm, 100);
        const test::Fidelity fidelity = world().fidelity();
        EXPECT_DOUBLE_EQ(fidelity.shareOffTrackWithin100M, 1.0) << world().worstCasesText();
    }
}

// A straight final of `speedKt` down 750 fpm whose records pause at `pauseAboveFt` over the field, then
// one record on the runway where it has touched down and rolls at `rollKt`, handed on `lateS` seconds
// late, and none after it (the feed loses the aircraft on the ground). Records every 4 s.
struct FinalEndingOnTheRunway {
    AcCategory category;
    double speedKt, pauseAboveFt, rollKt, lateS;
};

std::vector<FedSample> lf_finalEndingOnTheRunway(std::uint32_t hexid, const FinalEndingOnTheRunway& f) {
    constexpr double kFinalAboveFt = 1500;
    constexpr double kFpm = -750;
    const double descentS = kFinalAboveFt / -kFpm * 60;
    const auto aboveFt = [&](double s) { return kFinalAboveFt + kFpm * s / 60; };
    std::vector<FedSample> records;
    const Lalo start = gf_offset(kKlax, kRunwayDeg + 180, f.speedKt * descentS / 3600);
    for (double s = 0; aboveFt(s) >= f.pauseAboveFt; s += kRecordS) {
        const Lalo at = gf_offset(start, kRunwayDeg, f.speedKt * s / 3600);
        records.push_back(lf_record(hexid, f.category, s, at, f.speedKt, kField + aboveFt(s), kFpm));
    }
    FedSample ground = lf_record(hexid, f.category, descentS + 3,
                                 gf_offset(kKlax, kRunwayDeg, f.rollKt * 3 / 3600), f.rollKt, 0, 0);
    ground.lateTicks = static_cast<std::int32_t>(std::lround(f.lateS * 100));
    ground.tick += ground.lateTicks;
    records.push_back(ground);
    return records;
}

// Its records paused on the final and their one record on the runway handed on late, the last, the
// aircraft rolls out along the runway and leaves ahead of that record on its centre line: the samples
// made up after it slow no faster than it brakes (they once slowed to 20 kt within 12 s, and the
// aircraft, overtaking them, steered back towards them 12 to 15 degrees off the runway's line).
TEST_F(RollOutStreams, ARollOutWhoseRecordsEndOnTheRunwayStaysOnItsLine) {
    const FinalEndingOnTheRunway cases[] = {
        {AcCategory::Large, 140, 400, 119, 8},
        {AcCategory::Large, 140, 300, 100, 12},
        {AcCategory::Heavy, 150, 400, 120, 8},
        {AcCategory::Buzjets, 130, 400, 110, 8},
    };
    std::uint32_t hexid = 0x630201;
    for (const FinalEndingOnTheRunway& c : cases) {
        SCOPED_TRACE(::testing::Message() << "category " << static_cast<int>(c.category) << ", paused "
                                          << c.pauseAboveFt << " ft up, handed on " << c.lateS << " s late");
        SetUp();
        const std::vector<FedSample> records = lf_finalEndingOnTheRunway(hexid++, c);
        run(records);
        EXPECT_EQ(world().landings(), 1) << world().worstCasesText();
        const std::optional<test::Leaving> leaving = world().leaving(records.back().hexid);
        ASSERT_TRUE(leaving.has_value());
        const Lalo last{records.back().sample.lat, records.back().sample.lon};
        const double offDeg =
            gf_wrapPi(gf_bearingRad(last, leaving->at) - kRunwayDeg * kRadPerDeg) * kDegPerRad;
        const double aheadM = gf_distanceNm(last, leaving->at) * kMetresPerNm;
        EXPECT_GT(aheadM, 100);
        EXPECT_LT(std::fabs(offDeg), 5);
    }
}

}  // namespace
}  // namespace mrw
