/*
 * Throws std::out_of_range naming the category's integer value, for a category with no performance
 * record.
 */
#include "traffic/model/category_performance.h"

#include <stdexcept>
#include <string>

namespace mrw {

void gf_throwNoCategoryPerformance(AcCategory category) {
    throw std::out_of_range("category performance: no category " +
                            std::to_string(static_cast<int>(category)));
}

}  // namespace mrw
