// The window's close and the RealTraffic link: the window only asks, through the stop request; the
// main worker's wait for RealTraffic ends on it, and the run end closes the link's sockets.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "foundation/run_state.h"
#include "foundation/thread_roles.h"
#include "run/run_end.h"
#include "run/run_test_support.h"
#include "support/loopback_address.h"
#include "traffic/feed/realtraffic_link.h"
#include "traffic/feed/realtraffic_mode.h"

using namespace mrw;
using namespace std::chrono_literals;

namespace {

using WindowCloseLink = mrwtest::RunTest;

TEST_F(WindowCloseLink, TheWindowsCloseEndsTheWaitForRealTrafficAndLeavesTheLinkToTheRunEnd) {
    g_realTrafficMode = RealTrafficMode::ThisPc;
    lf_listenForRealTraffic(std::to_string(mrwtest::freeTcpPort()));
    const SOCKET listener = g_rtListenSocket.load();
    auto waiting = std::async(std::launch::async, [] {
        const ThreadRoleScope role(g_mainWorkerRole);
        lf_waitForRealTraffic();
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(waiting.wait_for(0s), std::future_status::timeout) << "waits for RealTraffic";

    gf_markClosing();  // as the close button calls it
    EXPECT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(g_rtListenSocket.load(), listener) << "the window closes no socket of the link";
    EXPECT_FALSE(g_rtConnected.load());

    lf_closeRealTrafficLink();  // the run end's
    EXPECT_EQ(g_rtListenSocket.load(), INVALID_SOCKET);
    g_realTrafficMode = RealTrafficMode::OtherPc;
}

}  // namespace
