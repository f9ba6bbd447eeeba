#pragma once
// Per-category limits of air motion, constant tables indexed by category; a value that is no
// category throws std::out_of_range. Inline: the tick asks for the bank limits of every aircraft in
// the air.

#include <cstddef>

#include "aircraft/ac_category.h"
#include "traffic/model/category_tables.h"

namespace mrw {

// Lift-off ground speed in kt.
inline constexpr CategoryTable<double> g_liftOffSpeedKt = {90, 110, 140, 150, 220, 0};
// 40, 35, 30, 20, 90 and 75 degrees.
inline constexpr CategoryTable<double> g_maxBankRad = {0.6981317007977318, 0.6108652381980153,
                                                       0.5235987755982988, 0.3490658503988659,
                                                       1.5707963267948966, 1.3089969389957472};
// 0.035, 0.0275, 0.02, 0.015, 0.1 and 0.06 degrees per tick.
inline constexpr CategoryTable<double> g_maxBankRatePerTick = {0.0006108652381980154,  0.0004799655442984406,
                                                               0.00034906585039886593, 0.00026179938779914946,
                                                               0.0017453292519943294,  0.0010471975511965978};
// 0.01, 0.0085, 0.0075, 0.005, 0.03 and 0.03 degrees per tick.
inline constexpr CategoryTable<double> g_maxPitchRatePerTick = {
    0.00017453292519943296, 0.000148352986419518,  0.00013089969389957473,
    8.726646259971648e-05,  0.0005235987755982989, 0.0005235987755982989};

// Throws std::out_of_range for a value that is no category: out of line, off the tick's path.
[[noreturn]] void gf_throwNoAirCategory(AcCategory category);

inline double gf_airTableEntry(const CategoryTable<double>& table, AcCategory category) {
    const std::size_t slot = gf_categorySlot(category);
    if (slot >= table.size()) [[unlikely]]
        gf_throwNoAirCategory(category);
    return table[slot];
}

// Ground speed at which the aircraft lifts off.
inline double liftOffSpeedKt(AcCategory category) {
    return gf_airTableEntry(g_liftOffSpeedKt, category);
}
// Largest bank.
inline double maxBankRad(AcCategory category) {
    return gf_airTableEntry(g_maxBankRad, category);
}
// Largest bank change per tick (radians).
inline double maxBankRatePerTick(AcCategory category) {
    return gf_airTableEntry(g_maxBankRatePerTick, category);
}
// Largest pitch change per tick (radians).
inline double maxPitchRatePerTick(AcCategory category) {
    return gf_airTableEntry(g_maxPitchRatePerTick, category);
}

}  // namespace mrw
