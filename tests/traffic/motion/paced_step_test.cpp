// The step an aircraft in the air keeps to its records by: a late one makes its lag up at up to a
// quarter above their pace, but on samples made up after its stream ran out it flies no faster than
// keeps each made-up sample as fast as the last, from the first tick on.

#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/geometry.h"
#include "traffic/model/engine_containers.h"
#include "traffic/motion/motion_internal.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using test::gf_activeAircraft;

// An airliner at 3,000 ft flying a straight way 10 km long at its records' pace (194 kt), 2,000 ticks
// late for its leg's sample and making that up at a quarter above the pace; its stream run out or not.
// The step after `ticks` ticks.
double lf_stepAfter(bool streamRunOut, int ticks) {
    constexpr double kRecordStepM = 1.0;
    constexpr double kWayM = 10000;
    constexpr std::int32_t kNow = 100000;
    test::gf_resetMotionState(kNow);
    LiveAc ac = gf_activeAircraft(AcCategory::Large, 34.2, -118.4, 3000);
    ac.heightAboveGround = 2500;
    ac.phase = FlightPhase::Flying;
    const AirKnot knots[] = {{0, 0}};
    ac.airPath = AirPath::through(gf_lalo(ac.simPosition), 0, knots, kWayM, 0);
    ac.legLeftM = kWayM;
    ac.legRecordStepM = kRecordStepM;
    ac.airLegTicks = static_cast<std::int32_t>(kWayM / kRecordStepM);
    ac.legFastestStepM = 2 * kRecordStepM;
    ac.legEndStepM = 2 * kRecordStepM;
    ac.paceFactor = kFastestPaceShare;
    ac.stepNowM = kRecordStepM / kMadeUpPaceShare;
    ac.streamEndState = streamRunOut ? 1 : 0;
    const PositionSample sample =
        test::gf_sampleAt(test::gf_sample(34.2, -118.4, kNow), 0, kWayM,
                          kNow + static_cast<std::int32_t>(kWayM / kRecordStepM) - 2000, 194, 3000);
    ac.samples = {sample};
    for (int i = 0; i < ticks; ++i) {
        g_engineTick = kNow + i;
        ac.stepTick();
    }
    return ac.stepNowM / kRecordStepM;
}

TEST(PacedStep, OnMadeUpSamplesALateAircraftFliesNoFasterThanTheirLimitAtOnce) {
    const struct {
        bool streamRunOut;
        int ticks;
        double leastShare, mostShare;  // of the records' pace
    } cases[] = {
        {true, 1, 0, 1 / kMadeUpPaceShare},
        {true, 300, 0, 1 / kMadeUpPaceShare},
        {false, 300, 1 / kMadeUpPaceShare + 0.01, kFastestPaceShare},  // fed: it makes its lag up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.streamRunOut ? "run out" : "fed") << ", " << c.ticks << " ticks");
        const double share = lf_stepAfter(c.streamRunOut, c.ticks);
        EXPECT_GE(share, c.leastShare);
        EXPECT_LE(share, c.mostShare + 1e-9);
    }
}

}  // namespace
}  // namespace mrw
