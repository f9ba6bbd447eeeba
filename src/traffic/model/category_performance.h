#pragma once
// What each aircraft category can do: one record per category, in degrees, seconds, feet a minute,
// knots and m/s2 as people read them. The profile of a new aircraft, the intake and the motion read
// it and convert once to the radians and ticks they work in.

#include <array>
#include <cstddef>

#include "aircraft/ac_category.h"

namespace mrw {

// Engine ticks in a second: the records' seconds as tick counts, their rates as steps per tick.
inline constexpr double kEngineTicksPerSecond = 100.0;

// Pitch angles are negative nose up. The speed limits: accelerating and decelerating in the air,
// accelerating on the ground (taxi and take-off roll) and braking on the ground (roll-out and stops).
struct CategoryPerformance {
    double turnRateDegPerS;
    double maxBankDeg;
    double rollRateDegPerS;
    double pitchRateDegPerS;
    double rotationPitchDeg;
    double climbPitchDeg;
    double rotationSeconds;    // from the ground to the rotation pitch
    double climbPitchSeconds;  // from the rotation pitch to the climb pitch
    double flareSeconds;       // to the flare pitch
    double touchdownSeconds;
    double liftOffSpeedKt;  // ground speed; 0: a rotorcraft lifts off standing
    double maxVerticalSpeedFpm;
    double manoeuvreSpeedKt;  // pushback, towing, driving onto a stand
    // The highest ground speed the category makes, with a strong tail wind: a record faster than
    // that carries a broken speed field.
    double highestGroundSpeedKt;
    double airAccelMps2;
    double airDecelMps2;
    double groundAccelMps2;
    double groundBrakeMps2;
};

// Indexed by AcCategory; a field left out of a row is a compile error (-Wmissing-field-initializers).
inline constexpr auto g_categoryPerformance = std::to_array<CategoryPerformance>({
    // Light: a piston single, 0 to 60 kt in about 15 s on the runway
    {.turnRateDegPerS = 15,
     .maxBankDeg = 40,
     .rollRateDegPerS = 3.5,
     .pitchRateDegPerS = 1,
     .rotationPitchDeg = -9,
     .climbPitchDeg = -15,
     .rotationSeconds = 1,
     .climbPitchSeconds = 2,
     .flareSeconds = 2.5,
     .touchdownSeconds = 2.5,
     .liftOffSpeedKt = 90,
     .maxVerticalSpeedFpm = 3000,
     .manoeuvreSpeedKt = 5,
     .highestGroundSpeedKt = 250,
     .airAccelMps2 = 1.0,
     .airDecelMps2 = 1.5,
     .groundAccelMps2 = 2.0,
     .groundBrakeMps2 = 3.0},
    // Buzjets: a business jet, light and powerful, speed brakes
    {.turnRateDegPerS = 10,
     .maxBankDeg = 35,
     .rollRateDegPerS = 2.75,
     .pitchRateDegPerS = 0.85,
     .rotationPitchDeg = -8,
     .climbPitchDeg = -18,
     .rotationSeconds = 2,
     .climbPitchSeconds = 2.5,
     .flareSeconds = 3,
     .touchdownSeconds = 3,
     .liftOffSpeedKt = 110,
     .maxVerticalSpeedFpm = 4500,
     .manoeuvreSpeedKt = 4.5,
     .highestGroundSpeedKt = 650,
     .airAccelMps2 = 1.5,
     .airDecelMps2 = 2.0,
     .groundAccelMps2 = 2.5,
     .groundBrakeMps2 = 3.0},
    // Large: a narrow-body airliner, speed brakes, autobrake high
    {.turnRateDegPerS = 7,
     .maxBankDeg = 30,
     .rollRateDegPerS = 2,
     .pitchRateDegPerS = 0.75,
     .rotationPitchDeg = -6,
     .climbPitchDeg = -16.5,
     .rotationSeconds = 2,
     .climbPitchSeconds = 3,
     .flareSeconds = 4,
     .touchdownSeconds = 3.5,
     .liftOffSpeedKt = 140,
     .maxVerticalSpeedFpm = 3600,
     .manoeuvreSpeedKt = 4,
     .highestGroundSpeedKt = 700,
     .airAccelMps2 = 1.2,
     .airDecelMps2 = 1.5,
     .groundAccelMps2 = 2.2,
     .groundBrakeMps2 = 3.0},
    // Heavy: a wide-body airliner, slower to speed up and stop
    {.turnRateDegPerS = 5,
     .maxBankDeg = 20,
     .rollRateDegPerS = 1.5,
     .pitchRateDegPerS = 0.5,
     .rotationPitchDeg = -5,
     .climbPitchDeg = -12.5,
     .rotationSeconds = 2.5,
     .climbPitchSeconds = 4,
     .flareSeconds = 4.5,
     .touchdownSeconds = 4.5,
     .liftOffSpeedKt = 150,
     .maxVerticalSpeedFpm = 3000,
     .manoeuvreSpeedKt = 3,
     .highestGroundSpeedKt = 700,
     .airAccelMps2 = 1.0,
     .airDecelMps2 = 1.2,
     .groundAccelMps2 = 1.8,
     .groundBrakeMps2 = 2.5},
    // HighPerf: a fighter or aerobatic aircraft, thrust near its weight
    {.turnRateDegPerS = 10,
     .maxBankDeg = 90,
     .rollRateDegPerS = 10,
     .pitchRateDegPerS = 3,
     .rotationPitchDeg = -6,
     .climbPitchDeg = -20,
     .rotationSeconds = 1,
     .climbPitchSeconds = 2,
     .flareSeconds = 1.5,
     .touchdownSeconds = 1.5,
     .liftOffSpeedKt = 220,
     .maxVerticalSpeedFpm = 6000,
     .manoeuvreSpeedKt = 4.5,
     .highestGroundSpeedKt = 1500,
     .airAccelMps2 = 5.0,
     .airDecelMps2 = 5.0,
     .groundAccelMps2 = 5.0,
     .groundBrakeMps2 = 4.0},
    // Rotorcraft: a helicopter tilts its rotor to speed up or slow down
    {.turnRateDegPerS = 20,
     .maxBankDeg = 75,
     .rollRateDegPerS = 6,
     .pitchRateDegPerS = 3,
     .rotationPitchDeg = -20,
     .climbPitchDeg = -30,
     .rotationSeconds = 1,
     .climbPitchSeconds = 1,
     .flareSeconds = 1,
     .touchdownSeconds = 1,
     .liftOffSpeedKt = 0,
     .maxVerticalSpeedFpm = 4500,
     .manoeuvreSpeedKt = 5,
     .highestGroundSpeedKt = 200,
     .airAccelMps2 = 2.0,
     .airDecelMps2 = 2.5,
     .groundAccelMps2 = 2.0,
     .groundBrakeMps2 = 2.5},
});
static_assert(g_categoryPerformance.size() == kAcCategoryCount, "a performance record for every category");

constexpr std::size_t gf_categorySlot(AcCategory category) {
    return static_cast<std::size_t>(category);
}

// Throws std::out_of_range for a value that is no category: out of line, off the tick's path.
[[noreturn]] void gf_throwNoCategoryPerformance(AcCategory category);

// The record of the category; std::out_of_range for a value that is no category. Inline: the tick
// asks for the limits of every moving aircraft.
inline const CategoryPerformance& gf_categoryPerformance(AcCategory category) {
    const std::size_t slot = gf_categorySlot(category);
    if (slot >= g_categoryPerformance.size()) [[unlikely]]
        gf_throwNoCategoryPerformance(category);
    return g_categoryPerformance[slot];
}

}  // namespace mrw
