/*
 * Maps a four-character airport code to the airport file that describes it, and to the learned
 * file kept beside it. gf_apfFileName searches the my-thirdparty folder, then the my-simaddon
 * folder, taking a valid link file's reference before a local XML. When neither has one, it falls
 * back to an archived stock reference, provided the database record has an s value of at least 1.
 * gf_readApfLink accepts only relative references that end in .xml and have no ".." component.
 * gf_learnedApfPath turns a reference and a publisher into a path under airports/learned, and
 * gives an empty path for any form it cannot place or any result that normalises outside that
 * folder.
 */
#include "airports/airport_file_lookup.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "airports/airports_database.h"
#include "foundation/downloader.h"
#include "foundation/file_names.h"
#include "foundation/log.h"
#include "foundation/simulator_choice.h"
#include "foundation/text_encoding.h"
#include "foundation/text_file.h"

namespace mrw {

namespace {

// Prefixes of archived references; the thirdparty marker is matched anywhere in the text, the
// stock and simaddon ones only at its start.
constexpr std::string_view kArchiveStock = "archive/stock/";
constexpr std::string_view kArchiveSimaddon = "archive/simaddon/";
constexpr std::string_view kArchiveThirdparty = "archive/thirdparty/";
// Prefix of a reference to a file below the program's airports folder; the text after it picks the
// learned subfolder in lf_learnedOfLocal.
constexpr std::string_view kLocalPrefix = "airports/";

// References are Windows path texts; '/' is taken as a separator as well on this platform, so both
// are brought to '/' before the text is taken apart.
std::string lf_slashed(std::string_view text) {
    std::string result(text);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

// Whether any '/'-separated component is exactly "..". The loop runs up to start == size, so an
// empty last component is checked too. For example, "a/../b.xml" yields a, .., b.xml and returns
// true, while "a..b/c.xml" returns false.
bool lf_climbsOut(std::string_view slashedText) {
    std::size_t start = 0;
    while (start <= slashedText.size()) {
        const std::size_t end = std::min(slashedText.find('/', start), slashedText.size());
        if (slashedText.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

// A leading separator or a drive letter: such a reference would leave the folder it is joined to.
bool lf_isRooted(std::string_view slashedText) {
    if (slashedText.starts_with('/')) return true;
    // The first character must be a letter: "C:/x.xml" is rooted, "1:/x" is not.
    return slashedText.size() >= 2 && slashedText[1] == ':' &&
           std::isalpha(static_cast<unsigned char>(slashedText[0]));
}

// The path, once normalised, names something below airports/learned (a rooted rest joined to the
// folder would discard it).
bool lf_insideLearnedFolder(const std::filesystem::path& path) {
    // Normalising first folds "learned/a/../../x" to "x", so a path that climbs out no longer
    // starts with the folder.
    const std::filesystem::path normal = path.lexically_normal();
    if (normal.has_root_path()) return false;
    // Compares element by element: every element of g_learnedFolder must match the path's leading
    // elements, and at least one further element that is not ".." must follow. The folder alone
    // therefore gives false.
    const auto [folderEnd, rest] =
        std::mismatch(g_learnedFolder.begin(), g_learnedFolder.end(), normal.begin(), normal.end());
    return folderEnd == g_learnedFolder.end() && rest != normal.end() && *rest != "..";
}

// Case-insensitive test of the last four characters, so "EDDF.XML" passes; texts shorter than four
// characters never do.
bool lf_endsWithXml(std::string_view text) {
    if (text.size() < 4) return false;
    std::string ending(text.substr(text.size() - 4));
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == ".xml";
}

// The text after the last '/', or the whole text when there is none; a trailing '/' gives an empty
// name.
std::string_view lf_lastComponent(std::string_view slashedText) {
    const std::size_t slash = slashedText.rfind('/');
    return slash == std::string_view::npos ? slashedText : slashedText.substr(slash + 1);
}

std::string lf_pathText(const std::filesystem::path& path) {
    return path.generic_string();
}

// The reference of a link file when the link is valid.
std::optional<std::string> lf_linkReference(const std::filesystem::path& folder, FixedCode<4> code) {
    std::string reference;
    // The link file is <code>.txt in the folder; gf_readApfLink clears the reference and refuses
    // links that fail its checks.
    if (gf_readApfLink(folder / gf_icaoTxtPath(code), reference)) return reference;
    return std::nullopt;
}

// The path of <code>.xml in the folder, in generic form with '/', when that file exists.
std::optional<std::string> lf_localFile(const std::filesystem::path& folder, FixedCode<4> code) {
    const std::filesystem::path file = folder / gf_icaoXmlPath(code);
    if (std::filesystem::exists(file)) return lf_pathText(file);
    return std::nullopt;
}

// Only the first database record with the code is looked at, and its s must be at least 1.
bool lf_hasStockFile(FixedCode<4> code) {
    const std::optional<Airport> airport = gf_findAirport(code);
    return airport && airport->s >= 1;
}

// Empty when the publisher yields no usable folder name; lf_learnedApfPath passes that on as "no
// learned file".
std::filesystem::path lf_learnedThirdparty(std::string_view publisher, std::string_view fileName) {
    const std::optional<std::string> folder = gf_publisherFolderName(publisher);
    if (!folder) return {};
    return g_learnedThirdpartyFolder / *folder / fileName;
}

// "my_thirdparty2024/" and "my_thirdparty/" lead to the publisher's thirdparty folder, and
// "my_simaddon/" to the simaddon folder keyed by file name alone. Any other rest is kept whole
// below airports/learned, e.g. "x/EDDF.xml" gives learned/x/EDDF.xml.
std::filesystem::path lf_learnedOfLocal(std::string_view rest, std::string_view publisher,
                                        std::string_view fileName) {
    if (rest.starts_with("my_thirdparty2024/") || rest.starts_with("my_thirdparty/"))
        return lf_learnedThirdparty(publisher, fileName);
    if (rest.starts_with("my_simaddon/")) return g_learnedSimaddonFolder / fileName;
    return g_learnedFolder / rest;
}

std::filesystem::path lf_learnedOfArchivedThirdparty(std::string_view text, std::size_t at,
                                                     std::string_view fileName) {
    // The publisher is the component right after the marker, e.g.
    // "archive/thirdparty/My%20Pub/EDDF.xml" gives "My Pub". Without a following '/' there is no
    // publisher and the path is empty.
    const std::string_view afterMarker = text.substr(at + kArchiveThirdparty.size());
    const std::size_t slash = afterMarker.find('/');
    if (slash == std::string_view::npos) return {};
    // Built anew rather than replaced in place: every "%20" becomes a blank.
    const std::string_view encoded = afterMarker.substr(0, slash);
    std::string publisher;
    for (std::size_t i = 0; i < encoded.size();) {
        // Only "%20" is decoded; any other percent sequence stays as it is.
        if (encoded.substr(i, 3) == "%20") {
            publisher += ' ';
            i += 3;
        } else {
            publisher += encoded[i++];
        }
    }
    return lf_learnedThirdparty(publisher, fileName);
}

// The reference must end in a file name with an .xml extension (any case) and contain no ".."
// component. The first matching rule below picks the folder, and an unknown form gives an empty
// path.
std::filesystem::path lf_learnedApfPath(std::string_view reference, std::string_view publisher) {
    if (reference.empty()) return {};
    const std::string text = lf_slashed(reference);
    const std::string_view fileName = lf_lastComponent(text);
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos || !lf_endsWithXml(fileName.substr(dot))) return {};
    // A learned file always lies inside airports/learned.
    if (lf_climbsOut(text)) return {};
    if (text.starts_with(kArchiveStock)) return g_learnedStockFolder / fileName;
    if (text.starts_with(kArchiveSimaddon)) return g_learnedSimaddonFolder / fileName;
    // Found anywhere in the text, so text before the marker is allowed.
    if (const std::size_t at = text.find(kArchiveThirdparty); at != std::string::npos)
        return lf_learnedOfArchivedThirdparty(text, at, fileName);
    if (text.starts_with(kLocalPrefix))
        return lf_learnedOfLocal(std::string_view(text).substr(kLocalPrefix.size()), publisher, fileName);
    return {};
}

}  // namespace

// The code plus ".xml", e.g. EDDF.xml.
std::string gf_icaoXmlName(FixedCode<4> code) {
    return code.str() + ".xml";
}

std::filesystem::path gf_icaoXmlPath(FixedCode<4> code) {
    return std::filesystem::path(gf_icaoXmlName(code));
}

std::filesystem::path gf_icaoTxtPath(FixedCode<4> code) {
    return std::filesystem::path(code.str() + ".txt");
}

// The code followed by the version with its dots dropped, e.g. EDDF and "1.2.3" give "EDDF123".
std::string gf_icaoVersionKey(FixedCode<4> code, std::string_view version) {
    std::string key = code.str();
    std::copy_if(version.begin(), version.end(), std::back_inserter(key), [](char c) { return c != '.'; });
    return key;
}

// Cuts the file name to its first four characters plus its last extension and keeps the folder
// part, so "x\EDDF_v2.xml" becomes "x\EDDF.xml". A name of four characters or fewer is returned as
// given. A name with no dot, or only a leading one, keeps no extension: ".hidden" becomes ".hid".
std::filesystem::path gf_shortApfPath(const std::filesystem::path& path) {
    // Taken apart as text: a reference with '\' is one file name to std::filesystem here.
    const std::string text = path_to_utf8(path);
    const std::size_t separator = text.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::string name = text.substr(nameStart);
    if (name.size() <= 4) return path;
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    return utf8_to_path(text.substr(0, nameStart) + name.substr(0, 4) + extension);
}

// Strips blanks only, not tabs; empty or all-blank text gives an empty result.
std::string gf_trimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// True when either my-folder holds <code>.xml or <code>.txt, else when the stock check holds.
// Unlike gf_apfFileName, this does not check a link file's content.
bool gf_hasAirportFile(FixedCode<4> code) {
    for (const auto& folder : {g_myThirdpartyFolder, g_mySimaddonFolder}) {
        if (std::filesystem::exists(folder / gf_icaoXmlPath(code))) return true;
        if (std::filesystem::exists(folder / gf_icaoTxtPath(code))) return true;
    }
    return lf_hasStockFile(code);
}

// Within each folder a valid link beats a local file, and the thirdparty folder beats the simaddon
// folder. An invalid link is passed over for the local XML. The result is empty when nothing is
// found.
std::string gf_apfFileName(FixedCode<4> code) {
    for (const auto& folder : {g_myThirdpartyFolder, g_mySimaddonFolder}) {
        if (auto reference = lf_linkReference(folder, code)) return *reference;
        if (auto file = lf_localFile(folder, code)) return *file;
    }
    if (lf_hasStockFile(code)) return std::string(kArchiveStock) + gf_icaoXmlName(code);
    return {};
}

// Only the prefix is checked; gf_readApf and lf_nearestStand download every reference that fails
// it.
bool gf_isLocalApfReference(std::string_view reference) {
    return reference.starts_with("airports");
}

// Reads only the first line, with trailing whitespace dropped so that a newline or CR does not
// fail the .xml test. Every failure returns false with the reference left empty.
bool gf_readApfLink(const std::filesystem::path& linkFile, std::string& reference) {
    reference.clear();
    if (!std::filesystem::exists(linkFile)) return false;
    TextFile file(linkFile);
    const auto read = file.readLines(1);
    if (!std::holds_alternative<const LineList*>(read)) return false;
    const LineList& lines = *std::get<const LineList*>(read);
    if (lines.empty()) return false;
    std::string line = lines.front();
    while (!line.empty() && std::string_view(" \t\n\v\f\r").find(line.back()) != std::string_view::npos)
        line.pop_back();
    if (!lf_endsWithXml(line)) return false;
    // A link names a file inside the program folder or the download folder, never above it or
    // elsewhere on the disk.
    const std::string slashed = lf_slashed(line);
    if (lf_climbsOut(slashed) || lf_isRooted(slashed)) return false;
    reference = std::move(line);
    return true;
}

// The URL is the downloads base, then a simulator folder chosen by g_msfs2020, then the reference
// with '/' separators. Returns an empty text on success, else the error text it logs.
std::string gf_downloadApf(std::string_view reference, const std::filesystem::path& target) {
    const std::string url = fmt::format("{}{}{}", gf_downloadsUrl(),
                                        g_msfs2020.load() ? "MSFS/" : "MSFS2024/", lf_slashed(reference));
    Downloader downloader;
    if (downloader.download(url, target, false)) return {};
    // The target may hold an earlier airport's file, which must not be read in its place.
    if (std::filesystem::exists(target)) std::filesystem::remove(target);
    std::string error = fmt::format("failed to download: '{}'", url);
    gf_logLine(error);
    return error;
}

// Separators become blanks, so a publisher cannot add folder levels: "A/B" becomes "A B". An empty
// result, ".", or ".." is refused.
std::optional<std::string> gf_publisherFolderName(std::string_view publisher) {
    std::string name(publisher);
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '/' || c == '\\'; }, ' ');
    name = gf_trimBlanks(name);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

// The names stock and simaddon map to their own folders; every other usable publisher goes below
// the thirdparty folder.
std::optional<std::filesystem::path> gf_learnedFolderOfPublisher(std::string_view publisher) {
    if (publisher == "stock") return g_learnedStockFolder;
    if (publisher == "simaddon") return g_learnedSimaddonFolder;
    const std::optional<std::string> folder = gf_publisherFolderName(publisher);
    if (!folder) return std::nullopt;
    return g_learnedThirdpartyFolder / *folder;
}

// A second check on the built path: a result that normalises outside airports/learned is refused
// even though its reference passed the component test. An empty path is returned as it is.
std::filesystem::path gf_learnedApfPath(std::string_view reference, std::string_view publisher) {
    const std::filesystem::path learned = lf_learnedApfPath(reference, publisher);
    if (learned.empty() || lf_insideLearnedFolder(learned)) return learned;
    return {};
}

}  // namespace mrw
