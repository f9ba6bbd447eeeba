#include <gtest/gtest.h>

#include "foundation/geometry.h"
#include "traffic/model/engine_containers.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using test::gf_activeAircraft;
using test::gf_sample;
using test::gf_sampleAt;

using LateAndBrokenRecords = test::MotionTest;

// An aircraft in the air whose samples after the next fell due long ago passes the next one over and
// flies to those after it; one less far behind, or on its approach, flies to it.
TEST_F(LateAndBrokenRecords, AnAircraftFarBehindItsSamplesPassesTheNextOneOver) {
    const struct {
        const char* what;
        std::int32_t afterDueAgo;  // ticks since the sample after the next fell due
        bool approaching;
        bool passedOver;
    } cases[] = {{"30 s behind", 3000, false, true},
                 {"29.99 s behind", 2999, false, false},
                 {"approaching", 6000, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveAc ac = gf_activeAircraft(AcCategory::Light, 50, 8, 3000);
        ac.approaching = c.approaching;
        const PositionSample s0 = gf_sample(50, 8, now, 120, 3000);
        const PositionSample next = gf_sampleAt(s0, 90, 500, now - c.afterDueAgo - 800, 120, 3000);
        const PositionSample after = gf_sampleAt(next, 90, 500, now - c.afterDueAgo, 120, 3000);
        const PositionSample last = gf_sampleAt(after, 90, 500, now + 800, 120, 3000);
        ac.samples = {s0, next, after, last};
        ac.nextPosMain();
        ASSERT_FALSE(ac.samples.empty());
        EXPECT_EQ(gf_lalo(ac.samples.front()) == gf_lalo(after), c.passedOver);
    }
}

// A record's speed field beyond what the category flies is broken: the sample keeps the category's
// highest speed instead; a plausible speed is kept.
TEST_F(LateAndBrokenRecords, ASpeedFieldBeyondTheCategoryIsCutToItsHighest) {
    const struct {
        AcCategory category;
        double reportedKt;
        double keptKt;
    } cases[] = {{AcCategory::Light, 520, 250},
                 {AcCategory::Light, 249, 249},
                 {AcCategory::Rotorcraft, 300, 200},
                 {AcCategory::Heavy, 690, 690},
                 {AcCategory::Heavy, 900, 700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reportedKt);
        LiveAc ac = gf_activeAircraft(c.category, 50, 8, 3000);
        ac.phase = FlightPhase::Flying;
        ac.samples = {gf_sample(50, 8, now + 500, 120, 3000)};
        PositionSample record = gf_sampleAt(ac.samples.front(), 90, 2000, now + 2000, c.reportedKt, 3000);
        ac.decodeExisting(record);
        ASSERT_EQ(ac.samples.size(), 2U);
        EXPECT_DOUBLE_EQ(ac.samples.back().groundSpeedKt, c.keptKt);
    }
}

}  // namespace
}  // namespace mrw
