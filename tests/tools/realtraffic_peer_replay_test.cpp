#include "tools/realtraffic-peer/realtraffic_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winsock/winsock.h"
#include "support/loopback_address.h"
#include "support/test_support.h"

namespace {

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Field 14 of a traffic record: its time stamp.
double stampOf(const std::string& record) {
    std::size_t start = 0;
    for (int i = 0; i < 14; ++i)
        start = record.find(',', start) + 1;
    return std::stod(record.substr(start, record.find(',', start) - start));
}

// A UDP socket on a port of 127.0.0.1 the system chose, that gives up a wait after ten seconds.
class UdpReceiver {
  public:
    UdpReceiver() {
        const sockaddr_in address = mrwtest::loopbackAddress(0);
        bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        sockaddr_in bound{};
        int length = sizeof bound;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&bound), &length);
        port = ntohs(bound.sin_port);
        const DWORD timeoutMs = 10000;
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs),
                   sizeof timeoutMs);
    }
    ~UdpReceiver() { closesocket(m_socket); }
    UdpReceiver(const UdpReceiver&) = delete;
    UdpReceiver& operator=(const UdpReceiver&) = delete;

    // The next datagram, or nothing after the time-out.
    std::string receive() {
        char buffer[2048];
        const int received = recv(m_socket, buffer, sizeof buffer, 0);
        return received > 0 ? std::string(buffer, static_cast<std::size_t>(received)) : std::string();
    }

    u_short port = 0;

  private:
    mrwtest::WinsockSession m_winsock;
    SOCKET m_socket = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
};

// RealTraffic hands records on with their own stamps: the replay moves each to the replay's time, as
// far after its start as the record was after the recording's first (scaled by the speed), and a
// record recorded late goes out in file order with its older stamp.
TEST(RealTrafficPeerReplay, RecordsGoOutWithTheirOwnStampsMovedToTheReplaysTime) {
    mrwtest::TempDir dir;
    mrwtest::writeFile(dir / "r.csv",
                       "AITFC,11000001,34.0,-118.0,2000,0,1,97,90,N1,C172,N1,,,1000\n"
                       "{\"QNH\": 1013}\n"
                       "AITFC,11000002,34.0,-118.0,2000,0,1,97,90,N2,C172,N2,,,1010\n"
                       "AITFC,11000003,34.0,-118.0,2000,0,1,97,90,N3,C172,N3,,,1008\n"
                       "AITFC,11000004,34.0,-118.0,2000,0,1,97,90,N4,C172,N4,,,1016\n");
    UdpReceiver traffic;
    UdpReceiver weather;
    rtpeer::PeerOptions options;
    options.trafficPort = traffic.port;
    options.weatherPort = weather.port;
    options.linkPort.reset();
    options.recording = dir / "r.csv";
    options.speed = 8;
    options.verbose = false;
    options.print = [](std::string_view) {};
    rtpeer::Peer peer(options);
    const double before = wallSeconds();
    peer.start();
    std::vector<std::string> records;
    for (int i = 0; i < 4; ++i)
        records.push_back(traffic.receive());
    const double after = wallSeconds();
    peer.stop();
    ASSERT_EQ(weather.receive(), "{\"QNH\": 1013}");

    const double recordedSeconds[] = {0, 10, 8, 16};
    const double first = stampOf(records.at(0));
    EXPECT_GE(first, before - 0.01);
    EXPECT_LE(first, after);
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(records[i]);
        ASSERT_TRUE(records[i].starts_with("RTTFC," + std::to_string(11000001 + i) + ","));
        EXPECT_NEAR(stampOf(records[i]) - first, recordedSeconds[i] / options.speed, 0.011);
    }
    EXPECT_LT(stampOf(records[2]), stampOf(records[1])) << "the late record keeps its older stamp";
    EXPECT_GE(after - before, 15 / options.speed) << "paced as recorded: the last went out after 2 s";
}

}  // namespace
