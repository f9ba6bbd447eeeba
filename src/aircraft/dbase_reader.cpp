/*
 * Loads the encrypted aircraft database: it decrypts it to a plain XML file, parses that with
 * pugixml, fills the program's global code sets, tables, groups and records section by section,
 * and removes the plain file. Order matters: ICAO model codes are read before the model table is
 * seeded, seeding comes before the category sets and records that turn codes into indices, and
 * fixes are checked against the ICAO models. A required section that is missing or holds no
 * non-empty code throws UserErrorException 61; optional sections are skipped when absent.
 */
#include "aircraft/dbase_reader.h"

#include "aircraft/ac_category.h"
#include "aircraft/ac_category_record.h"
#include "aircraft/code_tables.h"
#include "aircraft/plain_file_guard.h"
#include "aircraft/prefix_groups.h"
#include "aircraft/wingspans.h"
#include "foundation/data_decryption.h"
#include "foundation/file_names.h"
#include "foundation/log.h"
#include "foundation/text_encoding.h"
#include "foundation/text_helpers.h"
#include "foundation/user_error_exception.h"
#include "foundation/xml_helpers.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace mrw {

namespace {

constexpr int kDbaseError = 61;
// Capacity hints for the containers filled below; the group lists are shrunk to fit afterwards and
// the records after de-duplication.
constexpr std::size_t kGroupReserve = 64;
constexpr std::size_t kPublisherReserve = 640;
constexpr std::size_t kThirdParties20Reserve = 600;
constexpr std::size_t kThirdParties24Reserve = 300;
constexpr std::size_t kRecordReserve = 65536;

// A null node when the root or the section is missing, as pugixml's child of a null node is again
// null; the name is copied because pugixml wants a NUL-terminated string.
pugi::xml_node lf_section(const pugi::xml_document& document, std::string_view sectionName) {
    return document.child("root").child(std::string(sectionName).c_str());
}

// Reads into a fresh set, so a throw for a missing or empty section leaves the caller's set as it
// was.
CodeSet lf_readRequired(const pugi::xml_document& document, std::string_view sectionName,
                        const char* elementName, const char* attributeName) {
    CodeSet codes;
    gf_readXmlSection(document, sectionName, codes, elementName, attributeName);
    return codes;
}

// Groups of an optional section: one per element, the attribute's parts (empty ones kept) sorted.
void lf_readGroups(const pugi::xml_node& section, CodeGroups& groups) {
    groups.reserve(kGroupReserve);
    for (const pugi::xml_node element : section.children("similar")) {
        auto group = gf_splitComma(gf_attributeString(element, "types"));
        std::sort(group.begin(), group.end());
        groups.push_back(std::move(group));
    }
    groups.shrink_to_fit();
}

// The empty code is passed before any model code; the table is marked loaded after the ICAO models
// are passed and before the cargo models, whereas the airline table is marked after its cargo
// operators.
void lf_seedModelTable(const CodeSet& cargoModels) {
    gf_modelIndex("");
    for (const auto& code : g_icaoModels())
        gf_modelIndex(code);
    g_modelCodes().setLoaded();
    for (const auto& code : cargoModels)
        gf_modelIndex(code);
}

void lf_seedAirlineTable(const CodeSet& cargoOperators) {
    gf_airlineIndex("");
    for (const auto& code : g_icaoAirlines())
        gf_airlineIndex(code);
    for (const auto& code : cargoOperators)
        gf_airlineIndex(code);
    g_airlineCodes().setLoaded();
}

// Two passes: every category section is read before any model set is cleared, so a section that
// throws leaves all sets as they were; the second pass refills each set with indices.
void lf_readCategorySets(const pugi::xml_document& document) {
    std::array<CodeSet, kCategorySectionReadOrder.size()> codes;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const AcCategoryRecord& record = gf_acCategoryRecord(kCategorySectionReadOrder[i]);
        gf_readTypesSection(document, record.dataSection, codes[i], record.dataElement);
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
        ModelSet& set = gf_acCategoryRecord(kCategorySectionReadOrder[i]).modelSet();
        set.clear();
        for (const auto& code : codes[i])
            set.insert(gf_modelIndex(code));
    }
}

void lf_readPrefixes(const pugi::xml_document& document) {
    // Prefixes are optional: without the section, the count is logged and gf_buildPrefixGroups
    // still runs on the existing groups.
    if (const auto section = lf_section(document, "prefixes")) lf_readGroups(section, g_prefixGroups());
    gf_logLine(fmt::format("{:5} prefixes", g_prefixGroups().size()));
    gf_buildPrefixGroups();
}

// One group per distinct names text, in byte order of the texts. Empty names are dropped: an empty
// name would match every path.
void lf_readPublishers(const pugi::xml_document& document) {
    auto& groups = g_publisherGroups();
    if (const auto section = lf_section(document, "publishers")) {
        std::vector<std::string> texts;
        for (const pugi::xml_node element : section.children("pub")) {
            texts.push_back(gf_attributeString(element, "names"));
        }
        // Sorting then unique drops repeated names texts before they are split: two pub elements
        // with names "A,B" give one group, though "A,B" and "B,A" still give two.
        std::sort(texts.begin(), texts.end());
        texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
        groups.reserve(kPublisherReserve);
        for (const auto& text : texts) {
            auto names = gf_splitOnComma(text);
            // Empty parts are removed and a group left with none is dropped, so a names text of
            // "A,,B" gives the group A, B and a text of only commas adds nothing.
            std::erase(names, std::string());
            if (!names.empty()) groups.push_back(std::move(names));
        }
        groups.shrink_to_fit();
    }
    gf_logLine(fmt::format("{:5} publishers", groups.size()));
}

void lf_readFixes(const pugi::xml_document& document) {
    const auto section = lf_section(document, "fixes");
    if (!section) return;
    auto& fixes = g_modelFixes();
    for (const pugi::xml_node element : section.children("fx")) {
        const std::string wrong = gf_attributeString(element, "wro");
        const std::string correct = gf_attributeString(element, "cor");
        // A fix must lead to a listed ICAO model, which is why lf_readSections reads the fixes
        // after the ICAO models; the wrong side may be any text.
        if (correct.empty() || !g_icaoModels().contains(correct)) {
            gf_logError(fmt::format("wrong fix {} -> {}, the latter is not valid", wrong, correct));
        } else if (!fixes.emplace(wrong, correct).second) {
            gf_logError(fmt::format("wrong part of fix: '{}', already exists, skipped", wrong));
        }
    }
    gf_logLine(fmt::format("{:5} fixes", fixes.size()));
}

// A record needs a registration (an empty one would be found in every text) and a model.
void lf_readRecords(const pugi::xml_document& document) {
    const auto section = lf_section(document, "dbase");
    if (!section) return;
    auto& records = g_dbaseRecords();
    records.reserve(kRecordReserve);
    for (const pugi::xml_node element : section.children("d")) {
        std::string registration = gf_attributeString(element, "r");
        const std::string model = gf_attributeString(element, "m");
        if (registration.empty() || model.empty()) {
            gf_logError(
                fmt::format("dbase record r='{}' m='{}' is incomplete, skipped", registration, model));
            continue;
        }
        AcDesignation designation;
        // Airline and operator are not checked like registration and model; their texts go through
        // gf_airlineIndex as read.
        designation.airline = gf_airlineIndex(gf_attributeString(element, "a"));
        designation.operatorAirline = gf_airlineIndex(gf_attributeString(element, "o"));
        designation.model = gf_modelIndex(model);
        designation.isCargo = element.attribute("c").as_bool(false) ? 1 : 0;
        designation.fromDbase = 1;
        records.push_back({std::move(registration), designation});
    }
}

void lf_readSections(const pugi::xml_document& document) {
    // The ICAO model codes come first: the model table is seeded from them and the fixes are
    // checked against them.
    gf_readTypesSection(document, "aircrafts", g_icaoModels(), "aircraft");
    gf_logLine(fmt::format("\n{:5} ICAO model codes", g_icaoModels().size()));
    const CodeSet cargoModels = lf_readRequired(document, "cargo_types", "cargo_type", "types");
    lf_seedModelTable(cargoModels);
    lf_readCategorySets(document);

    if (const auto section = lf_section(document, "similar_types"))
        lf_readGroups(section, g_similarTypeGroups());
    lf_readPrefixes(document);

    gf_readCodesSection(document, "ICAO_airlines", g_icaoAirlines());
    gf_logLine(fmt::format("{:5} ICAO airline codes", g_icaoAirlines().size()));
    CodeSet cargoOperators;
    gf_readCodesSection(document, "cargo_operators", cargoOperators);
    gf_logLine(fmt::format("{:5} cargo operators", cargoOperators.size()));
    lf_seedAirlineTable(cargoOperators);

    lf_readPublishers(document);
    if (const auto section = lf_section(document, "wingspans")) gf_readWingspansSection(section);
    lf_readFixes(document);

    g_simaddons20() = lf_readRequired(document, "simaddons20", "simaddon20", "arpts");
    g_simaddons24() = lf_readRequired(document, "simaddons24", "simaddon24", "arpts");
    gf_logLine(fmt::format("{} simaddons24", g_simaddons24().size()));
    g_thirdParties20().reserve(kThirdParties20Reserve);
    gf_readThirdPartiesSection(document, "thirdparties20", g_thirdParties20(), "thirdpartie20");
    g_thirdParties24().reserve(kThirdParties24Reserve);
    gf_readThirdPartiesSection(document, "thirdparties24", g_thirdParties24(), "thirdpartie24");

    // Records come last, after both tables are seeded, and are then sorted by registration with
    // duplicates removed.
    lf_readRecords(document);
    gf_sortDbaseRecords();
    gf_logLine(fmt::format("{:5} dbase records read", g_dbaseRecords().size()));
}

}  // namespace

// Adds every non-empty comma part of the attribute of each matching element to target without
// clearing it. Throws UserErrorException 61 when the root or section is missing or no part was
// added, so a section whose attributes are all empty throws like one with no elements.
void gf_readXmlSection(const pugi::xml_document& document, std::string_view sectionName, CodeSet& target,
                       const char* elementName, const char* attributeName) {
    const pugi::xml_node root = document.child("root");
    if (!root) throw UserErrorException(kDbaseError, std::string("XML root missing: ") + "root");
    const pugi::xml_node section = root.child(std::string(sectionName).c_str());
    if (!section) throw UserErrorException(kDbaseError, fmt::format("Missing section: {}", sectionName));
    bool inserted = false;
    for (const pugi::xml_node element : section.children(elementName)) {
        for (auto& part : gf_splitComma(gf_attributeString(element, attributeName))) {
            if (part.empty()) continue;
            target.insert(std::move(part));
            inserted = true;
        }
    }
    if (!inserted) {
        throw UserErrorException(
            kDbaseError, fmt::format("In XML file section [{}], element [{}], attribute [{}] is empty.",
                                     sectionName, elementName, attributeName));
    }
}

// Replaces target only once the section was read, so on a throw the old contents stay.
void gf_readTypesSection(const pugi::xml_document& document, std::string_view sectionName, CodeSet& target,
                         const char* elementName) {
    target = lf_readRequired(document, sectionName, elementName, "types");
}

void gf_readCodesSection(const pugi::xml_document& document, std::string_view sectionName, CodeSet& target) {
    target = lf_readRequired(document, sectionName, "ICAO", "codes");
}

// Optional: a missing section leaves target untouched. Each element appends one entry of its pub
// text and the comma parts of arpts, which are not filtered here, so empty parts stay.
void gf_readThirdPartiesSection(const pugi::xml_document& document, std::string_view sectionName,
                                std::vector<ThirdPartyEntry>& target, const char* elementName) {
    const auto section = lf_section(document, sectionName);
    if (!section) return;
    for (const pugi::xml_node element : section.children(elementName)) {
        target.push_back(
            {gf_attributeString(element, "pub"), gf_splitComma(gf_attributeString(element, "arpts"))});
    }
}

void gf_sortDbaseRecords() {
    auto& records = g_dbaseRecords();
    // Stable, so that of several records with one registration the first in the file survives.
    std::stable_sort(records.begin(), records.end(), [](const DbaseRecord& a, const DbaseRecord& b) {
        return a.registration < b.registration;
    });
    // unique keeps the first of each run of equal registrations: two records for one registration,
    // sorted stably, leave only the one earlier in the file.
    records.erase(std::unique(records.begin(), records.end(),
                              [](const DbaseRecord& a, const DbaseRecord& b) {
                                  return a.registration == b.registration;
                              }),
                  records.end());
    records.shrink_to_fit();
}

std::vector<std::string> gf_splitOnComma(std::string_view text) {
    return gf_splitComma(text);
}

double gf_attributeDouble(const pugi::xml_node& element, const char* attributeName) {
    return element.attribute(attributeName).as_double(0.0);
}

bool gf_readDbase() {
    // A missing encrypted file or a failed decryption throws std::runtime_error; false is returned
    // only for an XML parse error.
    if (!std::filesystem::exists(g_dbaseEncFile)) {
        throw std::runtime_error(fmt::format("{} not available", path_to_utf8(g_dbaseEncFile)));
    }
    // The guard is made before decryption writes the plain file; removeNow is called both after a
    // parse failure and after all sections are read.
    PlainFileGuard plainFile(g_dbaseXmlFile);
    if (!gf_streamDecrypt(g_dbaseEncFile, g_dbaseXmlFile)) {
        throw std::runtime_error(fmt::format("{} stream decrypt failed", path_to_utf8(g_dbaseEncFile)));
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(g_dbaseXmlFile.c_str());
    // A parse failure is logged with pugixml's description and gives false without reading any
    // section.
    if (!parsed) {
        gf_logError(
            fmt::format("'{}' not read because of {}", path_to_utf8(g_dbaseXmlFile), parsed.description()));
        plainFile.removeNow();
        return false;
    }
    lf_readSections(document);
    plainFile.removeNow();
    return true;
}

}  // namespace mrw
