/*
 * Fits knots through flat points, lays an AirPath through the fitted knots and measures how near
 * that path passes each point by sampling it. It also derives curvature limits from speed, bank
 * and roll rate. Only the first count knots of the fixed array are laid.
 */
#include "traffic/motion/air_way_fit_support.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "traffic/motion/motion_test_support.h"

namespace mrw::test {

FittedWay gf_fitWay(double headingRad, double startCurvature, const std::vector<FlatPoint>& points,
                    const AirWayLimits& limits, const AirPath& flown) {
    FittedWay fitted;
    fitted.count = gf_fitAirWay(headingRad, startCurvature, points, limits, fitted.knots, flown);
    return fitted;
}

AirPath gf_wayThrough(const FittedWay& fitted, double headingRad, Lalo origin) {
    // The leg ends at knot 2, the first point's knot.
    return AirPath::through(origin, headingRad, std::span(fitted.knots).first(fitted.count),
                            fitted.knots[2].alongM, 0);
}

std::vector<double> gf_wayMisses(const FittedWay& fitted, double headingRad,
                                 const std::vector<FlatPoint>& points, double windowM, Lalo origin) {
    const AirPath way = gf_wayThrough(fitted, headingRad, origin);
    std::vector<double> misses;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Knots alternate from the start, so point i sits at knot 2i+2: point 0 at knot 2, point 1
        // at knot 4.
        const double knotM = fitted.knots[2 * i + 2].alongM;
        double nearest = 1e9;
        // Steps of 0.25 m, never before the start, so the nearest distance is found only to that
        // resolution.
        for (double m = std::max(knotM - windowM, 0.0); m <= knotM + windowM; m += 0.25) {
            const FlatPoint onWay = gf_wayPointAt(way, m, origin);
            nearest =
                std::min(nearest, std::hypot(onWay.eastM - points[i].eastM, onWay.northM - points[i].northM));
        }
        misses.push_back(nearest);
    }
    return misses;
}

AirWayLimits gf_steadyLimits(double mps, double bankRad, double rollRadPerS) {
    // Curvature is g·tan(bank)/v²: at 55 m/s and 40 degrees, 9.80665 × 0.839 / 3025 ≈ 0.00272 per
    // metre, a radius near 368 m.
    const double curvature = 9.80665 * std::tan(bankRad) / (mps * mps);
    // Roll rate over speed gives bank change per metre; with tan(bank) ≈ bank near level,
    // curvature changes by g·roll/v³ per metre.
    return {curvature, curvature, 0.0, rollRadPerS * 9.80665 / (mps * mps * mps)};
}

}  // namespace mrw::test
