// Linked into every test program: the tests drive the engine and the client thread's steps from
// the program's main thread, which therefore holds both roles for the life of the process, without
// counting as a running thread of either. Threads a test starts take their own roles, as the
// product's do.

#include "foundation/thread_roles.h"

namespace {

[[maybe_unused]] const bool lg_rolesHeld = [] {
    mrw::g_mainWorkerRole.holdForTests();
    mrw::g_simClientRole.holdForTests();
    return true;
}();

}  // namespace
