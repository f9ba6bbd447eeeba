#pragma once
// The walks of the airports scan over the simulator's package folders: the streamed-packages folder
// one level deep (each package folder an airport candidate), Community and Official folders
// recursively for BGL files with an airport section. Filters are tested on the path below the
// folder being walked, so the install path itself never silences a walk. A path too long for Windows
// to use, a walked folder's own included, is named in Log.txt and the scan report, never passed over
// in silence; so is a folder that cannot be listed, with the cause.

#include <filesystem>
#include <vector>

namespace mrw {

void lf_scanFolders(const std::vector<std::filesystem::path>& folders);
void lf_scanStreamedAirports(const std::filesystem::path& folder);
void lf_scanAirportFolder(const std::filesystem::path& folder);

enum class BglWalkJudgement { Take, Skipped, TooLong };

// How the recursive walk of `root` takes an entry. Skipped: a folder word stands in the lower-cased
// path below the root. Else TooLong: a folder of 250 or more UTF-16 units (a file in it would reach
// Windows' path limit), or a file of 260 or more (Windows cannot open it). Else Take.
BglWalkJudgement gf_judgeBglWalkEntry(const std::filesystem::path& entry, const std::filesystem::path& root,
                                      bool isFolder);

}  // namespace mrw
