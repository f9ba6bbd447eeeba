// A way laid anew within a leg, as a new record shows the way ahead sooner than the leg's end would.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/geometry.h"
#include "traffic/model/engine_containers.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using test::gf_activeAircraft;
using test::gf_sample;
using test::gf_sampleAt;

using AirWayRelay = test::KlaxMotionTest;

// Records every 12 s on a crosswind final, each handed in 30 s before it falls due, as the feed hands
// them on: two wait ahead of the aircraft, and the third comes half way through the leg, which is laid
// anew through it. The nose holds the records' crab off the track through every relaid leg.
TEST_F(AirWayRelay, ALegLaidAnewKeepsTheCrabIntoTheWind) {
    const struct {
        AcCategory category;
        double heightAboveGround;
        bool approaching;
        double crabDeg, heldDeg;
    } cases[] = {
        {AcCategory::Light, 950, false, 12, 12},
        {AcCategory::Light, 950, false, -40, -25},
        {AcCategory::Large, 1950, true, -12, -12},
    };
    constexpr double kTrackDeg = 250, kSpeedKt = 130, kAltitude = 2000, kFpm = -700;
    constexpr std::int32_t kLegTicks = 1200, kHandedOnEarly = 3000;
    constexpr int kRecords = 12;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.heightAboveGround << " ft, crab " << c.crabDeg);
        SetUp();
        LiveAc ac = gf_activeAircraft(c.category, test::kKlaxLat + 0.08, test::kKlaxLon + 0.08, kAltitude);
        ac.simPosition.heading = kTrackDeg * kRadPerDeg;
        ac.heightAboveGround = c.heightAboveGround;
        ac.approaching = c.approaching;
        const std::vector<PositionSample> stream = test::gf_crabbedRecords(
            gf_sample(ac.simPosition.lat, ac.simPosition.lon, now, kSpeedKt, kAltitude, kFpm), kTrackDeg,
            kLegTicks, kRecords, c.crabDeg);
        std::size_t handed = 3;
        ac.samples.assign(stream.begin(), stream.begin() + handed);
        int relaid = 0;
        // From the third leg on, the nose stays the crab off the track flown, the wings level.
        for (int tick = 0; tick < (kRecords - 3) * kLegTicks; ++tick) {
            ++g_engineTick;
            const SimPosition before = ac.simPosition;
            const std::int32_t legDue = ac.samples.front().dueTick;
            const double flownBefore = ac.airPath.flownM;
            if (handed < stream.size() && g_engineTick >= stream[handed].dueTick - kHandedOnEarly) {
                PositionSample record = stream[handed++];
                ac.decodeExisting(record);
            }
            test::gf_updateActive(ac);
            if (ac.samples.front().dueTick == legDue && ac.airPath.flownM < flownBefore) ++relaid;
            if (tick < 2 * kLegTicks) continue;
            ASSERT_NO_FATAL_FAILURE(test::gf_expectCrabHeld(before, ac.simPosition, kTrackDeg, c.heldDeg))
                << "tick " << tick;
        }
        EXPECT_GE(relaid, kRecords - 4) << "a leg laid anew as each record came";
    }
}

}  // namespace
}  // namespace mrw
