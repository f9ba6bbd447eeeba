/*
 * Turns one aircraft.cfg into the AI liveries it offers. gf_searchLiveriesinFile reads the file,
 * checks its fltsim numbering and finds its model, then hands a CfgFile context to
 * lf_splitFltSimSections, which passes each fltsim section to lf_procesFltSimSection. That
 * function reads the title, icao_airline, atc_parking_types and atc_id keys, decides the airline
 * (given, from the registration database, generic ZZZ or private PVT) and the cargo flag, and
 * builds a LiveryData through gf_makeLiveryData. Sections it cannot use are dropped, most with a
 * line in the scan's reports, and exceptions are logged with the cfg path and rethrown.
 */
#include "aircraft/livery_extraction.h"

#include "aircraft/ac_category.h"
#include "aircraft/ac_category_record.h"
#include "aircraft/aircraft_cfg_lines.h"
#include "aircraft/code_tables.h"
#include "aircraft/dbase_lookups.h"
#include "aircraft/fltsim_sections.h"
#include "aircraft/model_determination.h"
#include "foundation/log.h"
#include "foundation/text_encoding.h"
#include "foundation/text_helpers.h"

#include <fmt/format.h>

#include <optional>

namespace mrw {

namespace {

// One file's context for its sections.
struct CfgFile {
    // These references point at the caller's objects, so a CfgFile must not outlive the
    // gf_searchLiveriesinFile call that builds it. The priority is handed to gf_makeLiveryData for
    // each livery.
    LiveriesScanState& state;
    int priority;
    const std::filesystem::path& cfgPath;
    const std::string& model;

    // The cfg path and its folder as report lines show them; built only for a report line, as the
    // conversion throws for a path the ANSI code page cannot hold.
    std::string cfgText() const { return gf_narrowPathText(cfgPath); }
    std::string folderText() const { return gf_narrowPathText(cfgPath.parent_path()); }
};

// What the key lines of one section gave.
struct SectionKeys {
    std::string title;
    std::string airline;
    std::string parkingTypes;
    std::string registration;
};

// Returns a copy with every character passed through gf_toUpperChar, so the CARGO and GATE tests
// below match whatever case the cfg used.
std::string gf_upperAscii(std::string text) {
    for (char& c : text)
        c = gf_toUpperChar(c);
    return text;
}

// Reads the key lines in order; false when reading stopped early.
bool lf_readSectionKeys(const CfgFile& file, const CfgLines& section, SectionKeys& keys) {
    // The header is the section's first line and is walked with the rest. Each key is taken once,
    // and a second title, icao_airline, atc_parking_types or atc_id line ends reading with a
    // report.
    const std::string& header = section.front();
    ScanReports& reports = file.state.reports;
    const auto incomplete = [&](std::string_view words) {
        reports.addIncompleteSection(fmt::format("{} {} {}", file.folderText(), header, words));
        return false;
    };
    std::string value;
    for (const std::string& line : section) {
        if (keys.title.empty() && gf_cfgTitle(line, value)) {
            keys.title = gf_trim(value);
            // The simulator's own airliners of these packages are not AI liveries.
            if (keys.title.find("FenixA320") != std::string::npos ||
                keys.title.find("PMDG 737") != std::string::npos) {
                // Dropped without any report.
                return false;
            }
        } else if (!keys.title.empty() && gf_cfgTitle(line, value)) {
            return incomplete("has more than one title key");
        } else if (keys.airline.empty() && gf_cfgIcaoAirline(line, value)) {
            gf_normaliseCommaList(value);
            // A four-letter code ending in X or C is cut to its first three letters before the
            // known-airline test, e.g. BAWC becomes BAW.
            if (value.size() == 4 && (value[3] == 'X' || value[3] == 'C')) value.resize(3);
            if (!value.empty() && gf_isKnownAirline(value)) {
                keys.airline = value;
            } else if (value == "RFO") {
                return false;
            } else {
                // An unknown code is reported but reading goes on with keys.airline still empty,
                // so a later icao_airline line can still fill it.
                reports.addInvalidAirline(value, file.cfgPath, header);
            }
        } else if (!keys.airline.empty() && line.find("icao_airline") != std::string::npos) {
            // Once the airline is set, any line containing icao_airline counts as a second key,
            // not only a line that parses as one.
            return incomplete("has more than one icao_airline key");
        } else if (keys.parkingTypes.empty() && gf_cfgAtcParkingTypes(line, value)) {
            gf_normaliseCommaList(value);
            keys.parkingTypes = gf_upperAscii(value);
        } else if (!keys.parkingTypes.empty() && gf_isAtcParkingTypesLine(line)) {
            return incomplete("has more than one atc_parking_types key");
        } else if (keys.registration.empty() && gf_cfgAtcId(line, value)) {
            // The value is cut at its first semicolon, and without one substr keeps it whole:
            // G-ABCD;x gives G-ABCD.
            const std::string cut = value.substr(0, value.find(';'));
            if (!gf_atcIdRegistration(cut, keys.registration)) {
                // A registration that does not parse is reported, but reading goes on with the
                // registration still empty.
                reports.addIncompleteSection(fmt::format("invalid atc_id={} in: {}", cut, keys.title));
            }
        } else if (!keys.registration.empty() && gf_isAtcIdLine(line)) {
            reports.addIncompleteSection(
                fmt::format("{}, {}, has more than one atc_id key", file.folderText(), header));
            return false;
        }
    }
    return true;
}

bool lf_isHeavy(const std::string& model) {
    // Heavy means the model code's category record has wideBody set. Such sections need a real
    // airline and are dropped rather than made private.
    return gf_acCategoryRecord(gf_acCategoryOfCode(model)).wideBody;
}

// The section's livery, or nothing.
std::optional<LiveryData> lf_procesFltSimSection(const CfgFile& file, CfgLines& section) {
    gf_dropTrailingComments(section);
    if (section.empty()) return std::nullopt;
    const std::string& header = section.front();
    ScanReports& reports = file.state.reports;
    SectionKeys keys;
    const bool complete = lf_readSectionKeys(file, section, keys);
    // Filed before the early-stop check, so a section whose reading stopped before any
    // icao_airline line gets this report too.
    if (keys.airline.empty()) {
        reports.addIncompleteSection(
            fmt::format("{} {} icao_airline is missing, or it has invalid info ", file.cfgText(), header));
    }
    if (!complete) return std::nullopt;
    if (keys.title.empty()) {
        reports.addIncompleteSection(fmt::format("{} {} misses title", file.folderText(), header));
        return std::nullopt;
    }
    if (keys.title.find("Fictional") != std::string::npos) return std::nullopt;
    // A -STUB title becomes a generic ZZZ livery whatever its icao_airline said. Clearing the
    // registration of ZZZ liveries below means no database record can replace that airline.
    if (keys.title.ends_with("-STUB")) keys.airline = "ZZZ";
    if (file.state.isDontUseTitle(keys.title)) return std::nullopt;
    if (keys.airline == "ZZZ") keys.registration.clear();

    std::optional<AcDesignation> dbase;
    if (!keys.registration.empty()) dbase = gf_findDbaseRecord(keys.registration);
    // The database record serves only when found with a nonzero airline. It then supplies the
    // whole designation, model and cargo flag included, even over a given icao_airline.
    const auto dbaseServes = [&] { return dbase && dbase->airline != 0; };
    if (keys.airline.empty()) {
        if (!keys.registration.empty()) {
            if (!dbaseServes()) {
                if (lf_isHeavy(file.model)) {
                    reports.addIncompleteSection(fmt::format(
                        "'{}' '{}' has no airline and regcode not in dbase", file.folderText(), header));
                    return std::nullopt;
                }
                keys.airline = "PVT";
            }
        } else {
            if (lf_isHeavy(file.model)) {
                reports.addIncompleteSection(
                    fmt::format("'{}' '{}' has no airline and no regcode info", file.folderText(), header));
                return std::nullopt;
            }
            keys.airline = "PVT";
            // With neither airline nor registration, a key found in the title becomes the
            // registration. If its database record serves, it replaces the PVT designation below.
            if (auto found = gf_findKeyInText(keys.title)) {
                keys.registration = std::move(*found);
                dbase = gf_findDbaseRecord(keys.registration);
            }
        }
    }

    AcDesignation designation;
    if (dbaseServes()) {
        designation = *dbase;
    } else {
        // Cargo only when the parking types name CARGO without GATE: CARGO gives cargo, while
        // GATE,CARGO or an empty list gives passenger.
        const bool cargo = keys.parkingTypes.find("CARGO") != std::string::npos &&
                           keys.parkingTypes.find("GATE") == std::string::npos;
        designation = {gf_airlineIndex(keys.airline), 0, gf_modelIndex(file.model),
                       static_cast<std::uint8_t>(cargo ? 1 : 0), 0};
    }
    // A zero airline or model index, whether from the database record or the code lookups, leaves
    // the livery with no place in the catalogue.
    if (designation.airline == 0 || designation.model == 0) {
        reports.addIncompleteSection(fmt::format("{} {} title '{}' has no airline or model code",
                                                 file.folderText(), header, keys.title));
        return std::nullopt;
    }
    LiveryData livery =
        gf_makeLiveryData(file.state, file.priority, designation, keys.title, keys.registration);
    // An incomplete result is reported as a title that already exists.
    if (livery.isIncomplete()) {
        reports.addIncompleteSection(
            fmt::format("{} {} title '{}' already exists", file.folderText(), header, keys.title));
        return std::nullopt;
    }
    return livery;
}

std::list<LiveryData> lf_splitFltSimSections(const CfgFile& file, CfgLines lines) {
    std::list<LiveryData> liveries;
    gf_forEachFltsimSection(std::move(lines), false, [&](CfgLines& section) {
        try {
            if (auto livery = lf_procesFltSimSection(file, section)) liveries.push_back(std::move(*livery));
        } catch (const std::exception& e) {
            gf_logLine(fmt::format("Exception in lf_procesFltSimSection: {}, file: {}", e.what(),
                                   path_to_utf8(file.cfgPath)));
            throw;
        }
    });
    return liveries;
}

}  // namespace

std::list<LiveryData> gf_searchLiveriesinFile(LiveriesScanState& state, int priority,
                                              const std::filesystem::path& cfgPath) {
    try {
        CfgLines lines;
        // A missing cfg file gives an empty list without a report. The fltsim number check and the
        // model search get state.reports for their own lines, and an empty model also gives no
        // liveries.
        if (!gf_readCfgLines(cfgPath, lines, false, MissingCfgFile::Silent)) return {};
        if (!gf_checkFltsimNumbers(lines, cfgPath, state.reports)) return {};
        const std::string model = gf_modelFromCfg(cfgPath, lines, state.reports);
        if (model.empty()) return {};
        const CfgFile file{state, priority, cfgPath, model};
        return lf_splitFltSimSections(file, std::move(lines));
    } catch (const std::exception& e) {
        // The '!' line names the file before the exception goes on to the scan.
        gf_logLine(
            fmt::format("! Exception in lf_searchLiveriesinFile {}: {}", path_to_utf8(cfgPath), e.what()));
        throw;
    }
}

}  // namespace mrw
