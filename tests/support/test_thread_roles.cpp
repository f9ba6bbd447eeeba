// Linked into every test program: the tests drive the engine and the client thread's steps from
// the program's main thread, which therefore holds both roles for the life of the process. Threads
// a test starts take their own roles, as the product's do.

#include "foundation/thread_roles.h"

namespace {

const mrw::ThreadRoleScope lg_mainWorkerRole(mrw::g_mainWorkerRole);
const mrw::ThreadRoleScope lg_simClientRole(mrw::g_simClientRole);

}  // namespace
