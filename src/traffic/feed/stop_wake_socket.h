#pragma once
// A datagram socket on 127.0.0.1 that sends to itself, for a readiness wait to watch beside its own
// sockets: while it is the stop flags' wake-up (gf_setStopWaiter), raising a flag sends it a
// datagram, so that the wait sees the stop request at once. Winsock's poll watches sockets only (no
// pipe or event), and a socket of its own works alike on every platform. Winsock must be started.

#include "platform/winsock/winsock.h"

namespace mrw {

// Opens the socket, non-blocking, and makes a datagram to it the stop flags' wake-up; INVALID_SOCKET
// on a failure, whose WSA code WSAGetLastError() then gives.
SOCKET gf_openStopWakeSocket();
// Withdraws the wake-up, then closes the socket.
void gf_closeStopWakeSocket(SOCKET wake);
// Reads away the wake-ups received so far: a wait does it before it looks at the stop flags, so that
// a raise after that look wakes its next sleep.
void gf_drainStopWakeSocket(SOCKET wake);

}  // namespace mrw
