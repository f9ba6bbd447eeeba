#pragma once
// The search of one livery folder: every aircraft.cfg below it goes to a file processor on one of
// g_scanThreadLimit reused worker threads; the results are taken in the order
// the walk found the files, each waited for at most 10 seconds, and appended to g_scannedLiveries.

#include "aircraft/liveries_scan_state.h"

#include <filesystem>
#include <string>
#include <vector>

namespace mrw {

// A path a search left out, and why: kPathTooLong, or the failure that kept the walk out of it
// ("cannot list the folder: {cause}").
struct LeftOutPath {
    std::filesystem::path path;
    std::string cause;
};

// Searches the folder and appends what it finds to g_scannedLiveries. Throws nothing of its own:
// failures are logged and passed over. Ends early, giving up the pending files, when the run is
// stopping. Workers keep `state` alive for as long as they run. Returns the paths left out, each
// logged as it was met: those too long for Windows (an aircraft's folder for what in it is too long)
// and those the walk failed on (a folder that cannot be listed, an entry that cannot be judged).
std::vector<LeftOutPath> gf_searchLiveriesinFolder(const LiveriesScanStatePtr& state, int priority,
                                                   const std::filesystem::path& folder);

}  // namespace mrw
