#pragma once
// A way in the air that turns at the aircraft's hardest towards a point and then flies straight to it:
// for a sample the fitted way passes far off (records circling tighter than the fit's knots can bend
// the way, a track to meet that points back the way the aircraft came). Main worker only.

#include <optional>

#include "foundation/lalo.h"
#include "traffic/model/air_path.h"
#include "traffic/motion/air_way_fit.h"

namespace mrw {

// The way from `here` along `headingRad`, turning at `startCurvature`: it rolls into a turn towards
// `point` and straight out of it again (as fast as the limits allow), the turn no harder than they
// allow and, where the hardest is not enough, that held until, rolled out, it heads for the point; then
// straight to it, its leg ending there. Of the two sides, the shorter way; none where the point lies
// inside the turn on both sides, or is reached only by turning through more than half a circle.
std::optional<AirPath> gf_turnToPoint(Lalo here, double headingRad, double startCurvature, Lalo point,
                                      const AirWayLimits& limits);

}  // namespace mrw
