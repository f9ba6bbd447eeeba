/*
 * Builds the park airport's learned airport file from the stands in memory and writes it to the
 * publisher's learned folder. lf_saveLearnedFiles runs lf_save and then resets g_optionCount,
 * whether or not a file was written. lf_save gives up when the stands were read incompletely or
 * the publisher maps to no folder. Otherwise it creates the folder and saves what lf_learnedFile
 * assembles. A handmade file keeps all stands and its quality factors. Any other file keeps only
 * stands that carry something learned, including learned stands that matched no stand of the
 * airport file.
 */
#include "traffic/parking/learned_files_saver.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "airports/airport_file.h"
#include "airports/airport_file_lookup.h"
#include "airports/learned_airport_files.h"
#include "airports/quality_factors.h"
#include "foundation/log.h"
#include "foundation/simulator_choice.h"
#include "foundation/text_encoding.h"
#include "foundation/text_helpers.h"
#include "foundation/time_texts.h"
#include "traffic/parking/static_parking.h"

namespace mrw {

namespace {

// A stand whose only uses came from the airport file is left with no options by
// lf_keepLearnedUses, so unless it is manual or had its radius or cargo changed, it is dropped.
bool lf_worthKeeping(const Stand& stand) {
    return stand.manual || !stand.options.empty() || stand.radiusChanged || stand.cargoChanged;
}

// Only what was learned here goes into a learned file: the uses read from the airport file and
// the inactive ones are dropped from the stand itself.
void lf_keepLearnedUses(Stand& stand) {
    std::erase_if(stand.options,
                  [](const StandOption& option) { return option.origin == 1 || option.sequence == 0; });
}

AirportFile lf_learnedFile() REQUIRES(g_mainWorkerRole) {
    AirportFile file;
    file.code = g_parkAirport.code;
    file.airportName = g_parkApfInfo.airportName;
    file.publisher = g_parkApfInfo.publisher;
    file.altitude = g_parkApfInfo.altitude;
    // Handmade files are copied whole with their real quality factors, and the uses on
    // g_parkStands stay untouched. Learned files get zero factors.
    if (g_handmade) {
        file.stands = g_parkStands;
        const QualityFactors factors = gf_qualityFactors();
        file.Qf_real = factors.real;
        file.Qf_soft = factors.soft;
        return file;
    }
    file.Qf_real = 0;
    file.Qf_soft = 0;
    // The filter edits g_parkStands in place, so these stands lose their airport-file and inactive
    // uses for good. The caller clears the stands right after saving.
    for (Stand& stand : g_parkStands) {
        lf_keepLearnedUses(stand);
        if (lf_worthKeeping(stand)) file.stands.push_back(stand);
    }
    // Unmatched stands are only tested, not stripped, so all of their uses are written as they
    // are.
    for (const Stand& stand : g_unmatchedLearnedStands)
        if (lf_worthKeeping(stand)) file.stands.push_back(stand);
    return file;
}

// A learned file is rewritten whole: from stands that were not all read it would lose what the
// stands not read had learned.
bool lf_standsComplete() REQUIRES(g_mainWorkerRole) {
    // An empty stand list counts as incomplete too, so an airport that gave no stands never
    // overwrites its learned file.
    if (g_learnedStandsIncomplete || g_parkStands.empty()) {
        gf_logError(fmt::format("{} learned file of {} not saved: its stands were not read completely",
                                gf_utcTimeOfDay(), g_parkAirport.code.view()));
        return false;
    }
    return true;
}

void lf_save() REQUIRES(g_mainWorkerRole) {
    if (!lf_standsComplete()) return;
    const std::optional<std::filesystem::path> folder = gf_learnedFolderOfPublisher(g_parkApfInfo.publisher);
    if (!folder) {
        gf_logError(fmt::format("{} learned file of {} not saved: publisher '{}' names no folder",
                                gf_utcTimeOfDay(), g_parkAirport.code.view(), g_parkApfInfo.publisher));
        return;
    }
    if (!std::filesystem::exists(*folder)) std::filesystem::create_directories(*folder);
    // The file name comes from the airport code alone, so each publisher folder holds one learned
    // file per airport.
    const std::filesystem::path path = *folder / gf_icaoXmlPath(g_parkAirport.code);
    if (lf_learnedFile().save(path, kApfLearned, g_simId.load())) {
        gf_logLine(fmt::format("{}{} '{}' saved with {} update{}", gf_utcTimeOfDay(),
                               g_handmade ? " handmade" : "", path_to_utf8(path), g_optionCount,
                               gf_pluralS(g_optionCount)));
    } else {
        gf_logLine(fmt::format("{} saving '{}' did not succeed", gf_utcTimeOfDay(), path_to_utf8(path)));
    }
}

}  // namespace

void lf_saveLearnedFiles() {
    gf_assertMainWorker();
    lf_save();
    // The count is reset even when nothing was saved, so the next airport's log line counts only
    // its own updates.
    g_optionCount = 0;
}

}  // namespace mrw
