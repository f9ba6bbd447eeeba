/*
 * Turns a Winsock error code into a text for the log. A fixed table of code and text pairs is
 * searched by binary search, and the result is the code followed by its text, or by the fallback
 * text when the table lacks the code.
 */
#include "traffic/feed/wsa_error_text.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace mrw {

namespace {

// Sorted by code for the binary search.
constexpr std::array<std::pair<int, std::string_view>, 49> kWsaErrorTexts = {{
    {10004, "Interrupted system call"},
    {10009, "Bad file number"},
    {10013, "Permission denied"},
    {10014, "Bad address"},
    {10022, "Invalid argument"},
    {10024, "Too many open sockets"},
    {10035, "Operation would block"},
    {10036, "Operation now in progress"},
    {10037, "Operation already in progress"},
    {10038, "Socket operation on non-socket"},
    {10039, "Destination address required"},
    {10040, "Messenger too long"},
    {10041, "Protocol wrong type for socket"},
    {10042, "Bad protocol option"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported on socket"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported"},
    {10048, "Address already in use"},
    {10049, "Can't assign requested address"},
    {10050, "Network is down"},
    {10051, "Network is unreachable"},
    {10052, "Net connection reset"},
    {10053, "Software caused connection abort"},
    {10054, "Connection reset by peer"},
    {10055, "No buffer space available"},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Can't send numLines socket shutdown"},
    {10059, "Too many references, can't splice"},
    {10060, "Connection timed out"},
    {10061, "Connection refused"},
    {10062, "Too many levels of symbolic links"},
    {10063, "File name too long"},
    {10064, "Host is down"},
    {10065, "No route to host"},
    {10066, "Directory not empty"},
    {10067, "Too many processes"},
    {10068, "Too many users"},
    {10069, "Disc quota exceeded"},
    {10070, "Stale NFS file handle"},
    {10071, "Too many levels of remote in path"},
    {10091, "Network system is unavailable"},
    {10092, "Winsock version out of range"},
    {10093, "WSAStartup not yet called"},
    {10101, "Graceful shutdown in progress"},
    {11001, "Host not found"},
    {11004, "No host data of that type was found"},
}};

}  // namespace

// Any int is accepted. Codes below 10004, above 11004 or in the gaps between entries all get the
// fallback text.
std::string gf_wsaErrorText(int code) {
    // lower_bound needs the table in ascending code order. It returns the first entry whose code
    // is not less than `code`, so the equality test below tells a hit from a gap. For example,
    // 10072 lands on 10091, which differs, so the fallback applies. An entry inserted out of order
    // can make present codes unfindable.
    const auto it = std::lower_bound(kWsaErrorTexts.begin(), kWsaErrorTexts.end(), code,
                                     [](const auto& entry, int value) { return entry.first < value; });
    // The text of an unknown code keeps its historic spelling: log readers search for it.
    const std::string_view text =
        (it != kWsaErrorTexts.end() && it->first == code) ? it->second : "Unknown errror code";
    // The code always leads, followed by one space and the text: 10061 gives "10061 Connection
    // refused".
    return fmt::format("{} {}", code, text);
}

}  // namespace mrw
