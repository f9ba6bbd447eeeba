// The known folders on Windows without the tests' overrides: the shell's own folders, each the
// one Windows names in the process's environment (%APPDATA%, %LOCALAPPDATA% and the program
// folders).
#include "platform/system/known_folders.h"

#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "foundation/text_encoding.h"

using platform::KnownFolder;

namespace {

TEST(KnownFolders, WithoutAnOverrideTheShellGivesEachFolderItsOwnPath) {
    struct Case {
        KnownFolder folder;
        const char* overrideName;
        const char* windowsName;
    };
    const Case cases[] = {
        {KnownFolder::RoamingAppData, "MRW_ROAMING_APPDATA", "APPDATA"},
        {KnownFolder::LocalAppData, "MRW_LOCAL_APPDATA", "LOCALAPPDATA"},
        {KnownFolder::ProgramFiles, "MRW_PROGRAM_FILES", "ProgramFiles"},
        {KnownFolder::ProgramFilesX86, "MRW_PROGRAM_FILES_X86", "ProgramFiles(x86)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowsName);
        const std::optional<std::string> expected = mrwtest::environmentVariable(c.windowsName);
        ASSERT_TRUE(expected) << "Windows sets it for every process";
        mrwtest::ScopedEnvironment environment;
        environment.set(c.overrideName, std::nullopt);
        const std::optional<std::filesystem::path> path = platform::knownFolderPath(c.folder);
        ASSERT_TRUE(path);
        EXPECT_TRUE(std::filesystem::equivalent(*path, mrw::utf8_to_path(*expected)))
            << mrw::path_to_utf8(*path) << " is not " << *expected;
    }
}

}  // namespace
