#pragma once
// How the walks of the simulator's packages name a path they leave out: one too long for Windows to
// use (path_limits.h), or a folder they cannot list. Never in silence: what a walk leaves out may be
// what the user looks for.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace mrw {

// The cause named after a path too long for Windows to use.
inline constexpr std::string_view kPathTooLong = "path too long";

// "{path}: path too long", where the user reads. The cause comes after the path: a line too wide for
// the message line loses its middle, where a long path stands, and keeps its end.
std::string gf_pathTooLongText(const std::filesystem::path& path);

// Writes "Path too long, not searched: {path}" to Log.txt and returns that line.
std::string gf_logPathTooLong(const std::filesystem::path& path);

// "cannot list the folder: {cause}", the cause of a listing that failed with `error`.
std::string gf_cannotListText(const std::error_code& error);

}  // namespace mrw
