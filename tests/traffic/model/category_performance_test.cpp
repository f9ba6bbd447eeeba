/*
 * Checks the table of per-category performance in three ways. Every value must lie in a plausible
 * range, every value must equal a copy written here in tick units, and the lookup must take
 * exactly the enumerated categories and throw for any other. A last test registers one model in
 * each category set and builds an AcProfile for it, checking the conversion into whole ticks and
 * radians a tick. That fixture resets the shared aircraft data before and after, so its registered
 * models reach no other test.
 */
#include "traffic/model/category_performance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <iterator>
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
    // A pointer to member, so one loop can read any field from each category's record.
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

// Casts with no check, so the tests can also build values past the last category.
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
        // Both pitches are negative, so the smaller climb pitch is the steeper one.
        EXPECT_LT(performance.climbPitchDeg, performance.rotationPitchDeg);
        EXPECT_GT(performance.highestGroundSpeedKt, performance.liftOffSpeedKt);
        for (const double seconds : {performance.rotationSeconds, performance.climbPitchSeconds,
                                     performance.flareSeconds, performance.touchdownSeconds}) {
            // The profile holds these times as whole std::int32_t ticks, so seconds times the tick
            // rate must come out integral.
            const double ticks = seconds * kEngineTicksPerSecond;
            EXPECT_EQ(ticks, std::round(ticks)) << seconds << " s is no whole number of ticks";
        }
    }
}

// Every category's values in the units the motion works in, written down here rather than taken from
// the table under test, so that a changed value fails. The last five are our own tuning of the speed
// changes and of the broken-speed check.
struct PinnedPerformance {
    AcCategory category;
    double turnDegPerTick;
    double flareTicks, touchdownTicks, rotationTicks, climbPitchTicks;
    double rotationPitchDeg, climbPitchDeg;
    double maxVerticalStepFt;  // feet a tick
    double manoeuvreSpeedKt, liftOffSpeedKt;
    double maxBankDeg, bankDegPerTick, pitchDegPerTick;
    double highestGroundSpeedKt, airAccelMps2, airDecelMps2, groundAccelMps2, groundBrakeMps2;
};

// Row order follows the fields: turn, four phase lengths in ticks, two pitches, vertical step,
// manoeuvre and lift-off speeds, bank, bank and pitch rates, then the five speed-change values.
constexpr PinnedPerformance kPinned[] = {
    {AcCategory::Light, 0.15, 250, 250, 100, 200, -9, -15, 0.5, 5, 90, 40, 0.035, 0.01, 250, 1.0, 1.5, 2.0,
     3.0},
    {AcCategory::Buzjets, 0.10, 300, 300, 200, 250, -8, -18, 0.75, 4.5, 110, 35, 0.0275, 0.0085, 650, 1.5,
     2.0, 2.5, 3.0},
    {AcCategory::Large, 0.07, 400, 350, 200, 300, -6, -16.5, 0.6, 4, 140, 30, 0.02, 0.0075, 700, 1.2, 1.5,
     2.2, 3.0},
    {AcCategory::Heavy, 0.05, 450, 450, 250, 400, -5, -12.5, 0.5, 3, 150, 20, 0.015, 0.005, 700, 1.0, 1.2,
     1.8, 2.5},
    {AcCategory::HighPerf, 0.10, 150, 150, 100, 200, -6, -20, 1.0, 4.5, 220, 90, 0.1, 0.03, 1500, 5.0, 5.0,
     5.0, 4.0},
    {AcCategory::Rotorcraft, 0.20, 100, 100, 100, 100, -20, -30, 0.75, 5, 0, 75, 0.06, 0.03, 200, 2.0, 2.5,
     2.0, 2.5},
};

TEST(CategoryPerformance, EveryCategoryHasItsPinnedValues) {
    ASSERT_EQ(std::size(kPinned), static_cast<std::size_t>(kAcCategoryCount))
        << "a pinned row for every category";
    const double ticks = kEngineTicksPerSecond;
    for (std::size_t slot = 0; slot < std::size(kPinned); ++slot) {
        const PinnedPerformance& pin = kPinned[slot];
        // Each row must sit at its category's slot, so the rows follow the enumeration.
        ASSERT_EQ(gf_categorySlot(pin.category), slot) << "the pinned rows in the order of the enumeration";
        SCOPED_TRACE(std::string(gf_categoryName(pin.category)));
        const CategoryPerformance& p = gf_categoryPerformance(pin.category);
        // EXPECT_DOUBLE_EQ, which allows a few units in the last place, is used wherever a
        // division or product may round. EXPECT_EQ is used for the values compared as stored.
        EXPECT_DOUBLE_EQ(p.turnRateDegPerS / ticks, pin.turnDegPerTick);
        EXPECT_DOUBLE_EQ(p.flareSeconds * ticks, pin.flareTicks);
        EXPECT_DOUBLE_EQ(p.touchdownSeconds * ticks, pin.touchdownTicks);
        EXPECT_DOUBLE_EQ(p.rotationSeconds * ticks, pin.rotationTicks);
        EXPECT_DOUBLE_EQ(p.climbPitchSeconds * ticks, pin.climbPitchTicks);
        EXPECT_EQ(p.rotationPitchDeg, pin.rotationPitchDeg);
        EXPECT_EQ(p.climbPitchDeg, pin.climbPitchDeg);
        // Feet a minute divided by 60 gives feet a second, and divided again by the tick rate
        // gives feet a tick.
        EXPECT_DOUBLE_EQ(p.maxVerticalSpeedFpm / 60 / ticks, pin.maxVerticalStepFt);
        EXPECT_EQ(p.manoeuvreSpeedKt, pin.manoeuvreSpeedKt);
        EXPECT_EQ(p.liftOffSpeedKt, pin.liftOffSpeedKt);
        EXPECT_EQ(p.maxBankDeg, pin.maxBankDeg);
        EXPECT_DOUBLE_EQ(p.rollRateDegPerS / ticks, pin.bankDegPerTick);
        EXPECT_DOUBLE_EQ(p.pitchRateDegPerS / ticks, pin.pitchDegPerTick);
        EXPECT_EQ(p.highestGroundSpeedKt, pin.highestGroundSpeedKt);
        EXPECT_EQ(p.airAccelMps2, pin.airAccelMps2);
        EXPECT_EQ(p.airDecelMps2, pin.airDecelMps2);
        EXPECT_EQ(p.groundAccelMps2, pin.groundAccelMps2);
        EXPECT_EQ(p.groundBrakeMps2, pin.groundBrakeMps2);
    }
}

TEST(CategoryPerformance, CountFollowsTheEnumerationAndOtherValuesAreRefused) {
    for (int slot = 0; slot < kAcCategoryCount; ++slot)
        EXPECT_TRUE(gf_isAcCategory(lf_category(slot)));
    // One past the last enumerator is refused.
    EXPECT_FALSE(gf_isAcCategory(lf_category(kAcCategoryCount)));
    // Rotorcraft is the last entry of g_categoryPerformance, which shows the table and the
    // enumeration end together.
    EXPECT_EQ(&gf_categoryPerformance(AcCategory::Rotorcraft), &g_categoryPerformance.back());
    EXPECT_THROW(gf_categoryPerformance(lf_category(kAcCategoryCount)), std::out_of_range);
    // A value far past the range throws std::out_of_range as well, not only the first one beyond
    // it.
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
    // C172 is put in no set and is still expected to be Light, so a model in none of these sets
    // counts as Light.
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
        // An exact comparison, so a profile that computes degrees times pi / 180 in another order
        // and rounds differently fails.
        EXPECT_EQ(profile.turnRatePerTick, c.turnDegPerTick * std::numbers::pi / 180.0);
    }
}

}  // namespace
}  // namespace mrw
