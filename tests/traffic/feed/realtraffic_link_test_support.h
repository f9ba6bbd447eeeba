#pragma once
// Clients of our own on the RealTraffic link's port, and a bounded wait for RealTraffic, for the
// link's tests.

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "platform/winsock/winsock.h"

namespace mrwtest {

// How long a test waits for anything the link does.
inline constexpr std::chrono::seconds kLinkBound{10};

// A client connected to the link's port on 127.0.0.1.
SOCKET connectedClient(u_short port);
void sendText(SOCKET client, const std::string& text);
// Whether the client was asked for its version within the bound.
bool askedForVersion(SOCKET client);
// What the client reads until the program closes the link: the end of the stream, or a reset when
// the program closed it with bytes of the client unread. Nothing when the link is still open after
// the bound: a client that the program never closes fails the test.
std::optional<std::string> readUntilClosed(SOCKET client, DWORD boundMs = 5000);

// A call that waits for RealTraffic (the run start's wait, the position send that waits for its
// return), run on a thread in the main worker's role. A wait that outlives its bound is released
// as the program's closing window releases it, by the stop request, never by a socket closed under
// the waiting thread; resetRealTrafficLink clears the request.
class RealTrafficWait {
  public:
    explicit RealTrafficWait(std::function<void()> call);
    ~RealTrafficWait();
    RealTrafficWait(const RealTrafficWait&) = delete;
    RealTrafficWait& operator=(const RealTrafficWait&) = delete;

    // Whether the call has returned already.
    bool ended() const;
    // Whether the call returns within the bound; when it does not, the stop request releases it.
    bool endsWithin(std::chrono::milliseconds bound = kLinkBound);
    // The window closes (the stop request, from this thread): whether the call returns within the
    // bound. The request is withdrawn once it has, for a next wait of the test.
    bool endsWhenTheWindowCloses();

  private:
    // Raises the stop request and waits for the call (closing the link should it not end).
    void release();

    std::future<void> m_call;
};

// Leaves the link, the state its handshake and its loss set, and the engine's containers as a new
// test expects them.
void resetRealTrafficLink();

}  // namespace mrwtest
