/*
 * The out-of-line throw behind gf_acCategoryRecord, naming the bad value's number in its message.
 */
#include "aircraft/ac_category_record.h"

#include <stdexcept>
#include <string>

namespace mrw {

void gf_throwNoAcCategoryRecord(AcCategory category) {
    throw std::out_of_range("category record: no category " + std::to_string(static_cast<int>(category)));
}

}  // namespace mrw
