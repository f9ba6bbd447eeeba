/*
 * Looks up a park-airport stand by number through a binary search of g_parkStands, and sets a
 * found stand's occupied flag through that lookup.
 */
#include "traffic/model/park_stands.h"

#include <algorithm>

#include "airports/park_airport_data.h"

namespace mrw {

Stand* gf_findParkStand(std::int32_t standNumber) {
    if (standNumber <= 0) return nullptr;
    const auto stand =
        std::lower_bound(g_parkStands.begin(), g_parkStands.end(), standNumber,
                         [](const Stand& s, std::int32_t number) { return s.number < number; });
    // lower_bound lands on the first stand numbered no lower; any other number there means no
    // stand matches.
    return stand != g_parkStands.end() && stand->number == standNumber ? &*stand : nullptr;
}

void lf_setStandOccupied(std::int32_t standNumber, bool occupied) {
    if (Stand* stand = gf_findParkStand(standNumber)) stand->occupied = occupied;
}

}  // namespace mrw
