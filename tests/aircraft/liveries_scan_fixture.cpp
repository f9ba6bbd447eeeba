/*
 * Sets up and tears down the liveries scan tests. SetUp saves the scan settings, points the
 * install path at an absolute packages folder, limits the scan to three threads and builds small
 * packages there. TearDown restores the saved settings, clears every lfolder parameter and the
 * run's stop and exit state, and empties the scanned liveries. scanError and scannedElements read
 * a scan's outcome back as text.
 */
#include "liveries_scan_fixture.h"

#include "aircraft/liveries_scan.h"
#include "aircraft/livery_scan_pool.h"
#include "aircraft_test_support.h"
#include "config/parameter_catalogue.h"
#include "foundation/file_names.h"
#include "foundation/run_state.h"
#include "foundation/simulator_choice.h"
#include "liveries_test_support.h"
#include "support/test_support.h"

namespace mrwtest {

namespace {

namespace fs = std::filesystem;
using mrw::g_parameters;

// Builds UTF-16LE bytes from ASCII: a byte order mark, then each character followed by a zero
// byte. For example, "ab" gives FF FE 'a' 00 'b' 00.
std::string utf16le(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

}  // namespace

// The error the scan ends with, or "no error".
std::string scanError() {
    // The scan's return value is dropped: only an exception's text, or "no error", is compared by
    // the tests.
    try {
        mrw::gf_scanLiveries();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

void LiveriesScan::SetUp() {
    mrwtest::seedLiveriesDatabase();
    fs::create_directories(mrw::g_infoFolder);
    fs::create_directories(mrw::g_docsFolder);
    auto& p = g_parameters();
    // TearDown puts these back by index, so the order here must match its order.
    m_saved = {p.LIG_AUTOMATIC.current, p.LIG_PRIORITIZE.current, p.SCAN_LIVERIES.current};
    m_selector = p.AI_PACKAGE_SELECTOR.current.get();
    m_installPath = p.MSFS_INSTALL_PATH.current.get();
    p.LIG_AUTOMATIC.current = true;
    p.LIG_PRIORITIZE.current = true;
    p.SCAN_LIVERIES.current = true;
    p.AI_PACKAGE_SELECTOR.current.set("AIG, FSLTL, JF, MTL");
    // Made absolute here, so later changes of the working folder do not move the packages the scan
    // looks in.
    p.MSFS_INSTALL_PATH.current.set(path_to_utf8(fs::absolute("packages")));
    mrw::g_msfs2020 = true;
    mrw::g_scanThreadLimit = 3;
    mrw::g_scanThreadsRunning = 0;
    buildPackages();
}

void LiveriesScan::TearDown() {
    auto& p = g_parameters();
    p.LIG_AUTOMATIC.current = m_saved[0];
    p.LIG_PRIORITIZE.current = m_saved[1];
    p.SCAN_LIVERIES.current = m_saved[2];
    p.AI_PACKAGE_SELECTOR.current.set(m_selector);
    p.MSFS_INSTALL_PATH.current.set(m_installPath);
    // Manual-mode tests fill lfolder entries, and clearing them keeps those entries out of the
    // next test.
    for (auto& lfolder : p.lfolder)
        lfolder.current.set("");
    mrw::g_stopRequested = false;
    mrw::g_windowClosing = false;
    mrw::g_exitReason = mrw::ExitReason::NotYetSet;
    mrw::g_scannedLiveries().clear();
    mrwtest::resetAircraftData();
}

void LiveriesScan::write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    mrwtest::writeFile(file, text);
}

void LiveriesScan::buildPackages() {
    const fs::path community = "packages/Community";
    const fs::path aig = community / "aig-aitraffic-oci-beta/SimObjects/Airplanes";
    // The title "Shared Title" also appears in the FSLTL package, so the second copy is reported
    // as already existing.
    write(aig / "AIG_B738/aircraft.cfg",
          "[General]\nicao_type_designator=B738\n"
          "[fltsim.0]\ntitle=AIG KLM 1\nicao_airline=KLM\n"
          "[fltsim.1]\ntitle=AIG KLM 2\nicao_airline=KLM\natc_id=PH-AAA\n"
          "[fltsim.2]\ntitle=Shared Title\nicao_airline=DLH\n");
    write(aig / "AIG_A320/aircraft.cfg",
          "icao_type_designator=A320\n[fltsim.0]\ntitle=AIG EZY A320\nicao_airline=EZY\ndescription=" +
              std::string(100 * 1024, 'd') + "\n");
    write(aig / "AIG_Empty/aircraft.cfg", "[General]\nicao_type_designator=B738\n");
    // A fltsim number above 10000 is listed in the invalid aircraft.cfg report.
    write(aig / "AIG_Bad/aircraft.cfg", "icao_type_designator=B738\n[fltsim.10001]\ntitle=Bad\n");
    // A number too large to parse is logged as an incorrect fltsim number.
    write(aig / "AIG_Overflow/aircraft.cfg",
          "icao_type_designator=B738\n[fltsim.99999999999]\ntitle=Overflow\n");
    // The length 12 keeps the embedded zero byte, which a plain C-string constructor would stop
    // at.
    write(aig / "AIG_Bin/aircraft.cfg",
          std::string("\x00\x01\x02\xFF[fltsim.", 12) + std::string(5000, '\xFE'));

    const fs::path fsltl = community / "fsltl-traffic-base/SimObjects/Airplanes";
    write(fsltl / "FSLTL_B738/aircraft.cfg",
          "icao_type_designator=B738\n[fltsim.0]\ntitle=FSLTL KLM 1\nicao_airline=KLM\n"
          "[fltsim.1]\ntitle=Shared Title\nicao_airline=DLH\n");
    write(fsltl / "FSLTL_A320/aircraft.cfg",
          utf16le("icao_type_designator=A320\r\n[fltsim.0]\r\ntitle=FSLTL TRA A320\r\nicao_airline=TRA\r\n"));

    const fs::path ivao = community / "IVAO_MTL/SimObjects/Airplanes/IVAO_B744";
    fs::create_directories(ivao / "texture.DLH");
    write(ivao / "aircraft.cfg", "[fltsim.0]\ntitle=B744 DLH Cargo\ntexture=DLH\n");

    write(community / "user-aitraffic/SimObjects/Airplanes/Mine/aircraft.cfg",
          "icao_type_designator=C172\n[fltsim.0]\ntitle=User PVT C172\n");
    // Examined by the FSLTL finder before its package; no code page holds its name.
    write(community / "a\xCF\x89-aircraft-pack/aircraft.cfg", "");
    // A plain file whose name holds a package word, which the finder takes and then skips.
    write(community / "justflight-fstraffic-module.txt", "a file, not a package");
    fs::create_directories("packages/Official");
}

std::vector<std::string> LiveriesScan::scannedElements() {
    std::vector<std::string> elements;
    for (const std::string& line : mrwtest::readLines(mrw::g_liveriesScannedFile)) {
        // Keeps each line from its "<l " onward, dropping indentation, and skips lines with no
        // element.
        const auto start = line.find("<l ");
        if (start != std::string::npos) elements.push_back(line.substr(start));
    }
    return elements;
}

}  // namespace mrwtest
