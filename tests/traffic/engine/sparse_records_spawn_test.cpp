// When a buffered aircraft's records let it be created: a lone record waits two minutes past its due
// tick for another (a feed that reports seldom, or loses records, sends them a minute or two apart);
// a stream whose lone front waited starts where its records put the aircraft now, on the line to the
// next.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/geometry.h"
#include "traffic/engine/live_spawn.h"
#include "traffic/model/angles_and_positions.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using SparseRecordsSpawn = test::MotionTest;

LiveAc lf_buffered(const std::vector<PositionSample>& samples, bool loneRecordWaited = false) {
    LiveAc ac = test::gf_activeAircraft(AcCategory::Large, samples.front().lat, samples.front().lon,
                                        samples.front().altitudeFt);
    ac.simState = SimState::Buffer;
    ac.samples.assign(samples.begin(), samples.end());
    ac.loneRecordWaited = loneRecordWaited;
    return ac;
}

TEST_F(SparseRecordsSpawn, ALoneRecordWaitsTwoMinutesPastItsDueTickForAnother) {
    const PositionSample lone = test::gf_sample(34, -118, now, 250, 8000);
    const struct {
        std::int32_t waitedTicks;
        bool erased;
    } cases[] = {{0, false}, {11999, false}, {12000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waitedTicks);
        LiveAc ac = lf_buffered({lone});
        EXPECT_FALSE(gf_streamReadyToSpawn(ac, now + c.waitedTicks));
        EXPECT_EQ(ac.eraseNeverCreated, c.erased);
        EXPECT_EQ(ac.samples.size(), c.erased ? 0U : 1U);
        EXPECT_EQ(ac.loneRecordWaited, !c.erased);
    }
}

// Records 8 km apart due 6,000 ticks apart: the one due first waited alone 1,500 ticks past it, so
// the aircraft starts a quarter of the way along, 2 km on, a quarter of the climb up, due now. Records
// due before it are passed over; one on the ground and one in the air are left as they are (the
// creation drops the front until they are one or the other), and so is a front that never waited
// alone (its creation held back a tick or two by the simulator's queue).
TEST_F(SparseRecordsSpawn, AStreamWhoseFrontWaitedStartsOnTheLineToTheNextRecord) {
    const PositionSample passed = test::gf_sample(34, -118.2, now - 8000, 250, 7000);
    const PositionSample first = test::gf_sample(34, -118, now - 1500, 250, 8000);
    const PositionSample second = test::gf_sampleAt(first, 90, 8000, now + 4500, 250, 10000);
    PositionSample onGround = first;
    onGround.altitudeFt = 0;
    onGround.airborne = false;
    const struct {
        const char* what;
        std::vector<PositionSample> samples;
        bool waited;
        double alongM;
        double altitudeFt;
        std::int32_t dueTick;
    } cases[] = {
        {"in the air", {first, second}, true, 2000, 8500, now},
        {"a record due before it", {passed, first, second}, true, 2000, 8500, now},
        {"on the ground, then in the air", {onGround, second}, true, 0, 0, now - 1500},
        {"never alone", {first, second}, false, 0, 8000, now - 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveAc ac = lf_buffered(c.samples, c.waited);
        ASSERT_TRUE(gf_streamReadyToSpawn(ac, now));
        ASSERT_EQ(ac.samples.size(), 2U);
        const PositionSample& front = ac.samples.front();
        EXPECT_NEAR(gf_distanceNm(gf_lalo(first), gf_lalo(front)) * kMetresPerNm, c.alongM, 1.0);
        EXPECT_NEAR(gf_bearingRad(gf_lalo(first), gf_lalo(second)) * kDegPerRad, 90, 0.1);
        EXPECT_NEAR(front.altitudeFt, c.altitudeFt, 1e-6);
        EXPECT_EQ(front.dueTick, c.dueTick);
    }
}

}  // namespace
}  // namespace mrw
