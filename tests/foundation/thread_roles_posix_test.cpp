// The Debug check behind the role assertions ends the process; a death test forks, so it runs on
// Linux only.
#include "foundation/thread_roles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "support/reader_thread.h"

namespace mrw {
namespace {

#ifndef NDEBUG
// Each spawned std::thread holds no role, so the assertion inside it fails the Debug check and the
// child process dies; the pattern must match the role's name in the message.
TEST(ThreadRolesDeathTest, AnAssertionOffItsRoleEndsTheProcessNamingTheRole) {
    // The threadsafe style re-executes the test binary for the child instead of forking the
    // running process, which matters because each death statement starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { gf_assertMainWorker(); }).join(),
                 "main worker: a function of this thread runs on another one");
    EXPECT_DEATH(std::thread([] { gf_assertSimClient(); }).join(),
                 "SimConnect client thread: a function of this thread runs on another one");
}

TEST(ThreadRolesDeathTest, AMainWorkerCallOnAReaderThreadEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(mrwtest::gf_onReaderThread([] { gf_assertMainWorker(); }),
                 "main worker: a function of this thread runs on another one");
}

TEST(ThreadRolesDeathTest, RenewingTheClientsStateWhileItsThreadRunsEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::promise<void> started;
            std::thread([&started] {
                // The scope makes the detached thread a running holder of the client role, and the
                // endless sleep keeps it held while the main thread checks.
                const ThreadRoleScope role(g_simClientRole);
                // Signalled only after the role is taken, so gf_assertSimClientStopped cannot run
                // before there is a running holder.
                started.set_value();
                for (;;)
                    std::this_thread::sleep_for(std::chrono::hours(1));
            }).detach();
            started.get_future().wait();
            gf_assertSimClientStopped();
        },
        "SimConnect client thread: its state is renewed while the thread runs");
}
#endif

}  // namespace
}  // namespace mrw
