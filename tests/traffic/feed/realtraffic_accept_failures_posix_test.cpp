// The wait for RealTraffic through what POSIX lets a test cause for real: a descriptor shortage (a
// lowered RLIMIT_NOFILE) that makes accept fail, and signals that interrupt the waiting thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include "foundation/file_names.h"
#include "foundation/window_model.h"
#include "realtraffic_link_test_support.h"
#include "support/logged_program_folder.h"
#include "support/loopback_address.h"
#include "traffic/feed/realtraffic_link.h"
#include "traffic/feed/realtraffic_mode.h"

namespace mrwtest {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kAnswer = R"({"level": 2, "version": "9.4"})";

// The process can open no descriptor while this lives: the limit is the lowest free number.
class DescriptorShortage {
  public:
    DescriptorShortage() {
        getrlimit(RLIMIT_NOFILE, &m_old);
        const int lowestFree = open("/dev/null", O_RDONLY);
        close(lowestFree);
        rlimit none = m_old;
        none.rlim_cur = static_cast<rlim_t>(lowestFree);
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    }
    ~DescriptorShortage() { setrlimit(RLIMIT_NOFILE, &m_old); }
    DescriptorShortage(const DescriptorShortage&) = delete;
    DescriptorShortage& operator=(const DescriptorShortage&) = delete;

  private:
    rlimit m_old{};
};

// Log.txt read through a stream opened beforehand, so that reading it needs no new descriptor.
class LogReader {
  public:
    LogReader() : m_in(mrw::g_logFile, std::ios::binary) {}
    std::string text() {
        m_in.clear();
        m_in.seekg(0);
        return {std::istreambuf_iterator<char>(m_in), std::istreambuf_iterator<char>()};
    }
    // Waits within the bound until the log matches; true when it did.
    bool waitFor(const std::regex& pattern) {
        const auto deadline = std::chrono::steady_clock::now() + kLinkBound;
        while (!std::regex_search(text(), pattern)) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

  private:
    std::ifstream m_in;
};

class RealTrafficAcceptFailureTest : public ::testing::Test {
  protected:
    LoggedProgramFolder folder;
    u_short port = freeTcpPort();

    void SetUp() override {
        mrw::g_realTrafficMode = mrw::RealTrafficMode::ThisPc;
        mrw::lf_listenForRealTraffic(std::to_string(port));
    }
    void TearDown() override { resetRealTrafficLink(); }

    // A wait that ends is run once before a shortage: the sanitizers' first checks of the code that
    // ends a wait need descriptors, so that a wait ending within the shortage fails the test's
    // assertions rather than stopping the program.
    void warmUpTheWaitsEnd() {
        RealTrafficWait waiting([] { mrw::lf_waitForRealTraffic(); });
        ASSERT_TRUE(waiting.endsWhenTheWindowCloses());
        mrw::lf_closeRealTrafficLink();
        mrw::lf_listenForRealTraffic(std::to_string(port));
    }

    static void expectServed(SOCKET realTraffic) {
        EXPECT_TRUE(mrw::g_rtConnected.load());
        EXPECT_EQ(mrw::g_mainWindow().realTrafficEditionText.get(), "RT prof edition: 9.4");
        EXPECT_EQ(readUntilClosed(realTraffic, 200), std::nullopt) << "the link stays open";
    }
};

// A descriptor shortage makes accept fail while RealTraffic, asked already and within its least
// answer time, has not answered yet and another client waits in the listen queue: RealTraffic keeps
// its place and is served when it answers; the failures are logged once a second, the wait pausing
// between them rather than trying again at once. (RealTraffic answers once the shortage is over: the
// sanitizers' checks need descriptors of their own.)
TEST_F(RealTrafficAcceptFailureTest, ADescriptorShortageKeepsRealTrafficAskedAndTheWaitGoesOn) {
    mrw::g_rtLeastAnswerTimeMs = 60000;
    warmUpTheWaitsEnd();
    RealTrafficWait waiting([] { mrw::lf_waitForRealTraffic(); });
    const SOCKET realTraffic = connectedClient(port);
    ASSERT_TRUE(askedForVersion(realTraffic));
    const SOCKET queued = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    LogReader log;
    const std::regex secondFailure(
        R"(waitForClient: accept failed with error 10024 Too many open sockets \((\d+) more such lines left out\))");
    std::smatch heldBack;
    // The calls the test makes within the shortage are made once before it too: the undefined-
    // behaviour sanitizer's first check of a call on an object of a kind opens a pipe.
    EXPECT_FALSE(std::regex_search(log.text(), secondFailure));
    EXPECT_FALSE(waiting.ended());
    // Judged once the shortage is over: a failed check's message needs descriptors.
    int connected = -1;
    bool failedTwice = false;
    bool ended = true;
    {
        const DescriptorShortage shortage;
        const sockaddr_in address = loopbackAddress(port);
        // The client is queued: only the program's accept needs a new descriptor.
        connected = ::connect(queued, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        failedTwice = log.waitFor(secondFailure);
        ended = waiting.ended();
    }
    EXPECT_EQ(connected, 0);
    EXPECT_FALSE(ended) << "a failed accept ends no wait";
    const std::string text = log.text();
    ASSERT_TRUE(failedTwice) << text;
    ASSERT_TRUE(std::regex_search(text, heldBack, secondFailure));
    sendText(realTraffic, std::string(kAnswer));
    ASSERT_TRUE(waiting.endsWithin());
    expectServed(realTraffic);
    // Within the second between the two lines written, a handful of tries, not thousands.
    EXPECT_LE(std::stoi(heldBack[1]), 20);
    closesocket(queued);
    closesocket(realTraffic);
}

// Short of descriptors, the list of asked clients is as full as the system lets it be: RealTraffic
// waiting in the listen queue pushes out the client asked longest, once that one has had its least
// answer time, and is asked long before the silent clients' time-out. (A failed accept does not tell
// whether anybody waits: the next client asked longest makes room that stays free.) The newest keep
// their places.
TEST_F(RealTrafficAcceptFailureTest, ADescriptorShortagePushesOutTheClientAskedLongest) {
    mrw::g_rtVersionAnswerTimeoutMs = 60000;
    warmUpTheWaitsEnd();
    RealTrafficWait waiting([] { mrw::lf_waitForRealTraffic(); });
    std::vector<SOCKET> silent;
    for (int i = 0; i < 4; ++i) {
        silent.push_back(connectedClient(port));
        ASSERT_TRUE(askedForVersion(silent.back()));
    }
    const SOCKET realTraffic = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Judged once the shortage is over: a failed check's message needs descriptors.
    int connected = -1;
    bool asked = false;
    std::optional<std::string> oldest, newest;
    {
        const DescriptorShortage shortage;
        const sockaddr_in address = loopbackAddress(port);
        connected = ::connect(realTraffic, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        asked = askedForVersion(realTraffic);
        oldest = readUntilClosed(silent.front(), 200);
        newest = readUntilClosed(silent.back(), 200);
    }
    EXPECT_EQ(connected, 0);
    EXPECT_TRUE(asked) << "asked within the shortage";
    EXPECT_EQ(oldest, std::optional<std::string>("")) << "pushed out";
    EXPECT_EQ(newest, std::nullopt) << "kept";
    sendText(realTraffic, std::string(kAnswer));
    ASSERT_TRUE(waiting.endsWithin());
    expectServed(realTraffic);
    for (const SOCKET client : silent)
        closesocket(client);
    closesocket(realTraffic);
}

void ignoreSignal(int) {}

// The signal's handler for the test's life, installed without SA_RESTART so that it interrupts
// a blocked accept.
class InterruptingSignal {
  public:
    InterruptingSignal() {
        struct sigaction action {};
        action.sa_handler = ignoreSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR2, &action, &m_old);
    }
    ~InterruptingSignal() { sigaction(SIGUSR2, &m_old, nullptr); }
    InterruptingSignal(const InterruptingSignal&) = delete;
    InterruptingSignal& operator=(const InterruptingSignal&) = delete;

  private:
    struct sigaction m_old {};
};

// Signals reaching the waiting thread, wherever they find it (within a pause, an accept or a look
// at the clients asked), do not end the wait: RealTraffic connecting afterwards is served.
TEST_F(RealTrafficAcceptFailureTest, SignalsDoNotEndTheWait) {
    const InterruptingSignal signal;
    std::atomic<pthread_t> waitingThread{};
    std::atomic<bool> started{false};
    {
        RealTrafficWait waiting([&] {
            waitingThread = pthread_self();
            started = true;
            mrw::lf_waitForRealTraffic();
        });
        const auto signalFor = [&](int count) {
            for (int i = 0; i < count && !waiting.ended(); ++i) {
                if (started.load()) pthread_kill(waitingThread.load(), SIGUSR2);
                std::this_thread::sleep_for(3ms);
            }
        };
        signalFor(200);
        EXPECT_FALSE(waiting.ended());
        const SOCKET realTraffic = connectedClient(port);
        ASSERT_TRUE(askedForVersion(realTraffic));
        signalFor(100);
        EXPECT_FALSE(waiting.ended());
        sendText(realTraffic, std::string(kAnswer));
        ASSERT_TRUE(waiting.endsWithin());
        expectServed(realTraffic);
        closesocket(realTraffic);
    }
}

}  // namespace
}  // namespace mrwtest
