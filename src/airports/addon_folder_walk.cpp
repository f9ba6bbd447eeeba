/*
 * Finds addon and streamed airports for the airports scan and turns each one into an airport file.
 * lf_scanFolders checks each configured folder in turn. A folder whose path contains
 * "StreamedPackages" goes to the one-level package scan, and any other folder to the recursive BGL
 * walk. A streamed package is identified by an ICAO code in its path, then linked to an archived
 * file or generated from facility data read over SimConnect. A BGL file with an airport section
 * goes to the facility reader, then the BGL reader. All steps append lines to the shared
 * g_scanReport, which is written out at set points and when a stop is requested, and gf_stopping
 * is polled between items so that a stop ends the walks early.
 */
#include "airports/addon_folder_walk.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "aircraft/publishers.h"
#include "airports/airport_file.h"
#include "airports/airport_file_generation.h"
#include "airports/airports_database.h"
#include "airports/airports_scan_report.h"
#include "airports/bgl_airport_reader.h"
#include "airports/bgl_file.h"
#include "airports/facility_reader.h"
#include "airports/tblo_packaging.h"
#include "foundation/file_names.h"
#include "foundation/file_system.h"
#include "foundation/left_out_paths.h"
#include "foundation/log.h"
#include "foundation/message_line.h"
#include "foundation/path_limits.h"
#include "foundation/run_state.h"
#include "foundation/text_encoding.h"
#include "foundation/window_model.h"

namespace fs = std::filesystem;

namespace mrw {
namespace {

// A streamed package whose name below the scanned folder contains any of these parts is passed
// over without a report line.
constexpr std::array<std::string_view, 40> kSkippedPackageParts{"fs20-",
                                                                "-landingchallenge-",
                                                                "-cabin-services",
                                                                "-credits-override",
                                                                "-devmode-streamed",
                                                                "-livingworld",
                                                                "-fa18e-character",
                                                                "-jetways",
                                                                "-material-lib",
                                                                "-palettelib",
                                                                "-procedural-hangar-",
                                                                "-eventtriggers",
                                                                "-event-rescuechallenge",
                                                                "-discovery-",
                                                                "-challenges-",
                                                                "-aircraft-",
                                                                "-ships-",
                                                                "-certification-",
                                                                "-training-",
                                                                "-activities-",
                                                                "-passiveaircraft-",
                                                                "-trainings-",
                                                                "-fs-base-",
                                                                "-runway-lights",
                                                                "-travelbook-",
                                                                "-simobjects-",
                                                                "-airrace-",
                                                                "-procedural-",
                                                                "-palette-",
                                                                "-spotlight-",
                                                                "-modellib-",
                                                                "-texturelib",
                                                                "-textlib",
                                                                "-scenery-",
                                                                "-surface-",
                                                                "-vfx-",
                                                                "-coverage-",
                                                                "-point-of-interest",
                                                                "-proceduralgeneration",
                                                                "-simattachmentlib-"};

// Packages whose name contains one of these are handled as the simulator's own: publisher
// "simaddon", a fixed manifest, and a count on the window.
constexpr std::array<std::string_view, 3> kSimulatorAirportParts{"asobo-airport", "microsoft-airport",
                                                                 "microsoft-eddk"};

// Matched in the lower-cased path below the walked root, so a hit anywhere in that path skips the
// folder with its whole subtree, or the file.
constexpr std::array<std::string_view, 13> kSkippedFolderWords{
    "tutorials",  "aircraft",  "bushtrip",        "discovery",           "point-of-interest",
    "simobjects", "vcockpits", "aig-aitraffic",   "justflight-aircraft", "fsltl",
    "gsx-pro",    "gsx-world", "landingchallenge"};

// Matched in the path below the root as written, without lower-casing, and only for files named
// .bgl.
constexpr std::array<std::string_view, 7> kSkippedFileWords{
    "statics",         "afcad updates",    "_heliports",   "duijffmedia-eham-remove",
    "immersivelights", "immersive-lights", "bksq-scenery-"};

template <std::size_t N>
bool lf_containsAny(std::string_view text, const std::array<std::string_view, N>& parts) {
    // A plain substring test at any position.
    return std::any_of(parts.begin(), parts.end(),
                       [text](std::string_view part) { return text.find(part) != std::string_view::npos; });
}

// The entry's path below the walked folder, as UTF-8 text.
std::string lf_below(const fs::path& entry, const fs::path& root) {
    return path_to_utf8(entry.lexically_relative(root));
}

void lf_report(std::string line) {
    g_scanReport.push_back(std::move(line));
}

// Link, else facility data and a generated file; the streamed walk has no BGL fallback.
void lf_linkOrGenerate(AirportFile& file) {
    if (lf_linkArchivedApf(file)) return;
    int helipads = 0;
    if (gf_readFacilityStands(file.code.view(), file, helipads)) {
        lf_writeGeneratedApf(file, helipads);
        return;
    }
    // When neither a link nor the facility read succeeds, the failure goes to Log.txt and the
    // report, and the report is written at once. No file is made for this airport.
    const std::string line = fmt::format(
        "Reading Facilites data for {} via SimConnect failed, is MSFS connected?", file.code.view());
    gf_logLine(line);
    lf_report(line);
    gf_writeScanReport();
}

// The code of a streamed package from its path; nothing (with its report line) when none is known.
std::optional<FixedCode<4>> lf_packageCode(const std::string& pathText) {
    const IcaoCodeInText found = gf_icaoInText(pathText);
    // A path with no ICAO code at all gives nothing and adds no line.
    if (!found.found) return std::nullopt;
    if (!gf_isKnownAirport(found.code)) {
        lf_report("no supported airport ICAO in BGL path");
        return std::nullopt;
    }
    return found.code;
}

void lf_simulatorPackage(const fs::path& package, const std::string& pathText, int& count) {
    lf_report(fmt::format("\n{}", pathText));
    const auto code = lf_packageCode(pathText);
    if (!code) return;
    lf_report(fmt::format("airport has '{}' in directory path", code->view()));
    // Counts only packages with a known code and refreshes the window at every tenth (10, 20 and
    // so on). The final figure is set after the scan from the files in the simaddon folder.
    if (++count % 10 == 0) gf_showAirportCount(g_mainWindow().simaddonCount, count);
    AirportFile file;
    file.code = *code;
    file.sourcePath = package;
    file.bglPathText = pathText;
    file.publisher = "simaddon";
    file.manifest = ManifestData{"", "", "microsoft", "asobo"};
    lf_linkOrGenerate(file);
}

void lf_publisherPackage(const fs::path& package, const std::string& pathText) {
    lf_report(fmt::format("\n{}", pathText));
    const auto code = lf_packageCode(pathText);
    if (!code) return;
    lf_report(fmt::format("airport has '{}' in folder path", code->view()));
    gf_writeScanReport();
    AirportFile file;
    file.code = *code;
    file.sourcePath = package;
    file.bglPathText = pathText;
    // Without a known publisher in the path, the file keeps the publisher AirportFile starts with.
    if (auto publisher = gf_publisherOfPath(pathText)) {
        file.publisher = *publisher;
        lf_report(fmt::format("publisher '{}' found", file.publisher));
    }
    gf_writeScanReport();
    lf_linkOrGenerate(file);
}

bool lf_stopRequested() {
    if (!gf_stopping()) return false;
    // A stop writes the report first, so the lines gathered so far are written.
    gf_writeScanReport();
    return true;
}

// One BGL file of the recursive walk.
void lf_processBglCandidate(const fs::path& path) {
    if (lf_processFacilities(path)) return;
    lf_report("Facilities reader did not succeed, trying the BGL file reader ...");
    lf_processBGLfile(path);
}

std::string lf_lowerAscii(std::string text) {
    // ASCII only: the bytes of multi-byte UTF-8 characters are left as they are, so non-ASCII
    // letters keep their case.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// A file named as a BGL file that no file word excludes.
bool lf_isBglByName(const fs::path& path, const fs::path& root) {
    // The extension is compared case-insensitively, so "airport.BGL" qualifies.
    if (lf_lowerAscii(path_to_utf8(path.extension())) != ".bgl") return false;
    return !lf_containsAny(lf_below(path, root), kSkippedFileWords);
}

// A BGL file with an airport section that no filter excludes.
bool lf_isBglCandidate(const fs::directory_entry& entry, const fs::path& root) {
    std::error_code error;
    // A status error counts as not a regular file. The name test runs first, so gf_bglHasAirport
    // is reached only for files that pass it.
    if (!entry.is_regular_file(error)) return false;
    return lf_isBglByName(entry.path(), root) && gf_bglHasAirport(entry.path());
}

// Never in silence: an airport left out must be found in Log.txt and the report.
void lf_leaveOut(const fs::path& path) {
    lf_report(gf_logPathTooLong(path));
}

// The report's line of a search in the folder that `cause` ended ("===>" and two blanks: users know it).
std::string lf_abortedLine(const fs::path& folder, std::string_view cause) {
    return fmt::format("{} airports search in folder {} aborted, cause: {}", "===> ", path_to_utf8(folder),
                       cause);
}

// The folder's entries sorted by name; a folder that cannot be listed (or read to its end) gives what
// was listed, and is named with the cause: one that may not be opened too, whose airports would be
// missing without a word.
std::vector<fs::directory_entry> lf_sortedEntries(const fs::path& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code error;
    // Listing stops at the first error, whether from opening or advancing, and the entries read up
    // to then are kept.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(*it);
    }
    if (error) {
        const std::string line = lf_abortedLine(folder, gf_cannotListText(error));
        gf_logLine(line);
        lf_report(line);
    }
    // Sorting by path makes the walk order independent of the order in which the file system lists
    // entries.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The recursive walk below `root`, depth first in name order; false once the run is stopping. An
// exception while one entry is handled is reported and the walk goes on.
bool lf_walkBglFolder(const fs::path& folder, const fs::path& root) {
    for (const fs::directory_entry& entry : lf_sortedEntries(folder)) {
        std::error_code error;
        // A symbolic link is never descended: it is not a folder here, and as a file it is taken
        // only if it resolves to a regular BGL file.
        const bool isFolder = entry.is_directory(error) && !entry.is_symlink(error);
        try {
            switch (gf_judgeBglWalkEntry(entry.path(), root, isFolder)) {
                case BglWalkJudgement::Skipped:
                    // A skipped folder is not descended, so nothing below it is read or named.
                    continue;
                case BglWalkJudgement::TooLong:
                    // Of the files, only those the walk would read are worth naming.
                    if (isFolder || lf_isBglByName(entry.path(), root)) lf_leaveOut(entry.path());
                    continue;
                case BglWalkJudgement::Take:
                    break;
            }
            if (!isFolder && lf_isBglCandidate(entry, root)) {
                // The stop check comes before each candidate is read, and the false result travels
                // up through every level of the recursion.
                if (gf_stopping()) return false;
                lf_processBglCandidate(entry.path());
            }
        } catch (const std::exception& e) {
            // The report line names the walked root, not the entry that failed. A folder whose
            // handling threw is not descended, but the rest of this folder is still walked.
            lf_report(lf_abortedLine(root, e.what()));
            continue;
        }
        // Descent runs outside the try, so a failure deeper down is caught by the loop of the
        // folder where it happened.
        if (isFolder && !lf_walkBglFolder(entry.path(), root)) return false;
    }
    return true;
}

}  // namespace

BglWalkJudgement gf_judgeBglWalkEntry(const fs::path& entry, const fs::path& root, bool isFolder) {
    // Filters see the lower-cased path below the root, and any such path containing g_fsBaseName
    // is skipped. The length limits apply to the full path text instead.
    const std::string below = lf_lowerAscii(lf_below(entry, root));
    if (below.find(path_to_utf8(g_fsBaseName)) != std::string::npos ||
        lf_containsAny(below, kSkippedFolderWords)) {
        return BglWalkJudgement::Skipped;
    }
    const std::string text = path_to_utf8(entry);
    const bool tooLong = isFolder ? gf_isFolderPathTooLong(text) : gf_isFilePathTooLong(text);
    return tooLong ? BglWalkJudgement::TooLong : BglWalkJudgement::Take;
}

void lf_scanStreamedAirports(const fs::path& folder) {
    gf_setMessage("Scanning for streamed airports ...", false);
    const std::string header =
        fmt::format("\n***** Scanning for streamed airports in:\n{}\n", path_to_utf8(folder));
    gf_logLine(header);
    lf_report(header);
    int count = 0;
    std::vector<fs::path> packages;
    for (const fs::directory_entry& entry : lf_sortedEntries(folder)) {
        std::error_code error;
        const fs::file_status status = entry.status(error);
        // An entry that vanished since the listing simply counts as not a folder. Any other status
        // error throws and ends this scan.
        if (error && error != std::errc::no_such_file_or_directory) {
            throw fs::filesystem_error("status", entry.path(), error);
        }
        if (fs::is_directory(status)) packages.push_back(entry.path());
    }
    for (const fs::path& package : packages) {
        const std::string name = lf_below(package, folder);
        if (lf_containsAny(name, kSkippedPackageParts)) continue;
        // A stop is checked before and after each package, so at most the current package is
        // finished after a stop.
        if (lf_stopRequested()) break;
        const std::string pathText = path_to_utf8(package);
        if (lf_containsAny(name, kSimulatorAirportParts)) {
            lf_simulatorPackage(package, pathText, count);
        } else {
            lf_publisherPackage(package, pathText);
        }
        if (lf_stopRequested()) break;
    }
    // Runs even after a stop. The window count then comes from the files in the simaddon folder,
    // not from the running count.
    lf_copySimaddonToTblo();
    gf_showAirportCount(g_mainWindow().simaddonCount,
                        static_cast<std::int32_t>(gf_countFiles(g_mySimaddonFolder)));
}

void lf_scanAirportFolder(const fs::path& folder) {
    const std::string header =
        fmt::format("\n***** Scanning for {} airports in:\n{}\n", "addon", path_to_utf8(folder));
    gf_setMessage(header, true);
    lf_report(header);
    // The walk's result, which is false after a stop, is dropped.
    lf_walkBglFolder(folder, folder);
}

void lf_scanFolders(const std::vector<fs::path>& folders) {
    for (const fs::path& folder : folders) {
        // An empty path is passed over without a message.
        if (folder.empty()) continue;
        const std::string text = path_to_utf8(folder);
        // Judged before its status, which Windows gives as "not found" for a path past its limit.
        if (gf_isFolderPathTooLong(text)) {
            lf_leaveOut(folder);
            gf_setMessage(gf_pathTooLongText(folder), false);
            continue;
        }
        // The throwing form of fs::status: a missing folder gives a not-found status, while other
        // errors throw out of the scan.
        const fs::file_status status = fs::status(folder);
        if (!fs::exists(status)) {
            gf_setMessage(text + " does not exist, skipped!", true);
        } else if (!fs::is_directory(status)) {
            gf_setMessage(text + " is not a folder name, skipped!", true);
        } else if (text.find("StreamedPackages") != std::string::npos) {
            lf_scanStreamedAirports(folder);
        } else {
            lf_scanAirportFolder(folder);
        }
    }
}

}  // namespace mrw
