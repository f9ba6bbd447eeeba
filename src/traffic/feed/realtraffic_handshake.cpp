#include "traffic/feed/realtraffic_handshake.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "config/parameters_xml.h"
#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/message_line.h"
#include "foundation/network_text.h"
#include "foundation/run_state.h"
#include "foundation/time_texts.h"
#include "foundation/window_model.h"
#include "traffic/feed/json_value_scanner.h"
#include "traffic/feed/network_input.h"
#include "traffic/feed/realtraffic_link.h"
#include "traffic/feed/stop_wake_socket.h"
#include "traffic/feed/throttled_log_line.h"
#include "traffic/feed/wsa_error_text.h"

namespace mrw {

namespace {

constexpr std::string_view kVersionRequest = "Qs999=version\r\n";
// RealTraffic answers with one object of plain values: an answer nested deeper than this is no
// answer of RealTraffic's, and is refused before any parser builds its containers.
constexpr std::size_t kMaxAnswerDepth = 16;
// Clients asked at once. One more pushes out the one asked longest ago, once that one has had
// g_rtLeastAnswerTimeMs, so that a queue of silent programs, however long, is passed through within
// seconds and RealTraffic behind it is asked; and RealTraffic, once asked, is heard however many
// others keep connecting. An accept that fails for want of descriptors finds the list as full as
// the system lets it be, and pushes out the same way.
constexpr std::size_t kMaxAskedClients = 128;
// Accepted between two looks at the asked clients, so that a flood of connections cannot keep the
// answers of those already asked from being read.
constexpr std::size_t kAcceptsPerLook = 16;
// The pace of the looks while the work alongside goes on. Otherwise the wait sleeps until a client
// connects or sends, an asked client's time runs out or the stop request wakes it.
constexpr std::int64_t kLookPauseMs = 10;
// The pause before accepting again after accept failed: a descriptor shortage leaves the client in
// the listen queue, so that an accept at once would fail again at once.
constexpr std::int64_t kAcceptRetryPauseMs = 100;
// The system's file table is full: Winsock has no code of its own for it, and our POSIX layer passes
// the errno through unchanged.
constexpr int kFileTableFull = ENFILE;

// A client that was asked for its version and has not answered yet.
struct AskedClient {
    SOCKET socket = INVALID_SOCKET;
    SteadyTime askedAt;
    std::string answer;
    JsonValueScanner answerScanner;  // how far the answer is judged
};

// What a look at an asked client found: no whole answer yet, a whole JSON value, a text that can
// never be one, or no answer at all.
enum class Look { Waiting, Answered, RuledOut, NoAnswer };

// How a round of accepts ended: with every waiting client taken (or as many as a look allows), or
// with a failure of accept, after which the wait pauses and goes on.
enum class Accepting { Open, Failed };

// Lines about clients that are not RealTraffic (what they answered, and that they were closed): a
// program that connects again and again writes each kind once a second. Never destroyed: the main
// worker is detached.
ThrottledLogLine& lf_answerLines() {
    static auto* lines = new ThrottledLogLine;
    return *lines;
}
ThrottledLogLine& lf_refusalLines() {
    static auto* lines = new ThrottledLogLine;
    return *lines;
}
// Lines about failed accepts, which last as long as their cause (a descriptor shortage, say).
ThrottledLogLine& lf_acceptFailureLines() {
    static auto* lines = new ThrottledLogLine;
    return *lines;
}

// The "level" of the version answer; 1 when absent. A number is range-checked as a double before
// its conversion: one that is not finite or lies outside the int range is the standard edition
// (0), not a value wrapped into range. Any other type keeps the library's conversion, whose type
// error is a parse failure.
int lf_versionLevel(const nlohmann::json& answer) {
    const auto level = answer.find("level");
    if (level == answer.end()) return 1;
    if (!level->is_number()) return level->get<int>();
    return gf_intOfNetworkNumber(level->get<double>()).value_or(0);
}

void lf_setEdition(bool professional, std::string text) {
    g_rtProfessional = professional;
    g_mainWindow().realTrafficEditionText.set(std::move(text));
    gf_invalidateStatusBand();
}

// An answer that is no JSON value: the standard edition without a text, and the reason logged.
void lf_answerNotParsed(std::string_view reason) {
    lf_setEdition(false, {});
    lf_answerLines().write(
        fmt::format("{}: JSON parse failed: {}", "lf_processRTVersion", gf_quotedNetworkText(reason)));
}

// What ruled an answer out, and where, for its line.
std::string lf_refusalText(const AskedClient& client) {
    const JsonValueScanner& scanner = client.answerScanner;
    std::string what = "no JSON value";
    if (scanner.refusal() == JsonValueScanner::Refusal::TooDeep) {
        what = fmt::format("nested deeper than {}", kMaxAnswerDepth);
    } else if (scanner.refusal() == JsonValueScanner::Refusal::NumberOutOfRange) {
        what = "a number out of range";
    }
    return fmt::format("answer refused unparsed: {} at byte {}: {}", what, scanner.refusedAt(),
                       gf_quotedNetworkText(scanner.refusedPart(client.answer)));
}

bool lf_setNonBlocking(SOCKET s, bool nonBlocking) {
    u_long value = nonBlocking ? 1 : 0;
    return ioctlsocket(s, FIONBIO, &value) == 0;
}

// The client's stream has ended (or the connection was reset): a peek of the non-blocking socket
// finds the end or an error. Bytes waiting, or none yet, mean that it is still there.
bool lf_streamEnded(SOCKET client) {
    char byte = 0;
    const int peeked = recv(client, &byte, 1, MSG_PEEK);
    return peeked == 0 || (peeked < 0 && WSAGetLastError() != WSAEWOULDBLOCK);
}

// A client that did not answer as RealTraffic does is closed, with the message line.
void lf_refuseClient(AskedClient& client) {
    closesocket(client.socket);
    client.socket = INVALID_SOCKET;
    const std::string text =
        fmt::format("{} RealTraffic did not answer the version request: waiting for it to connect again ...",
                    gf_utcTimeOfDay());
    gf_setMessage(text, false);
    lf_refusalLines().write(text);
}

// Refuses a client that gave no answer (time-out, end of its stream, a receive error or overrun).
void lf_refuseUnanswered(AskedClient& client) REQUIRES(g_mainWorkerRole) {
    lf_processRTVersion({});
    lf_refuseClient(client);
}

// Refuses a client whose answer the scanner ruled out: it is not parsed, however long it is.
void lf_refuseRuledOut(AskedClient& client) {
    lf_setEdition(false, {});
    lf_answerLines().write(fmt::format("{}: {}", "lf_processRTVersion", lf_refusalText(client)));
    lf_refuseClient(client);
}

// The client asked longest has had its least answer time: a newer client may push it out.
bool lf_mayPushOut(const std::deque<AskedClient>& asked) {
    return !asked.empty() &&
           gf_steadyNow() - asked.front().askedAt >= std::chrono::milliseconds(g_rtLeastAnswerTimeMs.load());
}

void lf_pushOutOldest(std::deque<AskedClient>& asked) REQUIRES(g_mainWorkerRole) {
    lf_refuseUnanswered(asked.front());
    asked.pop_front();
}

// accept failed because the process or the system has no descriptor left.
bool lf_shortOfDescriptors(int error) {
    return error == WSAEMFILE || error == kFileTableFull;
}

// Makes the new client non-blocking and asks it for its version. False, with the client closed,
// when it has gone again already (a program that connects and closes in a loop is passed over
// without a line) or cannot be asked.
bool lf_askClient(SOCKET client) {
    if (!lf_setNonBlocking(client, true) || lf_streamEnded(client)) {
        closesocket(client);
        return false;
    }
    const char noDelay = 1;
    if (setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, 1) != 0) {
        gf_logLineUnlessClosing(fmt::format("waitForClient interrupted: {} setsockopt failed with error {}",
                                            gf_utcTimeOfDay(), gf_wsaErrorText(WSAGetLastError())));
        closesocket(client);
        return false;
    }
    if (send(client, kVersionRequest.data(), static_cast<int>(kVersionRequest.size()), 0) != SOCKET_ERROR)
        return true;
    closesocket(client);
    return false;
}

void lf_addAskedClient(std::deque<AskedClient>& asked, SOCKET client) REQUIRES(g_mainWorkerRole) {
    if (!lf_askClient(client)) return;
    if (asked.size() == kMaxAskedClients) lf_pushOutOldest(asked);
    asked.push_back(AskedClient{client, gf_steadyNow(), {}, JsonValueScanner(kMaxAnswerDepth)});
}

// Reads what the asked client has sent since the last look. Its answer is whole when it is a whole
// JSON value and the client is still there: a client whose stream has ended is not RealTraffic,
// whatever it sent. A text that can never become a value is ruled out at the byte that shows it.
// Only the bytes new since the last look are judged.
Look lf_receiveFromRealTraffic(AskedClient& client) {
    char buffer[4096];
    while (client.answer.size() < kMaxVersionAnswer) {
        const std::size_t room = std::min(sizeof buffer, kMaxVersionAnswer - client.answer.size());
        const int received = recv(client.socket, buffer, static_cast<int>(room), 0);
        if (received == 0) return Look::NoAnswer;
        if (received < 0) {
            const int error = WSAGetLastError();
            if (error == WSAEWOULDBLOCK) return Look::Waiting;
            if (!gf_stopping()) lf_answerLines().write(fmt::format("receive: {}", gf_wsaErrorText(error)));
            return Look::NoAnswer;
        }
        client.answer.append(buffer, static_cast<std::size_t>(received));
        if (client.answer.size() < kMaxVersionAnswer && client.answerScanner.complete(client.answer)) {
            if (client.answerScanner.ruledOut()) return Look::RuledOut;
            return lf_streamEnded(client.socket) ? Look::NoAnswer : Look::Answered;
        }
    }
    if (!gf_stopping())
        lf_answerLines().write(fmt::format("receive: buffer overrun: {}", client.answer.size()));
    return Look::NoAnswer;
}

// Looks at every asked client once: refuses those that answered otherwise than RealTraffic, gave
// no answer or ran out of time. Returns RealTraffic's socket, taken out of the list, when one
// answered as RealTraffic does; else INVALID_SOCKET. `heard` is set when a client sent anything.
SOCKET lf_lookAtAskedClients(std::deque<AskedClient>& asked, bool& heard) REQUIRES(g_mainWorkerRole) {
    const auto timeout = std::chrono::milliseconds(g_rtVersionAnswerTimeoutMs.load());
    SOCKET realTraffic = INVALID_SOCKET;
    for (AskedClient& client : asked) {
        const std::size_t before = client.answer.size();
        const Look look = lf_receiveFromRealTraffic(client);
        heard = heard || client.answer.size() != before || look != Look::Waiting;
        if (look == Look::Answered && lf_processRTVersion(client.answer)) {
            realTraffic = std::exchange(client.socket, INVALID_SOCKET);
            break;
        }
        if (look == Look::RuledOut) {
            lf_refuseRuledOut(client);
        } else if (look == Look::Answered) {
            lf_refuseClient(client);
        } else if (look == Look::NoAnswer || gf_steadyNow() >= client.askedAt + timeout) {
            lf_refuseUnanswered(client);
        }
    }
    std::erase_if(asked, [](const AskedClient& client) { return client.socket == INVALID_SOCKET; });
    return realTraffic;
}

void lf_closeAskedClients(std::deque<AskedClient>& asked) {
    for (const AskedClient& client : asked)
        closesocket(client.socket);
    asked.clear();
}

// accept failed: logged, and the wait goes on. Only a stop request ends it.
void lf_logAcceptFailure(int error) {
    if (!gf_stopping())
        lf_acceptFailureLines().write(
            fmt::format("waitForClient: accept failed with error {}", gf_wsaErrorText(error)));
}

// Accepts the clients waiting on the (non-blocking) listening socket, at most kAcceptsPerLook;
// `accepted` counts the clients accepted.
Accepting lf_acceptClients(SOCKET listener, std::deque<AskedClient>& asked, std::size_t& accepted)
    REQUIRES(g_mainWorkerRole) {
    accepted = 0;
    while (accepted < kAcceptsPerLook) {
        if (asked.size() == kMaxAskedClients && !lf_mayPushOut(asked)) return Accepting::Open;
        const SOCKET client = accept(listener, nullptr, nullptr);
        if (client != INVALID_SOCKET) {
            lf_addAskedClient(asked, client);
            ++accepted;
            continue;
        }
        const int error = WSAGetLastError();
        if (error == WSAEWOULDBLOCK) return Accepting::Open;
        lf_logAcceptFailure(error);
        if (!lf_shortOfDescriptors(error) || !lf_mayPushOut(asked)) return Accepting::Failed;
        // The list is as full as the system lets it be: the client asked longest makes room. (The
        // failure does not tell whether a client waits: when none does, the room stays free for the
        // next one, as one more place of the list.)
        lf_pushOutOldest(asked);
    }
    return Accepting::Open;
}

// The listener is worth a look: a client may be accepted (there is room, or the client asked
// longest may be pushed out) and accept did not fail.
bool lf_mayAccept(const std::deque<AskedClient>& asked, Accepting accepting) {
    return accepting == Accepting::Open && (asked.size() < kMaxAskedClients || lf_mayPushOut(asked));
}

// How long the wait may sleep, in milliseconds, or -1 for as long as no socket wakes it: until the
// first asked client's answer time runs out, the client asked longest may be pushed out (a full
// list, whose listener is not watched until then), accept is tried again, or the work alongside is
// due. The client asked first is the first each time runs out for.
int lf_sleepBoundMs(const std::deque<AskedClient>& asked, Accepting accepting, bool busy) {
    std::optional<SteadyTime> until;
    const auto earlier = [&until](SteadyTime time) { until = until ? std::min(*until, time) : time; };
    const SteadyTime now = gf_steadyNow();
    if (!asked.empty()) {
        earlier(asked.front().askedAt + std::chrono::milliseconds(g_rtVersionAnswerTimeoutMs.load()));
        if (asked.size() == kMaxAskedClients && !lf_mayPushOut(asked))
            earlier(asked.front().askedAt + std::chrono::milliseconds(g_rtLeastAnswerTimeMs.load()));
    }
    if (accepting == Accepting::Failed) earlier(now + std::chrono::milliseconds(kAcceptRetryPauseMs));
    if (busy) earlier(now + std::chrono::milliseconds(kLookPauseMs));
    if (!until) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - now).count();
    return static_cast<int>(std::clamp<std::int64_t>(left, 0, std::numeric_limits<int>::max()));
}

// Sleeps until the stop request, a client connecting (when one may be accepted), an asked client
// sending or closing, or the bound. A failed wait (a signal) ends the sleep early, as a wake-up does.
void lf_sleepUntilSomethingHappens(SOCKET wake, SOCKET listener, const std::deque<AskedClient>& asked,
                                   Accepting accepting, bool busy) {
    std::vector<WSAPOLLFD> sockets;
    sockets.reserve(asked.size() + 2);
    sockets.push_back(WSAPOLLFD{wake, POLLRDNORM, 0});
    if (lf_mayAccept(asked, accepting)) sockets.push_back(WSAPOLLFD{listener, POLLRDNORM, 0});
    for (const AskedClient& client : asked)
        sockets.push_back(WSAPOLLFD{client.socket, POLLRDNORM, 0});
    if (WSAPoll(sockets.data(), static_cast<ULONG>(sockets.size()),
                lf_sleepBoundMs(asked, accepting, busy)) == SOCKET_ERROR &&
        WSAGetLastError() != WSAEINTR) {
        // The sockets cannot be watched: the looks go on at their pace rather than at once.
        gf_sleepMs(kLookPauseMs);
    }
}

// The handshake's loop: accepts and asks clients until one answers as RealTraffic; its socket, or
// INVALID_SOCKET when the program stops. The clients asked keep their places through a failed
// accept. `alongside` runs after each look until it returns false. Between the looks the wait
// sleeps, woken by what it waits for (`wake` is the stop request's), so that it costs nothing.
SOCKET lf_acceptRealTraffic(SOCKET listener, SOCKET wake, std::deque<AskedClient>& asked,
                            const std::function<bool()>& alongside) REQUIRES(g_mainWorkerRole) {
    bool busy = static_cast<bool>(alongside);
    for (;;) {
        ++g_rtWaitLooks;
        gf_drainStopWakeSocket(wake);
        std::size_t accepted = 0;
        const Accepting accepting = lf_acceptClients(listener, asked, accepted);
        if (gf_stopping()) return INVALID_SOCKET;
        bool heard = false;
        if (const SOCKET realTraffic = lf_lookAtAskedClients(asked, heard); realTraffic != INVALID_SOCKET)
            return realTraffic;
        busy = busy && alongside();
        if (accepted < kAcceptsPerLook && !heard)
            lf_sleepUntilSomethingHappens(wake, listener, asked, accepting, busy);
    }
}

}  // namespace

void gf_resetRefusalLines() {
    lf_answerLines().reset();
    lf_refusalLines().reset();
    lf_acceptFailureLines().reset();
}

bool waitForClient(const std::function<bool()>& alongside) {
    gf_assertMainWorker();
    const SOCKET listener = g_rtListenSocket.load();
    if (g_rtConnected.load() || listener == INVALID_SOCKET) return false;
    std::deque<AskedClient> asked;
    const SOCKET client = lf_acceptRealTraffic(listener, g_rtStopWakeSocket.load(), asked, alongside);
    lf_closeAskedClients(asked);
    if (client == INVALID_SOCKET) return false;
    // The link's sends block, as they do on a link that is not asked any more.
    lf_setNonBlocking(client, false);
    g_rtClientSocket = client;
    g_rtConnected = true;
    return true;
}

bool lf_processRTVersion(std::string_view answer) {
    gf_assertMainWorker();
    if (answer.empty()) {
        constexpr std::string_view kNoAnswer = "No RealTraffic version received?";
        gf_setMessage(kNoAnswer, false);
        lf_answerLines().write(kNoAnswer);
        g_rtProfessional = false;
        return false;
    }
    try {
        const nlohmann::json version = nlohmann::json::parse(answer);
        if (!version.is_object()) {
            lf_setEdition(false, {});
            return false;
        }
        const bool professional = lf_versionLevel(version) == 2;
        const std::string text = version.value("version", std::string());
        lf_setEdition(professional, fmt::format("RT {} edition: {}", professional ? "prof" : "stnd", text));
        return true;
    } catch (const std::exception& e) {
        lf_answerNotParsed(e.what());
        return false;
    }
}

}  // namespace mrw
