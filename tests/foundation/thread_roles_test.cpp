/*
 * Checks how a ThreadRole records which threads hold it. The test program's main thread holds the
 * product's two roles and a fresh thread holds neither, while a ThreadRoleScope holds a role on
 * its own thread for its lifetime and survives a nested scope on that thread. heldByNoOtherThread
 * turns false while another thread holds the role through a scope, but not when that thread took
 * it with holdForTests. The cross-thread tests order the holder and the checker with pairs of
 * promises, so each check runs while the holder is known to be inside its scope. gf_onReaderThread
 * runs a body on a thread without roles and hands back its value or its exception.
 */
#include "foundation/thread_roles.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>
#include <utility>

#include "support/reader_thread.h"

namespace mrw {
namespace {

// A role of the tests' own: the product's roles are held by this program's main thread.
ThreadRole lg_testRole{"test role", 1u << 30};

// held starts true so that a false result can only come from the new thread's own check; the join
// before returning keeps the captured references alive while the thread uses them.
bool lf_heldOnNewThread(ThreadRole& role) {
    bool held = true;
    std::thread([&] { held = role.heldByThisThread(); }).join();
    return held;
}

TEST(ThreadRoles, TheTestsMainThreadHoldsTheProductsRolesAndANewThreadNone) {
    EXPECT_TRUE(g_mainWorkerRole.heldByThisThread());
    EXPECT_TRUE(g_simClientRole.heldByThisThread());
    EXPECT_FALSE(lf_heldOnNewThread(g_mainWorkerRole));
    EXPECT_FALSE(lf_heldOnNewThread(g_simClientRole));
    EXPECT_FALSE(lg_testRole.heldByThisThread());
}

TEST(ThreadRoles, AScopeHoldsTheRoleOnItsThreadOnlyAndForItsLifeOnly) {
    {
        const ThreadRoleScope scope(lg_testRole);
        EXPECT_TRUE(lg_testRole.heldByThisThread());
        EXPECT_FALSE(lf_heldOnNewThread(lg_testRole));
        {
            // Taken again on a thread that holds it: the inner scope's end leaves it held.
            const ThreadRoleScope again(lg_testRole);
        }
        EXPECT_TRUE(lg_testRole.heldByThisThread());
        EXPECT_TRUE(lg_testRole.heldByNoOtherThread());
    }
    EXPECT_FALSE(lg_testRole.heldByThisThread());
    EXPECT_TRUE(lg_testRole.heldByNoOtherThread());
}

TEST(ThreadRoles, NoOtherHolderIsFalseWhileAnotherThreadHoldsTheRole) {
    // taken tells the main thread that the holder is inside its scope; release keeps the holder
    // there until the checks are done.
    std::promise<void> taken;
    std::promise<void> release;
    std::thread holder([&] {
        const ThreadRoleScope scope(lg_testRole);
        taken.set_value();
        release.get_future().wait();
    });
    taken.get_future().wait();
    EXPECT_FALSE(lg_testRole.heldByThisThread());
    EXPECT_FALSE(lg_testRole.heldByNoOtherThread());
    {
        // Holding it too does not hide the other holder.
        const ThreadRoleScope scope(lg_testRole);
        // Even though this thread now holds the role too, the holder thread still makes the answer
        // false.
        EXPECT_FALSE(lg_testRole.heldByNoOtherThread());
    }
    release.set_value();
    holder.join();
    // The holder's scope has ended and its thread is joined, so no thread holds the role any more.
    EXPECT_TRUE(lg_testRole.heldByNoOtherThread());
}

TEST(ThreadRoles, AThreadHoldingTheRoleForTestsIsNoRunningThreadOfIt) {
    EXPECT_TRUE(g_simClientRole.heldByNoOtherThread());  // beside this program's main thread
    std::promise<void> held;
    std::promise<void> release;
    std::thread standIn([&] {
        lg_testRole.holdForTests();
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    // A thread that took the role with holdForTests does not count against heldByNoOtherThread,
    // unlike the ThreadRoleScope holder in the previous test.
    EXPECT_TRUE(lg_testRole.heldByNoOtherThread());
    release.set_value();
    standIn.join();
}

TEST(ThreadRoles, AReaderThreadsBodyRunsWithoutEitherRoleAndHandsBackItsResult) {
    const auto held = mrwtest::gf_onReaderThread([] {
        return std::make_pair(g_mainWorkerRole.heldByThisThread(), g_simClientRole.heldByThisThread());
    });
    EXPECT_EQ(held, std::make_pair(false, false));
    // The body's exception reaches the caller of gf_onReaderThread.
    EXPECT_THROW(mrwtest::gf_onReaderThread([]() -> int { throw std::runtime_error("refused"); }),
                 std::runtime_error);
    // The caller keeps its roles.
    EXPECT_TRUE(g_mainWorkerRole.heldByThisThread());
}

}  // namespace
}  // namespace mrw
