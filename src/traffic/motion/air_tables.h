#pragma once
// Per-category limits of air motion, from the category's performance record in the units the motion
// works in (radians, per tick); a value that is no category throws std::out_of_range. Inline: the
// tick asks for the bank limits of every aircraft in the air.

#include <algorithm>

#include "aircraft/ac_category.h"
#include "traffic/model/category_performance.h"
#include "traffic/motion/motion_math.h"

namespace mrw {

// A rate in degrees a second as radians per tick.
constexpr double gf_radiansPerTick(double degPerS) {
    return degPerS * kRadPerDeg / kEngineTicksPerSecond;
}

// Ground speed at which the aircraft lifts off.
inline double liftOffSpeedKt(AcCategory category) {
    return gf_categoryPerformance(category).liftOffSpeedKt;
}
// Largest bank.
inline double maxBankRad(AcCategory category) {
    return gf_categoryPerformance(category).maxBankDeg * kRadPerDeg;
}
// Largest bank change per tick (radians).
inline double maxBankRatePerTick(AcCategory category) {
    return gf_radiansPerTick(gf_categoryPerformance(category).rollRateDegPerS);
}
// Largest pitch change per tick (radians).
inline double maxPitchRatePerTick(AcCategory category) {
    return gf_radiansPerTick(gf_categoryPerformance(category).pitchRateDegPerS);
}

// The largest bank any aircraft flies where its records turn harder than its category's bank lets it:
// 60 degrees, a turn at two g, within the load every aircraft is built for.
inline constexpr double kAnyAircraftBankRad = 60 * kRadPerDeg;

// The largest crab into the wind the nose holds off the track low down; a true heading reported
// farther off the track than this is no crab.
inline constexpr double kLargestCrabRad = 25 * kRadPerDeg;

// The largest bank the aircraft may fly: its category's, or the bank its records' own turn asks for
// (`recordsBankRad`, LiveAc::recordsBankRad), up to what any aircraft flies. The motion and its
// checks read the limit here alike.
inline double gf_bankLimitRad(AcCategory category, double recordsBankRad) {
    return std::max(maxBankRad(category), std::min(recordsBankRad, kAnyAircraftBankRad));
}
// The largest bank change per tick with that limit: the category's roll rate, raised as the bank
// limit is, so that the widened bank is rolled into in the category's own time.
inline double gf_bankRateLimitPerTick(AcCategory category, double recordsBankRad) {
    const double widened = gf_bankLimitRad(category, recordsBankRad) / maxBankRad(category);
    return maxBankRatePerTick(category) * widened;
}

}  // namespace mrw
