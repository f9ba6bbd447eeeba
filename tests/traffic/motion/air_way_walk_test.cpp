#include "traffic/motion/air_way_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_test_support.h"

namespace mrw {
namespace {

const Lalo kOrigin{34.2, -118.4};

struct Layout {
    const char* what;
    double headingRad;
    std::vector<double> knotM;  // the first at 0
    std::vector<double> knotK;
};

// Ways of the kinds a fit tries: a jet's gentle S over 4 km, a helicopter's tight turn, a single leg.
const Layout kLayouts[] = {
    {"a gentle S",
     0.3,
     {0, 400, 800, 1500, 2200, 2600, 3000, 3500, 4000},
     {0, 1e-4, 2e-4, 5e-5, -1.5e-4, -2e-4, -5e-5, 0, 1e-4}},
    {"a tight turn", 2.0, {0, 150, 300, 450, 600}, {0, 4e-3, 8e-3, 8e-3, 5e-3}},
    {"one point", 5.5, {0, 500, 1000}, {1e-4, 0, -1e-4}},
};

AirWayKnots lf_values(const std::vector<double>& v) {
    AirWayKnots k{};
    for (std::size_t i = 0; i < v.size(); ++i)
        k[i] = v[i];
    return k;
}

std::size_t lf_free(const Layout& layout) {
    return layout.knotM.size() - 1;
}

// The walk's places lie where the way laid through the same knots passes, within the midpoint rule's
// error (a few centimetres a kilometre on a jet's way, more where a helicopter turns a radian in 150
// m); the headings exactly.
TEST(AirWayWalk, ItPassesWhereTheWayThroughItsKnotsDoes) {
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.what);
        const AirWayWalk walk = gf_walkAirWay(layout.headingRad, lf_values(layout.knotM),
                                              lf_values(layout.knotK), lf_free(layout));
        std::vector<AirKnot> knots;
        for (std::size_t i = 0; i < layout.knotM.size(); ++i)
            knots.push_back({layout.knotM[i], layout.knotK[i]});
        const AirPath way = AirPath::through(kOrigin, layout.headingRad, knots, layout.knotM.back(), 0);
        for (std::size_t j = 0; j < lf_free(layout) / 2; ++j) {
            const double alongM = layout.knotM[2 * j + 2];
            const FlatPoint onWay = test::gf_wayPointAt(way, alongM, kOrigin);
            const double heading = onWay.trackRad;
            const double withinM = 0.001 * alongM;
            EXPECT_NEAR(walk.at[j].eastM, onWay.eastM, withinM) << "point " << j;
            EXPECT_NEAR(walk.at[j].northM, onWay.northM, withinM) << "point " << j;
            EXPECT_NEAR(gf_wrapPi(walk.heading[j] - heading), 0.0, 1e-9) << "point " << j;
            EXPECT_NEAR(walk.direction[j].east, std::sin(heading), 1e-9) << "point " << j;
            EXPECT_NEAR(walk.direction[j].north, std::cos(heading), 1e-9) << "point " << j;
        }
    }
}

// The walk's derivatives are those of its own places and headings: each checked against central
// differences, knot by knot (places) and change by change (headings).
TEST(AirWayWalk, ItsDerivativesAreThoseOfItsPlacesAndHeadings) {
    constexpr double kNudge = 1e-8;  // of a curvature, 1/m
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.what);
        const std::size_t free = lf_free(layout);
        const AirWayKnots knotM = lf_values(layout.knotM);
        const AirWayKnots knotK = lf_values(layout.knotK);
        const AirWayWalk walk = gf_walkAirWay(layout.headingRad, knotM, knotK, free);
        const auto nudged = [&](std::size_t from, std::size_t to, double by) {
            AirWayKnots k = knotK;
            for (std::size_t i = from; i <= to; ++i)
                k[i] += by;
            return gf_walkAirWay(layout.headingRad, knotM, k, free);
        };
        for (std::size_t i = 0; i < free; ++i) {
            const AirWayWalk up = nudged(i + 1, i + 1, kNudge);
            const AirWayWalk down = nudged(i + 1, i + 1, -kNudge);
            // A change of curvature at stretch i moves every knot after it alike.
            const AirWayWalk changeUp = nudged(i + 1, free, kNudge);
            const AirWayWalk changeDown = nudged(i + 1, free, -kNudge);
            for (std::size_t j = 0; j < free / 2; ++j) {
                SCOPED_TRACE(testing::Message() << "knot " << i + 1 << ", point " << j);
                const double scale = layout.knotM[2 * j + 2] * layout.knotM[2 * j + 2];
                EXPECT_NEAR(walk.dEast[j][i], (up.at[j].eastM - down.at[j].eastM) / (2 * kNudge),
                            1e-6 * scale);
                EXPECT_NEAR(walk.dNorth[j][i], (up.at[j].northM - down.at[j].northM) / (2 * kNudge),
                            1e-6 * scale);
                EXPECT_NEAR(gf_headingByChanges(knotM, j)[i],
                            (changeUp.heading[j] - changeDown.heading[j]) / (2 * kNudge),
                            1e-6 * layout.knotM.back());
            }
        }
    }
}

}  // namespace
}  // namespace mrw
