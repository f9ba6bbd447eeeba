/*
 * Tests UTF-8 paths against Windows' length limit by counting their UTF-16 code units, with a
 * lower limit for folders than for files.
 */
#include "foundation/path_limits.h"

#include <cstddef>

#include "foundation/text_encoding.h"

namespace mrw {

namespace {

constexpr std::size_t kMaxPathUnits = 260;
constexpr std::size_t kMaxFolderUnits = 250;

}  // namespace

bool gf_isFolderPathTooLong(std::string_view utf8) {
    // 250 leaves folder paths ten units short of the file limit, so room remains for names inside.
    return gf_utf16Length(utf8) >= kMaxFolderUnits;
}

bool gf_isFilePathTooLong(std::string_view utf8) {
    return gf_utf16Length(utf8) >= kMaxPathUnits;
}

}  // namespace mrw
