// Generated streams of aircraft weaving: rolled from a hard turn one way into a hard turn the other
// at their category's roll rate, so that each record after a reversal lies well off the nose on the
// side away from the turn the aircraft is still in. Records every 6 s.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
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
using test::Watched;

using WeavingStreams = test::StreamTest;

// A weave at a steady speed and height: the bank rolled at `rollDegPerS` to `bankDeg` one way, held
// `holdS` seconds, rolled to as much the other way, and so on for ten minutes, a record every
// `recordS` seconds with the track flown.
struct Weave {
    AcCategory category;
    double speedKt, bankDeg, rollDegPerS, holdS, recordS;
};

std::vector<FedSample> lf_weave(std::uint32_t hexid, const Weave& w) {
    constexpr double kStepS = 0.1;
    constexpr double kLongS = 600;
    const double mps = w.speedKt * kMetresPerNm / 3600;
    const int stepsPerRecord = static_cast<int>(std::lround(w.recordS / kStepS));
    Lalo at = gf_offset(kKlax, 90, 3);
    double heading = 0;
    double bank = 0;
    double target = w.bankDeg;
    double heldS = 0;
    std::vector<FedSample> records;
    for (int step = 0; step * kStepS <= kLongS; ++step) {
        if (step % stepsPerRecord == 0)
            records.push_back(test::gf_streamRecord(hexid, w.category, step * kStepS, at, w.speedKt, 1500, 0,
                                                    heading, "W"));
        if (bank == target && (heldS += kStepS) >= w.holdS) {
            target = -target;
            heldS = 0;
        }
        bank += std::clamp(target - bank, -w.rollDegPerS * kStepS, w.rollDegPerS * kStepS);
        const double turnDeg = kGravityMps2 * std::tan(bank * kRadPerDeg) / mps * kDegPerRad * kStepS;
        at = gf_offset(at, heading + turnDeg / 2, w.speedKt * kStepS / 3600);
        heading = std::fmod(heading + turnDeg + 360, 360);
    }
    return records;
}

// The aircraft flies a weave its category can fly on its records' track. It does not yet: the way
// laid at a reversal, from the hard turn the aircraft is in to a record off the other side of its
// nose, passes the record wide (the way's change of curvature is held to the roll rate as if the
// bank's tangent changed at that rate, so rolling out of a steep bank is laid far slower than it is
// flown, and a reported track the aircraft cannot turn onto in time pulls the way off the record),
// the leg ends there far from it, the aircraft turns on beyond its records and falls behind them.
// The bounds lie some way past the figures the motion reaches now (a weave flown this far off its
// records lands differently with another compiler's rounding: 37 m or 52 m for the slower helicopter;
// raise them as it is mended), and the properties listed still break (take them off as they hold).
TEST_F(WeavingStreams, AnAircraftWeavingAtItsRollRateKeepsToItsRecords) {
    const struct {
        Weave weave;
        double shareWithin100M, medianM;
        std::vector<Watched> stillBroken;
    } cases[] = {
        {{AcCategory::Rotorcraft, 80, 45, 6, 10, 6}, 0.58, 85, {Watched::SpeedSwing, Watched::PlacementJump}},
        {{AcCategory::Rotorcraft, 60, 50, 6, 5, 6}, 0.60, 65, {Watched::SpeedSwing}},
        {{AcCategory::Light, 90, 30, 3.5, 10, 6},
         0.56,
         60,
         {Watched::TurnBeyondSamples, Watched::SpeedSwing}},
    };
    std::uint32_t hexid = 0x640101;
    for (const auto& c : cases) {
        const Weave& w = c.weave;
        SCOPED_TRACE(::testing::Message()
                     << "category " << static_cast<int>(w.category) << " at " << w.speedKt << " kt, bank "
                     << w.bankDeg << ", held " << w.holdS << " s");
        SetUp();
        const test::MotionWorld& world = runOnly(lf_weave(hexid++, w));
        for (std::size_t i = 0; i < test::kWatchedCount; ++i) {
            const auto what = static_cast<Watched>(i);
            const bool listed =
                std::find(c.stillBroken.begin(), c.stillBroken.end(), what) != c.stillBroken.end();
            if (listed)
                EXPECT_GT(world.worst(what).ticksBeyond, 0)
                    << test::gf_watchedName(what) << " now holds: take it off";
            else
                EXPECT_EQ(world.worst(what).ticksBeyond, 0)
                    << test::gf_watchedName(what) << world.worstCasesText();
        }
        const test::Fidelity fidelity = world.fidelity();
        std::printf("%.1f %% within 100 m of the track, median %.1f m, %d placed again\n",
                    100 * fidelity.shareOffTrackWithin100M, fidelity.medianOffTrackM, world.placedAgain());
        EXPECT_GE(fidelity.shareOffTrackWithin100M, c.shareWithin100M);
        EXPECT_LE(fidelity.medianOffTrackM, c.medianM);
        EXPECT_EQ(world.removed(), world.created());
    }
}

}  // namespace
}  // namespace mrw
