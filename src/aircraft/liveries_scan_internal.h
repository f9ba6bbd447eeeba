#pragma once
// Parts of the liveries scan that the tests reach directly.

#include "aircraft/livery_data.h"
#include "aircraft/livery_folder_search.h"

#include <filesystem>
#include <list>
#include <string>
#include <vector>

namespace mrw {

// Keeps, for every airline, operator and model, only the liveries of the smallest priority that
// has one (all of them); the cargo flag is no part of the combination.
void gf_thinByPriority(std::list<LiveryData>& liveries);

// The text of the error of a scan that found no livery: 143's (automatic) or 53's (manual). With
// paths left out (too long, or a folder that cannot be listed), those are named in place of the
// advice, which would blame the folders chosen, the cause last.
std::string gf_noLiveriesText(bool automatic, const std::vector<LeftOutPath>& leftOut);

}  // namespace mrw
