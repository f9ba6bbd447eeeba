#include "traffic/feed/realtraffic_link.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "foundation/clock.h"
#include "foundation/exclusive_port.h"
#include "foundation/log.h"
#include "foundation/message_line.h"
#include "foundation/run_state.h"
#include "foundation/thread_safety.h"
#include "foundation/time_texts.h"
#include "foundation/version_data.h"
#include "foundation/window_model.h"
#include "traffic/feed/reader_threads.h"
#include "traffic/feed/realtraffic_handshake.h"
#include "traffic/feed/realtraffic_mode.h"
#include "traffic/feed/stop_wake_socket.h"
#include "traffic/feed/wsa_error_text.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/sim_queues.h"
#include "traffic/model/user_aircraft_data.h"

namespace mrw {

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kKnownPositionDeg = 0.0001;
// Longer than the SimConnect client takes to recognise a created object or give its creation up
// (30 s): by then every aircraft dropped with the link has its object or is gone.
constexpr std::int64_t kDroppedCreationsWaitMs = 35000;

// The link holds its own start of Winsock from the listen to the close. Only that start is given
// back: a second close, or one in a run without a link, must not end the readers' or another
// user's start (the last WSACleanup of a process resets every socket still open, and a reset may
// drop the "exit" still on its way).
std::atomic<bool> g_rtWinsockStarted{false};

void lf_endLinkWinsock() {
    if (g_rtWinsockStarted.exchange(false)) WSACleanup();
}

std::string lf_lastErrorText() {
    return gf_wsaErrorText(WSAGetLastError());
}

// Takes the socket out of its global before closing it: a later close finds INVALID_SOCKET.
void lf_closeSocket(std::atomic<SOCKET>& holder) {
    const SOCKET s = holder.exchange(INVALID_SOCKET);
    if (s != INVALID_SOCKET) closesocket(s);
}

// The wake-up is withdrawn before its socket is closed: no raise of a stop flag sends to it after.
void lf_closeStopWake() REQUIRES(g_mainWorkerRole) {
    const SOCKET wake = g_rtStopWakeSocket.exchange(INVALID_SOCKET);
    if (wake != INVALID_SOCKET) gf_closeStopWakeSocket(wake);
}

// Closes what step 3 onwards of the listener set-up opened and throws the text.
[[noreturn]] void lf_listenFailed(addrinfo* addresses, const std::string& text) REQUIRES(g_mainWorkerRole) {
    if (addresses != nullptr) freeaddrinfo(addresses);
    lf_closeSocket(g_rtListenSocket);
    lf_closeStopWake();
    lf_endLinkWinsock();
    throw std::runtime_error(text);
}

bool lf_userPositionKnown(const UserAcData& user) {
    return std::fabs(user.latitude) > kKnownPositionDeg || std::fabs(user.longitude) > kKnownPositionDeg;
}

std::string lf_userPositionText(const UserAcData& user) {
    return fmt::format("Qs121={:.0f};{:.0f};{:.6f};{:.0f};{:.0f};{:.6f};{:.6f}\r\n", user.pitch * -100000.0,
                       user.bank * 100000.0, user.heading, user.indicatedAltitudeFt * 1000.0,
                       user.groundVelocityKt * 1000.0, user.latitude * kDegToRad, user.longitude * kDegToRad);
}

void lf_setReady(bool ready) {
    g_mainWindow().realTrafficReady = ready;
    gf_invalidateStatusBand();
}

// The engine stands still while the link waits for RealTraffic: the queued removals go to the
// simulator's outbound queue at once, so that its next frame takes the aircraft away.
void lf_sendRemovalsNow() REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    MutexLock lock(g_simConnectMutex);
    g_removeRequests.insert(g_removeRequests.end(), g_removeQueue.begin(), g_removeQueue.end());
    g_removeQueue.clear();
}

// A creation not yet built from the adding stack, or still in the engine's queue, is withdrawn, even
// one marked to go once created: the engine stands still while the link waits, so it would never be
// sent nor its object removed.
bool lf_withdrawCreation(const LiveAc& ac) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    if (gf_withdrawCreateRequest(g_liveCreateQueue, ac.callsign)) return true;
    const auto onStack =
        std::find(g_addingStack.begin(), g_addingStack.end(), static_cast<std::int32_t>(ac.hexid));
    if (onStack == g_addingStack.end()) return false;
    g_addingStack.erase(onStack);
    return true;
}

// RealTraffic is gone: every live aircraft leaves the simulator (or never enters it).
void lf_dropLiveTraffic() REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    for (LiveAc& ac : g_liveAcs) {
        if (ac.simState == SimState::Active) {
            ac.removeAircraftFromSim();
        } else if (ac.simState == SimState::Adding2Sim) {
            if (lf_withdrawCreation(ac)) {
                ac.eraseWithdrawn = true;
            } else {
                ac.removeWhenCreated = true;
            }
        }
    }
    std::erase_if(g_liveAcs, [](const LiveAc& ac) { return ac.eraseWithdrawn; });
    lf_sendRemovalsNow();
}

// Whatever send found the link lost: the live traffic goes, and the next "Qs121=" waits for
// RealTraffic to connect again.
void lf_linkLost() REQUIRES(g_mainWorkerRole) {
    lf_setReady(false);
    if (!g_windowClosing.load()) lf_dropLiveTraffic();
    gf_resetReaderSide();
    gf_setMessage(
        fmt::format("{} RealTraffic gone? Wait for RealTraffic to re-connect ...", gf_utcTimeOfDay()), true);
}

// One step of the see-off of the aircraft dropped with the link, while it waits for RealTraffic:
// the engine drains the simulator's events, which removes each once its object exists, and its
// removal goes to the simulator at once. True while a dropped aircraft may still get its object
// and the bound has not passed.
bool lf_seeOffDroppedCreations(SteadyTime until) REQUIRES(g_mainWorkerRole) {
    gf_assertMainWorker();
    const bool awaited = g_drainWhileLinkWaits != nullptr && g_drainWhileLinkWaits();
    lf_sendRemovalsNow();
    return awaited && gf_steadyNow() < until;
}

}  // namespace

void lf_listenForRealTraffic(const std::string& port) {
    gf_assertMainWorker();
    // A new link writes its first lines about refused clients, whatever an earlier link held back.
    gf_resetRefusalLines();
    WSADATA data{};
    if (const int result = WSAStartup(MAKEWORD(2, 2), &data); result != 0) {
        throw std::runtime_error(fmt::format("WSAStartup failed with error {}", result));
    }
    g_rtWinsockStarted = true;
    addrinfo hints{};
    hints.ai_flags = AI_PASSIVE;
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    // With RealTraffic on this PC no other host may take the link and read the user's position.
    const char* host = g_realTrafficMode.load() == RealTrafficMode::ThisPc ? "127.0.0.1" : nullptr;
    addrinfo* addresses = nullptr;
    if (const int result = getaddrinfo(host, port.c_str(), &hints, &addresses); result != 0) {
        lf_endLinkWinsock();
        throw std::runtime_error(fmt::format("getaddrinfo failed with error {}", result));
    }
    const SOCKET s = socket(addresses->ai_family, addresses->ai_socktype, addresses->ai_protocol);
    if (s == INVALID_SOCKET) lf_listenFailed(addresses, "socket failed with error " + lf_lastErrorText());
    g_rtListenSocket = s;
    // The wait for RealTraffic never sits in accept: it sleeps in a readiness wait of the listener, the
    // clients and the stop request's wake-up.
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        lf_listenFailed(addresses, "ioctlsocket failed with error " + lf_lastErrorText());
    }
    if (gf_bindExclusively(s, SOCK_STREAM, addresses->ai_addr, static_cast<int>(addresses->ai_addrlen)) ==
        SOCKET_ERROR) {
        lf_listenFailed(addresses, "Bind failed at port " + port + " with error " + lf_lastErrorText());
    }
    freeaddrinfo(addresses);
    if (listen(s, SOMAXCONN) == SOCKET_ERROR) {
        lf_listenFailed(nullptr, "listen failed with error " + lf_lastErrorText());
    }
    g_rtStopWakeSocket = gf_openStopWakeSocket();
    if (g_rtStopWakeSocket.load() == INVALID_SOCKET) {
        lf_listenFailed(nullptr, "The wake-up socket failed with error " + lf_lastErrorText());
    }
}

bool sendDataPacket(std::string_view text) {
    gf_assertMainWorker();
    const int sent = send(g_rtClientSocket.load(), text.data(), static_cast<int>(text.size()), 0);
    if (sent != SOCKET_ERROR) return true;
    if (!gf_stopping())
        gf_logLine(fmt::format("sendDataPacket to RealTraffic failed: {}", lf_lastErrorText()));
    g_rtConnected.exchange(false);
    lf_closeSocket(g_rtClientSocket);
    if (!gf_stopping()) gf_logLine("RealTraffic client socket closed");
    return false;
}

void lf_waitForRealTraffic() {
    gf_assertMainWorker();
    if (g_realTrafficMode.load() == RealTrafficMode::OtherPc) return;
    gf_setMessage(fmt::format("Waiting for RealTraffic to connect to {} ...", kProductName), true);
    gf_resetReaderSide();
    if (waitForClient()) {
        lf_setReady(true);
        g_awaitingRealTraffic = false;
        gf_logLine("RealTraffic connected");
    }
    gf_clearMessage();
}

void lf_sendSimTime(std::int64_t epochSeconds) {
    gf_assertMainWorker();
    if (!g_rtConnected.load() || epochSeconds <= 0) return;
    if (!sendDataPacket(fmt::format("Qs123={}\r\n", epochSeconds * 1000))) lf_linkLost();
}

void lf_sendUserPosition() {
    gf_assertMainWorker();
    if (g_realTrafficMode.load() == RealTrafficMode::OtherPc || !lf_userPositionKnown(g_userAcData)) return;
    if (g_rtConnected.load()) {
        if (!sendDataPacket(lf_userPositionText(g_userAcData))) lf_linkLost();
        return;
    }
    // Without a listening socket (the Aerowinx mode, a run that is ending) nothing waits.
    if (g_exitReason.load() != ExitReason::NotYetSet || g_rtListenSocket.load() == INVALID_SOCKET) return;
    // What the engine created between the loss and this wait goes as well.
    lf_dropLiveTraffic();
    const SteadyTime until = gf_steadyNow() + std::chrono::milliseconds(kDroppedCreationsWaitMs);
    // The client is asked for its version again: only RealTraffic answers as RealTraffic, and it
    // answers with the same edition. RealTraffic is accepted while the dropped aircraft are seen off.
    if (waitForClient([until]() REQUIRES(g_mainWorkerRole) { return lf_seeOffDroppedCreations(until); })) {
        lf_setReady(true);
        gf_setMessage(fmt::format("{} RealTraffic re-connected", gf_utcTimeOfDay()), true);
        gf_clearMessage();
    }
}

void lf_closeRealTrafficLink() {
    gf_assertMainWorker();
    if (g_rtConnected.exchange(false)) sendDataPacket("exit\r\n");
    lf_closeSocket(g_rtListenSocket);
    lf_closeSocket(g_rtClientSocket);
    lf_closeStopWake();
    lf_endLinkWinsock();
    g_rtConnected.exchange(false);
}

}  // namespace mrw
