// The RealTraffic link's handshake with a client that sends the input (after its first byte) on a
// real loopback connection, through the real wait, version request, answer reader and answer
// evaluation. The first byte's lowest bit makes the client end its stream after the input.
// RealTraffic, connected behind it with its answer sent, ends every wait. Invariants: nothing
// escapes, and a client taken as RealTraffic answered with a JSON object within the size bound and
// has not ended its stream.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "foundation/window_model.h"
#include "fuzz_support.h"
#include "traffic/feed/realtraffic_handshake.h"
#include "traffic/feed/realtraffic_link.h"
#include "traffic/feed/realtraffic_mode.h"

namespace {

// More than the answer's bound, so that an overrun is tried too.
constexpr std::size_t kMaxSent = mrw::kMaxVersionAnswer + 1024;
constexpr std::string_view kRealTrafficAnswer = R"({"level": 2, "version": "fuzz"})";
constexpr std::string_view kRealTrafficEdition = "RT prof edition: fuzz";

// Listens once per process on a port the system chooses; a short time-out for the answers.
u_short lf_linkPort() {
    mrw::g_realTrafficMode = mrw::RealTrafficMode::ThisPc;
    mrw::g_rtVersionAnswerTimeoutMs = 20;
    mrw::lf_listenForRealTraffic("0");
    sockaddr_in bound{};
    int length = sizeof bound;
    getsockname(mrw::g_rtListenSocket.load(), reinterpret_cast<sockaddr*>(&bound), &length);
    return ntohs(bound.sin_port);
}

// INVALID_SOCKET when the machine refuses the connection (out of ports, say): no finding.
SOCKET lf_connectedClient(u_short port) {
    const SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return client;
    closesocket(client);
    return INVALID_SOCKET;
}

void lf_sendAll(SOCKET client, std::string_view text) {
    while (!text.empty()) {
        const int sent = send(client, text.data(), static_cast<int>(text.size()), 0);
        if (sent <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(sent));
    }
}

// The client taken as RealTraffic must have answered as RealTraffic does.
void lf_checkTakenClient(std::string_view sent, bool endedStream) {
    if (endedStream || sent.size() >= mrw::kMaxVersionAnswer) std::abort();
    if (!nlohmann::json::parse(sent).is_object()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mrwfuzz::enterProgramFolder();
    static const u_short port = lf_linkPort();
    if (size == 0) return 0;
    const bool endsStream = (data[0] & 1) != 0;
    const std::string_view sent = mrwfuzz::asText(data + 1, std::min(size - 1, kMaxSent));

    const SOCKET client = lf_connectedClient(port);
    if (client == INVALID_SOCKET) return 0;
    lf_sendAll(client, sent);
    if (endsStream) shutdown(client, SD_SEND);
    const SOCKET realTraffic = lf_connectedClient(port);
    if (realTraffic == INVALID_SOCKET) {
        closesocket(client);  // nothing would end the wait
        return 0;
    }
    lf_sendAll(realTraffic, kRealTrafficAnswer);
    mrw::g_mainWindow().realTrafficEditionText.set({});

    // Only a closed listening socket ends the wait without a client.
    if (!mrw::waitForClient()) std::abort();
    if (mrw::g_mainWindow().realTrafficEditionText.get() != kRealTrafficEdition)
        lf_checkTakenClient(sent, endsStream);

    // The link lost, as after a failed send.
    mrw::g_rtConnected = false;
    closesocket(mrw::g_rtClientSocket.exchange(INVALID_SOCKET));
    closesocket(client);
    closesocket(realTraffic);
    return 0;
}
