#pragma once
// Paths of exact lengths as Windows measures them, in UTF-16 code units, for the tests of the walks
// near Windows' path limit.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace mrwtest {

// `count` copies of a text.
std::string repeated(std::string_view text, std::size_t count);

// The UTF-16 code units of a path, counted apart from the product's count.
std::size_t utf16Units(const std::filesystem::path& path);

// A path below `path` whose whole length is exactly `units` UTF-16 code units, made of names of
// copies of `letter` (UTF-8 text of one character: one unit, or two beyond U+FFFF), the last one
// filled up with 'x' where the letter does not fit. Nothing is created.
std::filesystem::path pathOfUnits(std::filesystem::path path, std::size_t units, const std::string& letter);

}  // namespace mrwtest
