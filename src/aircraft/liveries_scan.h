#pragma once
// The liveries scan: finds the AI liveries installed in the simulator and keeps them in
// LiveriesScanned.xml, with report files of what it could not use. Runs on the main worker.

#include <string>

namespace mrw {

enum class LiveriesScanResult {
    Completed,  // LiveriesScanned.xml and the reports are written; SCAN_LIVERIES is off
    Stopped,    // the run is stopping: nothing written (logged as such), SCAN_LIVERIES unchanged
};

// Runs one scan. Throws UserErrorException 43, 48, 53 or 143 when no folder or no livery is found,
// std::runtime_error when LiveriesScanned.xml cannot be written (SCAN_LIVERIES then stays on), and
// what the folder selection and the report files throw.
LiveriesScanResult gf_scanLiveries();

// The notice of the latest completed scan that left paths out, too long or not listed ("Not all
// searched, ..."), emptied as it is taken; empty when it left none out. The scan shows it as its last line,
// which the steps after it replace within seconds: the start-up shows it again as its own last line.
std::string gf_takeLeftOutNotice();

// Open the folder of parameters.xml, or the program's docs folder with the manual, for a user who
// has set no livery folder; on failure a warning box and false.
bool gf_openParametersFolder();
bool gf_openManualFolder();

}  // namespace mrw
