/*
 * Runs the main worker's start-up: lf_startUpMRWV takes the main-worker role and runs lf_runWorker
 * under a guard whose destructor always runs the closing-down steps, and it turns any exception
 * into an error message and a stop with SYSTEM ERROR. lf_runWorker checks the documents folder and
 * detects the installation (parameters, controls, folders, versions, databases, packages folder,
 * RealTraffic mode). It then scans and processes liveries, counts addon airport files, prepares
 * flight plans and park airports, starts the run and enters the main loop. Between the long steps
 * it tests gf_stopping and ends the start-up early. The week-slot packing records the current
 * weekday and half-hour as one number.
 */
#include "run/main_worker.h"

#include <fmt/format.h>

#include <exception>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "aircraft/dbase_reader.h"
#include "aircraft/liveries_scan.h"
#include "aircraft/livery_catalogue.h"
#include "airports/airports_database.h"
#include "app/edit_fields.h"
#include "app/main_window.h"
#include "app/process_entry.h"
#include "app/updater.h"
#include "app/window_procedure.h"
#include "config/control_updates.h"
#include "config/first_run.h"
#include "config/packages_folder.h"
#include "config/parameter_catalogue.h"
#include "config/parameter_display.h"
#include "config/traffic_range.h"
#include "foundation/file_names.h"
#include "foundation/file_system.h"
#include "foundation/fixed_code.h"
#include "foundation/log.h"
#include "foundation/message_line.h"
#include "foundation/text_encoding.h"
#include "foundation/thread_roles.h"
#include "foundation/time_texts.h"
#include "foundation/user_error_exception.h"
#include "foundation/version_data.h"
#include "run/main_loop_internal.h"
#include "run/main_worker_internal.h"
#include "run/run_end.h"
#include "run/run_end_internal.h"
#include "run/run_start_internal.h"
#include "traffic/model/main_loop_state.h"
#include "traffic/parking/park_airports_list.h"
#include "traffic/parking/parking_controls.h"
#include "traffic/sim/flight_plan_files.h"

namespace fs = std::filesystem;

namespace mrw {

namespace {

// The install-path ending that is cut off; '/' counts as the separator on this platform.
constexpr std::string_view kCommunityEnding = "Community";

// Runs lf_closingDown once when the worker's body is left, whichever way.
class ClosingDownGuard {
  public:
    ClosingDownGuard() = default;
    ClosingDownGuard(const ClosingDownGuard&) = delete;
    ClosingDownGuard& operator=(const ClosingDownGuard&) = delete;
    ~ClosingDownGuard() {
        // The count taken at construction is compared with the count now: a larger count means an
        // exception is unwinding the body, so the non-throwing variant runs, because a throw
        // escaping a destructor terminates the program.
        if (std::uncaught_exceptions() > m_uncaught) {
            lf_closingDownNoThrow();
        } else {
            lf_closingDown();
        }
    }

  private:
    // Taken when the guard is built, so exceptions already in flight around it are not counted.
    int m_uncaught = std::uncaught_exceptions();
};

void lf_requireDocsFolder() {
    if (!fs::is_directory(fs::status(g_docsFolder))) {
        throw UserErrorException(
            41, fmt::format("{} must be run from the {} folder!", kProductName, kProductName));
    }
}

void lf_readDatabases() {
    // g_dbaseLoaded keeps a restart in the same process from reading the data files again; the
    // airports are read on every start.
    if (!g_dbaseLoaded.load()) {
        const bool read = gf_readDbase();
        g_dbaseLoaded = true;
        if (!read) throw std::runtime_error("reading data files failed!");
    }
    if (!gf_readAirports()) {
        throw std::runtime_error(fmt::format("reading '{}' failed!", path_to_utf8(g_airportsEncFile)));
    }
}

void lf_settlePackagesFolder(const StringParameter& installPath) {
    ControlParameter& allInstallPath = g_parameters().ALL_INSTALL_PATH;
    allInstallPath.current.set(installPath.current.get());
    gf_enableControl(allInstallPath, true);
    gf_showStringParameter(allInstallPath);
    // Error 150 is thrown only when the path is empty and detection fails; the run end's wait for
    // the user lets a typed path restart the run.
    if (allInstallPath.current.empty() && !gf_detectPackagesPath()) {
        throw UserErrorException(
            150,
            "No install path detected. Type the full path to your Community folder above, then press Enter");
    }
}

void lf_decideRealTrafficMode() {
    const StringParameter& address = g_parameters().RT_IP_ADDRESS;
    // Any address other than the default counts as ConfiguredAddress without looking for the file;
    // only the default address leads to the RealTraffic.jar check.
    if (address.current.get() != address.defaultValue) {
        g_realTrafficMode = RealTrafficMode::ConfiguredAddress;
        return;
    }
    const bool here = fs::exists(gf_appDataPath() / "InsideSystems" / "RealTraffic.jar");
    g_realTrafficMode = here ? RealTrafficMode::ThisPc : RealTrafficMode::OtherPc;
    gf_setMessage(fmt::format("RealTraffic {}detected at this PC", here ? "" : "not "), true);
}

void lf_countAddonAirportFiles() {
    MainWindow& window = g_mainWindow();
    window.simaddonCount = static_cast<std::int32_t>(gf_countFiles(g_mySimaddonFolder));
    // Invalidated after each count, so each number shows as soon as it is known.
    gf_invalidateStatusBand();
    window.thirdPartyCount = static_cast<std::int32_t>(gf_countFiles(g_myThirdpartyFolder));
    gf_invalidateStatusBand();
}

void lf_applyStoredDestination() {
    const std::string destination = g_parameters().DESTINATION.current.get();
    if (destination.empty()) return;
    // Only a code found in the airport database is applied; an unknown stored code stays in the
    // parameter but sets no destination.
    if (const std::optional<Airport> airport = gf_findAirport(FixedCode<4>(destination)))
        lf_setDestination(destination, airport->lalo());
}

void lf_placeWindow() {
    const HWND hwnd = g_mainWindowView().hwnd.load();
    if (hwnd == nullptr) return;
    // The zero position and size are ignored under SWP_NOMOVE | SWP_NOSIZE, so only the z-order
    // changes.
    const HWND order = g_parameters().ALWAYS_ON_TOP.current ? HWND_TOPMOST : HWND_NOTOPMOST;
    SetWindowPos(hwnd, order, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The liveries scan's notice of paths it left out, which the start-up's own lines have replaced: a
// notice, which the main loop's first messages do not replace before the user can have read it.
void lf_showLeftOutNotice() {
    const std::string notice = gf_takeLeftOutNotice();
    if (!notice.empty()) gf_setNotice(notice);
}

// The start-up stopped early: the reason that stopped it stands, else USER CLOSED SIM. The window
// is not marked closing, so that a stop for a restart still restarts.
void lf_endStartUp() {
    gf_stopWithReason(ExitReason::UserClosedSim, 0);
}

// The start-up steps; returns when the run is over or is to end. A window closed after the last run
// end decided to restart starts no run.
void lf_runWorker() REQUIRES(g_mainWorkerRole) {
    if (gf_stopping()) return lf_endStartUp();
    lf_requireDocsFolder();
    if (!lf_detectInstallation()) return;
    for (const fs::path* plain : {&g_airportsXmlFile, &g_aigRegcodesXmlFile, &g_dbaseXmlFile})
        gf_removeFile(*plain);
    // hardware_concurrency returns 0 when the count is unknown, which gives a limit of 2; with 8
    // processors the limit is 8.
    const unsigned processors = std::thread::hardware_concurrency();
    g_scanThreadLimit = processors < 1 ? 2 : static_cast<std::int32_t>(processors);
    g_scanThreadsRunning = 0;
    // A scan runs when the user asks for one or when no scan result file exists yet; processing
    // the results follows in both cases.
    if (g_parameters().SCAN_LIVERIES.current || !fs::exists(g_liveriesScannedFile)) gf_scanLiveries();
    gf_processScannedLiveries();
    if (gf_stopping()) return lf_endStartUp();
    lf_countAddonAirportFiles();
    if (gf_stopping()) return lf_endStartUp();
    gf_createFlightPlanFolder();
    lf_readMyParkAirports();
    gf_enableControl(g_parameters().rereadButton, true);
    lf_applyStoredDestination();
    lf_placeWindow();
    if (!lf_startRun()) return lf_endStartUp();
    lf_showLeftOutNotice();
    lf_mainLoop();
}

// SYSTEM ERROR stored over the reason so far, unless a window close or an error already decided
// how the run ends.
void lf_directSystemError() {
    ExitReason reason = g_exitReason.load();
    // A failed compare_exchange_weak, whether spurious or caused by another thread's store,
    // reloads the reason, so the four kept reasons are tested again before the next try. For
    // example, NotYetSet becomes SystemError, while ReaderError stays.
    while (reason != ExitReason::UserClosedSim && reason != ExitReason::SimConnectError &&
           reason != ExitReason::ReaderError && reason != ExitReason::SystemError &&
           !g_exitReason.compare_exchange_weak(reason, ExitReason::SystemError)) {
    }
    // The stop is requested even when the earlier reason was kept.
    g_stopRequested = true;
}

}  // namespace

std::int64_t gf_packWeekSlot(std::pair<int, int> weekdayAndSlot) {
    const auto [weekday, slot] = weekdayAndSlot;
    // A negative weekday or slot gives -1 instead of a packed value.
    if (weekday < 0 || slot < 0) return -1;
    // The slot goes in the upper 32 bits and the weekday in the lower ones: weekday 3, slot 17
    // gives 17 × 4294967296 + 3 = 73014444035.
    return (static_cast<std::int64_t>(slot) << 32) | static_cast<std::int64_t>(weekday);
}

void gf_refreshWeekSlot() {
    g_weekSlotNow = gf_packWeekSlot(gf_weekdayAndHalfHour());
}

void lf_startUpMRWV() {
    // Built before the guard, so it is destroyed after it: the closing-down steps still run with
    // the main-worker role held.
    const ThreadRoleScope role(g_mainWorkerRole);
    const ClosingDownGuard closingDown;
    try {
        lf_runWorker();
    } catch (const UserErrorException& e) {
        const std::string text = e.what();
        gf_setErrorMessage(text.empty() ? "Unknown exception" : text);
        // User errors and unknown exceptions keep a reason already decided; the other branches go
        // through gf_stopWithReason.
        lf_directSystemError();
    } catch (const fmt::format_error& e) {
        gf_setErrorMessage(fmt::format("std::format error: {}", e.what()));
        gf_setErrorMessage(e.what());
        gf_stopWithReason(ExitReason::SystemError, 0);
    } catch (const std::bad_alloc& e) {
        gf_setErrorMessage(e.what());
        gf_stopWithReason(ExitReason::SystemError, 0);
    } catch (const std::exception& e) {
        gf_setErrorMessage(e.what());
        gf_stopWithReason(ExitReason::SystemError, 0);
    } catch (...) {
        gf_setErrorMessage("Unknown exception");
        lf_directSystemError();
    }
}

void lf_closingDownNoThrow() {
    try {
        lf_closingDown();
    } catch (...) {
        // Nothing more can be done on the way out of the worker.
    }
}

bool lf_detectInstallation() {
    lf_prepareParameters();
    gf_invalidateStatusBand();
    lf_initControls();
    StringParameter& installPath = gf_activeInstallPath();
    gf_cutCommunityEnding(installPath);
    lf_createFolders();
    // The version check is skipped while a restart is pending; when it fails, the start-up ends
    // here.
    if (!g_restartPending.load() && !gf_checkVersions()) return false;
    gf_refreshWeekSlot();
    lf_readDatabases();
    lf_settlePackagesFolder(installPath);
    gf_invalidateControlPanel();
    // In production mode the start-up stops once the databases and the packages folder are
    // settled, before the RealTraffic mode is decided.
    if (g_productionMode.load()) {
        lf_productionStop();
        return false;
    }
    lf_decideRealTrafficMode();
    return true;
}

void gf_cutCommunityEnding(StringParameter& installPath) {
    const std::string value = installPath.current.get();
    const std::size_t ending = kCommunityEnding.size() + 1;
    // The ending is 10 characters, "Community" plus its separator. A value of just "Community" is
    // too short and stays as it is.
    if (value.size() < ending || !value.ends_with(kCommunityEnding)) return;
    // For "D:\MSFS\Community" the character at size − 10 is '\', so "D:\MSFS" is saved.
    // "MyCommunity" has 'y' there and is left unchanged.
    const char separator = value[value.size() - ending];
    if (separator != '\\' && separator != '/') return;
    installPath.setAndSave(value.substr(0, value.size() - ending));
}

void lf_createFolders() {
    for (const fs::path* folder :
         {&g_outputFolder, &g_infoFolder, &g_errorsFolder, &g_airportsFolder, &g_learnedFolder,
          &g_learnedStockFolder, &g_learnedSimaddonFolder, &g_learnedThirdpartyFolder, &g_mySimaddonFolder,
          &g_myThirdpartyFolder, &g_myRegcodesFolder}) {
        // Existing folders are skipped; create_directories also makes any missing parent folders.
        if (!fs::is_directory(fs::status(*folder))) fs::create_directories(*folder);
    }
    // The object-id list is removed at every start, so each run writes its own.
    if (fs::exists(g_objectIdListFile)) fs::remove(g_objectIdListFile);
}

void lf_productionStop() {
    // Does nothing outside production mode; a failure to mark closing is logged and leaves exit
    // code 1.
    if (!g_productionMode.load()) return;
    try {
        gf_logLine("production");
        g_exitCode = 0;
        gf_markClosing();
    } catch (const std::exception& e) {
        gf_logError(fmt::format("exception {}", e.what()));
        g_exitCode = 1;
    }
}

}  // namespace mrw
