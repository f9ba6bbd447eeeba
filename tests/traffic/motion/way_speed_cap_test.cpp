#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "traffic/model/category_performance.h"
#include "traffic/motion/air_tables.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

using test::gf_activeAircraft;
using test::gf_sample;
using test::gf_sampleAt;

using WaySpeedCap = test::MotionTest;

// An aircraft flying far slower than its samples' speed fields is laid a way for the speed it can
// reach along it by its acceleration, and turns it as hard as its bank (widened to its records' turn)
// allows at that speed: a way
// laid for a faster speed turns wider than it needs, off the samples' line. A light aircraft slows
// faster than it speeds up, so a way laid for the speed its deceleration would give turns a third
// wider.
TEST_F(WaySpeedCap, AWayTurnsAsHardAsTheSpeedReachedByAccelerationAllows) {
    constexpr double kFlownKt = 40, kFieldsKt = 200, kLegM = 1500;
    constexpr AcCategory kCategory = AcCategory::Light;
    LiveAc ac = gf_activeAircraft(kCategory, 34.2, -118.4, 3000);
    ac.heightAboveGround = 2900;
    ac.phase = FlightPhase::Flying;
    ac.stepNowM = kFlownKt * kMetresPerNm / kTicksPerHour;
    const auto ticks = static_cast<std::int32_t>(kLegM / kMetresPerNm * kTicksPerHour / kFieldsKt);
    // Straight ahead, then 120 degrees to the right: a turn the way cannot fly at any of the speeds,
    // so that it turns as hard as it may.
    const PositionSample s0 = gf_sample(34.2, -118.4, now, kFieldsKt, 3000);
    const PositionSample s1 = gf_sampleAt(s0, 0, kLegM, now + ticks, kFieldsKt, 3000);
    const PositionSample s2 = gf_sampleAt(s1, 120, kLegM, now + 2 * ticks, kFieldsKt, 3000);
    ac.samples = {s0, s1, s2};
    ac.nextPosMain();
    ASSERT_TRUE(ac.airPath.exists());

    const CategoryPerformance& performance = gf_categoryPerformance(kCategory);
    ASSERT_LT(performance.airAccelMps2, performance.airDecelMps2) << "the case needs the two apart";
    const auto curvatureAt = [&](double accelMps2, double bankRad) {
        const double flownMps = gf_mpsOfKt(kFlownKt);
        const double reachedMps = std::sqrt(flownMps * flownMps + 2 * accelMps2 * 2 * kLegM);
        EXPECT_LT(reachedMps, gf_mpsOfKt(kFieldsKt)) << "the fields' speed is not reached";
        return kGravityMps2 * std::tan(bankRad) / (reachedMps * reachedMps);
    };
    // The records' corner asks for more bank than the category's: the way may take up to the bank
    // their turn widens it to, and turns at least as hard as the category's own bank allows.
    const double widenedBankRad = gf_bankLimitRad(kCategory, ac.recordsBankRad);
    const double reachable = curvatureAt(performance.airAccelMps2, widenedBankRad);
    const double reachableByCategory = curvatureAt(performance.airAccelMps2, maxBankRad(kCategory));
    // Over the whole way: the turn to the second sample lies past the leg's end at the first.
    double sharpest = 0;
    for (double m = 0; m <= 3 * kLegM; m += 1)
        sharpest = std::max(sharpest, std::fabs(ac.airPath.curvatureAt(m)));
    EXPECT_LE(sharpest, reachable * (1 + 1e-9)) << "never harder than the bank allows at that speed";
    EXPECT_GT(sharpest, 0.95 * reachableByCategory)
        << "as hard as it allows; by the deceleration it is "
        << curvatureAt(performance.airDecelMps2, maxBankRad(kCategory));
}

}  // namespace
}  // namespace mrw
