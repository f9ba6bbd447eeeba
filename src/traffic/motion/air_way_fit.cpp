#include "traffic/motion/air_way_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "traffic/motion/air_way_walk.h"
#include "traffic/motion/motion_math.h"

namespace mrw {

namespace {

// The fit's rounds. On real traffic a fit either settles within a few or crawls on, each round
// moving the far end of the way by metres; and fits can fall due for many aircraft in one tick.
constexpr int kRounds = 4;
// A round that moves the way's end by less than this (metres, at most) ends the fit.
constexpr double kSettledM = 0.1;
// How much a change of curvature between knots weighs against a miss of the points: a change that
// moves the way's end by a metre costs as much as a miss of this share of a metre (squared).
constexpr double kSmoothness = 0.1;
// The way to a point is no shorter than this share of the straight line to it, nor longer than the
// other (nor than the point's own longest, unless that is shorter than the straight line).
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
// A point's track is weighed only near the direction its points give there: a broken track field lies
// far off it, and a way bent to meet one swings wide of the points, turning where the aircraft's
// records do not. Lines between points shorter than this (metres) are too short for their bearing to
// judge a track by.
constexpr double kLeastJudgingM = 100.0;
// Levenberg-Marquardt damping, as a share of the largest diagonal term: the misses are far from
// linear in the curvatures over a long way.
constexpr double kDamping = 1e-3;

// Solves a x = b for the first n unknowns, a symmetric and positive definite (normal equations with
// damping), by its Cholesky factors; false when it is not positive definite.
bool lf_solve(std::array<AirWayFree, kMostAirWayFree> a, AirWayFree b, std::size_t n, AirWayFree& x) {
    for (std::size_t col = 0; col < n; ++col) {
        double diagonal = a[col][col];
        for (std::size_t k = 0; k < col; ++k)
            diagonal -= a[col][k] * a[col][k];
        if (!(diagonal > 0)) return false;
        const double root = std::sqrt(diagonal);
        a[col][col] = root;
        for (std::size_t r = col + 1; r < n; ++r) {
            double sum = a[r][col];
            for (std::size_t k = 0; k < col; ++k)
                sum -= a[r][k] * a[col][k];
            a[r][col] = sum / root;
        }
    }
    for (std::size_t r = 0; r < n; ++r) {
        for (std::size_t k = 0; k < r; ++k)
            b[r] -= a[r][k] * b[k];
        b[r] /= a[r][r];
    }
    for (std::size_t r = n; r-- > 0;) {
        for (std::size_t k = r + 1; k < n; ++k)
            b[r] -= a[k][r] * x[k];
        x[r] = b[r] / a[r][r];
    }
    return true;
}

// Keeps each knot's curvature within the limits, and within the change of curvature the stretch
// before it allows from the knot before (that first: the curvature flown now may lie beyond the
// largest, and is then rolled back towards it).
void lf_keepWithinLimits(AirWayKnots& knotK, const AirWayKnots& knotM, std::size_t n,
                         const AirWayLimits& limits) {
    for (std::size_t i = 1; i <= n; ++i) {
        const double change = limits.slope * (knotM[i] - knotM[i - 1]);
        const double largest = limits.curvatureAt(knotM[i]);
        knotK[i] =
            std::clamp(std::clamp(knotK[i], -largest, largest), knotK[i - 1] - change, knotK[i - 1] + change);
    }
}

// Places the knots: stretch j (to point j) `stretch[j]` long, a knot half way along it and one at
// its end.
void lf_placeKnots(const std::array<double, kMostAirWayPoints>& stretch, std::size_t n, AirWayKnots& knotM) {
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

// Adds a residual (value, and its derivatives by the changes) to the normal equations: the
// derivatives by the first `used` changes, those after them being 0 (a point does not move with the
// knots beyond it). Only the upper triangle of a: lf_mirror fills in the rest once all are added.
void lf_addResidual(double value, const AirWayFree& derivative, std::size_t used,
                    std::array<AirWayFree, kMostAirWayFree>& a, AirWayFree& g) {
    for (std::size_t r = 0; r < used; ++r) {
        if (derivative[r] == 0) continue;
        g[r] += derivative[r] * value;
        for (std::size_t c = r; c < used; ++c)
            a[r][c] += derivative[r] * derivative[c];
    }
}

void lf_mirror(std::array<AirWayFree, kMostAirWayFree>& a, std::size_t free) {
    for (std::size_t r = 1; r < free; ++r) {
        for (std::size_t c = 0; c < r; ++c)
            a[r][c] = a[c][r];
    }
}

// Minimises x' a x / 2 + g' x over lo <= x <= hi (lo <= 0 <= hi), for the first n unknowns: the
// unknowns at a bound are held there while the others are solved for, until none lies beyond its
// bound and none held wants to leave it.
AirWayFree lf_solveWithinBounds(const std::array<AirWayFree, kMostAirWayFree>& a, const AirWayFree& g,
                                const AirWayFree& lo, const AirWayFree& hi, std::size_t n) {
    AirWayFree x{};
    std::array<int, kMostAirWayFree> held{};  // -1 at lo, 1 at hi, 0 free
    for (std::size_t pass = 0; pass < 3 * n + 3; ++pass) {
        std::array<std::size_t, kMostAirWayFree> index{};
        std::size_t m = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (held[i] == 0)
                index[m++] = i;
            else
                x[i] = held[i] < 0 ? lo[i] : hi[i];
        }
        std::array<AirWayFree, kMostAirWayFree> sub{};
        AirWayFree rhs{};
        for (std::size_t r = 0; r < m; ++r) {
            rhs[r] = -g[index[r]];
            for (std::size_t i = 0; i < n; ++i) {
                if (held[i] != 0) rhs[r] -= a[index[r]][i] * x[i];
            }
            for (std::size_t c = 0; c < m; ++c)
                sub[r][c] = a[index[r]][index[c]];
        }
        AirWayFree solved{};
        if (m > 0 && !lf_solve(sub, rhs, m, solved)) return AirWayFree{};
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

// The free knots' curvatures the fit starts from: the way flown, from where the aircraft is on it;
// without one, the single arc along the heading through the first point (rolled into from the turn
// flown now as fast as the aircraft may): from the turn flown now alone, a way circling at its
// hardest turn, whose tangent at the knot points at the point, would look as good.
void lf_startCurvatures(double headingRad, const FlatPoint& first, double firstChordM,
                        const AirWayKnots& knotM, std::size_t free, const AirPath& flown,
                        AirWayKnots& knotK) {
    if (flown.exists()) {
        for (std::size_t i = 1; i <= free; ++i)
            knotK[i] = flown.curvatureAt(flown.flownM + knotM[i]);
        return;
    }
    const double off = std::atan2(first.eastM, first.northM) - headingRad;
    const double arc = 2 * std::sin(off) / std::max(firstChordM, kShortestChordM);
    for (std::size_t i = 1; i <= free; ++i)
        knotK[i] = arc;
}

// What a fit works on: the straight lines to the points, the tracks it weighs at them (NaN where
// none), the stretches of the way to them, and the knots' places and curvatures.
struct AirWayFitState {
    std::size_t n = 0;
    std::size_t free = 0;
    std::array<double, kMostAirWayPoints> chord{};
    std::array<double, kMostAirWayPoints> track{};
    std::array<double, kMostAirWayPoints> stretch{};
    AirWayKnots knotM{};
    AirWayKnots knotK{};
};

// One round's normal equations in the changes of curvature from knot to knot, and the bounds of
// each change (what its stretch allows).
struct AirWayRound {
    std::array<AirWayFree, kMostAirWayFree> a{};
    AirWayFree g{};
    AirWayFree lo{};
    AirWayFree hi{};
};

// The bearing of the straight line from point j - 1 to point j, and whether it is long enough to judge
// a track by.
double lf_lineInto(std::span<const FlatPoint> points, std::size_t j) {
    return std::atan2(points[j].eastM - points[j - 1].eastM, points[j].northM - points[j - 1].northM);
}

bool lf_judges(const AirWayFitState& fit, std::size_t j) {
    return fit.chord[j] >= kLeastJudgingM;
}

// A track's leeway off the direction its points give there, beyond half their lines' turn.
constexpr double kTrackLeewayRad = 70 * kRadPerDeg;

// Whether point j's track lies off the direction the lines between the points give there (the
// aircraft may be off them) by more than the leeway and half their turn: where a circle through the
// point and its neighbours leaves it, the line into it turned by its share (by length) of the turn to
// the line out of it; at the last point, the line into it turned on by its share of the turn from the
// line before. The first point is not judged (the lines from where the aircraft is, off its records
// or circling with them, say little of its track), nor one without two lines long enough.
bool lf_trackBroken(std::span<const FlatPoint> points, const AirWayFitState& fit, std::size_t j) {
    if (j == 0 || !lf_judges(fit, j)) return false;
    const bool last = j + 1 == fit.n;
    const std::size_t other = last ? j - 1 : j + 1;
    if ((last && j < 2) || !lf_judges(fit, other)) return false;
    const double into = lf_lineInto(points, j);
    const double turn =
        last ? gf_wrapPi(into - lf_lineInto(points, j - 1)) : gf_wrapPi(lf_lineInto(points, j + 1) - into);
    const double direction = into + fit.chord[j] / (fit.chord[j] + fit.chord[other]) * turn;
    return std::fabs(gf_wrapPi(points[j].trackRad - direction)) > kTrackLeewayRad + std::fabs(turn) / 2;
}

// The tracks the fit weighs: those of the points, but for a broken one.
void lf_judgeTracks(std::span<const FlatPoint> points, AirWayFitState& fit) {
    for (std::size_t j = 0; j < fit.n; ++j) {
        fit.track[j] =
            lf_trackBroken(points, fit, j) ? std::numeric_limits<double>::quiet_NaN() : points[j].trackRad;
    }
}

AirWayFitState lf_startFit(double headingRad, double startCurvature, std::span<const FlatPoint> points,
                           const AirWayLimits& limits, std::size_t knotCount, const AirPath& flown) {
    AirWayFitState fit;
    fit.n = std::min({points.size(), kMostAirWayPoints, (knotCount - 1) / 2});
    fit.free = 2 * fit.n;
    FlatPoint before;
    for (std::size_t j = 0; j < fit.n; ++j) {
        fit.chord[j] = std::hypot(points[j].eastM - before.eastM, points[j].northM - before.northM);
        before = points[j];
    }
    lf_judgeTracks(points, fit);
    fit.stretch = fit.chord;
    fit.knotK[0] = startCurvature;
    lf_placeKnots(fit.stretch, fit.n, fit.knotM);
    if (fit.n > 0)
        lf_startCurvatures(headingRad, points[0], fit.chord[0], fit.knotM, fit.free, flown, fit.knotK);
    lf_keepWithinLimits(fit.knotK, fit.knotM, fit.free, limits);
    return fit;
}

// Gauss-Newton on the misses of the points across the way; a miss along the way is taken up by
// sliding the point's knot along it (the stretches change, the knots are placed after the round).
void lf_addPointMisses(const AirWayWalk& walk, std::span<const FlatPoint> points, AirWayFitState& fit,
                       AirWayRound& round) {
    double alongBefore = 0;
    double slid = 0;
    for (std::size_t j = 0; j < fit.n; ++j) {
        const double missEast = walk.at[j].eastM - points[j].eastM;
        const double missNorth = walk.at[j].northM - points[j].northM;
        const double s = walk.direction[j].east;
        const double c = walk.direction[j].north;
        const double along = missEast * s + missNorth * c;
        const double was = fit.stretch[j];
        const double longest = std::clamp(points[j].longestM, fit.chord[j], kLongestShare * fit.chord[j]);
        fit.stretch[j] =
            std::clamp(fit.stretch[j] - (along - alongBefore), kShortestShare * fit.chord[j], longest);
        slid += was - fit.stretch[j];
        alongBefore = along;
        // A change of curvature at stretch i moves every knot after it alike; the changes beyond the
        // point's knot move it not at all.
        const std::size_t used = 2 * j + 2;
        AirWayFree dAcross{};
        AirWayFree dAlong{};
        double sumAcross = 0;
        double sumAlong = 0;
        for (std::size_t i = used; i-- > 0;) {
            sumAcross += walk.dEast[j][i] * c - walk.dNorth[j][i] * s;
            sumAlong += walk.dEast[j][i] * s + walk.dNorth[j][i] * c;
            dAcross[i] = sumAcross;
            dAlong[i] = kAlongWeight * sumAlong;
        }
        lf_addResidual(missEast * c - missNorth * s, dAcross, used, round.a, round.g);
        // What the knot's sliding could not take up of the miss along the way (the way passing the
        // point far from it) counts too.
        lf_addResidual(kAlongWeight * (along - slid), dAlong, used, round.a, round.g);
        // The way passes the point along the track reported there, as the aircraft flew it.
        if (!std::isnan(fit.track[j])) {
            const double weight = kTrackWeight * fit.stretch[j];
            AirWayFree dTrack = gf_headingByChanges(fit.knotM, j);
            for (double& d : dTrack)
                d *= weight;
            lf_addResidual(weight * gf_wrapPi(walk.heading[j] - fit.track[j]), dTrack, used, round.a,
                           round.g);
        }
    }
}

// The knots' own terms: the smoothness, the curvature beyond the largest, and each change's bounds.
void lf_addKnotTerms(const AirWayFitState& fit, const AirWayLimits& limits, AirWayRound& round) {
    const AirWayKnots& knotM = fit.knotM;
    const AirWayKnots& knotK = fit.knotK;
    for (std::size_t i = 0; i < fit.free; ++i) {
        const double change = knotK[i + 1] - knotK[i];
        // The smoothness residual of one change alone adds to its own diagonal term only.
        const double smoothness = lf_smoothnessWeight(knotM[i + 1] - knotM[i]);
        round.a[i][i] += smoothness;
        round.g[i] += smoothness * change;
        const double beyond = std::fabs(knotK[i + 1]) - limits.curvatureAt(knotM[i + 1]);
        if (beyond > 0) {
            AirWayFree dk{};
            for (std::size_t m = 0; m <= i; ++m)
                dk[m] = knotK[i + 1] > 0 ? kBeyondWeight : -kBeyondWeight;
            lf_addResidual(kBeyondWeight * beyond, dk, i + 1, round.a, round.g);
        }
        const double most = limits.slope * (knotM[i + 1] - knotM[i]);
        round.lo[i] = std::min(-most - change, 0.0);
        round.hi[i] = std::max(most - change, 0.0);
    }
}

// Solves the round, damped, within its bounds and takes the step; returns how far it moved the way's
// end (metres, at most), by which the fit settles.
double lf_takeStep(AirWayRound& round, AirWayFitState& fit) {
    const std::size_t free = fit.free;
    lf_mirror(round.a, free);
    double largest = 0;
    for (std::size_t i = 0; i < free; ++i)
        largest = std::max(largest, round.a[i][i]);
    for (std::size_t i = 0; i < free; ++i)
        round.a[i][i] += kDamping * largest;
    const AirWayFree step = lf_solveWithinBounds(round.a, round.g, round.lo, round.hi, free);
    double moved = 0;
    AirWayFree changes{};
    for (std::size_t i = 0; i < free; ++i) {
        changes[i] = fit.knotK[i + 1] - fit.knotK[i] + step[i];
        // A change of curvature from the middle of stretch i on turns the rest of the way.
        const double rest = fit.knotM[free] - (fit.knotM[i] + fit.knotM[i + 1]) / 2;
        moved += std::fabs(step[i]) * rest * rest / 2;
    }
    lf_placeKnots(fit.stretch, fit.n, fit.knotM);
    for (std::size_t i = 0; i < free; ++i)
        fit.knotK[i + 1] = fit.knotK[i] + changes[i];
    return moved;
}

// The fit, in up to `rounds` rounds.
std::size_t lf_fitAirWay(double headingRad, double startCurvature, std::span<const FlatPoint> points,
                         const AirWayLimits& limits, std::span<AirKnot> knots, const AirPath& flown,
                         int rounds) {
    AirWayFitState fit = lf_startFit(headingRad, startCurvature, points, limits, knots.size(), flown);
    for (int r = 0; r < rounds; ++r) {
        const AirWayWalk walk = gf_walkAirWay(headingRad, fit.knotM, fit.knotK, fit.free);
        AirWayRound round;
        lf_addPointMisses(walk, points, fit, round);
        lf_addKnotTerms(fit, limits, round);
        if (lf_takeStep(round, fit) < kSettledM) break;
    }
    lf_keepWithinLimits(fit.knotK, fit.knotM, fit.free, limits);
    for (std::size_t i = 0; i <= fit.free; ++i)
        knots[i] = {fit.knotM[i], fit.knotK[i]};
    return fit.free + 1;
}

}  // namespace

std::size_t gf_fitAirWay(double headingRad, double startCurvature, std::span<const FlatPoint> points,
                         const AirWayLimits& limits, std::span<AirKnot> knots, const AirPath& flown) {
    return lf_fitAirWay(headingRad, startCurvature, points, limits, knots, flown, kRounds);
}

std::size_t gf_fitAirWayRoughly(double headingRad, double startCurvature, std::span<const FlatPoint> points,
                                const AirWayLimits& limits, std::span<AirKnot> knots, const AirPath& flown) {
    return lf_fitAirWay(headingRad, startCurvature, points, limits, knots, flown, 1);
}

}  // namespace mrw
