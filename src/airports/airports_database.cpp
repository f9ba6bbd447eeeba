#include "airports/airports_database.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "airports/airports_database_internal.h"
#include "foundation/data_decryption.h"
#include "foundation/file_names.h"
#include "foundation/file_system.h"
#include "foundation/log.h"
#include "foundation/text_encoding.h"
#include "foundation/user_error_exception.h"

namespace mrw {

namespace {

constexpr std::size_t kAirportsCapacity = 15000;

// Set once a read has finished without error; a failed read leaves it clear so that the next run
// start reads again. Main worker only, as the reads are.
bool g_airportsRead = false;

// The database as a read builds it, before it replaces the one in use.
struct AirportsRead {
    std::vector<Airport> airports;
    std::unordered_set<FixedCode<4>> codes{8};
};

// Puts the read in place of the database in use. A failed read puts an empty one there: it must
// not leave half a database behind. Assigned, not swapped: the analysis takes an assignment for
// the write it is, a swap not.
void lf_putInPlace(AirportsRead&& read) EXCLUDES(g_airportsMutex) {
    const SharedMutexLock lock(g_airportsMutex);
    g_airports = std::move(read.airports);
    g_knownAirportCodes = std::move(read.codes);
}

void lf_clearAirports() EXCLUDES(g_airportsMutex) {
    lf_putInPlace(AirportsRead{});
}

// Throws on every failure; the caller removes the decrypted file.
AirportsRead lf_loadAirportsXml() {
    const std::string pathText = path_to_utf8(g_airportsXmlFile);
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_file(g_airportsXmlFile.c_str());
    if (!result) throw std::runtime_error(pathText + " not loaded: " + result.description());
    const pugi::xml_node airports = document.child("root").child("airports");
    if (!airports) throw std::runtime_error("Missing <airports> root in: " + pathText);
    AirportsRead read;
    read.airports.reserve(kAirportsCapacity);
    for (const pugi::xml_node ap : airports.children("ap")) {
        gf_readAirport(ap, FixedCode<4>(ap.attribute("c").value()), read.airports, read.codes);
    }
    std::sort(read.airports.begin(), read.airports.end(),
              [](const Airport& a, const Airport& b) { return a.code < b.code; });
    read.airports.shrink_to_fit();
    gf_logLine(fmt::format("{:5} airports read", read.airports.size()));
    return read;
}

}  // namespace

void gf_resetAirportsDatabase() {
    lf_clearAirports();
    g_airportsRead = false;
}

bool gf_readAirports() {
    if (g_airportsRead) {
        const SharedMutexReadLock lock(g_airportsMutex);
        return !g_airports.empty();
    }
    try {
        // A failed decryption shows below as a file that cannot be loaded.
        gf_streamDecrypt(g_airportsEncFile, g_airportsXmlFile);
    } catch (const std::exception& e) {
        gf_logError(fmt::format("{} exception : {}", "gf_readAirports", e.what()));
        throw;
    }
    AirportsRead read;
    try {
        read = lf_loadAirportsXml();
    } catch (const std::exception& e) {
        lf_clearAirports();
        gf_removeFile(g_airportsXmlFile);
        throw UserErrorException(88, e.what());
    }
    gf_removeFile(g_airportsXmlFile);
    const bool any = !read.airports.empty();
    lf_putInPlace(std::move(read));
    g_airportsRead = true;
    return any;
}

void gf_readAirport(const pugi::xml_node& ap, FixedCode<4> code, std::vector<Airport>& airports,
                    std::unordered_set<FixedCode<4>>& codes) {
    const pugi::xml_attribute latitude = ap.attribute("la");
    const pugi::xml_attribute longitude = ap.attribute("lo");
    const pugi::xml_attribute altitude = ap.attribute("a");
    const pugi::xml_attribute stands = ap.attribute("s");
    const pugi::xml_attribute iata = ap.attribute("i");
    if (!latitude || !longitude) {
        gf_logError(fmt::format("Missing latLons for airport '{}'", code));
        return;
    }
    if (!altitude) {
        gf_logError(fmt::format("Missing alt for airport '{}'", code));
        return;
    }
    if (!stands) gf_logError(fmt::format("Missing stands for airport '{}'", code));
    try {
        const FixedCode<3> iataCode = iata ? FixedCode<3>(iata.value()) : g_noIataCode;
        airports.push_back(Airport{code, iataCode, latitude.as_double(), longitude.as_double(),
                                   altitude.as_float(), stands.as_int()});
        codes.insert(code);
    } catch (const std::exception& e) {
        gf_logLine(fmt::format("Error storing airport '{}' '{}': {}", code, iata.value(), e.what()));
    }
}

}  // namespace mrw
