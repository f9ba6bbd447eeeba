#pragma once
// Windows' path limit as the walks of the simulator's packages meet it. MAX_PATH is 260 UTF-16 code
// units with the closing null, so a file opens while its path has at most 259; a folder is entered
// only while its path keeps room below the limit for the names in it.

#include <string_view>

namespace mrw {

// A folder path (UTF-8) of 250 UTF-16 code units or more.
bool gf_isFolderPathTooLong(std::string_view utf8);
// A file path (UTF-8) of 260 UTF-16 code units or more: Windows cannot open it.
bool gf_isFilePathTooLong(std::string_view utf8);

}  // namespace mrw
