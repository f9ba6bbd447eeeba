/*
 * Reads the user's current switch for the light, high-performance and rotorcraft categories.
 */
#include "traffic/model/category_wanted.h"

#include "config/parameter_catalogue.h"

namespace mrw {

bool gf_categoryWanted(AcCategory category) {
    const ParameterCatalogue& p = g_parameters();
    switch (category) {
        case AcCategory::Light:
            return p.LIGHT_AIRCRAFT.current.load();
        case AcCategory::HighPerf:
            return p.HIGH_PERF_AIRCRAFT.current.load();
        case AcCategory::Rotorcraft:
            return p.HELICOPTERS.current.load();
        case AcCategory::Buzjets:
        case AcCategory::Large:
        case AcCategory::Heavy:
            break;
    }
    // Business jets, large and heavy aircraft, and any value outside the listed cases, fall
    // through to wanted.
    return true;
}

}  // namespace mrw
