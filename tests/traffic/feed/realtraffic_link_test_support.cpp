/*
 * Test helpers for the RealTraffic link. The free functions drive plain Winsock clients on the
 * link's loopback port: they connect, send text, check for the version question and read until the
 * program closes the connection. RealTrafficWait runs a blocking call on a std::async thread. A
 * call that outlives its bound is stopped by raising g_windowClosing, and the link is closed only
 * if that fails too. resetRealTrafficLink restores the globals, containers, queues and timeouts
 * the link changes, so each test starts from the same state.
 */
#include "realtraffic_link_test_support.h"

#include <gtest/gtest.h>

#include <mutex>
#include <utility>

#include "foundation/run_state.h"
#include "foundation/thread_roles.h"
#include "foundation/window_model.h"
#include "support/loopback_address.h"
#include "traffic/feed/realtraffic_link.h"
#include "traffic/feed/realtraffic_mode.h"
#include "traffic/model/engine_containers.h"
#include "traffic/model/sim_queues.h"
#include "traffic/model/user_aircraft_data.h"

namespace mrwtest {

SOCKET connectedClient(u_short port) {
    const SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const sockaddr_in address = loopbackAddress(port);
    EXPECT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return client;
}

void sendText(SOCKET client, const std::string& text) {
    EXPECT_EQ(send(client, text.data(), static_cast<int>(text.size()), 0), static_cast<int>(text.size()));
}

bool askedForVersion(SOCKET client) {
    const DWORD boundMs = 10000;
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&boundMs), sizeof boundMs);
    char question[16] = {};
    // The question is 15 bytes; the zeroed 16th byte ends the string, so a short read, timeout or
    // other text gives false.
    return recv(client, question, 15, 0) == 15 && std::string(question) == "Qs999=version\r\n";
}

std::optional<std::string> readUntilClosed(SOCKET client, DWORD boundMs) {
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&boundMs), sizeof boundMs);
    std::string received;
    char buffer[64];
    for (;;) {
        const int n = recv(client, buffer, sizeof buffer, 0);
        if (n > 0) {
            received.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || WSAGetLastError() != WSAETIMEDOUT) {
            return received;
        } else {
            return std::nullopt;
        }
    }
}

RealTrafficWait::RealTrafficWait(std::function<void()> call)
    : m_call(std::async(std::launch::async, [call = std::move(call)] {
          // The scope gives this thread the main worker's role while the call runs.
          const mrw::ThreadRoleScope role(mrw::g_mainWorkerRole);
          call();
      })) {}

RealTrafficWait::~RealTrafficWait() {
    // The std::async future's destructor would block until the call returns, so an unfinished call
    // is released first.
    if (!ended()) release();
}

void RealTrafficWait::release() {
    mrw::g_windowClosing = true;
    // A wait that does not see the request (a fault) is released by closing its listener, so that
    // the test fails rather than hangs.
    if (m_call.wait_for(kLinkBound) != std::future_status::ready) mrw::lf_closeRealTrafficLink();
    // After the link is closed, the call has to return.
    m_call.wait();
}

bool RealTrafficWait::ended() const {
    return m_call.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool RealTrafficWait::endsWithin(std::chrono::milliseconds bound) {
    if (m_call.wait_for(bound) == std::future_status::ready) return true;
    release();
    return false;
}

bool RealTrafficWait::endsWhenTheWindowCloses() {
    mrw::g_windowClosing = true;
    const bool ends = m_call.wait_for(kLinkBound) == std::future_status::ready;
    // The flag is cleared only on success, so a later wait in the same test is not stopped at
    // once.
    if (ends) mrw::g_windowClosing = false;
    return ends;
}

void resetRealTrafficLink() {
    mrw::lf_closeRealTrafficLink();
    mrw::g_realTrafficMode = mrw::RealTrafficMode::OtherPc;
    mrw::g_rtProfessional = false;
    mrw::g_awaitingRealTraffic = true;
    mrw::g_exitReason = mrw::ExitReason::NotYetSet;
    mrw::g_stopRequested = false;
    mrw::g_windowClosing = false;
    mrw::g_mainWindow().realTrafficReady = false;
    mrw::g_mainWindow().realTrafficEditionText.set({});
    mrw::g_engineContainers.renew();
    {
        // The queues are renewed under g_simConnectMutex, so the renewal does not race any holder
        // of that lock.
        std::lock_guard lock(mrw::g_simConnectMutex);
        mrw::g_simQueues.renew();
    }
    mrw::g_userAcData = {};
    // These put back the answer timeouts, 10000 ms and 500 ms, after tests that change them.
    mrw::g_rtVersionAnswerTimeoutMs = 10000;
    mrw::g_rtLeastAnswerTimeMs = 500;
}

}  // namespace mrwtest
