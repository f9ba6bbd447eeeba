// The folder walks' filters, the link step and the per-file facility step of the airports scan.

#include <gtest/gtest.h>

#include "aircraft/aircraft_database.h"
#include "airports/addon_folder_walk.h"
#include "airports/airport_file_generation.h"
#include "airports/airports_scan_report.h"
#include "airports/facility_reader.h"
#include "airports_scan_test_support.h"
#include "foundation/file_names.h"
#include "foundation/simulator_choice.h"
#include "foundation/text_encoding.h"
#include "foundation/window_model.h"
#include "platform/simconnect/sim_world.h"
#include "support/long_paths.h"

namespace fs = std::filesystem;
using namespace mrw;
using namespace mrwtest;

namespace {

// Lengths as Windows counts them, in UTF-16 code units: "\xC3\xA9" (e with acute) is two bytes and
// one unit, "\xF0\x9F\x98\x80" (a face beyond U+FFFF) four bytes and two units.
TEST_F(ScanWalkTest, FolderFiltersLookBelowTheWalkedFolderOnlyAndLengthsAreWindowsUnits) {
    using J = BglWalkJudgement;
    // The root itself lies under "Aircraft-Sims", which holds a filter word, yet "a package" below
    // it is taken: only the part of the path below the walked folder is matched against the words.
    const fs::path root = folder / "Aircraft-Sims" / "Community";  // a filter word above the walk
    const std::string e = "\xC3\xA9";
    const std::string face = "\xF0\x9F\x98\x80";
    // Each case names the entry, says whether it is a folder and gives the expected judgement; as
    // the cases show, folders become TooLong at 250 UTF-16 units and files only at 260, whatever
    // the bytes per letter.
    struct Case {
        const char* name;
        fs::path entry;
        bool isFolder;
        J expected;
    } cases[] = {
        {"a package", root / "pub-egll", true, J::Take},
        {"a folder word in any case", root / "pub-AIRCRAFT-pack", true, J::Skipped},
        {"the base folder's name", root / "x" / "fs-base-stuff", true, J::Skipped},
        {"a folder word on a file", root / "gsx-pro.bgl", false, J::Skipped},
        {"a folder word and too long", pathOfUnits(root / "gsx-pro", 300, "a"), true, J::Skipped},
        {"folder of 249 units", pathOfUnits(root, 249, "a"), true, J::Take},
        {"folder of 250 units", pathOfUnits(root, 250, "a"), true, J::TooLong},
        {"folder of 249 units in 2-byte letters", pathOfUnits(root, 249, e), true, J::Take},
        {"folder of 250 units in 2-byte letters", pathOfUnits(root, 250, e), true, J::TooLong},
        {"folder of 249 units beyond U+FFFF", pathOfUnits(root, 249, face), true, J::Take},
        {"folder of 250 units beyond U+FFFF", pathOfUnits(root, 250, face), true, J::TooLong},
        {"file of 250 units", pathOfUnits(root, 250, "a"), false, J::Take},
        {"file of 259 units beyond U+FFFF", pathOfUnits(root, 259, face), false, J::Take},
        {"file of 260 units beyond U+FFFF", pathOfUnits(root, 260, face), false, J::TooLong},
        {"file of 259 units in 2-byte letters", pathOfUnits(root, 259, e), false, J::Take},
        {"file of 260 units in 2-byte letters", pathOfUnits(root, 260, e), false, J::TooLong},
    };
    // Skipping on a filter word is judged before length, so "a folder word and too long" is
    // Skipped rather than TooLong.
    for (const Case& c : cases)
        EXPECT_EQ(gf_judgeBglWalkEntry(c.entry, root, c.isFolder), c.expected) << c.name;
}

// Scenery near Windows' path limit: a file Windows opens is read, a folder whose files would reach
// the limit and a file past it are named in Log.txt and the report, never passed over in silence.
TEST_F(ScanWalkTest, TheRecursiveWalkReadsWhatWindowsOpensAndNamesWhatItCannot) {
    knowAirports({"EHAM"});
    const fs::path community = fs::absolute(folder / "Community");
    const std::string face = "\xF0\x9F\x98\x80";
    // The folder of 249 units is walked and its a.bgl read; the one of 250 is named as too long
    // and not entered.
    const fs::path read249 = pathOfUnits(community / "a-eham", 249, face);
    const fs::path long250 = pathOfUnits(community / "b-eham", 250, face);
    // Files of 250 to 259 units lie in folders of fewer than 250, with long names.
    const fs::path files = pathOfUnits(community / "c-eham", 240, "\xC3\xA9");
    // The folder has 240 units, so the separator, 14 letters and ".bgl" make 240 + 1 + 14 + 4 =
    // 259 units, just under the file limit.
    const fs::path file259 = files / (std::string(14, 'x') + ".bgl");
    // One more letter gives 260 units, the first file length that is named and not read.
    const fs::path file260 = files / (std::string(15, 'x') + ".bgl");
    // A non-BGL file of the same 260 units must not be named: only .bgl files are judged.
    const fs::path notBgl = files / (std::string(15, 'x') + ".txt");
    // These assertions guard the arithmetic above; with another length the boundary cases would
    // test nothing.
    ASSERT_EQ(utf16Units(file259), 259u);
    ASSERT_EQ(utf16Units(file260), 260u);
    for (const fs::path& bgl : {read249 / "a.bgl", long250 / "a.bgl", file259, file260})
        writeFile(bgl, bglFileOf({BglAirport{"EHAM", 0, {}, {}}}));
    writeFile(notBgl, "");
    lf_scanAirportFolder(community);

    // Each file the facility step read leaves a report line beginning with "\nFac: "; substr(6)
    // drops those six characters to leave the path.
    std::vector<std::string> read;
    for (const std::string& line : g_scanReport) {
        if (line.rfind("\nFac: ", 0) == 0) read.push_back(line.substr(6));
    }
    // Order follows the walk: a-eham is read, b-eham is skipped as too long, and only the 259-unit
    // file of c-eham is read.
    EXPECT_EQ(read, (std::vector<std::string>{path_to_utf8(read249 / "a.bgl"), path_to_utf8(file259)}));
    const std::string log = folder.logText();
    const std::string report = reportText();
    // Each skipped path is written in the same wording to both Log.txt and the report.
    for (const fs::path& named : {long250, file260}) {
        const std::string line = "Path too long, not searched: " + path_to_utf8(named);
        EXPECT_NE(log.find(line), std::string::npos) << line;
        EXPECT_NE(report.find(line), std::string::npos) << line;
    }
    // The trailing newline makes the search match only a line ending with that exact path, so a
    // longer named path that begins with the same text does not count.
    for (const fs::path& unnamed : {read249, file259, notBgl})
        EXPECT_EQ(log.find("not searched: " + path_to_utf8(unnamed) + "\n"), std::string::npos);
}

// The walked folders are judged too: one past the limit is named, not walked (Windows would give it
// as a folder not found), and the next is still walked.
TEST_F(ScanWalkTest, AWalkedFolderPastTheLimitIsNamedAndTheNextIsWalked) {
    knowAirports({"EHAM"});
    const fs::path community = fs::absolute(folder / "Community");
    std::vector<fs::path> folders;
    for (const std::size_t units : {249, 250}) {
        // "/Community" adds 10 units to the base of units - 10, giving walked folders of exactly
        // 249 and 250 units.
        folders.push_back(pathOfUnits(fs::absolute(folder / std::to_string(units)), units - 10, "a") /
                          "Community");
        ASSERT_EQ(utf16Units(folders.back()), units);
        writeFile(folders.back() / "a.bgl", bglFileOf({BglAirport{"EHAM", 0, {}, {}}}));
    }
    writeFile(community / "a-eham" / "a.bgl", bglFileOf({BglAirport{"EHAM", 0, {}, {}}}));
    // The normal folder comes after the too-long one, so its a-eham file being read shows the walk
    // went on.
    folders.push_back(community);
    lf_scanFolders(folders);

    std::vector<std::string> read;
    for (const std::string& line : g_scanReport) {
        if (line.rfind("\nFac: ", 0) == 0) read.push_back(line.substr(6));
    }
    // The file directly inside the 249-unit folder is read, then the package file; nothing from
    // the 250-unit folder appears.
    EXPECT_EQ(read, (std::vector<std::string>{path_to_utf8(folders[0] / "a.bgl"),
                                              path_to_utf8(community / "a-eham" / "a.bgl")}));
    const std::string line = "Path too long, not searched: " + path_to_utf8(folders[1]);
    EXPECT_NE(folder.logText().find(line), std::string::npos) << line;
    EXPECT_NE(reportText().find(line), std::string::npos) << line;
    // The 249-unit folder is within the limit, so it must not be named as skipped.
    EXPECT_EQ(folder.logText().find("not searched: " + path_to_utf8(folders[0]) + "\n"), std::string::npos);
}

// A folder that cannot be listed is named with the cause in Log.txt and the report, in either walk,
// never passed over in silence nor a raw exception.
TEST_F(ScanWalkTest, AFolderThatCannotBeListedIsNamedWithTheCause) {
    // A regular file is given where a folder is expected, and a path that does not exist is given
    // to the streamed walk.
    const fs::path file = fs::absolute(folder / "file");
    writeFile(file, "");
    const fs::path missing = fs::absolute(folder / "missing");
    lf_scanAirportFolder(file);
    // The streamed walk must catch the listing failure itself and report it, not let it escape.
    EXPECT_NO_THROW(lf_scanStreamedAirports(missing));
    for (const fs::path& unlisted : {file, missing}) {
        const std::string line = "===>  airports search in folder " + path_to_utf8(unlisted) +
                                 " aborted, cause: cannot list the folder: ";
        EXPECT_NE(folder.logText().find(line), std::string::npos) << line;
        EXPECT_NE(reportText().find(line), std::string::npos) << line;
    }
}

TEST_F(ScanWalkTest, LinksFollowThePublisherListsAndVersionKeys) {
    // The publisher's name has a space, which the archive reference writes as %20.
    g_publisherGroups() = {{"Two Words"}};
    // EHAM is listed only with a version key: 2.0.1 gives the entry EHAM201, while 1.0 matches
    // nothing listed; EGLL is listed bare and matches at version 1.0.
    g_thirdParties20() = {{"Two Words", {"EHAM201", "EGLL"}}};
    // Only EGKK is listed as a simaddon, so EGSS has no archived file.
    g_simaddons20() = {"EGKK"};
    struct Case {
        std::string code;
        std::string publisher;
        std::string version;
        std::optional<std::string> ref;
    } cases[] = {
        {"EHAM", "Two Words", "2.0.1", "archive/thirdparty/Two%20Words/EHAM201.xml"},
        {"EGLL", "Two Words", "1.0", "archive/thirdparty/Two%20Words/EGLL.xml"},
        {"EHAM", "Two Words", "1.0", std::nullopt},
        {"EGKK", "simaddon", "", "archive/simaddon/EGKK.xml"},
        {"EGSS", "simaddon", "", std::nullopt},
    };
    for (const Case& c : cases) {
        AirportFile file;
        file.code = FixedCode<4>(c.code);
        file.publisher = c.publisher;
        // The second ManifestData field carries the version that the version key is built from.
        file.manifest = ManifestData{"", c.version, "", ""};
        const bool simaddon = c.publisher == "simaddon";
        // Simaddon files are looked up by code alone, third-party ones by the whole file, so
        // publisher and version count.
        const auto ref = simaddon ? lf_archivedSimaddonApf(file.code) : lf_archivedThirdpartyApf(file);
        EXPECT_EQ(ref, c.ref) << c.code << c.version;
    }
    const std::string report = reportText();
    // A lookup that finds nothing writes these wordings to the report.
    EXPECT_NE(report.find("thirdparty Two Words EHAM does not exist"), std::string::npos);
    EXPECT_NE(report.find("EGSS does not exist as simaddon"), std::string::npos);
}

TEST_F(ScanWalkTest, ALinkFileThatCannotBeWrittenIsNoLink) {
    g_simaddons20() = {"EGKK"};
    AirportFile file;
    file.code = FixedCode<4>("EGKK");
    file.publisher = "simaddon";
    // A successful link writes the archive reference followed by a newline into
    // my_simaddon/EGKK.txt.
    ASSERT_TRUE(lf_linkArchivedApf(file));
    EXPECT_EQ(readFile(g_mySimaddonFolder / "EGKK.txt"), "archive/simaddon/EGKK.xml\n");
    fs::remove(g_mySimaddonFolder / "EGKK.txt");
    fs::create_directory(g_mySimaddonFolder / "EGKK.txt");  // the link file's name is taken by a folder
    // Writing fails when the name is taken by a folder, and then the link counts as not made.
    EXPECT_FALSE(lf_linkArchivedApf(file));
    EXPECT_NE(reportText().find("Writing " + mrwtest::nativePath("airports/my_simaddon/EGKK.txt") +
                                " did not succeed"),
              std::string::npos);
}

TEST_F(ScanWalkTest, AnAirportWithoutPublisherIsNeverLinked) {
    AirportFile file;
    file.code = FixedCode<4>("EGKK");
    file.sourcePath = folder / "nobody" / "a.bgl";
    file.bglPathText = file.sourcePath.string();
    // No publisher is set, so neither list is consulted and no link is written.
    EXPECT_FALSE(lf_linkArchivedApf(file));
    // The simaddon folder stays empty: a refused link leaves no file behind.
    EXPECT_EQ(fs::directory_iterator(g_mySimaddonFolder), fs::directory_iterator());
}

TEST_F(ScanWalkTest, FacilityStepGeneratesFromFacilityDataAndReportsCounts) {
    knowAirports({"EHAM"});
    standin::FacilityAirport eham;
    eham.icao = "EHAM";
    eham.latitudeDeg = 52.3;
    eham.longitudeDeg = 4.76;
    standin::FacilityParking parking;
    parking.type = 4;
    parking.number = 3;
    parking.radiusM = 20.0F;
    // Two equal parkings plus the helipad give the 3 positions counted in the report line below.
    eham.parkings = {parking, parking};
    // One helipad record, given alongside the two parkings of the simulated facility data.
    eham.helipads = {{52.31, 4.77, 0.0, 0.0F, 20.0F, 20.0F, 0, 1}};
    standin::addAirport(eham);
    const fs::path bgl = folder / "Community" / "nobody-eham" / "scenery" / "ap.bgl";
    writeFile(bgl, bglFileOf({BglAirport{"EHAM", 0, {}, {}}}));
    // The file is found in the simulated simulator's facility data and an XML is generated in
    // my_thirdparty, so the step returns true.
    ASSERT_TRUE(lf_processFacilities(bgl));
    ASSERT_TRUE(fs::exists(g_myThirdpartyFolder / "EHAM.xml"));
    const std::string xml = readFile(g_myThirdpartyFolder / "EHAM.xml");
    EXPECT_NE(xml.find("helipad1"), std::string::npos);
    // The parking numbered 3 appears in the XML under the id "3a".
    EXPECT_NE(xml.find("\"3a\""), std::string::npos);
    EXPECT_NE(reportText().find("Generated EHAM.xml: 3 positions of which 1 helipad"), std::string::npos);
    // Each generated file raises the window's third-party count, here from 0 to 1.
    EXPECT_EQ(g_mainWindow().thirdPartyCount.load(), 1);
}

TEST_F(ScanWalkTest, FacilityStepFallsBackWhenTheSimulatorFails) {
    knowAirports({"EHAM"}, {"ZZZZ"});
    const fs::path bgl = folder / "Community" / "nobody-eham" / "ap.bgl";
    writeFile(bgl, bglFileOf({BglAirport{"EHAM", 0, {}, {}}}));
    // The next SimConnect_Open call fails, so the facility read cannot start.
    standin::failNext("SimConnect_Open");
    // A failed simulator read returns false and is reported with this exact wording.
    EXPECT_FALSE(lf_processFacilities(bgl));
    EXPECT_NE(reportText().find("Reading Facilites data for EHAM via SimConnect failed, is MSFS connected?"),
              std::string::npos);
    // A code found but unknown to the database: handled, the BGL reader is not tried.
    const fs::path unknown = folder / "Community" / "nobody-zzzz" / "ap.bgl";
    writeFile(unknown, bglFileOf({BglAirport{"EHAM", 0, {}, {}}}));
    // Returns true: such a file counts as handled even though nothing is generated.
    EXPECT_TRUE(lf_processFacilities(unknown));
}

TEST_F(ScanWalkTest, AManifestWithoutMakerIsLinkedButNeverGenerated) {
    knowAirports({"EHAM"});
    writeFile(folder / "Community/anon-eham/manifest.json", R"({"manufacturer":"abc","creator":"xy"})");
    const fs::path bgl = folder / "Community" / "anon-eham" / "ap.bgl";
    // The BGL holds a parking, so only the manifest can stop generation.
    writeFile(bgl, bglFileOf({BglAirport{"EHAM", 0, {}, {{12, 4, 1, 20.0F, 0.0F, 52.3, 4.7}}}}));
    EXPECT_FALSE(lf_processFacilities(bgl));
    // The simulated simulator's parking-data journal is empty: no facility request was ever sent.
    EXPECT_TRUE(standin::journal("PARKING_DATA_RDR").empty());
    // No XML is generated in my_thirdparty.
    EXPECT_EQ(fs::directory_iterator(g_myThirdpartyFolder), fs::directory_iterator());
}

}  // namespace

namespace {

TEST_F(ScanWalkTest, TheRecursiveWalkReportsAnEntrysExceptionAndGoesOn) {
    knowAirports({"EHAM", "EGLL"});
    // Pub lists EGLL, so the EGLL files read in the walk can be linked.
    g_publisherGroups() = {{"Pub"}};
    g_thirdParties20() = {{"Pub", {"EGLL"}}};
    const fs::path community = folder / "Community";
    // The simulator knows no EHAM: its exception record ends that entry only.
    writeFile(community / "a-eham/ap.bgl", bglFileOf({BglAirport{"EHAM", 0, {}, {}}}));
    writeFile(community / "b-Pub-egll/ap.bgl", bglFileOf({BglAirport{"EGLL", 0, {}, {}}}));
    // A folder with the filter word AIRCRAFT is skipped, so this EGLL file is never handled.
    writeFile(community / "c-AIRCRAFT/Pub-egll/ap.bgl", bglFileOf({BglAirport{"EGLL", 0, {}, {}}}));
    writeFile(community / "d-Pub-egll/Statics/ap.bgl", bglFileOf({BglAirport{"EGLL", 0, {}, {}}}));
    // Unlike the "Statics" folder above, this lowercase "statics" folder is not handled, as the
    // expected list below shows.
    writeFile(community / "e-Pub-egll/statics/ap.bgl", bglFileOf({BglAirport{"EGLL", 0, {}, {}}}));
    // A file that is not a BGL is not handled and stops nothing.
    writeFile(community / "f-Pub-egll/noairport.bgl", "not a BGL file at all");
    lf_scanAirportFolder(community);
    const std::string report = reportText();
    // The exception from the EHAM entry is reported against the walked folder, with the cause text
    // it carried.
    EXPECT_NE(report.find("===>  airports search in folder " + community.string() +
                          " aborted, cause: 111: restart"),
              std::string::npos);
    // The first EGLL file handled writes the link to Pub's archived file.
    EXPECT_EQ(readFile(g_myThirdpartyFolder / "EGLL.txt"), "archive/thirdparty/Pub/EGLL.xml\n");
    std::vector<std::string> handled;
    for (const std::string& line : g_scanReport) {
        // Beyond the six-character prefix, the community path and its separator are cut off,
        // leaving paths relative to the walked folder.
        if (line.rfind("\nFac: ", 0) == 0) handled.push_back(line.substr(6 + community.string().size() + 1));
    }
    // a-eham is still listed even though its entry ended in the exception, and the entries after
    // it are handled too.
    EXPECT_EQ(handled, (std::vector<std::string>{mrwtest::nativePath("a-eham/ap.bgl"),
                                                 mrwtest::nativePath("b-Pub-egll/ap.bgl"),
                                                 mrwtest::nativePath("d-Pub-egll/Statics/ap.bgl")}));
}

}  // namespace
