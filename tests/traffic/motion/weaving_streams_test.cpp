// Generated streams of aircraft weaving: rolled from a hard turn one way into a hard turn the other
// at their category's roll rate, so that each record after a reversal lies well off the nose on the
// side away from the turn the aircraft is still in. Records every 6 s.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "foundation/geometry.h"
#include "traffic/motion/motion_figures.h"
#include "traffic/motion/motion_math.h"
#include "traffic/motion/motion_stream_writer.h"
#include "traffic/motion/motion_test_support.h"
#include "traffic/motion/motion_world.h"
#include "traffic/motion/stream_test_fixture.h"

namespace mrw {
namespace {

using test::FedSample;
using test::gf_offset;
using test::kKlax;

using WeavingStreams = test::StreamTest;

// A weave at a steady speed and height: the bank rolled at `rollDegPerS` to `bankDeg` one way, held
// `holdS` seconds, rolled to as much the other way, and so on for ten minutes, a record every
// `recordS` seconds with the track flown.
struct Weave {
    AcCategory category;
    double speedKt, bankDeg, rollDegPerS, holdS, recordS;
};

// Begun `shiftM` metres north of its first start.
std::vector<FedSample> lf_weave(std::uint32_t hexid, const Weave& w, double shiftM) {
    constexpr double kStepS = 0.1;
    constexpr double kLongS = 600;
    const double mps = w.speedKt * kMetresPerNm / 3600;
    const int stepsPerRecord = static_cast<int>(std::lround(w.recordS / kStepS));
    Lalo at = gf_offset(gf_offset(kKlax, 90, 3), 0, shiftM / kMetresPerNm);
    double heading = 0;
    double bank = 0;
    double target = w.bankDeg;
    double heldS = 0;
    std::vector<FedSample> records;
    for (int step = 0; step * kStepS <= kLongS; ++step) {
        if (step % stepsPerRecord == 0)
            records.push_back(test::gf_streamRecord(hexid, w.category, step * kStepS, at, w.speedKt, 1500, 0,
                                                    heading, "W"));
        if (bank == target && (heldS += kStepS) >= w.holdS) {
            target = -target;
            heldS = 0;
        }
        bank += std::clamp(target - bank, -w.rollDegPerS * kStepS, w.rollDegPerS * kStepS);
        const double turnDeg = kGravityMps2 * std::tan(bank * kRadPerDeg) / mps * kDegPerRad * kStepS;
        at = gf_offset(at, heading + turnDeg / 2, w.speedKt * kStepS / 3600);
        heading = std::fmod(heading + turnDeg + 360, 360);
    }
    return records;
}

// The aircraft flies a weave its category can fly on its records' track. It does not yet: the way
// laid at a reversal, from the hard turn the aircraft is in to a record off the other side of its
// nose, passes the record wide (the way's change of curvature is held to the roll rate as if the
// bank's tangent changed at that rate, so rolling out of a steep bank is laid far slower than it is
// flown, and a reported track the aircraft cannot turn onto in time pulls the way off the record),
// and the leg ends there far from it. (A way laid round a loop to meet that track, where the time
// left did not allow one, turned the aircraft on beyond its records and behind them, to be placed
// again.) A weave flown this far off its records lands elsewhere with a change of rounding (another
// compiler's sines, a way's points laid a tenth of a millimetre apart: a helicopter's share within
// 100 m went from 68 to 57 %), so each is flown from eight start points some hundred metres apart,
// the same weave to a watcher, and judged by their figures together (the share within 100 m and the
// median their mean) against the figures' table; every property that is no figure holds on every run.
TEST_F(WeavingStreams, AnAircraftWeavingAtItsRollRateKeepsToItsRecords) {
    const struct {
        const char* name;
        Weave weave;
    } cases[] = {
        {"HelicopterAt80Kt", {AcCategory::Rotorcraft, 80, 45, 6, 10, 6}},
        {"HelicopterAt60Kt", {AcCategory::Rotorcraft, 60, 50, 6, 5, 6}},
        {"LightAt90Kt", {AcCategory::Light, 90, 30, 3.5, 10, 6}},
    };
    constexpr std::array kShiftsM{0.0, 130.0, 270.0, 410.0, 550.0, 690.0, 830.0, 970.0};
    std::uint32_t hexid = 0x640101;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::MotionFigures figures;
        for (const double shiftM : kShiftsM) {
            SCOPED_TRACE(::testing::Message() << "begun " << shiftM << " m north");
            SetUp();
            const test::MotionWorld& world = runJudgedByFigures(lf_weave(hexid++, c.weave, shiftM));
            const test::Fidelity fidelity = world.fidelity();
            std::printf(
                "begun %.0f m north: %.1f %% within 100 m of the track, median %.1f m, %d placed again\n",
                shiftM, 100 * fidelity.shareOffTrackWithin100M, fidelity.medianOffTrackM,
                world.placedAgain());
            figures.add(world);
        }
        test::gf_expectFiguresKept(test::gf_testRow(c.name), figures);
    }
}

}  // namespace
}  // namespace mrw
