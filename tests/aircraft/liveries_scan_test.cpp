// The liveries scan end to end: a packages folder built in the test, scanned in automatic and
// manual mode, with LiveriesScanned.xml, the report files and the log lines checked.

#include "aircraft/liveries_scan.h"
#include "aircraft/code_tables.h"
#include "aircraft/liveries_scan_internal.h"
#include "aircraft/liveries_scanned_xml.h"
#include "aircraft/livery_catalogue.h"
#include "aircraft/livery_folders.h"
#include "aircraft/livery_scan_pool.h"
#include "aircraft_test_support.h"
#include "config/parameter_catalogue.h"
#include "config/parameters_xml.h"
#include "foundation/file_names.h"
#include "foundation/message_line.h"
#include "foundation/run_state.h"
#include "foundation/simulator_choice.h"
#include "foundation/text_encoding.h"
#include "foundation/user_error_exception.h"
#include "foundation/window_model.h"
#include "liveries_scan_fixture.h"
#include "liveries_test_support.h"
#include "platform/system/message_box.h"
#include "platform/system/shell.h"
#include "support/long_paths.h"
#include "support/process_data_directory.h"
#include "support/recording_control_surface.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;
using mrw::g_parameters;
using mrwtest::LiveriesScan;
using mrwtest::scanError;

TEST_F(LiveriesScan, AutomaticScanWritesPrioritizedSortedLiveriesAndReports) {
    ASSERT_EQ(mrw::gf_scanLiveries(), mrw::LiveriesScanResult::Completed);

    EXPECT_EQ(scannedElements(), (std::vector<std::string>{
                                     "<l a=\"DLH\" m=\"B738\" t=\"Shared Title\" />",
                                     "<l a=\"DLH\" m=\"B744\" t=\"B744 DLH Cargo\" />",
                                     "<l a=\"EZY\" m=\"A320\" t=\"AIG EZY A320\" />",
                                     "<l a=\"KLM\" m=\"B738\" t=\"AIG KLM 1\" />",
                                     "<l a=\"KLM\" m=\"B738\" t=\"AIG KLM 2\" r=\"PH-AAA\" />",
                                     "<l a=\"PVT\" m=\"C172\" t=\"User PVT C172\" />",
                                     "<l a=\"TRA\" m=\"A320\" t=\"FSLTL TRA A320\" />",
                                 }));
    EXPECT_TRUE(mrw::g_scannedLiveries().empty());
    EXPECT_FALSE(g_parameters().SCAN_LIVERIES.current);

    const std::string aig = fs::absolute("packages/Community/aig-aitraffic-oci-beta").string();
    const std::string fsltl = fs::absolute("packages/Community/fsltl-traffic-base").string();
    EXPECT_EQ(
        mrwtest::readLines(mrw::g_invalidAircraftCfgFilesFile),
        (std::vector<std::string>{aig + mrwtest::nativePath("/SimObjects/Airplanes/AIG_Bad/aircraft.cfg") +
                                      " contains a "
                                      "[fltsim.x] section with a number < 0 or > 10000",
                                  "Line icao_type_designator= is missing in [General] section of " + aig +
                                      mrwtest::nativePath("/SimObjects/Airplanes/AIG_Bin/aircraft.cfg")}));
    EXPECT_EQ(mrwtest::readLines(mrw::g_noFltsimSectionFile),
              (std::vector<std::string>{
                  aig + mrwtest::nativePath("/SimObjects/Airplanes/AIG_Empty/aircraft.cfg")}));
    const auto incomplete = mrwtest::readLines(mrw::g_incompleteFltsimSectionsFile);
    EXPECT_NE(std::find(incomplete.begin(), incomplete.end(),
                        fsltl + mrwtest::nativePath("/SimObjects/Airplanes/FSLTL_B738") +
                            " [fltsim.1] title 'Shared Title' already exists"),
              incomplete.end());

    for (const std::string& line : std::vector<std::string>{
             "liveries scan automatic starts", "Automatic AIG scan found folder: '" + aig + "'",
             "Automatic user-aitraffic scan found folder: '", "4 liveries found in " + aig,
             "2 liveries found in " + fsltl, "1 liverie found in ", "8 in total",
             "==> fltsim num [fltsim.99999999999] incorrect",
             "7 liveries in " + mrwtest::nativePath("output/LiveriesScanned.xml"), "\nErrors:\n",
             "liveries scan ends"}) {
        EXPECT_TRUE(logHas(line)) << line;
    }
    // A file whose name holds a package word is taken by its finder and then skipped.
    EXPECT_TRUE(logHas("Automatic JF scan found folder: '"));
    EXPECT_TRUE(logHas("justflight-fstraffic-module.txt is not a folder name, skipped!"));
}

// The charset is judged by the first 4096 bytes: a Windows-1252 byte after them still reaches
// LiveriesScanned.xml as valid UTF-8, and the finished scan stores SCAN_LIVERIES off.
TEST_F(LiveriesScan, LateWindows1252ByteBecomesUtf8AndTheScanIsStoredOff) {
    mrwtest::useProcessDataDirectory();
    write("packages/Community/aig-aitraffic-oci-beta/SimObjects/Airplanes/AIG_A320_Late/aircraft.cfg",
          "icao_type_designator=A320\n; " + std::string(5000, 'c') +
              "\n[fltsim.0]\ntitle=AIG Caf\xE9 A320\nicao_airline=KLM\n");
    ASSERT_EQ(mrw::gf_scanLiveries(), mrw::LiveriesScanResult::Completed);
    const std::string scanned = mrwtest::readFile(mrw::g_liveriesScannedFile);
    EXPECT_TRUE(mrw::gf_isValidUtf8(scanned));
    const std::vector<std::string> elements = scannedElements();
    EXPECT_NE(
        std::find(elements.begin(), elements.end(), "<l a=\"KLM\" m=\"A320\" t=\"AIG Caf\xC3\xA9 A320\" />"),
        elements.end());
    pugi::xml_document parameters;
    ASSERT_TRUE(mrw::gf_loadParametersDocument(parameters));
    EXPECT_EQ(mrw::gf_readBoolParameter(parameters, "SCAN_LIVERIES"), false);
}

// Of two folders that the AIG finder takes, only the first in name order is searched.
TEST_F(LiveriesScan, PackageFinderTakesOnlyTheFirstMatchingFolder) {
    fs::create_directories("packages/Community/aig-aitraffic-oci-second/SimObjects");
    mrw::LiveryFolderList folders;
    mrw::gf_autoDetectAiPackages("packages/Community", folders);
    std::vector<std::string> aig;
    for (const auto& folder : folders) {
        const std::string name = fs::path(folder).filename().string();
        if (name.find("aig-aitraffic-oci") != std::string::npos) aig.push_back(name);
    }
    EXPECT_EQ(aig, std::vector<std::string>{"aig-aitraffic-oci-beta"});
}

TEST_F(LiveriesScan, ManualScanGivesPrioritiesByParameterAndKeepsAllWithoutThinning) {
    auto& p = g_parameters();
    p.LIG_AUTOMATIC.current = false;
    p.LIG_PRIORITIZE.current = false;
    p.lfolder[0].current.set("packages/Community/aig-aitraffic-oci-beta");
    p.lfolder[2].current.set("packages/Community/fsltl-traffic-base");
    p.lfolder[3].current.set("packages/Community/justflight-fstraffic-module.txt");
    ASSERT_EQ(mrw::gf_scanLiveries(), mrw::LiveriesScanResult::Completed);
    mrw::gf_readLiveriesScanned();
    std::vector<std::string> titles;
    for (const auto& l : mrw::g_scannedLiveries())
        titles.push_back(l.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Shared Title", "AIG EZY A320", "AIG KLM 1", "AIG KLM 2",
                                                "FSLTL KLM 1", "FSLTL TRA A320"}));
    EXPECT_TRUE(logHas("packages/Community/justflight-fstraffic-module.txt is not a folder name, skipped!"));
    EXPECT_TRUE(logHas("\n2 liveries found in packages/Community/fsltl-traffic-base\n"));

    // A second scan in the same process starts from nothing: no title of the first is taken, no
    // report line repeated.
    ASSERT_EQ(mrw::gf_scanLiveries(), mrw::LiveriesScanResult::Completed);
    EXPECT_EQ(scannedElements().size(), 6u);
    const auto incomplete = mrwtest::readLines(mrw::g_incompleteFltsimSectionsFile);
    EXPECT_EQ(std::count_if(incomplete.begin(), incomplete.end(),
                            [](const std::string& l) {
                                return l.find("'Shared Title' already exists") != std::string::npos;
                            }),
              1);
}

TEST_F(LiveriesScan, ThinningKeepsEveryLiveryOfTheSmallestPriorityPerCombination) {
    std::list<mrw::LiveryData> list;
    const auto add = [&](const char* title, const char* airline, const char* op, int priority, bool cargo) {
        list.push_back(mrwtest::makeLivery(title, airline, op, "B738", {}, cargo));
        list.back().priority = static_cast<std::int16_t>(priority);
    };
    add("f2 a", "KLM", "", 2, false);
    add("f1 a", "KLM", "", 1, false);
    add("f2 b", "KLM", "", 2, false);
    add("f1 b", "KLM", "", 1, true);  // cargo is no part of the combination
    add("f2 op", "KLM", "TRA", 2, false);
    add("f10 x", "EZY", "", 10, false);
    add("f10 y", "EZY", "", 10, false);
    mrw::gf_thinByPriority(list);
    std::vector<std::string> titles;
    for (const auto& l : list)
        titles.push_back(l.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"f1 a", "f1 b", "f2 op", "f10 x", "f10 y"}));
}

TEST_F(LiveriesScan, NoFolderOrNoLiveryIsAUserError) {
    auto& p = g_parameters();
    mrwtest::writeFile(mrw::g_liveriesScannedFile, "<root/>");
    p.MSFS_INSTALL_PATH.current.set(fs::absolute("elsewhere").string());
    fs::create_directories("elsewhere/Community/unrelated");
    EXPECT_EQ(scanError().substr(0, 3), "43:");
    EXPECT_TRUE(fs::exists(mrw::g_liveriesScannedFile));  // nothing removed before 43

    fs::create_directories("elsewhere/Community/user-aitraffic");
    EXPECT_EQ(scanError().substr(0, 4), "143:");
    EXPECT_FALSE(fs::exists(mrw::g_liveriesScannedFile));

    p.LIG_AUTOMATIC.current = false;
    {
        platform::ShellRecorder shell;
        platform::MessageBoxRecorder boxes;
        EXPECT_EQ(scanError(),
                  "48: Exit Merrowvale first!   Then set one or more lfolder parameters to your liveries, "
                  "see Manual 5.2");
        // docs holds no Manual.pdf.
        ASSERT_FALSE(boxes.shown().empty());
        EXPECT_EQ(boxes.shown()[0].text, "Could not open local folder with Manual");
        EXPECT_EQ(boxes.shown()[0].caption, "MRWV");
    }
    p.lfolder[1].current.set("elsewhere/Community/unrelated");
    EXPECT_EQ(scanError(), "53: no liveries found");
    p.lfolder[3].current.set("missing-folder");
    EXPECT_EQ(scanError(), "243: the path pointed to by parameter 'lfolder3' does not exist, see Log.txt!");
    EXPECT_TRUE(logHas("==> lfolder3: 'missing-folder' does not exist"));
    EXPECT_TRUE(p.SCAN_LIVERIES.current);
}

// A livery folder below `base` whose path has exactly 250 UTF-16 code units (ASCII), named with
// `letter`, with an aircraft.cfg in it.
fs::path writeTooLongLiveryFolder(const fs::path& base, char letter) {
    fs::path folder = base;
    while (folder.string().size() < 150)
        folder /= std::string(1, letter);
    folder /= std::string(250 - folder.string().size() - 1, letter);
    fs::create_directories(folder);
    mrwtest::writeFile(folder / "aircraft.cfg", "icao_type_designator=C172\n[fltsim.0]\ntitle=Far C172\n");
    return folder;
}

// A folder whose path is too long for Windows to use is named in the message line and Log.txt; a
// scan that found nothing else says so in place of blaming the packages chosen. The cause comes
// after the path, where a cut of the message line keeps it.
TEST_F(LiveriesScan, APathTooLongIsNamedNotPassedOver) {
    const auto messageLine = [] {
        mrw::MainWindow& window = mrw::g_mainWindow();
        mrw::MutexLock lock(window.messageMutex);
        return window.errorMessage.empty() ? window.message : window.errorMessage;
    };
    mrw::gf_clearErrorMessage();
    const fs::path airplanes =
        fs::absolute("packages") / "Community" / "user-aitraffic" / "SimObjects" / "Airplanes";
    const fs::path tooLong = writeTooLongLiveryFolder(airplanes, 'L');
    const std::string notice = "Not all searched, " + tooLong.string() + ": path too long";
    ASSERT_EQ(mrw::gf_scanLiveries(), mrw::LiveriesScanResult::Completed);
    EXPECT_EQ(messageLine(), notice);
    EXPECT_TRUE(logHas("Path too long, not searched: " + tooLong.string()));
    // Kept for the start-up to show again, once.
    EXPECT_EQ(mrw::gf_takeLeftOutNotice(), notice);
    EXPECT_EQ(mrw::gf_takeLeftOutNotice(), "");

    // Nothing else to find: the error names the first path, with how many more there were.
    g_parameters().MSFS_INSTALL_PATH.current.set(fs::absolute("elsewhere").string());
    const fs::path elsewhere =
        fs::absolute("elsewhere") / "Community" / "user-aitraffic" / "SimObjects" / "Airplanes";
    const fs::path first = writeTooLongLiveryFolder(elsewhere, 'L');
    writeTooLongLiveryFolder(elsewhere, 'M');
    EXPECT_EQ(scanError(), "143: Automatic scan has not found any liveries, " + first.string() +
                               " and 1 more: path too long, see Log.txt");
    EXPECT_EQ(mrw::gf_takeLeftOutNotice(), "");  // a scan that found nothing leaves no notice

    // The package folder itself past the limit: a Community path so long that the one package in it
    // cannot be listed.
    const fs::path far = fs::absolute("far");
    const fs::path community = far / std::string(225 - far.string().size() - 11, 'c') / "Community";
    g_parameters().MSFS_INSTALL_PATH.current.set(community.parent_path().string());
    const std::string name = "user-aitraffic";
    const fs::path package =
        community / (name + std::string(250 - community.string().size() - 1 - name.size(), 'x'));
    ASSERT_EQ(package.string().size(), 250u);
    write(package / "SimObjects" / "Airplanes" / "Mine" / "aircraft.cfg",
          "icao_type_designator=C172\n[fltsim.0]\ntitle=Far C172\n");
    EXPECT_EQ(scanError(),
              "143: Automatic scan has not found any liveries, " + package.string() + ": path too long");
    EXPECT_TRUE(logHas("Path too long, not searched: " + package.string()));
}

// What a scan that found nothing left out is named in place of the advice, the cause last: one
// path with its cause, several with how many more and their cause when they share one.
TEST(NoLiveriesText, NamesWhatWasLeftOutWithItsCause) {
    const std::string unlisted = "cannot list the folder: Permission denied";
    const std::string automatic = "Automatic scan has not found any liveries, ";
    const struct {
        const char* name;
        bool automatic;
        std::vector<mrw::LeftOutPath> leftOut;
        std::string text;
    } cases[] = {
        {"nothing left out",
         true,
         {},
         automatic + "choose a different selection, or switch off automatic and set lfolder parameter(-s)"},
        {"nothing left out, manual", false, {}, "no liveries found"},
        {"one not listed", true, {{"A", unlisted}}, automatic + "A: " + unlisted},
        {"one not listed, manual", false, {{"A", unlisted}}, "no liveries found, A: " + unlisted},
        {"two not listed",
         true,
         {{"A", unlisted}, {"B", unlisted}},
         automatic + "A and 1 more: " + unlisted + ", see Log.txt"},
        {"causes that differ",
         true,
         {{"A", "path too long"}, {"B", unlisted}, {"C", "path too long"}},
         automatic + "A and 2 more: not searched, see Log.txt"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(mrw::gf_noLiveriesText(test.automatic, test.leftOut), test.text) << test.name;
}

// A Community folder that cannot be listed is named with the cause, after the path, in error 43, and
// the package selector is given back for another choice. One past the limit is judged by its length
// before it is listed: Windows would list it as a folder not found.
TEST_F(LiveriesScan, ACommunityFolderThatCannotBeListedIsNamedWithItsCause) {
    mrwtest::RecordingControlSurface controls;
    mrwtest::RecordingControlSurface::Control& selector = controls.bind(g_parameters().AI_PACKAGE_SELECTOR);
    const std::string nothing = "43: Automatic scan has not found any AI packages, ";
    const fs::path far = fs::absolute("far");
    // At 249 units the Community folder is listed: its package is what is too long.
    const struct {
        std::size_t units;
        bool listed;
    } cases[] = {{249, true}, {250, false}, {262, false}};
    for (const auto& test : cases) {
        const fs::path community =
            mrwtest::pathOfUnits(far / std::to_string(test.units), test.units - 10, "c") / "Community";
        ASSERT_EQ(mrwtest::utf16Units(community), test.units);
        const fs::path package = community / "user-aitraffic";
        write(package / "SimObjects" / "Mine" / "aircraft.cfg",
              "icao_type_designator=C172\n[fltsim.0]\ntitle=Far C172\n");
        g_parameters().MSFS_INSTALL_PATH.current.set(path_to_utf8(community.parent_path()));
        selector.enabled = false;
        const std::string expected =
            test.listed ? "143: Automatic scan has not found any liveries, " + path_to_utf8(package)
                        : nothing + path_to_utf8(community);
        EXPECT_EQ(scanError(), expected + ": path too long") << test.units;
        EXPECT_EQ(logHas("Path too long, not searched: " + path_to_utf8(community) + "\n"), !test.listed)
            << test.units;
        EXPECT_TRUE(selector.enabled) << test.units;
    }

    // A Community folder that is a file cannot be listed for another cause, which is named.
    write("file/Community", "");
    g_parameters().MSFS_INSTALL_PATH.current.set(path_to_utf8(fs::absolute("file")));
    selector.enabled = false;
    const std::string error = scanError();
    const std::string named =
        nothing + path_to_utf8(fs::absolute("file") / "Community") + ": cannot list the folder: ";
    EXPECT_EQ(error.substr(0, named.size()), named);
    EXPECT_GT(error.size(), named.size()) << "the cause";
    EXPECT_TRUE(selector.enabled);
}

// A scan the run's end interrupts (the window closed, or a restart) writes nothing and says so in
// Log.txt; the start-up's build after it, which would look for the file it did not write, is left
// out with no error: an interrupted scan is no missing file.
TEST_F(LiveriesScan, AnInterruptedScanSaysSoAndLeavesNoFalseError) {
    const struct {
        const char* name;
        bool windowClosing;
        mrw::ExitReason reason;
        std::string cause;
    } cases[] = {
        {"the window closed", true, mrw::ExitReason::UserClosedSim, "the window was closed"},
        {"a restart", false, mrw::ExitReason::NewSettings, "the run ends (NEW SETTINGS)"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        mrw::g_windowClosing = test.windowClosing;
        mrw::g_exitReason = test.reason;
        mrw::g_stopRequested = true;
        EXPECT_EQ(mrw::gf_scanLiveries(), mrw::LiveriesScanResult::Stopped);
        EXPECT_TRUE(g_parameters().SCAN_LIVERIES.current);
        EXPECT_FALSE(fs::exists(mrw::g_liveriesScannedFile));
        EXPECT_FALSE(fs::exists(mrw::g_errorsFolder));
        EXPECT_TRUE(logHas("Liveries scan interrupted, " + test.cause +
                           ": nothing written, the next start scans again\n"));

        mrw::g_liveriesProcessed = false;
        mrw::g_scannedLiveries().push_back(mrwtest::makeLivery("Partial", "KLM", "", "B738"));
        EXPECT_NO_THROW(mrw::gf_processScannedLiveries());
        EXPECT_FALSE(mrw::g_liveriesProcessed.load());
        EXPECT_TRUE(mrw::g_scannedLiveries().empty());
        EXPECT_FALSE(logHas("not found"));
    }
}

TEST_F(LiveriesScan, AFailedSaveIsAnErrorAndLeavesScanLiveriesOn) {
    // A folder in the file's place that the removal cannot take away.
    fs::create_directories(mrw::g_liveriesScannedFile);
    mrwtest::writeFile(mrw::g_liveriesScannedFile / "x", "");
    try {
        mrw::gf_scanLiveries();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Writing " + mrwtest::nativePath("output/LiveriesScanned.xml") + " failed, see Log.txt");
    }
    EXPECT_TRUE(g_parameters().SCAN_LIVERIES.current);
    EXPECT_TRUE(logHas("==> Failed to write " + mrwtest::nativePath("output/LiveriesScanned.xml")));
    EXPECT_TRUE(fs::exists(mrw::g_incompleteFltsimSectionsFile));  // the reports are still written
}

}  // namespace
