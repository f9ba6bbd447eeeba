/*
 * Writes one AceXML flight-plan file per created aircraft into a folder under the data directory.
 * gf_createFlightPlanFolder sets and creates that folder, and it must run before gf_flightPlanPath
 * builds names in it.
 */
#include "traffic/sim/flight_plan_files.h"

#include <fmt/format.h>

#include <system_error>

#include "foundation/file_replace.h"
#include "foundation/file_system.h"
#include "foundation/log.h"

namespace mrw {
namespace {

// Buzjets, Large and Heavy fly IFR; the other listed categories, and any value outside the enum,
// fall through to VFR.
std::string_view lf_flightRules(AcCategory category) {
    switch (category) {
        case AcCategory::Buzjets:
        case AcCategory::Large:
        case AcCategory::Heavy:
            return "IFR";
        case AcCategory::Light:
        case AcCategory::HighPerf:
        case AcCategory::Rotorcraft:
            break;
    }
    return "VFR";
}

}  // namespace

bool gf_createFlightPlanFolder() {
    gf_assertMainWorker();
    g_flightPlanFolder = g_dataDirectory() / "orig_dest";
    std::error_code error;
    // This overload reports failure through error instead of throwing; a failure is only logged,
    // and the directory test decides the result.
    std::filesystem::create_directories(g_flightPlanFolder, error);
    if (error) gf_logError(fmt::format("gf_createFlightPlanFolder: {}", error.message()));
    // A file of that name is no folder for the plans.
    return std::filesystem::is_directory(g_flightPlanFolder);
}

std::filesystem::path gf_flightPlanPath(std::uint32_t objectId) {
    gf_assertMainWorker();
    return g_flightPlanFolder / fmt::format("{}.pln", objectId);
}

bool gf_writeFlightPlan(const std::filesystem::path& path, const AcProfile& profile) {
    // The profile's category, origin and destination fill FPType, DepartureID and DestinationID;
    // the rest of the document is the same for every aircraft.
    const std::string text = fmt::format(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<SimBase.Document Type=\"AceXML\" version=\"4,3\">\n"
        "<FlightPlan.FlightPlan>\n"
        "<FPType>{}</FPType>\n"
        "<DepartureID>{}</DepartureID>\n"
        "<DestinationID>{}</DestinationID>\n"
        "</FlightPlan.FlightPlan>\n"
        "</SimBase.Document>\n"
        "\n",
        lf_flightRules(profile.category), profile.origin.view(), profile.destination.view());
    return gf_replaceFile(path, text);
}

}  // namespace mrw
