#pragma once
// Folders the test may not list, as a user meets a folder they may not read: on POSIX systems only.
// Their permissions are taken away; and since root passes over permissions (the tests run as root in
// CI), the capabilities that let it do so are dropped from the calling thread's effective set. A
// thread started meanwhile inherits that set: the lister threads the code under test starts meet the
// refusal too. All is put back when the object goes.

#include <filesystem>
#include <vector>

namespace mrwtest {

class UnlistableFolders {
  public:
    // The folders must exist. Throws std::runtime_error when a folder can still be listed, so that no
    // test passes on a refusal that did not happen.
    explicit UnlistableFolders(std::vector<std::filesystem::path> folders);
    ~UnlistableFolders();
    UnlistableFolders(const UnlistableFolders&) = delete;
    UnlistableFolders& operator=(const UnlistableFolders&) = delete;

  private:
    void restore();

    std::vector<std::filesystem::path> m_folders;
    std::vector<std::filesystem::perms> m_permissions;
    unsigned m_effective = 0;  // the first word of the thread's effective capabilities before
    bool m_capabilitiesDropped = false;
};

}  // namespace mrwtest
