#include "support/long_paths.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/text_encoding.h"

namespace mrwtest {

namespace fs = std::filesystem;

std::string repeated(std::string_view text, std::size_t count) {
    std::string result;
    for (std::size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

std::size_t utf16Units(const fs::path& path) {
    return mrw::utf8_to_wide(mrw::path_to_utf8(path)).size();
}

fs::path pathOfUnits(fs::path path, std::size_t units, const std::string& letter) {
    const std::size_t letterUnits = mrw::utf8_to_wide(letter).size();
    // Names of at most 240 bytes: file systems hold no longer ones.
    const std::size_t most = std::min<std::size_t>(100, 240 / letter.size());
    for (std::size_t have = utf16Units(path); have < units; have = utf16Units(path)) {
        const std::size_t room = units - have - 1;  // a separator comes first
        std::size_t count = most;
        std::size_t pad = 0;
        if (room <= most * letterUnits) {
            // The last name: what the letter cannot fill is filled with 'x'.
            count = room / letterUnits;
            pad = room % letterUnits;
        } else if (room - most * letterUnits == 1) {
            --count;  // never leave room for a separator alone
        }
        if (count + pad == 0) throw std::invalid_argument("no name fits the units left");
        path /= mrw::utf8_to_path(repeated(letter, count) + std::string(pad, 'x'));
    }
    if (utf16Units(path) != units) throw std::invalid_argument("the path is longer than the units asked");
    return path;
}

}  // namespace mrwtest
