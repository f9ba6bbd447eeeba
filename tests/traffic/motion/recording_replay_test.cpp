// Real recordings replayed through the record parser into the motion world: every property holds for
// every aircraft at every tick, and no figure of the motion's (how near their records the aircraft
// keep, their placements, each watched property) is worse than the figures' table holds, however the
// records are handed on. Each recording and way of handing it on is a test of its own (they are long).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "aircraft/code_tables.h"
#include "config/parameter_catalogue.h"
#include "support/logged_program_folder.h"
#include "tools/realtraffic-peer/realtraffic_records.h"
#include "traffic/feed/qnh_reader.h"
#include "traffic/feed/traffic_reader.h"
#include "traffic/feed/traffic_record_test_support.h"
#include "traffic/model/engine_containers.h"
#include "traffic/motion/motion_figures.h"
#include "traffic/motion/motion_stream_writer.h"
#include "traffic/motion/motion_test_support.h"
#include "traffic/motion/motion_world.h"

namespace mrw {
namespace {

using test::FedSample;
using test::MotionWorld;

// The category of a type code, as the data files' category lists give it for the recordings' types
// (the test has no aircraft database); a type in none of them flies as an airliner. The business jets
// first: a C25B is one, a C206 is not.
AcCategory lf_recordedCategory(const std::string& type) {
    const auto starts = [&type](std::initializer_list<const char*> prefixes) {
        return std::any_of(prefixes.begin(), prefixes.end(),
                           [&type](const char* prefix) { return type.rfind(prefix, 0) == 0; });
    };
    if (starts({"B74", "B77", "B78", "A306", "A310", "A33", "A34", "A35", "A38", "MD11", "B76"}))
        return AcCategory::Heavy;
    if (starts({"AS", "EC", "R44", "R22", "R66", "B06", "B407", "B412", "B429", "A109", "A139", "A169",
                "BK17", "H47", "H60", "S76", "S92"}))
        return AcCategory::Rotorcraft;
    if (starts({"CRJ", "E1", "C25", "C5", "C6", "C7", "GLF", "GL", "CL", "LJ", "PC12", "FA"}))
        return AcCategory::Buzjets;
    if (starts({"F18", "F16", "F15", "F5", "T38", "L39", "PC21", "PC7", "PC9"})) return AcCategory::HighPerf;
    // A glider (DG80) is in no list, so the program never creates one; replayed, it is given the
    // category that flies most like it: a light aircraft, slow and banking steeply, gliding at a light
    // aircraft's speeds (a helicopter's hover and steep steps are nothing a glider does).
    if (starts({"C1", "C2", "P28", "PA", "SR2", "BE", "M20", "T210", "DA", "DG"})) return AcCategory::Light;
    return AcCategory::Large;
}

// The airports the recordings' weather lines name (position and elevation as published).
struct Airport {
    const char* icao;
    Lalo at;
    double elevationFt;
};
constexpr Airport kAirports[] = {
    {"KLAX", {test::kKlaxLat, test::kKlaxLon}, test::kKlaxElevationFt},
    {"KPTK", {42.6655, -83.4201}, 980},
    {"EDKB", {50.7683, 7.1633}, 197},
    {"LFBO", {43.6291, 1.3638}, 499},
    {"LSMD", {47.3986, 8.6482}, 1470},
    {"LSZH", {47.4581, 8.5481}, 1416},
    {"KNZY", {32.6992, -117.2153}, 26},
    {"EGMD", {50.9561, 0.9392}, 13},
    {"EHAM", {52.3086, 4.7639}, -11},
    {"YSSY", {-33.9461, 151.1772}, 21},
    {"WBKK", {5.9372, 116.0511}, 10},
    {"ESKM", {60.9580, 14.5114}, 634},
    {"LFPG", {49.0097, 2.5478}, 392},
};

// Makes the airport the park airport, for the reader and the motion, and returns the ground's height
// there. "ZZZZ" (a flight near no airport) leaves none: the program then has no ground elevation to go
// by (the reader puts a record on the ground by its speed alone, and keeps no ground record), and the
// ground under the flight is unknown to the test, so the world's ground lies at sea level, below every
// recorded height.
double lf_setAirport(const std::string& icao) {
    if (icao == "ZZZZ") return 0;
    const auto airport = std::find_if(std::begin(kAirports), std::end(kAirports),
                                      [&icao](const Airport& a) { return icao == a.icao; });
    if (airport == std::end(kAirports)) throw std::runtime_error("no airport " + icao + " known to the test");
    g_parkAirport.code = FixedCode<4>(airport->icao);
    g_parkAirport.latitude = airport->at.latitude;
    g_parkAirport.longitude = airport->at.longitude;
    g_parkAirport.altitude = static_cast<float>(airport->elevationFt);
    TrafficReader::parkAirport.store(ParkAirportRef{airport->at, airport->elevationFt});
    TrafficReader::groundElevation.store(airport->elevationFt);
    return airport->elevationFt;
}

// How a replay hands the recording's records on.
enum class Replay {
    AsHandedOn,        // each with its own time stamp, when the recording reaches it (some late)
    AtOwnTimes,        // each with its own time stamp, at that time
    StampedOnReceipt,  // each stamped when the recording reaches it, as the project's peer sends it
};

const char* lf_replayName(Replay replay) {
    switch (replay) {
        case Replay::AsHandedOn:
            return "AsHandedOn";
        case Replay::AtOwnTimes:
            return "AtOwnTimes";
        case Replay::StampedOnReceipt:
            return "StampedOnReceipt";
    }
    return "";
}

void PrintTo(Replay replay, std::ostream* out) {
    *out << lf_replayName(replay);
}

// Which of each aircraft's records a replay keeps: all, or a thinned set (a feed that reports more
// seldom).
enum class Thinning {
    None,
    EverySecond,  // its first, third, fifth, ...
    EveryThird,   // its first, fourth, seventh, ...
};

const char* lf_thinningName(Thinning thinning) {
    switch (thinning) {
        case Thinning::None:
            return "";
        case Thinning::EverySecond:
            return "_EverySecond";
        case Thinning::EveryThird:
            return "_EveryThird";
    }
    return "";
}

void PrintTo(Thinning thinning, std::ostream* out) {
    *out << lf_thinningName(thinning);
}

// The feed with each aircraft's records thinned.
std::vector<FedSample> lf_thinned(std::vector<FedSample> feed, Thinning thinning) {
    if (thinning == Thinning::None) return feed;
    const int every = thinning == Thinning::EverySecond ? 2 : 3;
    std::map<std::uint32_t, int> seen;
    std::vector<FedSample> thinned;
    for (FedSample& fed : feed) {
        if (seen[fed.hexid]++ % every == 0) thinned.push_back(std::move(fed));
    }
    return thinned;
}

// A recording read for a replay: its records as fed, the ground's height at its airport (sea level
// near none).
struct Recording {
    std::vector<FedSample> feed;
    double groundFt = 0;
};

// The recording's records through the traffic record parser, and its weather records through the QNH
// reader (each recording has one weather line, before its first traffic record, which also names its
// airport). The recording is in the order RealTraffic handed its records on: a record handed on late
// comes in file order, its stamp older than the records' before it. A report not more than a second
// newer than the last one taken of its aircraft (a repeat of a record, or a stamp gone back) is left
// out, as the intake leaves it out. An aircraft is of the category of the first type its records name
// (some records leave the field empty). The park airport is the one the weather lines name, or the
// given one where they name a station away from the traffic.
Recording lf_readRecording(const std::string& file, Replay replay, const char* airport) {
    constexpr double kReplayStart = 1765380000.0;
    const auto entries = rtpeer::readRecording(std::string(MRW_FIXTURES_DIR "/") + file);
    QnhReader qnhReader;
    Recording recording;
    std::map<std::uint32_t, double> lastTime;
    std::map<std::uint32_t, std::string> types;  // the first type field each aircraft's records name
    for (const rtpeer::RecordingEntry& entry : entries) {
        if (entry.weather) {
            qnhReader.onDatagram(entry.text);
            recording.groundFt = lf_setAirport(
                airport != nullptr ? airport : nlohmann::json::parse(entry.text).value("ICAO", ""));
            continue;
        }
        const double stampSeconds =
            replay == Replay::StampedOnReceipt ? entry.offsetSeconds : entry.stampSeconds;
        const double handedOnSeconds =
            replay == Replay::AtOwnTimes ? entry.stampSeconds : entry.offsetSeconds;
        const std::optional<TrafficReport> report =
            mrwtest::parseRecord(rtpeer::currentTrafficRecord(entry.text, kReplayStart + stampSeconds));
        if (!report) continue;
        auto last = lastTime.find(report->hexid);
        if (last != lastTime.end() && report->reportTime - last->second <= 1) continue;
        lastTime[report->hexid] = report->reportTime;
        FedSample fed;
        fed.hexid = report->hexid;
        fed.tick = 1000 + static_cast<std::int32_t>(std::lround(handedOnSeconds * 100));
        fed.lateTicks = static_cast<std::int32_t>(std::lround((handedOnSeconds - stampSeconds) * 100));
        fed.ownStampTick = 1000 + static_cast<std::int32_t>(std::lround(entry.stampSeconds * 100));
        const std::string type = g_modelCodes().text(report->identity.designation.model);
        if (!type.empty()) types.emplace(fed.hexid, type);
        fed.callsign = report->identity.callsign;
        fed.sample = report->sample;
        recording.feed.push_back(fed);
    }
    for (FedSample& fed : recording.feed)
        fed.category = lf_recordedCategory(types[fed.hexid]);
    std::stable_sort(recording.feed.begin(), recording.feed.end(),
                     [](const FedSample& a, const FedSample& b) { return a.tick < b.tick; });
    return recording;
}

// A recording, what it holds, and where the user is.
struct RecordingCase {
    const char* name;
    const char* file;     // under the fixtures folder
    const char* airport;  // the park airport; nullptr: the one its weather lines name
    Lalo centre;          // where the user is: the reader keeps the records within the range of it
    double rangeNm;
    std::int32_t qnhHpa;
    std::size_t minRecords;  // records the parser keeps, at least
    int aircraft;            // aircraft it holds
};

// The range: the program's default of 40 nm round the airport of each recording of an airport's traffic
// (the 2021 KLAX file's weather line names a station out at sea: its traffic is round KLAX; the Pontiac
// file's name Detroit's, where the light aircraft it holds lands at Pontiac); round the centre of each
// trajectory, one that holds every record of it (50 nm for most). How near their records the aircraft
// keep, and every watched property, is the figures' table's (motion_figures.tsv). The Zurich files
// ending "Raw" have their stamps in the source's own order, some going back.
const RecordingCase kRecordings[] = {
    {"Klax", "realtraffic/KLAX_20200617_2152.csv", nullptr, test::kKlax, 40, 1015, 2200, 91},
    {"ToulouseCalibration", "trajectories/toulouse_cal.csv", nullptr, {43.6291, 1.3638}, 50, 1013, 1200, 1},
    {"RegaHelicopter", "trajectories/rega_zh.csv", nullptr, {47.3986, 8.6482}, 50, 1013, 34, 1},
    {"Samu31Helicopter", "trajectories/samu31.csv", nullptr, {43.6291, 1.3638}, 50, 1013, 34, 1},
    {"GliderCevennes", "trajectories/glider_cev.csv", nullptr, {43.7989, 3.7833}, 50, 1013, 900, 1},
    {"GliderSisteron", "trajectories/glider_sis.csv", nullptr, {44.2828, 5.9303}, 50, 1013, 900, 1},
    {"SurveyLines", "trajectories/survey_lig.csv", nullptr, {43.84, 7.85}, 50, 1013, 1000, 1},
    {"ZeroG", "trajectories/zerog.csv", nullptr, {48.6, -2.2}, 50, 1013, 400, 1},
    {"RefuelWithoutTracks", "trajectories/refuel.csv", nullptr, {46.9, 1.4}, 50, 1013, 680, 1},
    {"GnssSpoofing", "trajectories/spoof.csv", nullptr, {49.68, 23.9}, 50, 1013, 100, 1},
    {"TimeStampFaults", "trajectories/timeissue.csv", nullptr, {43.9, -4.0}, 50, 1013, 49, 1},
    {"TakeOffZurich", "trajectories/takeoff_zrh.csv", nullptr, {47.4581, 8.5481}, 50, 1013, 64, 1},
    {"TakeOffZurichRaw", "trajectories/takeoff_zrh_raw.csv", nullptr, {47.4581, 8.5481}, 50, 1013, 77, 1},
    {"TaxiZurich", "trajectories/ground_zrh.csv", nullptr, {47.4581, 8.5481}, 50, 1013, 62, 1},
    {"TaxiZurichRaw", "trajectories/ground_zrh_raw.csv", nullptr, {47.4581, 8.5481}, 50, 1013, 98, 1},
    {"LettersInTheSky", "trajectories/thankyou.csv", nullptr, {46.40, 18.45}, 50, 1013, 680, 1},
    {"FireFighters", "trajectories/calfire.csv", nullptr, {33.75, -117.0}, 50, 1013, 330, 7},
    {"Klax2020June24", "realtraffic/KLAX_20200624_2220Z.csv", nullptr, test::kKlax, 40, 1015, 3500, 161},
    {"Klax2021BrokenSpeeds", "realtraffic/KLAX_20210125_Test.csv", "KLAX", test::kKlax, 40, 1006, 610, 62},
    {"Pontiac", "realtraffic/KPTK_20201128.csv", "KPTK", {42.6655, -83.4201}, 40, 1019, 666, 67},
    {"BonnTaxiAndTakeOff", "realtraffic/edkb_10s.csv", nullptr, {50.7683, 7.1633}, 40, 1013, 33, 1},
    {"BonnLanding", "realtraffic/edkb_landing.csv", nullptr, {50.7683, 7.1633}, 40, 1013, 11, 1},
    {"BonnLandingNoRunwayRecord",
     "realtraffic/edkb_landing_no_rwy_pos.csv",
     nullptr,
     {50.7683, 7.1633},
     40,
     1013,
     12,
     1},
    {"AnzacFlypasts", "trajectories/anzac.csv", nullptr, {-37.5, 144.85}, 50, 1013, 1370, 1},
    {"B788Letters1s", "trajectories/b788_1s.csv", nullptr, {49.0097, 2.5478}, 360, 1013, 8950, 2},
    {"B788LettersSparse", "trajectories/b788_sparse.csv", nullptr, {49.0097, 2.5478}, 360, 1013, 507, 2},
    {"BelevLowTour", "trajectories/belev.csv", nullptr, {52.3086, 4.7639}, 100, 1013, 2360, 1},
    {"BorderPatrol", "trajectories/border.csv", nullptr, {50.9561, 0.9392}, 50, 1013, 1420, 1},
    {"CarrierQualification", "trajectories/carrier.csv", nullptr, {32.6992, -117.2153}, 100, 1013, 737, 1},
    {"IlsCalibration", "trajectories/kk_cal.csv", nullptr, {5.9372, 116.0511}, 50, 1013, 525, 1},
    {"LandingZurich", "trajectories/landing_zrh.csv", nullptr, {47.4581, 8.5481}, 50, 1013, 94, 1},
    {"Qantas747Farewell", "trajectories/qantas747.csv", nullptr, {-33.9461, 151.1772}, 240, 1013, 1088, 1},
    {"SwissCruise", "trajectories/swiss_cruise.csv", nullptr, {47.0, 8.2}, 70, 1013, 5260, 78},
    {"VasaRelayOrbits", "trajectories/vasa.csv", nullptr, {60.9580, 14.5114}, 50, 1013, 2380, 1},
    {"ApronZurich", "trajectories/zrh_ground.csv", nullptr, {47.4581, 8.5481}, 50, 1013, 1700, 10},
};

// A case is shown by its name, not its bytes.
void PrintTo(const RecordingCase& recordingCase, std::ostream* out) {
    *out << recordingCase.name;
}

// The replay's name, and its row in the figures' table.
std::string lf_replayCaseName(const RecordingCase& recordingCase, Replay replay, Thinning thinning) {
    return std::string(recordingCase.name) + "_" + lf_replayName(replay) + lf_thinningName(thinning);
}

class RecordingReplay : public ::testing::TestWithParam<std::tuple<RecordingCase, Replay, Thinning>> {
  protected:
    void SetUp() override {
        test::gf_resetMotionState(1000);
        g_parameters().MAX_HOLDING_MINUTES.current = 2;
    }
    void TearDown() override { test::gf_resetMotionState(); }
};

TEST_P(RecordingReplay, KeepsEveryAircraftWithinItsLimits) {
    const auto& [recordingCase, replay, thinning] = GetParam();
    mrwtest::TrafficReaderState reader;
    TrafficReader::referencePosition.store(recordingCase.centre);
    g_rangeNm = recordingCase.rangeNm;
    Recording recording = lf_readRecording(recordingCase.file, replay, recordingCase.airport);
    ASSERT_GE(recording.feed.size(), recordingCase.minRecords);
    EXPECT_EQ(g_qnh.load(), recordingCase.qnhHpa);
    std::map<std::uint32_t, int> recordsOf;
    for (const FedSample& fed : recording.feed)
        ++recordsOf[fed.hexid];
    EXPECT_EQ(recordsOf.size(), static_cast<std::size_t>(recordingCase.aircraft));
    recording.feed = lf_thinned(std::move(recording.feed), thinning);
    const std::size_t records = recording.feed.size();
    recordsOf.clear();
    for (const FedSample& fed : recording.feed)
        ++recordsOf[fed.hexid];
    // An aircraft is created from its second record on.
    const auto creatable =
        std::count_if(recordsOf.begin(), recordsOf.end(), [](const auto& a) { return a.second >= 2; });
    MotionWorld world(recording.groundFt);
    test::gf_judgeByFigures(world);
    world.run(std::move(recording.feed), 30000);
    test::gf_expectNoFailures(world, reader.logText());
    const std::string name = lf_replayCaseName(recordingCase, replay, thinning);
    std::printf("%s: %d placed again (%.0f m), %zu records\n%s", name.c_str(), world.placedAgain(),
                world.placedAgainMetres(), records, world.worstCasesText().c_str());
    test::MotionFigures figures = test::gf_figuresOf(world);
    figures.notCreated = std::max(static_cast<int>(creatable) - world.created(), 0);
    test::gf_expectFiguresKept("Replay." + name, figures);
    EXPECT_EQ(world.removed(), world.created());
}

// Each recording each way: a trajectory's records carry the time they were handed on, so that a file
// of one aircraft is handed on late and stamped on receipt as well as one of many. Each thinned set
// as handed on.
std::vector<std::tuple<RecordingCase, Replay, Thinning>> lf_replays() {
    std::vector<std::tuple<RecordingCase, Replay, Thinning>> replays;
    for (const RecordingCase& recordingCase : kRecordings) {
        for (Replay replay : {Replay::AsHandedOn, Replay::AtOwnTimes, Replay::StampedOnReceipt})
            replays.emplace_back(recordingCase, replay, Thinning::None);
        for (Thinning thinning : {Thinning::EverySecond, Thinning::EveryThird})
            replays.emplace_back(recordingCase, Replay::AsHandedOn, thinning);
    }
    return replays;
}

INSTANTIATE_TEST_SUITE_P(Recordings, RecordingReplay, ::testing::ValuesIn(lf_replays()),
                         [](const ::testing::TestParamInfo<RecordingReplay::ParamType>& info) {
                             return lf_replayCaseName(std::get<0>(info.param), std::get<1>(info.param),
                                                      std::get<2>(info.param));
                         });

}  // namespace
}  // namespace mrw
