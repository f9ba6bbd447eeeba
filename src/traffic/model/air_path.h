#pragma once
// The way of a live aircraft in the air: from where it is along its track, its curvature changing
// evenly between knots (a knot at each coming sample the way was laid through), then rolling out to
// straight. The curvature never jumps, so the bank of the turn flown rolls in and out rather than
// changing at once. The nose follows the tangent of the way, so it always points along the track
// flown. The leg is the stretch to the next sample; the way goes on beyond it, as flown when the
// aircraft is early. Main worker only.

#include <array>
#include <cstddef>
#include <limits>
#include <span>

#include "foundation/lalo.h"

namespace mrw {

// A piece whose curvature changes evenly, in metres east and north of the way's origin; headings in
// radians clockwise from north, curvature in 1/m (positive: turning right). The start heading's sine
// and cosine are kept with it: the aircraft's point on the piece needs them every tick.
struct AirPiece {
    AirPiece() = default;
    AirPiece(double eastM, double northM, double heading, double curvatureInvM, double slopeInvM2,
             double length);

    double startEastM = 0.0;
    double startNorthM = 0.0;
    double startHeading = 0.0;
    double startSin = 0.0;
    double startCos = 1.0;
    double curvature = 0.0;  // at the start
    double slope = 0.0;      // the change of curvature per metre
    double lengthM = 0.0;

    double curvatureAt(double alongM) const { return curvature + slope * alongM; }
    double headingAt(double alongM) const { return startHeading + alongM * (curvature + slope * alongM / 2); }
};

// The knots of a way: the distance along it (the first at 0) and the curvature there.
struct AirKnot {
    double alongM = 0.0;
    double curvature = 0.0;
};

class AirPath {
  public:
    // The most knots a way is laid through.
    static constexpr std::size_t kMostKnots = 9;

    // The way from `from` along `headingRad` through the knots (at least one; the first at 0, the
    // others farther on each), its leg `legM` long; beyond the last knot the curvature changes by
    // at most `rollOutSlope` per metre to none, and the way goes on straight.
    static AirPath through(Lalo from, double headingRad, std::span<const AirKnot> knots, double legM,
                           double rollOutSlope);

    // A point's metres east and north of a way's origin, as a way laid from there lays them out.
    static void offsetM(Lalo origin, Lalo point, double& eastM, double& northM);

    bool exists() const { return m_exists; }
    void clear() { *this = AirPath{}; }
    // The leg: the way to the next sample.
    double lengthM() const { return m_legM; }
    // The largest curvature on the leg (1/m), and the largest change of curvature per metre there.
    double sharpestCurvature() const;
    double steepestSlope() const;
    // The curvature (1/m) at a distance along the way.
    double curvatureAt(double metres) const;
    // The point and heading at a distance along the way.
    void positionAt(double metres, Lalo& position, double& headingRad) const;
    // Where the leg ends.
    Lalo legEnd() const;
    // Moves the aircraft `groundM` on over the ground along the way from where it is (flownM, in the
    // way's own metres, which run a little longer or shorter away from the origin): its new position, the
    // track there, and how far the track turned on the step (radians, positive right). It gives what
    // positionAt gives, but steps by turning the direction of flight through the step's angle rather
    // than taking sines and cosines of the heading: a tick moves every aircraft in the air.
    void advance(double groundM, Lalo& position, double& trackRad, double& turnedRad);

    double flownM = 0.0;   // how far along the way the aircraft is
    double stepM = 0.0;    // how far it moves per tick
    double crabRad = 0.0;  // the angle the nose is to hold off the way on this leg (into the wind)

  private:
    // Pieces between the knots, the roll-out and the straight beyond.
    static constexpr std::size_t kMostPieces = kMostKnots + 1;

    // The piece at a distance along the way, and the distance along that piece.
    const AirPiece& pieceAt(double metres, double& alongM) const;
    // Appends a piece from the end of the last one (its start worked out from that piece).
    void append(double curvature, double slope, double lengthM);
    // Puts the aircraft at the start of piece m_piece.
    void enterPiece(std::size_t piece);

    // What a tick reads, together after the public fields, ahead of the pieces (of which it reads
    // one): the walk over a thousand aircraft waits for every cache line it touches.
    bool m_exists = false;
    Lalo m_origin;
    // At the origin's latitude (a minute is a mile): a reciprocal, so that every tick's point is
    // turned into degrees by a multiplication.
    double m_degreesEastPerMetre = 1 / 111120.0;
    // Away from the origin's latitude a metre east of the way spans cos(latitude) / cos(origin's) of
    // one over the ground: that share falls by this per metre north (the tangent of the origin's
    // latitude over the globe's radius), to first order.
    double m_eastShrinkPerNorthM = 0.0;
    // Where advance has brought the aircraft: the piece, how far along it, the point in metres east
    // and north of the origin and the direction of flight there.
    std::size_t m_piece = 0;
    double m_alongM = 0.0;
    double m_eastM = 0.0;
    double m_northM = 0.0;
    double m_dirEast = 0.0;   // sine of the track
    double m_dirNorth = 1.0;  // cosine of the track
    double m_legM = 0.0;
    std::size_t m_pieceCount = 0;  // the last one goes on straight without end
    std::array<AirPiece, kMostPieces> m_pieces{};
};

}  // namespace mrw
