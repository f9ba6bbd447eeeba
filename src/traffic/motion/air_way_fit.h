#pragma once
// Lays the knots of an aircraft's way in the air through its coming samples: the curvature at each
// sample, changing evenly between them from the curvature flown now, chosen so that the way passes
// as near the samples as the aircraft's bank and roll rate let it. Noisy samples that zig-zag
// faster than it can roll are passed near, not chased, and a track field far off the direction the
// samples give at its sample (a broken feed's) is not flown. Main worker only.

#include <cstddef>
#include <span>

#include "traffic/model/air_path.h"
#include "traffic/motion/air_way_walk.h"

namespace mrw {

// What the aircraft can fly: the largest curvature (1/m) now and once it has slowed, over the
// first `slowingM` metres, to the speed the way is laid for (evenly in between), and the largest
// change of curvature per metre (1/m2).
struct AirWayLimits {
    double curvatureNow = 0.0;
    double curvature = 0.0;
    double slowingM = 0.0;
    double slope = 0.0;

    double curvatureAt(double alongM) const {
        if (alongM >= slowingM) return curvature;
        return curvatureNow + (curvature - curvatureNow) * alongM / slowingM;
    }
};

// Writes the knots of the way from the origin along `headingRad`, turning at `startCurvature`,
// through the points (in order; at most (AirPath::kMostKnots - 1) / 2, each at least a metre from the
// one before): the first at 0 with the start curvature, then one half way to each point and one at
// it, at the distances of the polyline through them. Returns how many knots it wrote.
// `flown` is the way the aircraft has flown to the origin (where its flownM is), if it has one: laid
// through most of the same points, it is where the fit starts from, and it then settles in fewer
// rounds.
std::size_t gf_fitAirWay(double headingRad, double startCurvature, std::span<const FlatPoint> points,
                         const AirWayLimits& limits, std::span<AirKnot> knots, const AirPath& flown);
// The fit's first round alone: a way within the limits that passes the points less near, at a
// quarter of the cost. It stands in for a fit that has to wait.
std::size_t gf_fitAirWayRoughly(double headingRad, double startCurvature, std::span<const FlatPoint> points,
                                const AirWayLimits& limits, std::span<AirKnot> knots, const AirPath& flown);

}  // namespace mrw
