#include "traffic/feed/stop_wake_socket.h"

#include "foundation/run_state.h"

namespace mrw {

namespace {

// Opened, bound to a port of the system's choice on 127.0.0.1 and connected to that same address,
// non-blocking: a wake-up never blocks the raising thread, and a full queue is awake already.
bool lf_connectToItself(SOCKET wake) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    u_long nonBlocking = 1;
    return bind(wake, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
           getsockname(wake, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           connect(wake, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
           ioctlsocket(wake, FIONBIO, &nonBlocking) == 0;
}

}  // namespace

SOCKET gf_openStopWakeSocket() {
    const SOCKET wake = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (wake == INVALID_SOCKET) return INVALID_SOCKET;
    if (!lf_connectToItself(wake)) {
        const int error = WSAGetLastError();
        closesocket(wake);
        WSASetLastError(error);
        return INVALID_SOCKET;
    }
    gf_setStopWaiter([wake] {
        const char byte = 0;
        send(wake, &byte, 1, 0);
    });
    return wake;
}

void gf_closeStopWakeSocket(SOCKET wake) {
    gf_setStopWaiter({});
    closesocket(wake);
}

void gf_drainStopWakeSocket(SOCKET wake) {
    char byte = 0;
    while (recv(wake, &byte, 1, 0) >= 0) {
    }
}

}  // namespace mrw
