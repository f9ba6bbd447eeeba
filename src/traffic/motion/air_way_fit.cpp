#include "traffic/motion/air_way_fit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "traffic/motion/motion_math.h"

namespace mrw {

namespace {

// A knot at each point and one half way to it from the one before: a stretch between two points can
// bend either way.
constexpr std::size_t kMostPoints = (AirPath::kMostKnots - 1) / 2;
constexpr std::size_t kMostFree = 2 * kMostPoints;
// Steps per stretch between knots in which the way is walked while it is fitted (midpoint rule).
constexpr int kStepsPerStretch = 6;
constexpr int kRounds = 10;
// A round that moves the way by less than this (metres, about) ends the fit.
constexpr double kSettledM = 0.01;
// How much a change of curvature between knots weighs against a miss of the points: a change that
// moves the way's end by a metre costs as much as a miss of this share of a metre (squared).
constexpr double kSmoothness = 0.1;
// The way to a point is no shorter than this share of the straight line to it, nor longer than the
// other.
constexpr double kShortestShare = 0.9;
constexpr double kLongestShare = 1.5;
// Below this (metres) the straight line to a point gives no arc.
constexpr double kShortestChordM = 1.0;
// The weight (metres per radian, as a share of the stretch to the point) of the way's heading off
// the track reported at a point.
constexpr double kTrackWeight = 0.6;
// The weight of a miss along the way that the knot's sliding leaves, against one across it.
constexpr double kAlongWeight = 0.3;
// How much a curvature beyond the largest weighs (metres of miss per 1/m beyond).
constexpr double kBeyondWeight = 1e7;
// Levenberg-Marquardt damping, as a share of the largest diagonal term: the misses are far from
// linear in the curvatures over a long way.
constexpr double kDamping = 1e-3;

using Free = std::array<double, kMostFree>;
using Knots = std::array<double, kMostFree + 1>;

// The way walked with the knot curvatures: where it is at each point's knot, and how that moves
// with each free curvature (knots 1..2n; knot 0's is the curvature flown now).
struct Walk {
    std::array<FlatPoint, kMostPoints> at{};
    std::array<double, kMostPoints> heading{};
    // dEast[j][i], dNorth[j][i]: of point j's place by the curvature of knot i + 1.
    std::array<Free, kMostPoints> dEast{};
    std::array<Free, kMostPoints> dNorth{};
};

// The integral of knot i's hat function (1 at the knot, 0 at its neighbours) from the start to `t`
// metres into the stretch from knot a to knot a + 1 of length h.
double lf_hatIntegral(std::size_t i, std::size_t a, double t, double h, const Knots& knotM) {
    if (i < a) return (knotM[i + 1] - knotM[i - 1]) / 2;  // wholly behind: both its halves
    if (i == a) return (knotM[a] - knotM[a - 1]) / 2 + t - t * t / (2 * h);
    if (i == a + 1) return t * t / (2 * h);
    return 0.0;
}

// Walks the way over `free` free knots (the heading by its exact integral, the place by the midpoint
// rule).
Walk lf_walk(double heading, const Knots& knotM, const Knots& knotK, std::size_t free) {
    Walk walk;
    double east = 0;
    double north = 0;
    double theta = heading;
    Free dE{};
    Free dN{};
    for (std::size_t a = 0; a < free; ++a) {
        const double h = knotM[a + 1] - knotM[a];
        const double slope = (knotK[a + 1] - knotK[a]) / h;
        const double step = h / kStepsPerStretch;
        for (int q = 0; q < kStepsPerStretch; ++q) {
            const double t = (q + 0.5) * step;
            const double th = theta + t * (knotK[a] + slope * t / 2);
            const double s = std::sin(th);
            const double c = std::cos(th);
            east += s * step;
            north += c * step;
            for (std::size_t i = 1; i <= a + 1; ++i) {
                const double phi = lf_hatIntegral(i, a, t, h, knotM) * step;
                dE[i - 1] += c * phi;
                dN[i - 1] -= s * phi;
            }
        }
        theta += h * (knotK[a] + knotK[a + 1]) / 2;
        if (a % 2 == 1) {
            walk.at[a / 2] = {east, north};
            walk.heading[a / 2] = theta;
            walk.dEast[a / 2] = dE;
            walk.dNorth[a / 2] = dN;
        }
    }
    return walk;
}

// Solves a x = b for the first n unknowns (Gaussian elimination with partial pivoting); false when
// the system is singular.
bool lf_solve(std::array<Free, kMostFree> a, Free b, std::size_t n, Free& x) {
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < n; ++r) {
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        }
        if (!(std::fabs(a[pivot][col]) > 0)) return false;
        std::swap(a[pivot], a[col]);
        std::swap(b[pivot], b[col]);
        for (std::size_t r = col + 1; r < n; ++r) {
            const double f = a[r][col] / a[col][col];
            for (std::size_t c = col; c < n; ++c)
                a[r][c] -= f * a[col][c];
            b[r] -= f * b[col];
        }
    }
    for (std::size_t r = n; r-- > 0;) {
        double sum = b[r];
        for (std::size_t c = r + 1; c < n; ++c)
            sum -= a[r][c] * x[c];
        x[r] = sum / a[r][r];
    }
    return true;
}

// Keeps each knot's curvature within the limits, and within the change of curvature the stretch
// before it allows from the knot before (that first: the curvature flown now may lie beyond the
// largest, and is then rolled back towards it).
void lf_keepWithinLimits(Knots& knotK, const Knots& knotM, std::size_t n, const AirWayLimits& limits) {
    for (std::size_t i = 1; i <= n; ++i) {
        const double change = limits.slope * (knotM[i] - knotM[i - 1]);
        const double largest = limits.curvatureAt(knotM[i]);
        knotK[i] =
            std::clamp(std::clamp(knotK[i], -largest, largest), knotK[i - 1] - change, knotK[i - 1] + change);
    }
}

// Places the knots: stretch j (to point j) `stretch[j]` long, a knot half way along it and one at
// its end.
void lf_placeKnots(const std::array<double, kMostPoints>& stretch, std::size_t n, Knots& knotM) {
    for (std::size_t j = 0; j < n; ++j) {
        knotM[2 * j + 1] = knotM[2 * j] + stretch[j] / 2;
        knotM[2 * j + 2] = knotM[2 * j] + stretch[j];
    }
}

// Each stretch between knots weighs its change of curvature by about the metres it moves the
// stretch's end.
double lf_smoothnessWeight(double h) {
    return kSmoothness * (h * h / 6) * (h * h / 6);
}

// Adds a residual (value, and its derivatives by the changes) to the normal equations.
// Only the upper triangle of a: lf_mirror fills in the rest once all are added.
void lf_addResidual(double value, const Free& derivative, std::size_t free, std::array<Free, kMostFree>& a,
                    Free& g) {
    for (std::size_t r = 0; r < free; ++r) {
        if (derivative[r] == 0) continue;
        g[r] += derivative[r] * value;
        for (std::size_t c = r; c < free; ++c)
            a[r][c] += derivative[r] * derivative[c];
    }
}

void lf_mirror(std::array<Free, kMostFree>& a, std::size_t free) {
    for (std::size_t r = 1; r < free; ++r) {
        for (std::size_t c = 0; c < r; ++c)
            a[r][c] = a[c][r];
    }
}

// Minimises x' a x / 2 + g' x over lo <= x <= hi (lo <= 0 <= hi), for the first n unknowns: the
// unknowns at a bound are held there while the others are solved for, until none lies beyond its
// bound and none held wants to leave it.
Free lf_solveWithinBounds(const std::array<Free, kMostFree>& a, const Free& g, const Free& lo, const Free& hi,
                          std::size_t n) {
    Free x{};
    std::array<int, kMostFree> held{};  // -1 at lo, 1 at hi, 0 free
    for (std::size_t pass = 0; pass < 3 * n + 3; ++pass) {
        std::array<std::size_t, kMostFree> index{};
        std::size_t m = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (held[i] == 0)
                index[m++] = i;
            else
                x[i] = held[i] < 0 ? lo[i] : hi[i];
        }
        std::array<Free, kMostFree> sub{};
        Free rhs{};
        for (std::size_t r = 0; r < m; ++r) {
            rhs[r] = -g[index[r]];
            for (std::size_t i = 0; i < n; ++i) {
                if (held[i] != 0) rhs[r] -= a[index[r]][i] * x[i];
            }
            for (std::size_t c = 0; c < m; ++c)
                sub[r][c] = a[index[r]][index[c]];
        }
        Free solved{};
        if (m > 0 && !lf_solve(sub, rhs, m, solved)) return Free{};
        bool beyond = false;
        for (std::size_t r = 0; r < m; ++r) {
            const std::size_t i = index[r];
            x[i] = solved[r];
            if (x[i] < lo[i]) {
                held[i] = -1;
                beyond = true;
            } else if (x[i] > hi[i]) {
                held[i] = 1;
                beyond = true;
            }
        }
        if (beyond) continue;
        // A held unknown whose gradient points back inside is let go.
        bool released = false;
        for (std::size_t i = 0; i < n && !released; ++i) {
            if (held[i] == 0) continue;
            double gradient = g[i];
            for (std::size_t c = 0; c < n; ++c)
                gradient += a[i][c] * x[c];
            if ((held[i] < 0 && gradient < 0) || (held[i] > 0 && gradient > 0)) {
                held[i] = 0;
                released = true;
            }
        }
        if (!released) break;
    }
    for (std::size_t i = 0; i < n; ++i)
        x[i] = std::clamp(x[i], lo[i], hi[i]);
    return x;
}

}  // namespace

std::size_t gf_fitAirWay(double headingRad, double startCurvature, std::span<const FlatPoint> points,
                         const AirWayLimits& limits, std::span<AirKnot> knots) {
    const std::size_t n = std::min({points.size(), kMostPoints, (knots.size() - 1) / 2});
    const std::size_t free = 2 * n;
    std::array<double, kMostPoints> chord{};
    FlatPoint before;
    for (std::size_t j = 0; j < n; ++j) {
        chord[j] = std::hypot(points[j].eastM - before.eastM, points[j].northM - before.northM);
        before = points[j];
    }
    std::array<double, kMostPoints> stretch = chord;
    Knots knotM{};
    Knots knotK{};
    knotK[0] = startCurvature;
    lf_placeKnots(stretch, n, knotM);
    // The fit starts from the single arc along the heading through the first point (rolled into
    // from the turn flown now as fast as the aircraft may): from the turn flown now alone, a way
    // circling at its hardest turn, whose tangent at the knot points at the point, would look as good.
    if (n > 0) {
        const double off = std::atan2(points[0].eastM, points[0].northM) - headingRad;
        const double arc = 2 * std::sin(off) / std::max(chord[0], kShortestChordM);
        for (std::size_t i = 1; i <= free; ++i)
            knotK[i] = arc;
    }
    lf_keepWithinLimits(knotK, knotM, free, limits);
    for (int round = 0; round < kRounds; ++round) {
        const Walk walk = lf_walk(headingRad, knotM, knotK, free);
        // Gauss-Newton on the misses of the points across the way, the smoothness and the largest
        // curvature, in the changes of curvature from knot to knot (each within what its stretch
        // allows); a miss along the way is taken up by sliding the point's knot along it.
        std::array<Free, kMostFree> a{};
        Free g{};
        double alongBefore = 0;
        double slid = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const double missEast = walk.at[j].eastM - points[j].eastM;
            const double missNorth = walk.at[j].northM - points[j].northM;
            const double s = std::sin(walk.heading[j]);
            const double c = std::cos(walk.heading[j]);
            const double along = missEast * s + missNorth * c;
            const double was = stretch[j];
            stretch[j] = std::clamp(stretch[j] - (along - alongBefore), kShortestShare * chord[j],
                                    kLongestShare * chord[j]);
            slid += was - stretch[j];
            alongBefore = along;
            // A change of curvature at stretch i moves every knot after it alike.
            Free dAcross{};
            Free dAlong{};
            double sumAcross = 0;
            double sumAlong = 0;
            for (std::size_t i = free; i-- > 0;) {
                sumAcross += walk.dEast[j][i] * c - walk.dNorth[j][i] * s;
                sumAlong += walk.dEast[j][i] * s + walk.dNorth[j][i] * c;
                dAcross[i] = sumAcross;
                dAlong[i] = kAlongWeight * sumAlong;
            }
            lf_addResidual(missEast * c - missNorth * s, dAcross, free, a, g);
            // What the knot's sliding could not take up of the miss along the way (the way passing
            // the point far from it) counts too.
            lf_addResidual(kAlongWeight * (along - slid), dAlong, free, a, g);
            // The way passes the point along the track reported there, as the aircraft flew it.
            if (!std::isnan(points[j].trackRad)) {
                const double weight = kTrackWeight * stretch[j];
                Free dTrack{};
                for (std::size_t stretchIndex = 0; stretchIndex < 2 * j + 2; ++stretchIndex) {
                    const double h = knotM[stretchIndex + 1] - knotM[stretchIndex];
                    for (std::size_t m = 0; m < free; ++m)
                        dTrack[m] += weight * h *
                                     ((stretchIndex >= m + 1 ? 0.5 : 0.0) + (stretchIndex >= m ? 0.5 : 0.0));
                }
                lf_addResidual(weight * gf_wrapPi(walk.heading[j] - points[j].trackRad), dTrack, free, a, g);
            }
        }
        Free lo{};
        Free hi{};
        for (std::size_t i = 0; i < free; ++i) {
            const double change = knotK[i + 1] - knotK[i];
            const double w = std::sqrt(lf_smoothnessWeight(knotM[i + 1] - knotM[i]));
            Free d{};
            d[i] = w;
            lf_addResidual(w * change, d, free, a, g);
            const double beyond = std::fabs(knotK[i + 1]) - limits.curvatureAt(knotM[i + 1]);
            if (beyond > 0) {
                Free dk{};
                for (std::size_t m = 0; m <= i; ++m)
                    dk[m] = knotK[i + 1] > 0 ? kBeyondWeight : -kBeyondWeight;
                lf_addResidual(kBeyondWeight * beyond, dk, free, a, g);
            }
            const double most = limits.slope * (knotM[i + 1] - knotM[i]);
            lo[i] = std::min(-most - change, 0.0);
            hi[i] = std::max(most - change, 0.0);
        }
        lf_mirror(a, free);
        double largest = 0;
        for (std::size_t i = 0; i < free; ++i)
            largest = std::max(largest, a[i][i]);
        for (std::size_t i = 0; i < free; ++i)
            a[i][i] += kDamping * largest;
        const Free step = lf_solveWithinBounds(a, g, lo, hi, free);
        double moved = 0;
        Free changes{};
        for (std::size_t i = 0; i < free; ++i) {
            changes[i] = knotK[i + 1] - knotK[i] + step[i];
            moved = std::max(moved, std::fabs(step[i]) * knotM[free] * knotM[free] / 2);
        }
        lf_placeKnots(stretch, n, knotM);
        for (std::size_t i = 0; i < free; ++i)
            knotK[i + 1] = knotK[i] + changes[i];
        if (moved < kSettledM) break;
    }
    lf_keepWithinLimits(knotK, knotM, free, limits);
    for (std::size_t i = 0; i <= free; ++i)
        knots[i] = {knotM[i], knotK[i]};
    return free + 1;
}

}  // namespace mrw
