#pragma once
// The figures of a run through the motion world (a replayed recording or a generated stream), held
// against a table checked into the tests, one row per run: a run fails where a figure is worse than its
// row by more than the figure's noise. With MRW_MOTION_FIGURES_WRITE set to a folder, each run writes
// its row there instead (scripts/motion-figures gathers them into the table anew).

#include <array>
#include <string>

#include "traffic/motion/motion_world.h"

namespace mrw::test {

// What a run is judged by: how near its records the aircraft keep, how often and how far they are
// placed again, and each watched property's ticks beyond its bound and its worst value.
struct MotionFigures {
    int runs = 0;
    // Of the runs, the mean share of the due records' ticks within 100 m of the track (%) and the mean
    // median off it: a run's own swing with a change of rounding (a way laid a tenth of a millimetre
    // elsewhere) is evened out over several.
    double within100Pct = 0;
    double medianOffTrackM = 0;
    int placements = 0;
    double placedM = 0;  // the placements' jumps together
    int notCreated = 0;  // aircraft never created though their records could create them
    std::array<int, kWatchedCount> ticksBeyond{};
    std::array<double, kWatchedCount> worst{};

    // Adds a run: counts and metres add up, worst values the worst.
    void add(const MotionWorld& world);
};

// Makes every watched property of the world a figure: counted, never a failure line of its own (the
// figures' row judges it); every other property still fails at once.
void gf_judgeByFigures(MotionWorld& world);

// The figures of one run.
MotionFigures gf_figuresOf(const MotionWorld& world);

// Holds the figures against the table's row (or writes the row, see above).
void gf_expectFiguresKept(const std::string& row, const MotionFigures& figures);

// The row of the test that runs: its suite and name, and a case within it where it runs several.
std::string gf_testRow(const std::string& caseName = "");

}  // namespace mrw::test
