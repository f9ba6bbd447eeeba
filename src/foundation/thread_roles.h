#pragma once
// The program's threads as capabilities of clang's analysis. State that one thread owns without a
// lock is GUARDED_BY that thread's role, and every function that reaches it, or calls a function
// that does, REQUIRES the role on its declaration. Only a thread's body takes the role
// (ThreadRoleScope), so a function of another thread that calls into the role's functions fails the
// thread-safety build. The functions of a role check at their entry (gf_assertMainWorker(),
// gf_assertSimClient()) that the calling thread holds it: in Debug builds a call from another
// thread ends the process, which catches what the analysis cannot see (a call through a pointer,
// code the analysis does not compile).

#include <atomic>
#include <cstdint>

#include "foundation/thread_safety.h"

namespace mrw {

class CAPABILITY("role") ThreadRole {
  public:
    constexpr ThreadRole(const char* name, std::uint32_t bit) : m_name(name), m_bit(bit) {}
    ThreadRole(const ThreadRole&) = delete;
    ThreadRole& operator=(const ThreadRole&) = delete;

    // True when the calling thread holds the role.
    bool heldByThisThread() const;
    // True when no thread but the calling one holds the role through a ThreadRoleScope.
    bool heldByNoOtherThread() const;
    // The calling thread holds the role for the rest of its life without counting as a running
    // thread of the role: a test program's main thread, which drives the steps of every role while
    // the roles' own threads come and go.
    void holdForTests();

    // In Debug builds these end the process with a line on stderr when their check is false: a
    // function ran on the wrong thread, which the analysis alone cannot see.
    void expectHeld() const {
#ifndef NDEBUG
        if (!heldByThisThread()) fail("a function of this thread runs on another one");
#endif
    }
    void expectNoOtherHolder() const {
#ifndef NDEBUG
        if (!heldByNoOtherThread()) fail("its state is renewed while the thread runs");
#endif
    }

  private:
    friend class ThreadRoleScope;

    [[noreturn]] void fail(const char* what) const;

    const char* m_name;
    std::uint32_t m_bit;
    std::atomic<int> m_holders{0};
};

// The calling thread holds the role for the scope's life: the body of the role's thread opens one
// at its start, and to the analysis it acquires the role there.
class SCOPED_CAPABILITY ThreadRoleScope {
  public:
    explicit ThreadRoleScope(ThreadRole& role) ACQUIRE(role);
    ~ThreadRoleScope() RELEASE();
    ThreadRoleScope(const ThreadRoleScope&) = delete;
    ThreadRoleScope& operator=(const ThreadRoleScope&) = delete;

  private:
    ThreadRole& m_role;
    bool m_held;  // held already when the scope opened: it then leaves the role as it was
};

// The main worker of the current run: the engine's containers, its tick and its duties.
inline ThreadRole g_mainWorkerRole{"main worker", 1u << 0};
// The SimConnect client thread: the dispatch and what only it keeps.
inline ThreadRole g_simClientRole{"SimConnect client thread", 1u << 1};

// At the entry of main-worker functions: they require the role, and in Debug builds the calling
// thread must hold it.
inline void gf_assertMainWorker() REQUIRES(g_mainWorkerRole) {
    g_mainWorkerRole.expectHeld();
}
// At the entry of functions of the SimConnect client thread, as gf_assertMainWorker().
inline void gf_assertSimClient() REQUIRES(g_simClientRole) {
    g_simClientRole.expectHeld();
}
// Where the main worker renews the client thread's state: only while no client thread runs. The one
// assertion of a role the calling thread does not take: no other thread holds it then.
inline void gf_assertSimClientStopped() ASSERT_CAPABILITY(g_simClientRole) {
    g_simClientRole.expectNoOtherHolder();
}

}  // namespace mrw
