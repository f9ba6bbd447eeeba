#pragma once
// The fixture of the liveries scan's end-to-end tests: a packages folder with small AI packages
// built in the test's program folder, the scan's settings set for it and put back after.

#include "support/logged_program_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace mrwtest {

// The error the scan ends with, or "no error".
std::string scanError();

class LiveriesScan : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    static std::string path_to_utf8(const std::filesystem::path& path) { return path.string(); }

    static void write(const std::filesystem::path& file, const std::string& text);

    // Community with small AIG-, FSLTL-, IVAO- and user-style packages, a few malformed files, a
    // file whose name holds a package word, and a folder name no code page holds.
    static void buildPackages();

    // The <l> elements of LiveriesScanned.xml, in the file's order.
    static std::vector<std::string> scannedElements();

    bool logHas(const std::string& text) const { return m_folder.logText().find(text) != std::string::npos; }

    LoggedProgramFolder m_folder;
    std::array<bool, 3> m_saved{};
    std::string m_selector;
    std::string m_installPath;
};

}  // namespace mrwtest
