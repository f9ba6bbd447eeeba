#pragma once
// Ways fitted through points for the air way fit tests, and how near they pass them.

#include <array>
#include <cstddef>
#include <vector>

#include "traffic/motion/air_way_fit.h"

namespace mrw::test {

// Where the fitted ways start.
inline constexpr Lalo kFitOrigin{34.2, -118.4};

struct FittedWay {
    std::array<AirKnot, AirPath::kMostKnots> knots{};
    std::size_t count = 0;
};

// The way fitted through the points (metres east and north of where it starts) at the heading,
// turning at the start curvature, going on from the way flown.
FittedWay gf_fitWay(double headingRad, double startCurvature, const std::vector<FlatPoint>& points,
                    const AirWayLimits& limits, const AirPath& flown = AirPath{});

// The way laid through the knots from `origin`.
AirPath gf_wayThrough(const FittedWay& fitted, double headingRad, Lalo origin = kFitOrigin);

// How near (metres) the way laid from `origin` passes each point, looked for along the way within
// `windowM` of the point's knot (every other knot, the first after the start).
std::vector<double> gf_wayMisses(const FittedWay& fitted, double headingRad, const std::vector<FlatPoint>& points,
                                 double windowM, Lalo origin = kFitOrigin);

// The limits of an aircraft at a steady speed (m/s) with its largest bank and roll rate (radians,
// radians a second).
AirWayLimits gf_steadyLimits(double mps, double bankRad, double rollRadPerS);

}  // namespace mrw::test
