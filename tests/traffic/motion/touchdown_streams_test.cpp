// Generated streams of landings that once touched down in a bank or far from their records. Every
// watched property holds at every tick.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "traffic/motion/motion_stream_writer.h"
#include "traffic/motion/motion_test_support.h"
#include "traffic/motion/motion_world.h"
#include "traffic/motion/stream_test_fixture.h"

namespace mrw {
namespace {

using test::FedSample;
using test::gf_offset;
using test::kKlax;
using test::Watched;

constexpr double kField = test::kKlaxElevationFt;
constexpr double kRunwayDeg = 250;

using TouchdownStreams = test::StreamTest;

FedSample lf_record(std::uint32_t hexid, AcCategory category, double seconds, Lalo at, double speedKt,
                    double altitudeFt, double fpm, double trackDeg) {
    return test::gf_streamRecord(hexid, category, seconds, at, speedKt, altitudeFt, fpm, trackDeg, "T");
}

// A final that turns onto the runway at the last moment: the aircraft flies its base leg square to the
// runway, turns onto it at `turnDegPerS`, and is lined up only `linedUpS` seconds before its touchdown
// record on the threshold, descending at 750 fpm; records every 4 s, then the roll-out along the
// runway. The way is worked back from the touchdown, a second at a time.
std::vector<FedSample> lf_lateFinalTurn(std::uint32_t hexid, AcCategory category, double speedKt,
                                        double turnDegPerS, double linedUpS) {
    constexpr double kRecordS = 4;
    constexpr double kFpm = -750;
    const double turnS = 90 / turnDegPerS;
    const double airborneS = 60 + turnS + linedUpS;
    std::vector<FedSample> records;
    Lalo at = kKlax;
    for (double before = 0; before <= airborneS; before += 1) {
        // The track flown `before` seconds ahead of the touchdown (the base leg at the runway's course
        // plus 90: a left turn onto it).
        const double trackDeg =
            kRunwayDeg + std::clamp((before - linedUpS) * turnDegPerS, 0.0, 90.0);
        if (before > 0 && static_cast<int>(before) % static_cast<int>(kRecordS) == 0) {
            records.push_back(lf_record(hexid, category, airborneS - before, at, speedKt,
                                        kField - kFpm * before / 60, kFpm, trackDeg));
        }
        at = gf_offset(at, trackDeg + 180, speedKt / 3600);
    }
    std::reverse(records.begin(), records.end());
    double rollKt = speedKt - 10;
    Lalo runway = kKlax;
    for (double s = 0; s <= 40; s += kRecordS) {
        records.push_back(lf_record(hexid, category, airborneS + s, runway, rollKt, 0, 0, kRunwayDeg));
        runway = gf_offset(runway, kRunwayDeg, rollKt * kRecordS / 3600);
        rollKt = std::max(rollKt - 12, 20.0);
    }
    return records;
}

// However late the final turns, the wings roll level for the touchdown (within the harness's bound of
// a wing held low), each turn flown coordinated (a flare once held its bank while the way turned on).
TEST_F(TouchdownStreams, AFinalTurningLateTouchesDownWingsLevel) {
    struct Case {
        AcCategory category;
        double speedKt, turnDegPerS, linedUpS;
    };
    const Case cases[] = {
        {AcCategory::Large, 140, 3, 0},
        {AcCategory::Large, 140, 1.5, 0},
        {AcCategory::Large, 140, 3, 2},
        {AcCategory::Light, 75, 6, 0},
        {AcCategory::Light, 75, 3, 0},
        {AcCategory::Heavy, 150, 2, 0},
    };
    std::uint32_t hexid = 0x620101;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "category " << static_cast<int>(c.category) << ", lined up "
                                          << c.linedUpS << " s before the touchdown");
        SetUp();
        run(lf_lateFinalTurn(hexid++, c.category, c.speedKt, c.turnDegPerS, c.linedUpS));
        EXPECT_EQ(world().landings(), 1) << world().worstCasesText();
        EXPECT_LE(measured(Watched::TouchdownBank).value, test::gf_watchedBound(Watched::TouchdownBank));
    }
}

}  // namespace
}  // namespace mrw
