/*
 * Builds the texts that name a path a walk leaves out, either for the message line or for Log.txt,
 * and the cause text for a folder that could not be listed.
 */
#include "foundation/left_out_paths.h"

#include <fmt/format.h>

#include "foundation/log.h"
#include "foundation/text_encoding.h"

namespace mrw {

std::string gf_pathTooLongText(const std::filesystem::path& path) {
    return fmt::format("{}: {}", path_to_utf8(path), kPathTooLong);
}

std::string gf_logPathTooLong(const std::filesystem::path& path) {
    // The line goes to the log and the same text is returned, so a caller can show exactly what
    // was logged.
    std::string line = fmt::format("Path too long, not searched: {}", path_to_utf8(path));
    gf_logLine(line);
    return line;
}

std::string gf_cannotListText(const std::error_code& error) {
    return "cannot list the folder: " + error.message();
}

}  // namespace mrw
