/*
 * Presents the Windows socket calls on top of the platform::posix functions: each call first
 * checks its arguments the Windows way, then forwards to the POSIX side with IPv4 addresses of a
 * fixed 16-byte length. A failure stores a WSA code in the calling thread's last-error slot,
 * either directly through lf_fail or by mapping a negative errno result through lf_checked and
 * wsaErrorFromErrno, and the call then returns SOCKET_ERROR or INVALID_SOCKET. getaddrinfo builds
 * a heap-allocated list that freeaddrinfo releases. WSAStartup and WSACleanup only keep a count
 * and fill in version text; no socket call here depends on them.
 */
#include "platform/winsock/winsock.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "platform/winsock/posix_socket.h"
#include "platform/winsock/wsa_error_map.h"

namespace {

// Read back by WSAGetLastError; thread_local, so a failure on one thread never overwrites the code
// another thread is about to read.
thread_local int t_lastError = 0;
// Raised by WSAStartup and lowered by WSACleanup with no floor, so it goes negative after extra
// cleanups; atomic, so calls from several threads keep an exact count.
std::atomic<int> g_startupBalance{0};

// Sets the thread's WSA code from a failed POSIX result (minus errno); passes results through.
long lf_checked(long result) {
    // The result is minus errno, so negating it gives the errno to map; for example -ETIMEDOUT
    // stores 10060 (WSAETIMEDOUT). A success leaves the last error untouched.
    if (result < 0) t_lastError = platform::wsaErrorFromErrno(static_cast<int>(-result));
    return result;
}

// For calls that report success only: any non-negative result becomes 0.
int lf_status(long result) {
    return lf_checked(result) < 0 ? SOCKET_ERROR : 0;
}

// SOCKET_ERROR and INVALID_SOCKET are both -1, so socket and accept can return this too.
int lf_fail(int code) {
    t_lastError = code;
    return SOCKET_ERROR;
}

// Windows takes BOOL options as a one-byte or a four-byte value.
bool lf_readFlag(const char* value, int length, bool& flag) {
    // A null pointer or an empty value is refused, and the caller turns that into WSAEFAULT.
    if (value == nullptr || length < 1) return false;
    // Four or more bytes are read as an int through memcpy, which needs no alignment, and any
    // extra bytes are ignored; one to three bytes use only the first byte, so the bytes 01 00 00
    // read as true.
    if (length >= static_cast<int>(sizeof(int))) {
        int number = 0;
        std::memcpy(&number, value, sizeof number);
        flag = number != 0;
    } else {
        flag = value[0] != 0;
    }
    return true;
}

// Checks an IPv4 socket address passed in; false sets the WSA code.
bool lf_validAddress(const sockaddr* address, int length) {
    // A longer buffer passes, but callers hand only sizeof(sockaddr_in) to the POSIX side, so the
    // extra bytes are never read.
    if (address == nullptr || length < static_cast<int>(sizeof(sockaddr_in))) {
        t_lastError = WSAEFAULT;
        return false;
    }
    if (address->sa_family != AF_INET) {
        t_lastError = WSAEAFNOSUPPORT;
        return false;
    }
    return true;
}

// getaddrinfo reports its failure as its result as well as through WSAGetLastError.
int lf_resolveFailure(int code) {
    t_lastError = code;
    return code;
}

// For byte counts: a non-negative result comes back unchanged as an int.
int lf_lengthResult(long result) {
    return lf_checked(result) < 0 ? SOCKET_ERROR : static_cast<int>(result);
}

}  // namespace

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
    // A null pointer returns the code itself and leaves the last error as it was.
    if (lpWSAData == nullptr) return WSAEFAULT;
    *lpWSAData = WSADATA{};
    // A request numerically below MAKEWORD(2,2) is echoed back and any other value is reported as
    // 2.2; no request is refused.
    lpWSAData->wVersion = wVersionRequested < MAKEWORD(2, 2) ? wVersionRequested : MAKEWORD(2, 2);
    lpWSAData->wHighVersion = MAKEWORD(2, 2);
    std::strcpy(lpWSAData->szDescription, "POSIX sockets");
    std::strcpy(lpWSAData->szSystemStatus, "Running");
    ++g_startupBalance;
    return 0;
}

int WSACleanup() {
    // Never fails and closes no sockets; it only lowers the balance.
    --g_startupBalance;
    return 0;
}

int WSAGetLastError() {
    return t_lastError;
}

void WSASetLastError(int iError) {
    t_lastError = iError;
}

SOCKET socket(int af, int type, int protocol) {
    // Only IPv4 stream and datagram sockets exist here; protocol 0 picks the type's own protocol,
    // and a mismatch such as SOCK_DGRAM with IPPROTO_TCP gives WSAEPROTONOSUPPORT.
    if (af != AF_INET) return lf_fail(WSAEAFNOSUPPORT);
    if (type != SOCK_STREAM && type != SOCK_DGRAM) return lf_fail(WSAESOCKTNOSUPPORT);
    const int expected = type == SOCK_STREAM ? IPPROTO_TCP : IPPROTO_UDP;
    if (protocol != 0 && protocol != expected) return lf_fail(WSAEPROTONOSUPPORT);
    const auto kind =
        type == SOCK_STREAM ? platform::posix::SocketKind::Stream : platform::posix::SocketKind::Datagram;
    const long fd = lf_checked(platform::posix::openSocket(kind));
    return fd < 0 ? INVALID_SOCKET : static_cast<SOCKET>(fd);
}

int closesocket(SOCKET s) {
    return lf_status(platform::posix::closeSocket(s));
}

int shutdown(SOCKET s, int how) {
    if (how < SD_RECEIVE || how > SD_BOTH) return lf_fail(WSAEINVAL);
    // For how = SD_SEND (1), receive is 1 != 1 = false and send is 1 != 0 = true, so only sending
    // is shut; SD_BOTH makes both true.
    return lf_status(platform::posix::shutdownSocket(s, how != SD_SEND, how != SD_RECEIVE));
}

int ioctlsocket(SOCKET s, LONG cmd, u_long* argp) {
    // FIONBIO is the only command; a non-zero *argp makes the socket non-blocking, zero makes it
    // blocking.
    if (cmd != FIONBIO) return lf_fail(WSAEINVAL);
    if (argp == nullptr) return lf_fail(WSAEFAULT);
    return lf_status(platform::posix::setNonBlocking(s, *argp != 0));
}

int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
    bool flag = false;
    if (level == SOL_SOCKET && optname == SO_RCVTIMEO) {
        // The first four bytes are read as a DWORD of milliseconds; 0 waits for ever.
        if (optval == nullptr || optlen < static_cast<int>(sizeof(DWORD))) return lf_fail(WSAEFAULT);
        DWORD milliseconds = 0;
        std::memcpy(&milliseconds, optval, sizeof milliseconds);
        return lf_status(platform::posix::setReceiveTimeout(s, milliseconds));
    }
    const bool known =
        (level == SOL_SOCKET && optname == SO_REUSEADDR) || (level == IPPROTO_TCP && optname == TCP_NODELAY);
    if (!known) return lf_fail(WSAENOPROTOOPT);
    if (!lf_readFlag(optval, optlen, flag)) return lf_fail(WSAEFAULT);
    // TCP_NODELAY (1) and SO_REUSEADDR (4) differ, so once the known pairs have been checked the
    // option name alone picks the POSIX call.
    return lf_status(optname == TCP_NODELAY ? platform::posix::setNoDelay(s, flag)
                                            : platform::posix::setReuseAddress(s, flag));
}

int bind(SOCKET s, const sockaddr* name, int namelen) {
    if (!lf_validAddress(name, namelen)) return SOCKET_ERROR;
    // The address goes on with exactly 16 bytes, whatever namelen says.
    return lf_status(platform::posix::bindSocket(s, name, sizeof(sockaddr_in)));
}

int listen(SOCKET s, int backlog) {
    return lf_status(platform::posix::listenSocket(s, backlog));
}

SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen) {
    // The address and its length come together or not at all; with both null the peer address is
    // not reported.
    if ((addr == nullptr) != (addrlen == nullptr)) return lf_fail(WSAEFAULT);
    if (addrlen != nullptr && *addrlen < static_cast<int>(sizeof(sockaddr_in))) return lf_fail(WSAEFAULT);
    // The length reported by the POSIX side is written back only after a successful accept.
    std::uint32_t length = addrlen != nullptr ? sizeof(sockaddr_in) : 0;
    const long fd =
        lf_checked(platform::posix::acceptClient(s, addr, addrlen != nullptr ? &length : nullptr));
    if (fd < 0) return INVALID_SOCKET;
    if (addrlen != nullptr) *addrlen = static_cast<int>(length);
    return static_cast<SOCKET>(fd);
}

int connect(SOCKET s, const sockaddr* name, int namelen) {
    if (!lf_validAddress(name, namelen)) return SOCKET_ERROR;
    return lf_status(platform::posix::connectSocket(s, name, sizeof(sockaddr_in)));
}

int getsockname(SOCKET s, sockaddr* name, int* namelen) {
    // Unlike accept, the address buffer is required here.
    if (name == nullptr || namelen == nullptr || *namelen < static_cast<int>(sizeof(sockaddr_in))) {
        return lf_fail(WSAEFAULT);
    }
    std::uint32_t length = sizeof(sockaddr_in);
    if (lf_checked(platform::posix::socketName(s, name, &length)) < 0) return SOCKET_ERROR;
    *namelen = static_cast<int>(length);
    return 0;
}

int send(SOCKET s, const char* buf, int len, int flags) {
    // Delegates to sendto with no destination, so any flag other than 0 fails there.
    return sendto(s, buf, len, flags, nullptr, 0);
}

int WSAPoll(LPWSAPOLLFD fdArray, ULONG fds, INT timeout) {
    // A null array is allowed only with zero entries.
    if (fdArray == nullptr && fds > 0) return lf_fail(WSAEFAULT);
    std::vector<platform::posix::PollEntry> entries(fds);
    for (ULONG i = 0; i < fds; ++i) {
        // Any event besides POLLRDNORM fails with WSAEINVAL before the wait, leaving every revents
        // untouched.
        if ((fdArray[i].events & ~POLLRDNORM) != 0) return lf_fail(WSAEINVAL);
        entries[i].fd = fdArray[i].fd;
        entries[i].readable = (fdArray[i].events & POLLRDNORM) != 0;
    }
    const long ready = lf_checked(platform::posix::pollSockets(entries.data(), entries.size(), timeout));
    if (ready < 0) return SOCKET_ERROR;
    for (ULONG i = 0; i < fds; ++i) {
        const platform::posix::PollEntry& entry = entries[i];
        // revents is rebuilt from the wait's findings, so POLLERR, POLLHUP and POLLNVAL can appear
        // on entries that did not ask for readability; it is written only after a successful wait.
        fdArray[i].revents =
            static_cast<short>((entry.readyToRead ? POLLRDNORM : 0) | (entry.error ? POLLERR : 0) |
                               (entry.hungUp ? POLLHUP : 0) | (entry.invalid ? POLLNVAL : 0));
    }
    return static_cast<int>(ready);
}

int recv(SOCKET s, char* buf, int len, int flags) {
    return recvfrom(s, buf, len, flags, nullptr, nullptr);
}

int sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen) {
    // Sending takes no flags at all.
    if (flags != 0) return lf_fail(WSAEOPNOTSUPP);
    // A zero length with a null buffer is allowed.
    if (len < 0 || (buf == nullptr && len > 0)) return lf_fail(WSAEFAULT);
    if (to != nullptr && !lf_validAddress(to, tolen)) return SOCKET_ERROR;
    const std::uint32_t toLength = to != nullptr ? sizeof(sockaddr_in) : 0;
    return lf_lengthResult(platform::posix::sendBytes(s, buf, static_cast<std::size_t>(len), to, toLength));
}

int recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromlen) {
    // With MSG_PEEK the bytes stay queued for the next receive.
    if (flags != 0 && flags != MSG_PEEK) return lf_fail(WSAEOPNOTSUPP);
    if (len < 0 || (buf == nullptr && len > 0)) return lf_fail(WSAEFAULT);
    if ((from == nullptr) != (fromlen == nullptr)) return lf_fail(WSAEFAULT);
    if (fromlen != nullptr && *fromlen < static_cast<int>(sizeof(sockaddr_in))) return lf_fail(WSAEFAULT);
    std::uint32_t length = fromlen != nullptr ? sizeof(sockaddr_in) : 0;
    const int result = lf_lengthResult(platform::posix::receiveBytes(s, buf, static_cast<std::size_t>(len),
                                                                     flags == MSG_PEEK, from,
                                                                     fromlen != nullptr ? &length : nullptr));
    // A result above len means the datagram was cut; fromlen is updated only on success.
    if (result >= 0 && fromlen != nullptr) *fromlen = static_cast<int>(length);
    return result;
}

int getaddrinfo(const char* pNodeName, const char* pServiceName, const addrinfo* pHints,
                addrinfo** ppResult) {
    if (ppResult == nullptr) return lf_resolveFailure(WSAEFAULT);
    *ppResult = nullptr;
    if (pHints != nullptr && pHints->ai_family != AF_UNSPEC && pHints->ai_family != AF_INET) {
        return lf_resolveFailure(WSAEAFNOSUPPORT);
    }
    std::vector<platform::posix::ResolvedAddress> found;
    int otherCode = 0;
    const bool passive = pHints != nullptr && (pHints->ai_flags & AI_PASSIVE) != 0;
    // Without hints the resolver gets socket type 0, protocol 0 and no passive flag.
    const auto error =
        platform::posix::resolve(pNodeName, pServiceName, passive, pHints ? pHints->ai_socktype : 0,
                                 pHints ? pHints->ai_protocol : 0, found, otherCode);
    using platform::posix::ResolveError;
    // ResolveError::None maps to 0; Other passes the resolver's own code through unmapped.
    const int code = error == ResolveError::NoName   ? WSAHOST_NOT_FOUND
                     : error == ResolveError::NoData ? WSANO_DATA
                     : error == ResolveError::Other  ? otherCode
                                                     : 0;
    if (code != 0) return lf_resolveFailure(code);
    // tail always points at the link to fill next, so entries keep the resolver's order; a
    // successful lookup with no result returns 0 and an empty list.
    addrinfo** tail = ppResult;
    for (const auto& address : found) {
        // Each entry and its address are separate new allocations; ai_canonname stays null from
        // value-initialisation.
        auto* entry = new addrinfo{};
        auto* socketAddress = new sockaddr_in{};
        std::memcpy(socketAddress, address.address, sizeof(sockaddr_in));
        entry->ai_flags = passive ? AI_PASSIVE : 0;
        entry->ai_family = AF_INET;
        entry->ai_socktype = address.socketType;
        entry->ai_protocol = address.protocol;
        entry->ai_addrlen = sizeof(sockaddr_in);
        entry->ai_addr = reinterpret_cast<sockaddr*>(socketAddress);
        *tail = entry;
        tail = &entry->ai_next;
    }
    return 0;
}

void freeaddrinfo(addrinfo* pAddrInfo) {
    // Reads ai_next before freeing each node's address and then the node; a null list does
    // nothing.
    while (pAddrInfo != nullptr) {
        addrinfo* next = pAddrInfo->ai_next;
        delete reinterpret_cast<sockaddr_in*>(pAddrInfo->ai_addr);
        delete pAddrInfo;
        pAddrInfo = next;
    }
}

int inet_pton(int Family, const char* pszAddrString, void* pAddrBuf) {
    if (Family != AF_INET) return lf_fail(WSAEAFNOSUPPORT);
    if (pszAddrString == nullptr || pAddrBuf == nullptr) return lf_fail(WSAEFAULT);
    // Returns the parser's 1 or 0 directly; invalid text leaves the last error unchanged.
    return platform::posix::parseIpv4(pszAddrString, pAddrBuf);
}

namespace platform {
int winsockStartupBalance() {
    // A snapshot that another thread's startup or cleanup may change at once.
    return g_startupBalance.load();
}
}  // namespace platform
