/*
 * Tests for the park-airports list: reading my_park_airports.txt and third-party airport files
 * into g_parkAirports, writing the list back, ordering it by distance or destination, adding
 * airports, setting the park airport and applying a reserved stand on a re-read. Each test writes
 * the list file, calls one list function and checks the entries in order, the file's text, the log
 * and the message line. The airports database is seeded with six airports, so any other code
 * counts as unknown. The last test runs the list's writers and readers on three threads at once
 * and checks that no code ends up listed twice.
 */
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "config/parameter_catalogue.h"
#include "foundation/file_names.h"
#include "foundation/text_encoding.h"
#include "foundation/window_model.h"
#include "parking_test_support.h"
#include "support/test_support.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/user_aircraft_data.h"
#include "traffic/parking/park_airports_list.h"
#include "traffic/parking/park_airports_list_internal.h"
#include "traffic/parking/parking_controls.h"
#include "traffic/parking/static_parking.h"

namespace mrwtest {
namespace {

using mrw::g_parkAirports;

// SetUp creates the airports folder and seeds six known airports with rough positions, which the
// distance and ordering tests rely on.
class ParkAirportsListTest : public ParkingTest {
  protected:
    void SetUp() override {
        ParkingTest::SetUp();
        std::filesystem::create_directories(mrw::g_airportsFolder);
        addAirport("EHAM", 52.31, 4.76);
        addAirport("LFPG", 49.01, 2.55);
        addAirport("EGLL", 51.47, -0.45);
        addAirport("EDDF", 50.03, 8.57);
        addAirport("EDDM", 48.35, 11.79);
        addAirport("KJFK", 40.64, -73.78);
    }

    void writeList(const std::string& text) { writeFile(mrw::g_myParkAirportsFile, text); }
    std::string listFile() const { return readFile(mrw::g_myParkAirportsFile); }

    // "CODE,stand" of every entry in list order.
    static std::vector<std::string> entries() {
        std::vector<std::string> result;
        for (const auto& entry : g_parkAirports)
            result.push_back(entry.code.str() + "," + entry.reservedStand);
        return result;
    }
};

// Fields are trimmed and empty fields are passed over, so " LFPG , , D4 " becomes LFPG with stand
// D4 and ",EGLL" becomes EGLL. Three fields, or a space between code and stand, is wrong syntax.
// Blank lines and ",,," are dropped silently, and the trailing \r on KJFK is stripped.
TEST_F(ParkAirportsListTest, ReadsTheLinesAndRefusesOnlyTheBadOnes) {
    writeList(
        "EHAM\n"
        "EHAM\n"
        "eham\n"
        "EHAM,D4,X\n"
        " LFPG , , D4 \n"
        ",EGLL\n"
        "ZZZZ\n"
        "EDDF D4\n"
        "   \n"
        ",,,\n"
        "KJFK\r\n");
    // The unknown ZZZZ makes the read report false, yet every good line is still kept.
    EXPECT_FALSE(mrw::lf_readMyParkAirports());
    // The second "EHAM" is skipped as double, but the lower-case line still yields a second EHAM
    // entry, giving five entries.
    EXPECT_EQ(entries(), (std::vector<std::string>{"EHAM,", "EHAM,", "LFPG,D4", "EGLL,", "KJFK,"}));
    const std::string text = log();
    EXPECT_NE(text.find("==> my_park_airports.txt:EHAM double, skipped"), std::string::npos);
    EXPECT_NE(text.find("==> my_park_airports.txt:EHAM,D4,X wrong syntax, skipped"), std::string::npos);
    EXPECT_NE(text.find("==> my_park_airports.txt:EDDF D4 wrong syntax, skipped"), std::string::npos);
    EXPECT_NE(text.find("airport ZZZZ is unknown"), std::string::npos);
    EXPECT_NE(text.find("\n    5 park airports read from 'my_park_airports.txt'"), std::string::npos);
    EXPECT_EQ(mrw::g_mainWindow().message, "airport ZZZZ is unknown");
}

// Airport files in the third-party folder add their airports after the file's entries, in name
// order. EDDM.txt counts as well as .xml. readme.txt and the unknown ZZZZ.xml are passed over,
// LFPG.xml is not listed twice, and the directory named KJFK.xml is ignored.
TEST_F(ParkAirportsListTest, ThirdPartyAirportsFollowTheFileAndOtherFilesArePassedOver) {
    std::filesystem::create_directories(mrw::g_myThirdpartyFolder);
    for (const char* name : {"EGLL.xml", "EDDM.txt", "readme.txt", "ZZZZ.xml", "LFPG.xml"})
        writeFile(mrw::g_myThirdpartyFolder / name, "x");
    std::filesystem::create_directories(mrw::g_myThirdpartyFolder / "KJFK.xml");
    writeList("LFPG,K1\n");
    EXPECT_TRUE(mrw::lf_readMyParkAirports());
    EXPECT_EQ(entries(), (std::vector<std::string>{"LFPG,K1", "EDDM,", "EGLL,"}));
}

// With no list file the read still succeeds, leaves the list empty and logs the missing path.
TEST_F(ParkAirportsListTest, AMissingFileIsNoError) {
    EXPECT_TRUE(mrw::lf_readMyParkAirports());
    EXPECT_TRUE(g_parkAirports.empty());
    // The path as the system writes it (a backslash on Windows).
    EXPECT_NE(log().find(mrw::path_to_utf8(mrw::g_myParkAirportsFile) + " not found"), std::string::npos);
}

// 4,000 distinct known codes, Q000 to T999, so that both list sizes can be built from unique
// airports.
TEST_F(ParkAirportsListTest, MoreThan3000AirportsAreWarnedAbout) {
    std::vector<std::string> codes;
    for (char letter : {'Q', 'R', 'S', 'T'})
        for (int i = 0; i < 1000; ++i)
            codes.push_back(fmt::format("{}{:03}", letter, i));
    for (const std::string& code : codes)
        addAirport(code, 10.0, 10.0);
    const auto listOf = [&codes](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += codes[i] + "\n";
        return text;
    };
    // Exactly 3,000 airports gives no warning; the 3,001st crosses the threshold.
    writeList(listOf(3000));
    EXPECT_TRUE(mrw::lf_readMyParkAirports());
    EXPECT_EQ(log().find("Warning: There are a lot of airports"), std::string::npos);
    writeList(listOf(3001));
    EXPECT_TRUE(mrw::lf_readMyParkAirports());
    EXPECT_EQ(g_parkAirports.size(), 3001u);
    EXPECT_NE(
        log().find("Warning: There are a lot of airports (3001), that will cost MRWV much cpu time and may "
                   "cause stutters"),
        std::string::npos);
}

// The file's two EHAM lines collapse into the single "EHAM,D4" from the front entry, and the lines
// come out sorted. An airport with no line in the file is added as a new entry and sorted in.
TEST_F(ParkAirportsListTest, WritingReplacesEveryLineOfTheAirportAndSorts) {
    writeList("LFPG\nEHAM,D2\nEHAM\n");
    g_parkAirports.push_front({"D4", {52.31, 4.76}, 0.0, mrw::FixedCode<4>("EHAM")});
    mrw::gf_writeMyParkAirports();
    EXPECT_EQ(listFile(), "EHAM,D4\nLFPG\n");
    EXPECT_NE(log().find("my_park_airports.txt:EHAM,D4 updated stand"), std::string::npos);

    g_parkAirports.push_front({"", {49.01, 2.55}, 0.0, mrw::FixedCode<4>("EGLL")});
    mrw::gf_writeMyParkAirports();
    EXPECT_EQ(listFile(), "EGLL\nEHAM,D4\nLFPG\n");
    EXPECT_NE(log().find("my_park_airports.txt:EGLL new entry"), std::string::npos);
}

TEST_F(ParkAirportsListTest, WritingCreatesAMissingFile) {
    g_parkAirports.push_front({"", {52.31, 4.76}, 0.0, mrw::FixedCode<4>("EHAM")});
    mrw::gf_writeMyParkAirports();
    EXPECT_EQ(listFile(), "EHAM\n");
    EXPECT_NE(log().find("my_park_airports.txt created with EHAM"), std::string::npos);
}

// A directory at the list's path makes the write fail. The old contents underneath are untouched,
// and the folder scan proves that no temporary file is left beside it.
TEST_F(ParkAirportsListTest, AFailedWriteIsAnErrorAndLeavesTheTargetAlone) {
    std::filesystem::create_directories(mrw::g_myParkAirportsFile);
    writeFile(mrw::g_myParkAirportsFile / "kept", "old");
    g_parkAirports.push_front({"", {52.31, 4.76}, 0.0, mrw::FixedCode<4>("EHAM")});
    mrw::gf_writeMyParkAirports();
    EXPECT_EQ(readFile(mrw::g_myParkAirportsFile / "kept"), "old");
    EXPECT_NE(log().find("==> gf_writeMyParkAirports: could not write " +
                         mrw::path_to_utf8(mrw::g_myParkAirportsFile)),
              std::string::npos);
    std::size_t leftovers = 0;
    for (const auto& entry : std::filesystem::directory_iterator(mrw::g_airportsFolder))
        leftovers += entry.path().filename() != "my_park_airports.txt";
    EXPECT_EQ(leftovers, 0u);
}

// A line matches when its first non-empty field, trimmed, is exactly the code as written, with the
// same case and length. A match is replaced by the given text; any other line stays unchanged.
TEST_F(ParkAirportsListTest, TheLineTestMatchesOnlyTheCodeAsWritten) {
    const mrw::ParkAirportEntry entry{"D4", {}, 0.0, mrw::FixedCode<4>("EHAM")};
    struct Case {
        const char* line;
        bool matches;
    };
    for (const Case& c :
         {Case{"EHAM", true}, Case{" EHAM , D1", true}, Case{",EHAM", true}, Case{"eham", false},
          Case{"EHAMX", false}, Case{"LFPG,EHAM", false}, Case{"", false}}) {
        std::string line = c.line;
        EXPECT_EQ(mrw::lf_updateReservedStand(entry, "EHAM,D4", line), c.matches) << c.line;
        EXPECT_EQ(line, c.matches ? "EHAM,D4" : c.line);
    }
}

// With no destination, the entries are ordered nearest first from the given position.
TEST_F(ParkAirportsListTest, OrdersNearestFirstUnlessADestinationIsSet) {
    writeList("KJFK\nLFPG\nEHAM\n");
    mrw::lf_readMyParkAirports();
    mrw::lf_findParkAirport({52.0, 4.5});
    EXPECT_EQ(entries(), (std::vector<std::string>{"EHAM,", "LFPG,", "KJFK,"}));
    EXPECT_GT(g_parkAirports.front().distanceNm, 0.0);

    // Once KJFK is the destination it leads, and the rest keep their order: EHAM stays ahead of
    // LFPG although LFPG is nearer to 49.0,2.5.
    mrw::g_parameters().DESTINATION.current.set("KJFK");
    mrw::gf_addParkAirport(mrw::FixedCode<4>("KJFK"), {40.64, -73.78});
    mrw::lf_findParkAirport({49.0, 2.5});
    EXPECT_EQ(entries(), (std::vector<std::string>{"KJFK,", "EHAM,", "LFPG,"}));
    // The same position again refreshes only the front entry's distance.
    g_parkAirports.back().distanceNm = -1.0;
    mrw::lf_findParkAirport({49.0, 2.5});
    EXPECT_EQ(g_parkAirports.back().distanceNm, -1.0);
    // The front entry's distance is refreshed, and the destination KJFK lies over 3,000 nm from
    // France.
    EXPECT_GT(g_parkAirports.front().distanceNm, 3000.0);
}

// Adding a listed airport moves its entry to the front. It keeps the database position rather than
// the one passed, keeps its reserved stand and leaves the file alone. Only an unlisted airport,
// EDDF here, is written to the file.
TEST_F(ParkAirportsListTest, AddingAListedAirportMovesItWithoutWriting) {
    writeList("EHAM,D4\nLFPG\n");
    mrw::lf_readMyParkAirports();
    mrw::gf_addParkAirport(mrw::FixedCode<4>("LFPG"), {0.0, 0.0});
    EXPECT_EQ(entries(), (std::vector<std::string>{"LFPG,", "EHAM,D4"}));
    EXPECT_EQ(g_parkAirports.front().position, (mrw::Lalo{49.01, 2.55}));
    mrw::gf_addParkAirport(mrw::FixedCode<4>("EHAM"), {0.0, 0.0});
    EXPECT_EQ(g_parkAirports.front().reservedStand, "D4");
    EXPECT_EQ(listFile(), "EHAM,D4\nLFPG\n");

    mrw::gf_addParkAirport(mrw::FixedCode<4>("EDDF"), {50.03, 8.57});
    EXPECT_EQ(listFile(), "EDDF\nEHAM,D4\nLFPG\n");
}

// A known code sets both the engine's park airport and the code shown in the window; an unknown
// code returns false and clears the window's code.
TEST_F(ParkAirportsListTest, TheParkAirportIsSetOnlyForAKnownCode) {
    EXPECT_TRUE(mrw::lf_logParkAirport(mrw::FixedCode<4>("LFPG")));
    EXPECT_EQ(mrw::g_parkAirport.code, mrw::FixedCode<4>("LFPG"));
    EXPECT_EQ(mrw::g_mainWindow().parkAirportCode.load(), mrw::FixedCode<4>("LFPG"));
    EXPECT_NE(log().find("\nThe park airport is LFPG"), std::string::npos);
    EXPECT_FALSE(mrw::lf_logParkAirport(mrw::FixedCode<4>("ZZZZ")));
    EXPECT_TRUE(mrw::g_mainWindow().parkAirportCode.load().empty());
}

// The re-read puts the destination EHAM in front. Its new reserved stand D4 replaces the user's
// stand D2, and the exclusion moves from D2 to D4.
TEST_F(ParkAirportsListTest, AReReadPutsTheDestinationInFrontAndAppliesANewReservedStand) {
    setParkStands({makeStand("D2", 52.31, 4.76), makeStand("D4", 52.32, 4.76)});
    mrw::lf_logParkAirport(mrw::FixedCode<4>("EHAM"));
    mrw::g_userStandName.set("D2");
    mrw::g_parkStands[0].excluded = true;
    mrw::g_userDataReceived = true;
    mrw::g_parameters().DESTINATION.current.set("EHAM");
    writeList("LFPG\nEHAM,D4\n");

    std::string message;
    EXPECT_TRUE(mrw::lf_checkParkAirports(true, message));
    EXPECT_EQ(entries(), (std::vector<std::string>{"EHAM,D4", "LFPG,"}));
    EXPECT_EQ(message, "reserved stand changed from 'D2' to 'D4'");
    EXPECT_EQ(mrw::g_userStandName.get(), "D4");
    EXPECT_FALSE(mrw::g_parkStands[0].excluded);
    EXPECT_TRUE(mrw::g_parkStands[1].excluded);

    // A second check with nothing changed reports that all is okay.
    message.clear();
    EXPECT_TRUE(mrw::lf_checkParkAirports(true, message));
    EXPECT_EQ(message, "park airports and stands are okay");

    // A list whose only airport is unknown fails the check and leaves the message empty.
    writeList("ZZZZ\n");
    message.clear();
    EXPECT_FALSE(mrw::lf_checkParkAirports(true, message));
    EXPECT_EQ(message, "");
}

// While a parking update runs, the reserved stand is not applied: the check still reports okay,
// but the user's stand stays empty.
TEST_F(ParkAirportsListTest, NoReservedStandChangeWhileAnUpdateRuns) {
    setParkStands({makeStand("D4", 52.32, 4.76)});
    mrw::lf_logParkAirport(mrw::FixedCode<4>("EHAM"));
    mrw::g_userDataReceived = true;
    mrw::g_parkingUpdateRunning = true;
    writeList("EHAM,D4\n");
    std::string message;
    EXPECT_TRUE(mrw::lf_checkParkAirports(true, message));
    EXPECT_EQ(message, "park airports and stands are okay");
    EXPECT_EQ(mrw::g_userStandName.get(), "");
}

// The UI thread types destinations and the client thread reserves stands while the main worker
// reads and orders the list and changes the park airport.
TEST_F(ParkAirportsListTest, ThreeThreadsShareTheListAndItsFile) {
    writeList("EHAM\nLFPG\nEGLL\n");
    mrw::lf_logParkAirport(mrw::FixedCode<4>("EHAM"));
    // The UI thread adds EDDF and EDDM in turn, 200 times.
    std::thread ui([] {
        for (int i = 0; i < 200; ++i)
            mrw::gf_addParkAirport(mrw::FixedCode<4>(i % 2 == 0 ? "EDDF" : "EDDM"), {50.0, 8.0});
    });
    std::thread client([] {
        for (int i = 0; i < 200; ++i) {
            // The client thread holds the list's mutex while it changes the front entry's stand
            // and writes the file. It writes only when the front entry is the park airport it
            // shares.
            std::lock_guard lock(mrw::g_parkAirportsMutex);
            if (!g_parkAirports.empty() && g_parkAirports.front().code == mrw::g_sharedParkAirportCode) {
                g_parkAirports.front().reservedStand = "S" + std::to_string(i);
                mrw::gf_writeMyParkAirports();
            }
        }
    });
    // The main thread re-reads the list every 20 rounds and switches the park airport between LFPG
    // and EHAM every 20 rounds. In every round it reorders the list for a moving position.
    for (int i = 0; i < 200; ++i) {
        if (i % 20 == 0) mrw::lf_readMyParkAirports();
        if (i % 20 == 10) mrw::lf_logParkAirport(mrw::FixedCode<4>(i % 40 == 10 ? "LFPG" : "EHAM"));
        mrw::lf_findParkAirport({50.0 + i * 0.01, 5.0});
    }
    ui.join();
    client.join();
    // A final re-read from the file must list each code once and must keep the two airports the UI
    // thread added.
    mrw::lf_readMyParkAirports();
    std::set<std::string> codes;
    for (const auto& entry : g_parkAirports)
        EXPECT_TRUE(codes.insert(entry.code.str()).second);
    EXPECT_TRUE(codes.contains("EDDF"));
    EXPECT_TRUE(codes.contains("EDDM"));
    EXPECT_TRUE(codes.contains("EHAM"));
}

}  // namespace
}  // namespace mrwtest
