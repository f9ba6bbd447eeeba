// A record at taxi speed between two airborne ones: a broken speed field when both neighbours lie far
// above the ground, else possibly a touch-and-go or a landing, which the stream keeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "traffic/model/aircraft_records.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using test::gf_activeAircraft;
using test::gf_sample;
using test::gf_sampleAt;

using LoneGroundRecord = test::KlaxMotionTest;

bool lf_holdsGroundSample(const LiveAc& ac) {
    return std::any_of(ac.samples.begin(), ac.samples.end(),
                       [](const PositionSample& s) { return !s.airborne; });
}

// The park airport (KLAX) lies at 125 ft: far above it is more than 500 ft higher, and more than what
// 2,000 fpm covers between the neighbour and the ground record.
TEST_F(LoneGroundRecord, IsDroppedOnlyWhenBothNeighboursAreFarAboveTheGround) {
    const struct {
        const char* what;
        double beforeFt;
        std::int32_t beforeTicks;  // before the ground record
        double nextFt;             // 0: on the ground
        std::int32_t nextTicks;    // after it
        bool dropped;
    } cases[] = {
        {"both neighbours far above: a broken speed field", 1300, 1200, 1300, 1200, true},
        {"only the next far above: a touch-and-go climbing away steeply", 250, 400, 1100, 2000, false},
        {"only the one before far above, the next low", 1000, 1200, 300, 1000, false},
        {"only the one before far above, the next within a 2,000 fpm climb", 1300, 1200, 1100, 3000, false},
        {"neither far above: a touch-and-go", 250, 400, 400, 1000, false},
        {"the next on the ground: a landing", 1300, 1200, 0, 1200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        LiveAc ac = gf_activeAircraft(AcCategory::Light, test::kKlaxLat + 0.05, test::kKlaxLon, 1500);
        ac.heightAboveGround = 1375;
        const std::int32_t groundDue = now + 6000;
        const PositionSample front = gf_sample(ac.simPosition.lat, ac.simPosition.lon, now + 100, 100, 1500);
        const PositionSample before =
            gf_sampleAt(front, 180, 600, groundDue - c.beforeTicks, 100, c.beforeFt);
        ac.samples = {front, before};
        PositionSample ground = gf_sampleAt(before, 180, 300, groundDue, 20);
        ac.decodeExisting(ground);
        ASSERT_TRUE(lf_holdsGroundSample(ac)) << "the ground record is taken in";
        PositionSample next = gf_sampleAt(ground, 180, 600, groundDue + c.nextTicks, 100, c.nextFt);
        ac.decodeExisting(next);
        EXPECT_EQ(lf_holdsGroundSample(ac), !c.dropped);
        if (c.nextFt > 0) {
            EXPECT_EQ(ac.samples.size(), c.dropped ? 3U : 4U);
        }
        EXPECT_EQ(ac.samples.front().dueTick, front.dueTick) << "the front is kept";
    }
}

}  // namespace
}  // namespace mrw
