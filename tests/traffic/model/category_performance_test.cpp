#include "traffic/model/category_performance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "aircraft/ac_category.h"
#include "aircraft/aircraft_test_support.h"
#include "aircraft/code_tables.h"
#include "traffic/model/aircraft_records.h"

namespace mrw {
namespace {

// The span a field of every category's record must lie in.
struct PlausibleRange {
    double CategoryPerformance::*field;
    const char* name;
    double lowest;
    double highest;
};

constexpr PlausibleRange kRanges[] = {
    {&CategoryPerformance::turnRateDegPerS, "turnRateDegPerS", 1, 30},
    {&CategoryPerformance::maxBankDeg, "maxBankDeg", 10, 90},
    {&CategoryPerformance::rollRateDegPerS, "rollRateDegPerS", 0.5, 20},
    {&CategoryPerformance::pitchRateDegPerS, "pitchRateDegPerS", 0.1, 10},
    {&CategoryPerformance::rotationPitchDeg, "rotationPitchDeg", -30, -1},
    {&CategoryPerformance::climbPitchDeg, "climbPitchDeg", -45, -1},
    {&CategoryPerformance::rotationSeconds, "rotationSeconds", 0.5, 10},
    {&CategoryPerformance::climbPitchSeconds, "climbPitchSeconds", 0.5, 10},
    {&CategoryPerformance::flareSeconds, "flareSeconds", 0.5, 10},
    {&CategoryPerformance::touchdownSeconds, "touchdownSeconds", 0.5, 10},
    {&CategoryPerformance::liftOffSpeedKt, "liftOffSpeedKt", 0, 250},
    {&CategoryPerformance::maxVerticalSpeedFpm, "maxVerticalSpeedFpm", 500, 10000},
    {&CategoryPerformance::manoeuvreSpeedKt, "manoeuvreSpeedKt", 1, 10},
    {&CategoryPerformance::highestGroundSpeedKt, "highestGroundSpeedKt", 150, 2000},
    {&CategoryPerformance::airAccelMps2, "airAccelMps2", 0.5, 9.8},
    {&CategoryPerformance::airDecelMps2, "airDecelMps2", 0.5, 9.8},
    {&CategoryPerformance::groundAccelMps2, "groundAccelMps2", 0.5, 9.8},
    {&CategoryPerformance::groundBrakeMps2, "groundBrakeMps2", 0.5, 9.8},
};

AcCategory lf_category(int slot) {
    return static_cast<AcCategory>(slot);
}

TEST(CategoryPerformance, EveryCategoryHasPlausibleValues) {
    for (int slot = 0; slot < kAcCategoryCount; ++slot) {
        SCOPED_TRACE(std::string(gf_categoryName(lf_category(slot))));
        const CategoryPerformance& performance = gf_categoryPerformance(lf_category(slot));
        for (const PlausibleRange& range : kRanges) {
            const double value = performance.*range.field;
            EXPECT_TRUE(std::isfinite(value)) << range.name;
            EXPECT_GE(value, range.lowest) << range.name;
            EXPECT_LE(value, range.highest) << range.name;
        }
        // Only a rotorcraft lifts off standing; the climb pitch is steeper than the rotation's.
        EXPECT_EQ(performance.liftOffSpeedKt > 0, lf_category(slot) != AcCategory::Rotorcraft);
        EXPECT_LT(performance.climbPitchDeg, performance.rotationPitchDeg);
        EXPECT_GT(performance.highestGroundSpeedKt, performance.liftOffSpeedKt);
        for (const double seconds : {performance.rotationSeconds, performance.climbPitchSeconds,
                                     performance.flareSeconds, performance.touchdownSeconds}) {
            const double ticks = seconds * kEngineTicksPerSecond;
            EXPECT_EQ(ticks, std::round(ticks)) << seconds << " s is no whole number of ticks";
        }
    }
}

TEST(CategoryPerformance, CountFollowsTheEnumerationAndOtherValuesAreRefused) {
    for (int slot = 0; slot < kAcCategoryCount; ++slot)
        EXPECT_TRUE(gf_isAcCategory(lf_category(slot)));
    EXPECT_FALSE(gf_isAcCategory(lf_category(kAcCategoryCount)));
    EXPECT_EQ(&gf_categoryPerformance(AcCategory::Rotorcraft), &g_categoryPerformance.back());
    EXPECT_THROW(gf_categoryPerformance(lf_category(kAcCategoryCount)), std::out_of_range);
    EXPECT_THROW(gf_categoryPerformance(lf_category(255)), std::out_of_range);
}

// A profile holds its category's record in ticks and radians: the exact doubles the motion was tuned
// with (degrees a tick times pi / 180).
class CategoryProfileTest : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // The empty model is index 0, as the database reader leaves it.
    static void reset() {
        mrwtest::resetAircraftData();
        gf_modelIndex("");
    }
};

TEST_F(CategoryProfileTest, ProfileTakesTicksAndRadiansOfEveryCategory) {
    g_buzjetModelSet().insert(gf_modelIndex("C25A"));
    g_largeModelSet().insert(gf_modelIndex("B738"));
    g_heavyModelSet().insert(gf_modelIndex("B744"));
    g_highPerfModelSet().insert(gf_modelIndex("F16"));
    g_rotorcraftModelSet().insert(gf_modelIndex("R44"));
    struct Case {
        const char* model;
        AcCategory category;
        std::int32_t flare, touchdown, rotation, climbTicks;
        double turnDegPerTick;
    };
    const Case cases[] = {
        {"C172", AcCategory::Light, 250, 250, 100, 200, 0.15},
        {"C25A", AcCategory::Buzjets, 300, 300, 200, 250, 0.10},
        {"B738", AcCategory::Large, 400, 350, 200, 300, 0.07},
        {"B744", AcCategory::Heavy, 450, 450, 250, 400, 0.05},
        {"F16", AcCategory::HighPerf, 150, 150, 100, 200, 0.10},
        {"R44", AcCategory::Rotorcraft, 100, 100, 100, 100, 0.20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        AircraftIdentity identity;
        identity.designation.model = gf_modelIndex(c.model);
        const AcProfile profile = gf_makeAcProfile(identity);
        EXPECT_EQ(profile.category, c.category);
        EXPECT_EQ(profile.flareTicks, c.flare);
        EXPECT_EQ(profile.touchdownTicks, c.touchdown);
        EXPECT_EQ(profile.rotationTicks, c.rotation);
        EXPECT_EQ(profile.climbPitchTicks, c.climbTicks);
        EXPECT_EQ(profile.turnRatePerTick, c.turnDegPerTick * std::numbers::pi / 180.0);
    }
}

}  // namespace
}  // namespace mrw
