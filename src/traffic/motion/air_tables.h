#pragma once
// Per-category limits of air motion, from the category's performance record in the units the motion
// works in (radians, per tick); a value that is no category throws std::out_of_range. Inline: the
// tick asks for the bank limits of every aircraft in the air.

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

}  // namespace mrw
