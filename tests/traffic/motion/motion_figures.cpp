#include "traffic/motion/motion_figures.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

namespace mrw::test {

namespace {

// Where the table lies, beside this file.
constexpr const char* kTablePath = MRW_FIXTURES_DIR "/../traffic/motion/motion_figures.tsv";

// A figure of the table: its column, how it is read off the figures and written, whether a higher
// value is the better one, and its noise at a row's value (the motion is the same for the same feed,
// but the figures of one build need not be the last digit of another's).
struct Column {
    std::string name;
    std::function<double(const MotionFigures&)> value;
    int decimals = 0;
    bool higherIsBetter = false;
    std::function<double(double)> noise;
    double bound = -1;  // a worst value is judged only beyond its bound; -1: judged everywhere
};

// A count may grow by a fiftieth of it (none where it is 0); a length or a value by a fiftieth and a
// little.
double lf_countNoise(double row) {
    return std::ceil(0.02 * row);
}

std::function<double(double)> lf_shareNoise(double slack) {
    return [slack](double row) { return 0.02 * std::fabs(row) + slack; };
}

const std::vector<Column>& lf_columns() {
    static const std::vector<Column> columns = [] {
        std::vector<Column> c;
        c.push_back({"within100_pct", [](const MotionFigures& f) { return f.within100Pct; }, 2, true,
                     [](double) { return 0.2; }});
        c.push_back({"median_m", [](const MotionFigures& f) { return f.medianOffTrackM; }, 2, false,
                     lf_shareNoise(0.1)});
        c.push_back(
            {"placements", [](const MotionFigures& f) { return f.placements; }, 0, false, lf_countNoise});
        c.push_back(
            {"placed_m", [](const MotionFigures& f) { return f.placedM; }, 0, false, lf_shareNoise(1)});
        c.push_back(
            {"not_created", [](const MotionFigures& f) { return f.notCreated; }, 0, false, lf_countNoise});
        for (std::size_t i = 0; i < kWatchedCount; ++i) {
            const auto what = static_cast<Watched>(i);
            c.push_back({fmt::format("{}_ticks", gf_watchedKey(what)),
                         [i](const MotionFigures& f) { return f.ticksBeyond[i]; }, 0, false, lf_countNoise});
            c.push_back({fmt::format("{}_worst", gf_watchedKey(what)),
                         [i](const MotionFigures& f) { return f.worst[i]; }, 3, false, lf_shareNoise(0.001),
                         gf_watchedBound(what)});
        }
        return c;
    }();
    return columns;
}

std::vector<std::string> lf_splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

// The table's rows by name, each a value by column; read once.
using Table = std::map<std::string, std::map<std::string, double>>;
const Table& lf_table() {
    static const Table table = [] {
        Table rows;
        std::ifstream in(kTablePath);
        std::string line;
        if (!std::getline(in, line)) return rows;
        const std::vector<std::string> header = lf_splitTabs(line);
        while (std::getline(in, line)) {
            const std::vector<std::string> fields = lf_splitTabs(line);
            if (fields.empty()) continue;
            std::map<std::string, double>& row = rows[fields[0]];
            for (std::size_t i = 1; i < std::min(fields.size(), header.size()); ++i)
                row[header[i]] = std::stod(fields[i]);
        }
        return rows;
    }();
    return table;
}

std::string lf_header() {
    std::string text = "run";
    for (const Column& column : lf_columns())
        text += "\t" + column.name;
    return text;
}

std::string lf_rowText(const std::string& row, const MotionFigures& figures) {
    std::string text = row;
    for (const Column& column : lf_columns())
        text += fmt::format("\t{:.{}f}", column.value(figures), column.decimals);
    return text;
}

// Writes the row into the folder, a file of its own (runs go side by side), the header before it.
void lf_writeRow(const std::string& folder, const std::string& row, const MotionFigures& figures) {
    std::string file = row;
    std::replace_if(
        file.begin(), file.end(), [](char c) { return c == '/' || c == ':'; }, '_');
    std::ofstream out(folder + "/" + file + ".tsv", std::ios::binary);
    out << lf_header() << '\n' << lf_rowText(row, figures) << '\n';
    if (!out) ADD_FAILURE() << "cannot write the figures' row " << row << " into " << folder;
}

}  // namespace

void MotionFigures::add(const MotionWorld& world) {
    const Fidelity fidelity = world.fidelity();
    ++runs;
    within100Pct += (100 * fidelity.shareOffTrackWithin100M - within100Pct) / runs;
    medianOffTrackM += (fidelity.medianOffTrackM - medianOffTrackM) / runs;
    placements += world.placedAgain();
    placedM += world.placedAgainMetres();
    for (std::size_t i = 0; i < kWatchedCount; ++i) {
        const WorstCase& w = world.worst(static_cast<Watched>(i));
        ticksBeyond[i] += w.ticksBeyond;
        worst[i] = std::max(worst[i], w.value);
    }
}

void gf_judgeByFigures(MotionWorld& world) {
    for (std::size_t i = 0; i < kWatchedCount; ++i)
        world.countOnly(static_cast<Watched>(i));
}

MotionFigures gf_figuresOf(const MotionWorld& world) {
    MotionFigures figures;
    figures.add(world);
    return figures;
}

// The table holds the Linux builds' figures. The Windows build's maths library rounds sines, roots
// and the like apart in their last bits, which over thousands of ticks moves the figures by more than
// a row's noise: there the properties that fail at once are judged, the figures are only printed.
#ifdef _WIN32
constexpr bool kFiguresJudged = false;
#else
constexpr bool kFiguresJudged = true;
#endif

void gf_expectFiguresKept(const std::string& row, const MotionFigures& figures) {
    ASSERT_GT(figures.runs, 0) << row << ": no run measured";
    std::printf("figures %s\n", lf_rowText(row, figures).c_str());
    if (const char* folder = std::getenv("MRW_MOTION_FIGURES_WRITE"); folder != nullptr && *folder != 0) {
        lf_writeRow(folder, row, figures);
        return;
    }
    if (!kFiguresJudged) return;
    const auto found = lf_table().find(row);
    ASSERT_TRUE(found != lf_table().end())
        << "no row " << row << " in " << kTablePath << ": run scripts/motion-figures";
    for (const Column& column : lf_columns()) {
        const auto cell = found->second.find(column.name);
        if (cell == found->second.end()) {
            ADD_FAILURE() << row << ": no column " << column.name
                          << " in the table: run scripts/motion-figures";
            continue;
        }
        const double was = cell->second;
        const double now = column.value(figures);
        const double noise = column.noise(was);
        // A worst value within its bound is no break, however it moves.
        const double allowed = column.bound >= 0 ? std::max(was, column.bound) + noise : was + noise;
        const bool worse = column.higherIsBetter ? now < was - noise : now > allowed;
        EXPECT_FALSE(worse) << row << ": " << column.name << " "
                            << fmt::format("{:.{}f}", now, column.decimals) << ", the table's "
                            << fmt::format("{:.{}f}", was, column.decimals) << " (noise "
                            << fmt::format("{:.3f}", noise) << ")";
    }
}

std::string gf_testRow(const std::string& caseName) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string row = std::string(test->test_suite_name()) + "." + test->name();
    return caseName.empty() ? row : row + ":" + caseName;
}

}  // namespace mrw::test
