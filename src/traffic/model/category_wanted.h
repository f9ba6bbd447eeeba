#pragma once
// The user's switches for categories of live traffic: light aircraft, high-performance aircraft and
// helicopters each have one; business jets, large and heavy aircraft are always wanted.

#include "aircraft/ac_category.h"

namespace mrw {

// Whether live aircraft of the category are wanted now (a new one taken in, or a run-out one kept).
bool gf_categoryWanted(AcCategory category);

}  // namespace mrw
