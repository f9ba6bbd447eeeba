#include "traffic/motion/air_way_walk.h"

#include <cmath>

#include "traffic/motion/motion_math.h"

namespace mrw {

namespace {

// Steps per stretch between knots in which the way is walked (midpoint rule).
constexpr int kStepsPerStretch = 6;

// Sums over the midpoints of a stretch's steps of the direction's cosine and sine times the step,
// times t and t^2 (t: metres into the stretch): the integrals the walk's derivatives are made of.
struct StretchSums {
    std::array<double, 3> cos{};
    std::array<double, 3> sin{};
};

}  // namespace

AirWayWalk gf_walkAirWay(double headingRad, const AirWayKnots& knotM, const AirWayKnots& knotK,
                         std::size_t free) {
    AirWayWalk walk;
    double east = 0;
    double north = 0;
    double theta = headingRad;
    double sinH = std::sin(headingRad);
    double cosH = std::cos(headingRad);
    double headingNow = headingRad;  // the direction (sinH, cosH) is of this heading
    AirWayFree dE{};
    AirWayFree dN{};
    for (std::size_t a = 0; a < free; ++a) {
        const double h = knotM[a + 1] - knotM[a];
        const double slope = (knotK[a + 1] - knotK[a]) / h;
        const double step = h / kStepsPerStretch;
        StretchSums sums;
        for (int q = 0; q < kStepsPerStretch; ++q) {
            const double t = (q + 0.5) * step;
            const double th = theta + t * (knotK[a] + slope * t / 2);
            gf_turnDirection(sinH, cosH, th - headingNow);
            headingNow = th;
            east += sinH * step;
            north += cosH * step;
            const std::array<double, 3> weights{step, t * step, t * t * step};
            for (std::size_t p = 0; p < weights.size(); ++p) {
                sums.cos[p] += cosH * weights[p];
                sums.sin[p] += sinH * weights[p];
            }
        }
        for (std::size_t i = 1; i < a; ++i) {
            const double whole = (knotM[i + 1] - knotM[i - 1]) / 2;
            dE[i - 1] += whole * sums.cos[0];
            dN[i - 1] -= whole * sums.sin[0];
        }
        if (a > 0) {
            const double behind = (knotM[a] - knotM[a - 1]) / 2;
            dE[a - 1] += behind * sums.cos[0] + sums.cos[1] - sums.cos[2] / (2 * h);
            dN[a - 1] -= behind * sums.sin[0] + sums.sin[1] - sums.sin[2] / (2 * h);
        }
        dE[a] += sums.cos[2] / (2 * h);
        dN[a] -= sums.sin[2] / (2 * h);
        theta += h * (knotK[a] + knotK[a + 1]) / 2;
        if (a % 2 == 1) {
            walk.at[a / 2] = {east, north};
            walk.heading[a / 2] = theta;
            double dirEast = sinH;
            double dirNorth = cosH;
            gf_turnDirection(dirEast, dirNorth, theta - headingNow);
            walk.direction[a / 2] = {dirEast, dirNorth};
            walk.dEast[a / 2] = dE;
            walk.dNorth[a / 2] = dN;
        }
    }
    return walk;
}

AirWayFree gf_headingByChanges(const AirWayKnots& knotM, std::size_t point) {
    // A change of curvature at stretch m turns the way at the point by the stretches from m on: half
    // of stretch m itself (the change grows along it), all of those after.
    AirWayFree d{};
    const std::size_t end = 2 * point + 2;
    for (std::size_t m = 0; m < end; ++m)
        d[m] = knotM[end] - (knotM[m] + knotM[m + 1]) / 2;
    return d;
}

}  // namespace mrw
