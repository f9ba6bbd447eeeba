#pragma once
// Runs a piece of product code on a thread of its own that holds no thread role, as RealTraffic's
// reader threads do. The test program's main thread holds both roles, so a reader's path run there
// would reach the main worker's functions unnoticed; run here, a call to one ends the program in
// Debug builds through the role's entry check.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <thread>
#include <type_traits>
#include <utility>

namespace mrwtest {

// How long the body may take: past it the program ends, since the thread cannot be left running
// on the caller's data.
inline constexpr std::chrono::seconds kReaderThreadBound{60};

// The body's result; an exception it throws is thrown again on the calling thread.
template <class Body>
std::invoke_result_t<Body&> gf_onReaderThread(Body&& body) {
    std::packaged_task<std::invoke_result_t<Body&>()> task(std::ref(body));
    auto result = task.get_future();
    std::thread reader(std::move(task));
    if (result.wait_for(kReaderThreadBound) != std::future_status::ready) {
        std::fputs("a reader thread's body did not return in time\n", stderr);
        std::abort();
    }
    reader.join();
    return result.get();
}

}  // namespace mrwtest
