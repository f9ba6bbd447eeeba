/*
 * Converts text between UTF-8, UTF-16 and Windows-1252, and guesses the encoding of files.
 * Decoding is strict and throws std::runtime_error on malformed input or on a character the target
 * cannot hold. Charset detection first looks for a byte-order mark or zero bytes that suggest
 * UTF-16. Without either, it checks whether the first 4096 bytes are valid UTF-8, else it takes
 * them as ANSI. gf_detectCharset reads one byte beyond the sample so the check can tell a sequence
 * cut by the sample from one cut by the file's end.
 */
#include "foundation/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace mrw {

namespace {

// Expects a code point at most U+10FFFF. It writes one to four bytes, for example U+00E9 as C3 A9.
void lf_appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one strict UTF-8 sequence at `pos`; false for anything malformed (overlong, surrogate,
// beyond U+10FFFF, cut short).
bool lf_decodeUtf8(std::string_view text, std::size_t& pos, char32_t& cp) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The caller keeps `pos` below text.size(). Lead bytes C0 and C1, which could only encode
    // overlong 2-byte forms, fall to the final else.
    const unsigned char lead = byte(pos);
    int length = 0;
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return false;
    }
    if (pos + static_cast<std::size_t>(length) > text.size()) return false;
    for (int i = 1; i < length; ++i) {
        const unsigned char c = byte(pos + static_cast<std::size_t>(i));
        if ((c & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong 3- and 4-byte forms and values past U+10FFFF are caught only after assembly. For
    // example, E0 80 80 gives 0, which is below 0x800.
    if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    pos += static_cast<std::size_t>(length);
    return true;
}

// Windows-1252 bytes 0x80..0x9F; the five undefined ones keep their C1 code points.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t lf_cp1252ToUnicode(unsigned char byte) {
    // Bytes below 0x80 and from 0xA0 up equal their code point.
    return byte >= 0x80 && byte <= 0x9F ? kCp1252High[byte - 0x80] : static_cast<char16_t>(byte);
}

constexpr std::size_t kSampleSize = 4096;

// The position of the first byte at or after `pos` that is not ASCII, or the end. Eight bytes are
// looked at together: the files checked are nearly all ASCII, and this check is most of their cost.
std::size_t lf_skipAscii(std::string_view bytes, std::size_t pos) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (std::uint64_t word = 0; pos + sizeof word <= bytes.size(); pos += sizeof word) {
        // memcpy reads the eight bytes without an unaligned load. Any high bit ends the fast loop,
        // and the byte loop below finds its exact place.
        std::memcpy(&word, bytes.data() + pos, sizeof word);
        if ((word & kHighBits) != 0) break;
    }
    while (pos < bytes.size() && static_cast<unsigned char>(bytes[pos]) < 0x80)
        ++pos;
    return pos;
}

// A multi-byte sequence cut by the sample limit says nothing against UTF-8: drop its first bytes so
// that a UTF-8 file is not judged ANSI because of where the sample ends.
std::string_view lf_dropCutSequence(std::string_view sample) {
    for (std::size_t back = 1; back <= 3 && back <= sample.size(); ++back) {
        const auto c = static_cast<unsigned char>(sample[sample.size() - back]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        // With the sample ending in E2 82, back 1 is a continuation and back 2 is E2, needing 3,
        // so two bytes go. With it ending in C3 A9, C3 needs 2 and the sample stays whole.
        const std::size_t needed = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (needed > back) sample.remove_suffix(back);
        return sample;
    }
    // Three trailing continuation bytes leave the sample as it is.
    return sample;
}

}  // namespace

std::string gf_utf8Prefix(std::string_view text, std::size_t n) {
    // `n` counts bytes. With "aé" (61 C3 A9) and n = 2, text[2] is a continuation byte, so the cut
    // moves back to 1 and gives "a".
    if (text.size() <= n) return std::string(text);
    // Continuation bytes of a UTF-8 character are 10xxxxxx: cut before its lead byte.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return std::string(text.substr(0, n));
}

std::string wide_to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                throw std::runtime_error("wide_to_utf8: invalid UTF-16");
            }
            // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            throw std::runtime_error("wide_to_utf8: invalid UTF-16");
        }
        lf_appendUtf8(out, cp);
    }
    return out;
}

std::size_t gf_utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Each non-continuation byte starts one UTF-16 unit, and a 4-byte lead adds a second for
        // the surrogate pair. "é" (C3 A9) counts 1, U+1F600 (F0 9F 98 80) counts 2.
        if ((byte & 0xC0) != 0x80) ++units;
        if (byte >= 0xF0) ++units;
    }
    return units;
}

std::u16string utf8_to_wide(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        if (!lf_decodeUtf8(text, pos, cp)) throw std::runtime_error("utf8_to_wide: invalid UTF-8");
        if (cp >= 0x10000) {
            // U+1F600 - 0x10000 = 0xF600, which gives D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string path_to_utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    // The char8_t bytes are copied unchanged into a plain std::string.
    return std::string(text.begin(), text.end());
}

std::filesystem::path utf8_to_path(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string gf_ansiToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        lf_appendUtf8(out, lf_cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string gf_utf8ToAnsi(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        if (!lf_decodeUtf8(text, pos, cp)) throw std::runtime_error("gf_utf8ToAnsi: invalid UTF-8");
        // These code points are the same byte in Windows-1252.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        bool found = false;
        // The reverse lookup through the 0x80..0x9F table: U+20AC, at index 0, becomes byte 0x80.
        // The five undefined bytes, kept as their C1 code points, convert back to themselves.
        for (std::size_t i = 0; i < kCp1252High.size() && !found; ++i) {
            if (kCp1252High[i] == cp) {
                out += static_cast<char>(0x80 + i);
                found = true;
            }
        }
        if (!found) throw std::runtime_error("gf_utf8ToAnsi: character not in the ANSI code page");
    }
    return out;
}

std::string_view gf_charsetName(int charset) {
    static constexpr std::array<std::string_view, 6> names = {
        "ANSI", "Unicode", "Unicode_big_endian", "UTF8_with_BOM", "UTF8_without_BOM", "none_found"};
    // Any value outside the table's six entries is named "unknown".
    return charset >= 0 && charset < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(charset)]
                                                                    : std::string_view("unknown");
}

bool gf_isValidUtf8(std::string_view bytes) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t pos = 0; pos < bytes.size();) {
        pos = lf_skipAscii(bytes, pos);
        if (pos == bytes.size()) break;
        const unsigned char lead = byte(pos);
        std::size_t continuation = 0;
        unsigned char secondMin = 0x80;
        unsigned char secondMax = 0xBF;
        if (lead <= 0x7F) {
            ++pos;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuation = 2;
            // Second-byte limits reject overlong forms after E0 and F0, and values past U+10FFFF
            // after F4. Surrogates after ED are not limited here.
            if (lead == 0xE0) secondMin = 0xA0;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuation = 3;
            if (lead == 0xF0) secondMin = 0x90;
            if (lead == 0xF4) secondMax = 0x8F;
        } else {
            return false;
        }
        // There must be `continuation` bytes after the lead, so pos + continuation must be below
        // the size.
        if (pos + continuation >= bytes.size()) return false;
        for (std::size_t i = 1; i <= continuation; ++i) {
            const unsigned char c = byte(pos + i);
            const unsigned char lo = i == 1 ? secondMin : 0x80;
            const unsigned char hi = i == 1 ? secondMax : 0xBF;
            if (c < lo || c > hi) return false;
        }
        pos += continuation + 1;
    }
    return true;
}

int gf_detectCharset(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives kCharsetNoneFound.
    if (!in.is_open()) return kCharsetNoneFound;
    // One byte beyond the sample tells whether the sample ends inside the file.
    std::string head(kSampleSize + 1, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // gcount is the number of bytes actually read, so a short file keeps only those.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return gf_detectCharsetOfBytes(head);
}

int gf_detectCharsetOfBytes(std::string_view bytes) {
    const std::size_t n = std::min<std::size_t>(bytes.size(), 4);
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (n >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) return kCharsetUtf8Bom;
    if (n >= 2) {
        if (b(0) == 0xFF && b(1) == 0xFE) return kCharsetUtf16Le;
        if (b(0) == 0xFE && b(1) == 0xFF) return kCharsetUtf16Be;
        // Without a BOM, zero bytes at odd positions suggest ASCII text in UTF-16LE, as in
        // "A\0B\0". Zero bytes at even positions suggest UTF-16BE.
        if (b(1) == 0x00 && (n < 4 || b(3) == 0x00)) return kCharsetUtf16Le;
        if (b(0) == 0x00 && (n < 4 || b(2) == 0x00)) return kCharsetUtf16Be;
    }
    // Empty input counts as UTF-8.
    if (bytes.empty()) return kCharsetUtf8;
    const std::string_view sample =
        bytes.size() > kSampleSize ? lf_dropCutSequence(bytes.substr(0, kSampleSize)) : bytes;
    return gf_isValidUtf8(sample) ? kCharsetUtf8 : kCharsetAnsi;
}

}  // namespace mrw
