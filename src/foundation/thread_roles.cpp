#include "foundation/thread_roles.h"

#include <fmt/format.h>

#include <cstdlib>

namespace mrw {
namespace {

// The roles the calling thread holds, one bit each, and those of them it holds through a
// ThreadRoleScope, as a running thread of the role.
thread_local std::uint32_t t_roles = 0;
thread_local std::uint32_t t_scopedRoles = 0;

}  // namespace

bool ThreadRole::heldByThisThread() const {
    return (t_roles & m_bit) != 0;
}

bool ThreadRole::heldByNoOtherThread() const {
    return m_holders.load() == ((t_scopedRoles & m_bit) != 0 ? 1 : 0);
}

void ThreadRole::holdForTests() {
    t_roles |= m_bit;
}

void ThreadRole::fail(const char* what) const {
    // Not the log: the log's own thread rules may be what broke.
    fmt::print(stderr, "{}: {}\n", m_name, what);
    std::abort();
}

ThreadRoleScope::ThreadRoleScope(ThreadRole& role) : m_role(role), m_held(role.heldByThisThread()) {
    if (m_held) return;
    t_roles |= m_role.m_bit;
    t_scopedRoles |= m_role.m_bit;
    ++m_role.m_holders;
}

ThreadRoleScope::~ThreadRoleScope() {
    if (m_held) return;
    t_roles &= ~m_role.m_bit;
    t_scopedRoles &= ~m_role.m_bit;
    --m_role.m_holders;
}

}  // namespace mrw
