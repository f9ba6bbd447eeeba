/*
 * Checks, for every aircraft category, that the lift-off speed, the largest bank and the bank and
 * pitch rates per tick come back exactly as tabulated. It compares with EXPECT_EQ, not a
 * tolerance, so a change anywhere in the degrees-to-radians or per-second-to-per-tick conversion
 * fails even by one bit.
 */
#include "traffic/motion/air_tables.h"

#include <gtest/gtest.h>

#include "aircraft/ac_category.h"

namespace mrw {
namespace {

// The records' degrees and degrees a second become exactly the radians and radians per tick the air
// motion was tuned with.
TEST(AirTables, EveryCategoryInRadiansPerTickExactly) {
    // One row per category: the expected values, already in radians and radians per tick.
    struct Case {
        AcCategory category;
        double liftOffKt, bankRad, bankRatePerTick, pitchRatePerTick;
    };
    const Case cases[] = {
        {AcCategory::Light, 90, 0.6981317007977318, 0.0006108652381980154, 0.00017453292519943296},
        {AcCategory::Buzjets, 110, 0.6108652381980153, 0.0004799655442984406, 0.000148352986419518},
        {AcCategory::Large, 140, 0.5235987755982988, 0.00034906585039886593, 0.00013089969389957473},
        {AcCategory::Heavy, 150, 0.3490658503988659, 0.00026179938779914946, 8.726646259971648e-05},
        {AcCategory::HighPerf, 220, 1.5707963267948966, 0.0017453292519943294, 0.0005235987755982989},
        {AcCategory::Rotorcraft, 0, 1.3089969389957472, 0.0010471975511965978, 0.0005235987755982989},
    };
    // Ties the table's length to the category count, so a new category without a row fails to
    // compile; it does not check that each category appears only once.
    static_assert(std::size(cases) == kAcCategoryCount);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.category));
        EXPECT_EQ(liftOffSpeedKt(c.category), c.liftOffKt);
        EXPECT_EQ(maxBankRad(c.category), c.bankRad);
        EXPECT_EQ(maxBankRatePerTick(c.category), c.bankRatePerTick);
        EXPECT_EQ(maxPitchRatePerTick(c.category), c.pitchRatePerTick);
    }
}

}  // namespace
}  // namespace mrw
