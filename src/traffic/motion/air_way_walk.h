#pragma once
// The way an air way fit tries, walked from its origin through its knots: where it passes each
// point's knot, its heading there, and how both move with the knots' curvatures. Main worker only.

#include <array>
#include <cstddef>
#include <limits>

#include "traffic/model/air_path.h"

namespace mrw {

// A point in metres east and north of the way's origin, with the track (radians) the aircraft
// reported there, NaN when it reported none, and the longest the way to it may be (metres) beyond the
// fit's own bounds.
struct FlatPoint {
    double eastM = 0.0;
    double northM = 0.0;
    double trackRad = std::numeric_limits<double>::quiet_NaN();
    double longestM = std::numeric_limits<double>::infinity();
};

// A knot at each point and one half way to it from the one before: a stretch between two points can
// bend either way. The first knot's curvature (the turn flown now) is given; the others are free.
constexpr std::size_t kMostAirWayPoints = (AirPath::kMostKnots - 1) / 2;
constexpr std::size_t kMostAirWayFree = 2 * kMostAirWayPoints;
// A value for each free knot (or each change of curvature from one knot to the next), and one for
// every knot.
using AirWayFree = std::array<double, kMostAirWayFree>;
using AirWayKnots = std::array<double, kMostAirWayFree + 1>;

// A direction of flight: the sine (east) and cosine (north) of its heading.
struct AirWayDirection {
    double east = 0.0;
    double north = 1.0;
};

struct AirWayWalk {
    std::array<FlatPoint, kMostAirWayPoints> at{};
    std::array<double, kMostAirWayPoints> heading{};
    std::array<AirWayDirection, kMostAirWayPoints> direction{};
    // dEast[j][i], dNorth[j][i]: of point j's place by the curvature of knot i + 1.
    std::array<AirWayFree, kMostAirWayPoints> dEast{};
    std::array<AirWayFree, kMostAirWayPoints> dNorth{};
};

// Walks the way along `headingRad` through knots at knotM (metres along it) with the curvatures knotK,
// over `free` free knots, (the heading by its exact integral, the place by the midpoint
// rule). The direction is turned from step to step rather than taken anew: the walk is most of a
// fit's work, and a fit can fall due for many aircraft in one tick. Knot i's curvature turns the way
// beyond by the integral of its hat function (1 at the knot, 0 at its neighbours): wholly behind a
// stretch it is the same all along it, so each stretch is summed once and the knots' shares are
// taken from the sums.
AirWayWalk gf_walkAirWay(double headingRad, const AirWayKnots& knotM, const AirWayKnots& knotK,
                         std::size_t free);

// How the heading at point `point`'s knot moves with each change of curvature from knot m to knot
// m + 1 (the changes after the point's knot move it not at all).
AirWayFree gf_headingByChanges(const AirWayKnots& knotM, std::size_t point);

}  // namespace mrw
