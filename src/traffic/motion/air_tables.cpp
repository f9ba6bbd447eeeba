/*
 * Throws std::out_of_range, naming the category's integer value, for a value that is no category.
 */
#include "traffic/motion/air_tables.h"

#include <stdexcept>
#include <string>

namespace mrw {

void gf_throwNoAirCategory(AcCategory category) {
    throw std::out_of_range("air tables: no category " + std::to_string(static_cast<int>(category)));
}

}  // namespace mrw
