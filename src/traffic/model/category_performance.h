#pragma once
// What each aircraft category can do: the performance part of its record (aircraft/ac_category_record.h),
// in degrees, seconds, feet a minute, knots and m/s2 as people read them. The profile of a new
// aircraft, the intake and the motion read it and convert once to the radians and ticks they work in.

#include <array>
#include <cstddef>

#include "aircraft/ac_category.h"
#include "aircraft/ac_category_record.h"

namespace mrw {

// Engine ticks in a second: the records' seconds as tick counts, their rates as steps per tick.
inline constexpr double kEngineTicksPerSecond = 100.0;

// Indexed by AcCategory: the performance of every category's record, laid out together for the tables
// the motion works out at compile time.
inline constexpr auto g_categoryPerformance = [] {
    std::array<CategoryPerformance, g_acCategoryRecords.size()> table{};
    for (std::size_t slot = 0; slot < table.size(); ++slot)
        table[slot] = g_acCategoryRecords[slot].performance;
    return table;
}();

constexpr std::size_t gf_categorySlot(AcCategory category) {
    return static_cast<std::size_t>(category);
}

// The record of the category; std::out_of_range for a value that is no category. Inline: the tick
// asks for the limits of every moving aircraft.
inline const CategoryPerformance& gf_categoryPerformance(AcCategory category) {
    const std::size_t slot = gf_categorySlot(category);
    if (slot >= g_categoryPerformance.size()) [[unlikely]]
        gf_throwNoAcCategoryRecord(category);
    return g_categoryPerformance[slot];
}

}  // namespace mrw
