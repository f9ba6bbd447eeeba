/*
 * Makes folders unlistable on Linux. The constructor strips every permission from each folder,
 * then clears the two permission-bypassing capabilities from the calling thread's effective set
 * through the raw capget and capset calls, and then checks that listing each folder now fails.
 * restore runs from the destructor and from the constructor's catch block: it writes the saved
 * effective word back, then puts back each saved permission set.
 */
#include "support/unlistable_folders.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace mrwtest {

namespace {

namespace fs = std::filesystem;

struct Capabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};  // pid 0: the calling thread
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
};

Capabilities lf_capabilities() {
    Capabilities caps;
    if (::syscall(SYS_capget, &caps.header, caps.data) != 0)
        throw std::system_error(errno, std::generic_category(), "capget");
    return caps;
}

// Takes the whole set by value, so the permitted and inheritable words go back as read and only
// the first effective word changes.
void lf_setEffective(Capabilities caps, unsigned effective) {
    caps.data[0].effective = effective;
    if (::syscall(SYS_capset, &caps.header, caps.data) != 0)
        throw std::system_error(errno, std::generic_category(), "capset");
}

// Both pass over a folder's permissions: the first over every one, the second over reading and
// searching folders.
constexpr unsigned kPassOverPermissions = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH);

}  // namespace

UnlistableFolders::UnlistableFolders(std::vector<fs::path> folders) : m_folders(std::move(folders)) {
    try {
        for (const fs::path& folder : m_folders) {
            // Pushed before the folder's permissions change, so restore, matching by index, covers
            // each folder touched before a throw.
            m_permissions.push_back(fs::status(folder).permissions());
            fs::permissions(folder, fs::perms::none);
        }
        const Capabilities caps = lf_capabilities();
        m_effective = caps.data[0].effective;
        lf_setEffective(caps, m_effective & ~kPassOverPermissions);
        // Set only once capset has succeeded, so restore never writes capabilities that were not
        // changed.
        m_capabilitiesDropped = true;
        for (const fs::path& folder : m_folders) {
            std::error_code error;
            fs::directory_iterator listing(folder, error);
            if (!error) throw std::runtime_error(folder.string() + " can still be listed");
        }
    } catch (...) {
        restore();
        throw;
    }
}

UnlistableFolders::~UnlistableFolders() {
    restore();
}

void UnlistableFolders::restore() {
    // The flag is cleared afterwards, so a second call to restore leaves the capabilities alone.
    if (m_capabilitiesDropped) lf_setEffective(lf_capabilities(), m_effective);
    m_capabilitiesDropped = false;
    for (std::size_t i = 0; i < m_permissions.size(); ++i) {
        std::error_code error;
        // Errors are ignored, so one folder that cannot be reset does not keep the others from
        // being reset.
        fs::permissions(m_folders[i], m_permissions[i], error);
    }
    m_permissions.clear();
}

}  // namespace mrwtest
